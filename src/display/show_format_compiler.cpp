#include "display/show_format_compiler.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "common/text.h"
#include "common/utf8.h"
#include "screen/attributes.h"

namespace quarto::display {

namespace {

using format_code::kBoldStart;
using format_code::kCharacter;
using format_code::kColourStart;
using format_code::kConditionalEndBase;
using format_code::kConditionEnd;
using format_code::kElseIf;
using format_code::kEntryTypeBase;
using format_code::kFieldBase;
using format_code::kFieldNameValue;
using format_code::kFieldValue;
using format_code::kGroupEnd;
using format_code::kIf;
using format_code::kLineBreaks;
using format_code::kMaxNestedGroups;
using format_code::kNothing;
using format_code::kSourceLineEnd;

// Stand-ins for escaped characters while the source is prepared, so that an escaped brace or
// semicolon neither counts as one nor starts a comment. Compilation turns them back.
constexpr char kEscapedBackslash = 21;
constexpr std::array<std::pair<std::string_view, char>, 5> kEscapes = {{
    {"\\{", 22},
    {"\\}", 23},
    {"\\;", 24},
    {"\\<", 25},
    {"\\>", 26},
}};
constexpr std::string_view kEscapedChars = "\\{};<>";  // the characters codes 21-26 stand for

// Keywords with their opening brace, replaced in this order. "\else" becomes an "\elseif" with
// an empty condition, which always holds.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kKeywords = {{
    {"\\bf{", "\x01"},
    {"\\color{", "\x0c"},
    {"\\colour{", "\x0c"},
    {"\\cr{", "\x03"},
    {"\\if{", "\x04"},
    {"\\elseif{", "\x05"},
    {"\\else{", "\x05}{"},
}};

constexpr std::string_view kColourSeparators = "\t ,:;";
constexpr std::string_view kBlankOrTab = "\t ";
constexpr const char* kColourError = "Error in \\color statement!";

