#include "edit/accent_translation.h"

#include <algorithm>
#include <string_view>

namespace quarto::edit {
namespace {

// One accent command found in a text: `consumed` is everything after the backslash that the
// letter replaces, `key` what is looked up in the table (empty when it cannot be a command).
struct Command {
  std::string consumed;
  std::string key;
};

// Reads the command whose backslash is at `start`; the caller has checked that an accent
// character follows and that at least two characters follow the backslash.
Command ReadCommand(std::string_view text, std::size_t start) {
  const std::size_t n = text.size();
  const auto at = [&](std::size_t pos) -> unsigned char {
    return pos < n ? static_cast<unsigned char>(text[pos]) : 0;
  };
  const char accent = text[start + 1];
  Command command{std::string(1, accent), std::string(1, accent)};
  std::size_t s = start + 2;
  bool letterFollows = false;
  if (s < n && IsAccentLetter(at(s))) {
    command.consumed += text[s];
    command.key += text[s];
    ++s;
    letterFollows = true;
  }
  // Blanks after a letter that follows the accent directly ("\'e x") stay in the text: the 7-bit
  // form never writes such a blank, so dropping it would join two words after a round trip.
  const bool sharpS = command.key == "ss";
  if (!letterFollows || sharpS) {
    while (s < n && text[s] == ' ')
      command.consumed += text[s++];
  }
  // Braces open only the argument of an accent that has not taken its letter yet; after a
  // letter ("\"u{}") they are ordinary text and must not be swallowed unbalanced.
  int openBraces = 0;
  if (!sharpS && !letterFollows) {
    while (s < n && text[s] == '{') {
      command.consumed += text[s++];
      ++openBraces;
    }
  }
  if (sharpS) {
    // "\ssx" is some other control word; "\ss", "\ss x" and "\ss{}" are the sharp s. The
    // empty group goes with it: it is how the 7-bit form ends "\ss" before a blank, which a
    // blank after the command could not do (TeX, and this reader, swallow that blank).
    if (IsAccentLetter(at(start + 3))) return {};
    command.key = "ss ";
    if (command.consumed == "ss" && text.substr(s, 2) == "{}") command.consumed += "{}";
    return command;
  }
  if (command.key.size() == 1 && s < n) {
    if (IsAccentLetter(static_cast<unsigned char>(accent))) command.key += ' ';  // "c c"
    const char argument = text[s++];
    command.consumed += argument;
    command.key += argument;
    bool controlWord = false;
    if (argument == '\\') {
      while (s < n && IsAccentLetter(at(s))) {
        command.consumed += text[s];
        command.key += text[s++];
      }
      while (s < n && text[s] == ' ')
        command.consumed += text[s++];
      controlWord = true;
    }
    while (s < n && text[s] == '}' && openBraces > 0) {
      command.consumed += text[s++];
      --openBraces;
    }
    if (openBraces > 0) return {};
    if (controlWord) command.key += ' ';
  }
  return command;
}

bool IsCommandStart(std::string_view text, std::size_t pos, char previous) {
  return text[pos] == '\\' && previous != '\\' &&
         IsAccentCharacter(static_cast<unsigned char>(text[pos + 1]));
}

}  // namespace

AccentTranslator::AccentTranslator(int codePage) : tables_(MakeAccentTables(codePage)) {}

const AccentEntry* AccentTranslator::FindForm(std::string_view form) const {
  const auto it = std::find_if(tables_.accents.begin(), tables_.accents.end(),
                               [&](const AccentEntry& entry) { return entry.form == form; });
  return it == tables_.accents.end() ? nullptr : &*it;
}

const AccentEntry* AccentTranslator::FindCode(unsigned char code) const {
  const auto it = std::find_if(tables_.accents.begin(), tables_.accents.end(),
                               [&](const AccentEntry& entry) { return entry.code == code; });
  return it == tables_.accents.end() ? nullptr : &*it;
}

void AccentTranslator::TranslateTo8Bit(std::string& text, bool nameField) const {
  if (!HasTables() || text.size() < 3) return;
  // Built left to right; `out` is the text before `pos` as translated so far, so its last
  // character is the one the rules call "the character before the command".
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char previous = out.empty() ? '\0' : out.back();
    if (pos + 2 >= text.size() || !IsCommandStart(text, pos, previous)) {
      out += text[pos++];
      continue;
    }
    const Command command = ReadCommand(text, pos);
    const AccentEntry* entry = command.key.empty() ? nullptr : FindForm(command.key);
    if (entry == nullptr) {
      out += text[pos++];
      continue;
    }
    std::size_t end = pos + 1 + command.consumed.size();
    if (nameField && previous == '{' && end < text.size() && text[end] == '}') {
      out.pop_back();
      ++end;
    }
    out += static_cast<char>(entry->code);
    pos = end;
  }
  text = std::move(out);
}

void AccentTranslator::TranslateTo7Bit(std::string& text, bool nameField, TextForm form) const {
  if (!HasTables()) return;
  // Walked from the end, as the blank after "\ss" depends on what the text becomes after it;
  // `reversed` holds the translated tail back to front, so its last character comes next.
  std::string reversed;
  reversed.reserve(text.size() + text.size() / 4);
  for (std::size_t i = text.size(); i-- > 0;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const AccentEntry* entry = c < 128 ? nullptr : FindCode(c);
    if (entry == nullptr) {
      reversed += text[i];
      continue;
    }
    std::string command = "\\" + std::string(entry->form);
    if (nameField) {
      if (form == TextForm::kString && command.back() == '}') {
        command = "\\" + std::string((entry + 1)->form);  // the dotless i with a blank
      }
      if (command.back() == ' ') command.pop_back();
      command = "{" + command + "}";
    }
    // "\ss" keeps its blank before a letter, before "{" and at the very end; before a blank it
    // ends with "{}" so that reading it back does not swallow the blank and join two words.
    if (command.back() == ' ' && !reversed.empty()) {
      const unsigned char next = static_cast<unsigned char>(reversed.back());
      if (next == ' ') {
        command.back() = '{';
        command += '}';
      } else if (!IsAccentLetter(next) && next != '{') {
        command.pop_back();
      }
    }
    reversed.append(command.rbegin(), command.rend());
  }
  text.assign(reversed.rbegin(), reversed.rend());
}

void AccentTranslator::ToProgramForm(std::string& text, bool nameField,
                                     const config::AccentChars& switches) const {
  if (switches.prog8bit) {
    TranslateTo8Bit(text, nameField);
  } else if (switches.prog7bit) {
    TranslateTo7Bit(text, nameField, TextForm::kLongText);
  }
}

void AccentTranslator::ToFileForm(std::string& text, bool nameField, TextForm form,
                                  const config::AccentChars& switches) const {
  if (switches.file7bit) {
    TranslateTo7Bit(text, nameField, form);
  } else if (switches.file8bit) {
    TranslateTo8Bit(text, nameField);
  }
}

void AccentTranslator::ToPatternForm(std::string& text, bool nameField,
                                     const config::AccentChars& switches) const {
  if (switches.prog7bit) {
    TranslateTo7Bit(text, nameField, TextForm::kString);
  } else if (switches.prog8bit) {
    TranslateTo8Bit(text, nameField);
  }
}

}  // namespace quarto::edit
