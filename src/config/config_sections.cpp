#include "config/config_sections.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/text.h"
#include "config/section_lines.h"

namespace quarto::config {

namespace {

constexpr std::size_t kMaxNameLength = 40;

// While braces are counted, an escaped brace of a register text is held as two characters of
// one of these codes, so that it neither opens nor closes anything.
constexpr char kEscapedOpen = '\x01';
constexpr char kEscapedClose = '\x02';

int BraceBalance(std::string_view s) {
  return text::Count(s, '{') - text::Count(s, '}');
}

std::string HideEscapedBraces(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool escaped =
        line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '{' || line[i + 1] == '}');
    if (!escaped) {
      out.push_back(line[i]);
      continue;
    }
    out.append(2, line[i + 1] == '{' ? kEscapedOpen : kEscapedClose);
    ++i;
  }
  return out;
}

std::string RestoreEscapedBraces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == kEscapedOpen || c == kEscapedClose) && i + 1 < text.size() && text[i + 1] == c) {
      out.push_back('\\');
      out.push_back(c == kEscapedOpen ? '{' : '}');
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string CutName(std::string name) {
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  return name;
}

// Rebuilds an entry type's field list from `list` (the text after the type's "{"). A list that
// has no "}" goes on over the following lines (tabs as blanks); "<" switches to optional
// fields and ">" back to required ones, across lines.
void ReadFieldList(store::LineReader& file, const store::FieldTable& fields, std::string list,
                   std::vector<int>& numbers) {
  numbers.clear();
  bool optional = false;
  for (;;) {
    const std::size_t close = list.find('}');
    const bool lastLine = close != std::string::npos;
    if (lastLine) list.resize(close);
    for (const std::string& piece : text::Split(list, " ,", true)) {
      const std::string token = text::Lower(piece);
      if (token.front() == '<') optional = true;
      const std::string name = text::RemoveChars(token, "<>");
      const int number = fields.Find(name);
      if (number == 0) {
        FatalError("Undeclared field \"" + name + "\" in \\entrytypes definition!");
      }
      if (numbers.size() < static_cast<std::size_t>(store::EntryTypeTable::kMaxFieldsPerType)) {
        numbers.push_back(optional ? -number : number);
      }
      if (text::Contains(token, ">")) optional = false;
    }
    if (lastLine || !ReadConfigLine(file, list)) return;
  }
}

// A line of the registers section as the reader sees it: tabs as blanks, escaped braces hidden.
std::string RegisterLine(std::string_view line) {
  return HideEscapedBraces(text::TabsToBlanks(line));
}

// Reads the rest of one register definition, `line` being the one that holds its "{".
void ReadRegisterDefinition(store::LineReader& file, std::string_view line,
                            config::MemoryRegisters& registers) {
  const char name = text::AsciiUpper(line.front());
  std::string value(text::Trim(line.substr(line.find('{') + 1)));
  int depth = BraceBalance(value);
  std::string next;
  while (depth >= 0 && file.ReadLine(next)) {
    const std::string more(text::Trim(RegisterLine(next)));
    if (!more.empty()) {
      value += ' ';
      value += more;
    }
    depth += BraceBalance(more);
  }
  value.resize(text::TrimRight(value).size());
  depth = BraceBalance(value);
  // The definition's own "{" is not part of the text, so a balanced text whose closing brace
  // never came (the file ended first) is as unbalanced as one with an open brace too many.
  if (depth >= 0) {
    FatalError("Register string " + std::string(1, name) + " has unbalanced braces!");
  }
  // Cut before the closing brace of the definition: the -depth-th "}" from the end.
  std::size_t cut = value.size();
  for (int n = -depth; n > 0 && cut > 0; --n)
    cut = value.rfind('}', cut - 1);
  value.resize(cut);
  if (!value.empty() && config::MemoryRegisters::IsRegisterName(name)) {
    registers.Set(name, RestoreEscapedBraces(value));
  }
}

// The field numbers of a menu specification such as "author+editor" or "entry_name+title".
std::vector<int> SpecificationFields(std::string_view specification,
                                     const store::FieldTable& fields) {
  std::vector<int> numbers;
  for (const std::string& part : text::Split(specification, "+", false)) {
    int number = 0;
    if (part != "entry_name") {
      number = fields.Find(part);
      if (number == 0) FatalError("undeclared field \"" + part + "\" in menu specification!");
    }
    if (numbers.size() < static_cast<std::size_t>(store::FieldTable::kMaxFields)) {
      numbers.push_back(number);
    }
  }
  return numbers;
}

}  // namespace

std::string SectionName(std::string_view headerLine) {
  const std::string compact = text::RemoveBlanks(headerLine);
  const std::size_t start = compact.find('\\') == 0 ? 1 : 0;
  const std::size_t open = compact.find('{');
  const std::size_t end = open == std::string::npos ? compact.size() : open;
  return text::Lower(std::string_view(compact).substr(start, end - std::min(start, end)));
}