unsigned char At(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// Replaces every occurrence of the lower-case `pattern`, ignoring letter case, from left to right.
void ReplaceIgnoringCase(std::string& line, std::string_view pattern, std::string_view by) {
  std::string result;
  std::size_t pos = 0;
  while (pos < line.size()) {
    bool match = line.size() - pos >= pattern.size();
    for (std::size_t k = 0; match && k < pattern.size(); ++k) {
      match = text::AsciiLower(line[pos + k]) == pattern[k];
    }
    if (match) {
      result += by;
      pos += pattern.size();
    } else {
      result += line[pos++];
    }
  }
  line = std::move(result);
}

// Each character beyond ASCII (and each byte that is not UTF-8) wrapped as kCharacter, its byte
// count and its bytes: none of its bytes can then be taken for a code, and the ASCII that keywords,
// field names and escapes are made of stays as it is.
std::string WrapCharactersBeyondAscii(std::string_view line) {
  std::string wrapped;
  wrapped.reserve(line.size());
  for (std::size_t pos = 0; pos < line.size();) {
    if (static_cast<unsigned char>(line[pos]) < 0x80) {
      wrapped += line[pos++];
      continue;
    }
    const std::uint8_t length = text::DecodeUtf8At(line, pos).length;
    wrapped += static_cast<char>(kCharacter);
    wrapped += static_cast<char>(length);
    wrapped += line.substr(pos, length);
    pos += length;
  }
  return wrapped;
}

// The text of the source again, for messages: wrapped characters as themselves.
std::string Unwrapped(std::string_view code) {
  std::string source;
  for (std::size_t pos = 0; pos < code.size(); ++pos) {
    if (static_cast<unsigned char>(code[pos]) == kCharacter && pos + 1 < code.size()) {
      const std::size_t length = static_cast<unsigned char>(code[pos + 1]);
      source += code.substr(pos + 2, length);
      pos += 1 + length;
    } else {
      source += code[pos];
    }
  }
  return source;
}

// One source line turned into buffer text: characters beyond ASCII wrapped, escapes hidden, the
// comment cut off, fields and keywords replaced by their codes. `depth` takes the line's braces; a
// line without a comment ends with a line break.
std::string PrepareLine(std::string_view raw, const store::FieldTable& fields, int& depth) {
  // Tabs count as blanks, as everywhere in the second reading, so indentation never shows.
  std::string line = WrapCharactersBeyondAscii(text::TrimLeft(text::TabsToBlanks(raw)));
  ReplaceIgnoringCase(line, "\\\\", std::string(1, kEscapedBackslash));
  for (const auto& [escape, code] : kEscapes) {
    ReplaceIgnoringCase(line, escape, std::string(1, code));
  }
  const std::size_t comment = line.find(';');
  const bool keepsBreak = comment == std::string::npos;
  if (!keepsBreak) line.resize(comment);
  depth += text::Count(line, '{') - text::Count(line, '}');
  for (int f = 1; f <= fields.Length(); ++f) {
    const std::string name = WrapCharactersBeyondAscii(fields.Row(f).name);  // as in `line`
    const char operand = static_cast<char>(kFieldBase + f);
    ReplaceIgnoringCase(line, "<<" + name + ">>",
                        std::string{static_cast<char>(kFieldNameValue), operand});
    ReplaceIgnoringCase(line, "<" + name + ">",
                        std::string{static_cast<char>(kFieldValue), operand});
  }
  for (const auto& [keyword, code] : kKeywords) {
    ReplaceIgnoringCase(line, keyword, code);
  }
  if (keepsBreak) line += static_cast<char>(kSourceLineEnd);
  return line;
}

// The section's lines, each prepared, up to and including the line whose "}" closes it.
std::string ReadSource(store::LineReader& file, const store::FieldTable& fields) {
  std::string source;
  int depth = 1;
  std::string raw;
  while (depth >= 1 && file.ReadLine(raw)) {
    const std::string line = PrepareLine(raw, fields, depth);
    if (source.size() + line.size() > kMaxShowFormatSize) {
      FatalError(" ShowFormat definition too large! ");
    }
    source += line;
  }
  if (depth > 0) FatalError(" Unbalanced parentheses in ShowFormat environment! ");
  return source;
}

enum class GroupKind { kAttribute, kPlain, kConditional };

// Compiles the prepared source in place: bytes are overwritten, never moved, and text that
// compiles to nothing becomes kNothing.
class InPlaceCompiler {
 public:
  InPlaceCompiler(std::string& code, const store::FieldTable& fields,
                  const store::EntryTypeTable& entryTypes)
      : code_(code), fields_(fields), entryTypes_(entryTypes) {}

  // Returns the length of the compiled code: up to the brace that closes the section.
  std::size_t Run() {
    std::size_t pos = 0;
    while (pos < code_.size()) {
      const unsigned char c = At(code_, pos);
      if (c == kBoldStart) {
        Push(GroupKind::kAttribute);
        ++pos;
      } else if (c == kColourStart) {
        pos = CompileColour(pos);
        Push(GroupKind::kAttribute);
      } else if (c == '{') {
        code_[pos++] = kNothing;
        Push(GroupKind::kPlain);
      } else if (c == kLineBreaks) {
        pos = CompileLineBreaks(pos);
      } else if (c == kIf || c == kElseIf) {
        pos = CompileCondition(pos);
        Push(GroupKind::kConditional);
      } else if (c == '}') {
        if (groups_.empty()) {
          code_[pos] = kNothing;
          return pos + 1;
        }
        code_[pos++] = static_cast<char>(Pop());
      } else if (c == kCharacter) {
        pos += 2 + At(code_, pos + 1);  // the count and the character's bytes: text
      } else if (c >= kEscapedBackslash && c < kEscapedBackslash + kEscapedChars.size()) {
        code_[pos++] = kEscapedChars[c - kEscapedBackslash];
      } else {
        ++pos;
      }
    }
    return code_.size();
  }

 private:
  void Push(GroupKind kind) {
    if (kind != GroupKind::kPlain) {
      if (level_ > kMaxNestedGroups) {
        FatalError(" Error in ShowFormat - more than " + std::to_string(kMaxNestedGroups) +
                   " nested groups! ");
      }
      ++level_;
    }
    groups_.push_back(kind);
  }

  // The byte that takes the place of the brace closing the innermost group.
  std::uint8_t Pop() {
    const GroupKind kind = groups_.back();
    groups_.pop_back();
    switch (kind) {
      case GroupKind::kAttribute:
        --level_;
        return kGroupEnd;
      case GroupKind::kConditional:
        return static_cast<std::uint8_t>(kConditionalEndBase + level_--);
      case GroupKind::kPlain:
        break;
    }
    return kNothing;
  }

  void Zero(std::size_t from, std::size_t through) {
    for (std::size_t i = from; i <= through && i < code_.size(); ++i)
      code_[i] = kNothing;
  }

  // Reads the digits at `pos` as a number of at most 255; false when there are none or the
  // number is larger.
  bool ReadByteNumber(std::size_t& pos, int& value) const {
    const std::size_t start = pos;
    value = 0;
    while (pos < code_.size() && text::IsDigit(code_[pos])) {
      value = value * 10 + (code_[pos++] - '0');
      if (value > 255) return false;
    }
    return pos > start;
  }

  std::size_t Skip(std::size_t pos, std::string_view chars) const {
    while (pos < code_.size() && chars.find(code_[pos]) != std::string_view::npos)
      ++pos;
    return pos;
  }

  // "\color{fg,bg}{": the attribute byte follows the code; returns the position after the "{".
  std::size_t CompileColour(std::size_t p) {
    std::size_t pos = p + 1;
    int fg = 0;
    int bg = 0;
    if (!ReadByteNumber(pos, fg)) FatalError(kColourError);
    pos = Skip(pos, kColourSeparators);
    if (!ReadByteNumber(pos, bg)) FatalError(kColourError);
    pos = Skip(pos, kColourSeparators);
    if (pos >= code_.size() || code_[pos] != '}') FatalError(kColourError);
    pos = Skip(pos + 1, kBlankOrTab);
    if (pos >= code_.size() || code_[pos] != '{') FatalError(kColourError);
    code_[p + 1] = static_cast<char>(screen::MakeAttr(fg, bg));
    Zero(p + 2, pos);
    return pos + 1;
  }

  // "\cr{n}": the count byte follows the code (1 when n is empty); anything else up to the "}"
  // is dropped. Returns the position after the "}".
  std::size_t CompileLineBreaks(std::size_t p) {
    std::size_t pos = p + 1;
    int count = 0;
    const std::size_t digits = pos;
    while (pos < code_.size() && text::IsDigit(code_[pos])) {
      count = (count * 10 + (code_[pos++] - '0')) % 256;  // only the low 8 bits count
    }
    if (pos == digits) count = 1;
    std::size_t close = code_.find('}', pos);
    // Braces that balance leave a "}" after every "\cr{"; should an earlier command have taken
    // it, the rest of the code is this command's text.
    if (close == std::string::npos) close = code_.size() - 1;
    if (p + 1 < code_.size()) code_[p + 1] = static_cast<char>(count);
    Zero(p + 2, close);
    return std::max(close, p + 1) + 1;
  }

  // The operand byte of one condition token that names a field or an entry type.
  std::uint8_t ConditionOperand(std::string token) const {
    bool typesOnly = false;
    bool fieldsOnly = false;
    if (token.size() > 2 && (token[1] == '\'' || token[1] == '`')) {
      if (token[0] == 't') {
        typesOnly = true;
      } else if (token[0] == 'f') {
        fieldsOnly = true;
      } else {
        FatalError(" Prefix \"" + std::string(1, token[0]) +
                   "\" in \\if statement not recognized! ");
      }
      token.erase(0, 2);
    }
    if (!typesOnly) {
      if (const int field = fields_.Find(token); field > 0) {
        return static_cast<std::uint8_t>(kFieldBase + field);
      }
    }
    if (!fieldsOnly) {
      if (const int type = entryTypes_.Find(token); type > 0) {
        return static_cast<std::uint8_t>(kEntryTypeBase + type);
      }
    }
    FatalError(" Error in ShowFormat - field or entry " + Unwrapped(token) + " not known! ");
  }

  // "\if{condition}{" (or "\elseif"): the condition's operand and operator bytes follow the
  // code, then kConditionEnd takes the place of the group's "{". Returns the position after it.
  std::size_t CompileCondition(std::size_t p) {
    std::size_t close = code_.find('}', p + 1);
    if (close == std::string::npos) close = code_.size();
    const std::string condition = code_.substr(p + 1, close - (p + 1));
    std::size_t out = p + 1;
    for (const std::string& token : text::Split(condition, " ,", true)) {
      if (token == "^" || token == "+" || token == "*") {
        code_[out++] = token[0];
      } else if (text::IsAsciiLetter(token[0])) {
        code_[out++] = static_cast<char>(ConditionOperand(text::Lower(token)));
      } else {
        break;  // the rest of the condition is ignored
      }
    }
    Zero(out, close);
    if (close + 1 >= code_.size() || code_[close + 1] != '{') {
      FatalError(" Error in ShowFormat - missing brace after \\if! ");
    }
    code_[close + 1] = kConditionEnd;
    return close + 2;
  }

  std::string& code_;
  const store::FieldTable& fields_;
  const store::EntryTypeTable& entryTypes_;
  std::vector<GroupKind> groups_;
  int level_ = 1;  // 1 + the open attribute and conditional groups
};

}  // namespace

void CompileShowFormat(store::LineReader& file, const store::FieldTable& fields,
                       const store::EntryTypeTable& entryTypes, ShowFormat& out) {
  out = ShowFormat();
  std::string code = ReadSource(file, fields);
  const std::size_t length = InPlaceCompiler(code, fields, entryTypes).Run();
  out.formatCode.assign(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(length));
  out.allFieldsFormat = AllFieldsFormat(fields);
}

std::vector<std::uint8_t> AllFieldsFormat(const store::FieldTable& fields) {
  std::vector<std::uint8_t> code;
  code.reserve(8 * static_cast<std::size_t>(fields.Length()));
  for (int f = 1; f <= fields.Length(); ++f) {
    const auto operand = static_cast<std::uint8_t>(kFieldBase + f);
    // When the entry has the field: its name and value, then a line break unless the line is
    // still empty. The group ends at level 2.
    code.insert(code.end(), {kIf, operand, kConditionEnd, kFieldNameValue, operand, kLineBreaks, 0,
                             static_cast<std::uint8_t>(kConditionalEndBase + 2)});
  }
  return code;
}

config::ShowFormatCompiler MakeShowFormatCompiler(const store::FieldTable& fields,
                                                  const store::EntryTypeTable& entryTypes,
                                                  ShowFormat& out) {
  return [&fields, &entryTypes, &out](store::LineReader& file, std::string_view) {
    CompileShowFormat(file, fields, entryTypes, out);
    return true;
  };
}

}  // namespace quarto::display