void ReadFieldsSection(store::LineReader& file, store::FieldTable& fields) {
  SectionLines lines(file);
  std::string line;
  while (lines.Next(line)) {
    const std::string compact = text::Lower(text::RemoveBlanks(line));
    std::string name;
    std::string options;
    const std::size_t open = compact.find('{');
    if (open == std::string::npos) {
      name = text::RemoveChars(compact, "}");
    } else {
      name = compact.substr(0, open);
      const std::size_t close = compact.find('}', open + 1);
      if (close != std::string::npos) options = compact.substr(open + 1, close - open - 1);
    }
    if (name.empty()) continue;  // the closing "}" line, or an empty one
    name = CutName(std::move(name));
    int number = fields.Find(name);
    if (number == 0) number = fields.Append({.name = name});
    if (number == 0) continue;  // the table is full: a new name is dropped with its options
    store::FieldDefinition& row = fields.Row(number);
    row.cap = text::Contains(options, "cap");
    row.num = text::Contains(options, "num");
    row.author = text::Contains(options, "author");
  }
}

void ReadEntryTypesSection(store::LineReader& file, const store::FieldTable& fields,
                           store::EntryTypeTable& types) {
  if (fields.Empty()) FatalError("\\entry must appear AFTER \\fields!");
  // This section does not end by brace counting: its first line that begins with "}" ends it.
  std::string line;
  while (ReadConfigLine(file, line)) {
    if (text::StartsWith(text::TrimLeft(line), "}")) return;
    const std::string compact = text::Lower(text::RemoveBlanks(line));
    if (compact.empty() || types.Full()) continue;
    const std::size_t open = compact.find('{');
    const std::string name = CutName(compact.substr(0, open));
    int number = types.Find(name);
    if (number == 0) number = types.Append({.name = name, .fields = {}});
    // A line without "{" declares the type and leaves its field list alone.
    if (open == std::string::npos) continue;
    ReadFieldList(file, fields, compact.substr(open + 1), types.Row(number).fields);
  }
}

void ReadRegistersSection(store::LineReader& file, config::MemoryRegisters& registers) {
  std::string raw;
  while (file.ReadLine(raw)) {
    const std::string line(text::TrimLeft(RegisterLine(raw)));
    if (text::StartsWith(line, "}")) return;
    if (!text::Contains(line, "{")) continue;
    ReadRegisterDefinition(file, line, registers);
  }
}

namespace {

// A row may end in three texts in double quotes after its hot key: what opens the line of
// joined keys, what stands between two keys and what closes the line. They are taken off the
// row, which is then read as any other; their braces count for the section's end like all
// braces do, so they must balance on the line.
std::optional<KeyJoin> TakeKeyJoin(std::string& line) {
  std::vector<std::size_t> quotes;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quotes.push_back(i);
  }
  // The label's two quotes come first.
  if (quotes.size() < 8) return std::nullopt;
  const auto quoted = [&](std::size_t first) {
    return line.substr(quotes[first] + 1, quotes[first + 1] - quotes[first] - 1);
  };
  KeyJoin join{.open = quoted(2), .separator = quoted(4), .close = quoted(6)};
  line = line.substr(0, quotes[2]) + line.substr(quotes[7] + 1);
  return join;
}

}  // namespace

void ReadFormatsSection(store::LineReader& file, const store::FieldTable& fields,
                        MenuFormatTable& table) {
  if (fields.Empty()) FatalError("menu formats must appear AFTER \\fields!");
  table.Clear();
  SectionLines lines(file);
  std::string raw;
  while (lines.Next(raw)) {
    std::string rowText(text::Trim(raw));
    std::optional<KeyJoin> join = TakeKeyJoin(rowText);
    const std::string line = text::RemoveChars(rowText, "}");
    std::size_t pos = line.find_first_of("\", {");
    if (pos == std::string::npos) pos = line.size();
    const std::string specification = text::Lower(text::RemoveBlanks(line.substr(0, pos)));
    if (specification.empty()) continue;
    // Each table holds 6 rows; further lines are passed over, as excess rows are elsewhere.
    if (table.rows.size() >= static_cast<std::size_t>(MenuFormatTable::kMaxRows)) continue;
    MenuFormat row;
    row.fields = SpecificationFields(specification, fields);
    // The label is written in double quotes; the blanks or commas that separate it from the
    // specification are passed over with the quote. The line holds no "}" any more.
    const std::size_t labelStart = line.find_first_not_of(" ,\"{", pos);
    if (labelStart == std::string::npos) {
      pos = line.size();
    } else {
      pos = std::min(line.find_first_of("\"{", labelStart), line.size());
      row.label = line.substr(labelStart, pos - labelStart);
    }
    const std::string_view hotKeyRun = NextRun(line, pos, "'\",; }");
    if (!hotKeyRun.empty()) {
      row.hotKey = hotKeyRun.front();
    } else if (!row.label.empty()) {
      row.hotKey = row.label.front();
    } else {
      row.hotKey = specification.front();
    }
    row.join = std::move(join);
    table.hotKeys.push_back(row.hotKey);
    table.rows.push_back(std::move(row));
  }
}

void SkipSection(store::LineReader& file, std::string_view headerLine, Reading reading) {
  // Tabs, which the second reading turns into blanks first, do not change the count.
  const bool hideEscapes =
      reading == Reading::kSecond && text::Contains(SectionName(headerLine), "register");
  const auto balance = [hideEscapes](std::string_view line) {
    return hideEscapes ? BraceBalance(HideEscapedBraces(line)) : BraceBalance(line);
  };
  int depth = balance(headerLine);
  std::string line;
  while (depth >= 1 && file.ReadLine(line))
    depth += balance(line);
}

}  // namespace quarto::config
