/*
 * Turns a key script into the terminal events it stands for. Plain text becomes typed characters,
 * and each <name> becomes a key, an extended key, a mouse event or a resize. ParseKeyScript walks
 * the script, and ParseName tries the fixed names, then ctrl- and alt- keys, then
 * ParseWithArgument for names that take an argument. The held mouse buttons carry over from one
 * name to the next and, through the second overload, from one script to the next, so a press in
 * one can be released in another. A name that none of these know throws invalid_argument.
 */
#include "screen/key_names.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/utf8.h"
#include "screen/key_codes.h"

namespace quarto::screen {

namespace {

// The bits of the held-button masks that the mouse events carry.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

struct NamedKey {
  std::string_view name;  // lower case
  std::uint8_t code;
  // 0 for keys whose code is an ASCII character.
  std::uint8_t scanCode;  // for code 0
};

// Names are compared after trimming and lowering, so <Enter> and < enter > both match.
constexpr std::array<NamedKey, 23> kNamedKeys = {{
    {"enter", keys::kEnter, 0},
    {"esc", keys::kEsc, 0},
    {"tab", keys::kTab, 0},
    {"shift-tab", keys::kExtended, keys::scan::kShiftTab},
    {"backspace", keys::kBackspace, 0},
    {"space", keys::kSpace, 0},
    {"up", keys::kExtended, keys::scan::kUp},
    {"down", keys::kExtended, keys::scan::kDown},
    {"left", keys::kExtended, keys::scan::kLeft},
    {"right", keys::kExtended, keys::scan::kRight},
    {"pgup", keys::kExtended, keys::scan::kPgUp},
    {"pgdn", keys::kExtended, keys::scan::kPgDn},
    {"home", keys::kExtended, keys::scan::kHome},
    {"end", keys::kExtended, keys::scan::kEnd},
    {"ins", keys::kExtended, keys::scan::kIns},
    {"del", keys::kExtended, keys::scan::kDel},
    {"f1", keys::kExtended, keys::scan::kF1},
    {"ctrl-left", keys::kExtended, keys::scan::kCtrlLeft},
    {"ctrl-right", keys::kExtended, keys::scan::kCtrlRight},
    {"ctrl-home", keys::kExtended, keys::scan::kCtrlHome},
    {"ctrl-end", keys::kExtended, keys::scan::kCtrlEnd},
    {"ctrl-pgup", keys::kExtended, keys::scan::kCtrlPgUp},
    {"ctrl-pgdn", keys::kExtended, keys::scan::kCtrlPgDn},
}};

// Only blanks are trimmed; a tab stays part of the name.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The message quotes the text between the brackets as it was written, before trimming and
// lowering.
[[noreturn]] void Unknown(std::string_view inside) {
  throw std::invalid_argument("unknown key name in key script: <" + std::string(inside) + ">");
}

// The whole trimmed text must be a number: "12a", an empty text or a value too big for int gives
// nothing. A leading '-' is accepted, and callers then refuse the result as out of range.
std::optional<int> Number(std::string_view text) {
  text = Trim(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "C,R" with cells counted from 1.
std::optional<std::pair<int, int>> CellOf(std::string_view text) {
  // The column comes first: "5,3" is column 5, row 3. Zero or negative values are refused.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> column = Number(text.substr(0, comma));
  const std::optional<int> row = Number(text.substr(comma + 1));
  if (!column || !row || *column < 1 || *row < 1) return std::nullopt;
  return std::pair{*column, *row};
}

// Mouse names and the numbered escapes: a word, a blank, then its argument.
bool ParseWithArgument(std::string_view inside, const std::string& name, int& heldButtons,
                       std::vector<TerminalEvent>& events) {
  // `name` is already trimmed and lowered. The word ends at the first blank, and blanks inside the
  // argument are trimmed by Number, so "click 5, 3" works.
  const std::size_t blank = name.find(' ');
  if (blank == std::string::npos) return false;
  const std::string word = name.substr(0, blank);
  const std::string_view argument = std::string_view(name).substr(blank + 1);

  if (word == "char" || word == "scan") {
    const std::optional<int> value = Number(argument);
    // The word is known here, so a bad value throws instead of returning false. The value must be
    // 1-255.
    if (!value || *value < 1 || *value > 255) Unknown(inside);
    const auto byte = static_cast<std::uint8_t>(*value);
    events.push_back(word == "char" ? TerminalEvent::Key(byte)
                                    : TerminalEvent::Key(keys::kExtended, byte));
    return true;
  }

  using Kind = TerminalEvent::Kind;
  const auto cell = CellOf(argument);
  // For every other word, a missing or bad cell returns false, and ParseName then reports the
  // whole name as unknown.
  if (!cell) return false;
  const auto [column, row] = *cell;
  // A click reports a press with the button added to the held ones, then a release with it
  // removed, and leaves heldButtons as it was. For example, with left held, rightclick reports 3
  // and then 1.
  if (word == "click" || word == "rightclick") {
    const int button = word == "click" ? kLeftButton : kRightButton;
    events.push_back(TerminalEvent::Mouse(Kind::kMousePress, column, row, heldButtons | button));
    events.push_back(TerminalEvent::Mouse(Kind::kMouseRelease, column, row, heldButtons & ~button));
  } else if (word == "press") {
    // Press and release concern only the left button. They change heldButtons, so a later move
    // reports the button held.
    heldButtons |= kLeftButton;
    events.push_back(TerminalEvent::Mouse(Kind::kMousePress, column, row, heldButtons));
  } else if (word == "release") {
    heldButtons &= ~kLeftButton;
    events.push_back(TerminalEvent::Mouse(Kind::kMouseRelease, column, row, heldButtons));
  } else if (word == "move") {
    events.push_back(TerminalEvent::Mouse(Kind::kMouseMove, column, row, heldButtons));
  } else if (word == "resize") {
    // The argument is also columns first: "resize 80,25" gives 25 rows and 80 columns.
    events.push_back(TerminalEvent::Resize({.rows = row, .columns = column}));
  } else {
    return false;
  }
  return true;
}

void ParseName(std::string_view inside, int& heldButtons, std::vector<TerminalEvent>& events) {
  const std::string name = Lower(Trim(inside));
  // <lt> is the only way to type '<', because a bare '<' always opens a name.
  if (name == "lt") {
    events.push_back(TerminalEvent::Key('<'));
    return;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) {
      events.push_back(TerminalEvent::Key(key.code, key.scanCode));
      return;
    }
  }
  // Exactly one letter after "ctrl-", so <Ctrl-A> gives 1. Any other text falls through to the
  // later checks.
  if (name.size() == 6 && name.starts_with("ctrl-") && name[5] >= 'a' && name[5] <= 'z') {
    events.push_back(TerminalEvent::Key(keys::Ctrl(name[5])));
    return;
  }
  // An alt- name whose character has no Alt scan code falls through and ends up as unknown.
  if (name.size() == 5 && name.starts_with("alt-")) {
    if (const std::optional<std::uint8_t> scanCode = keys::AltScanCode(name[4])) {
      events.push_back(TerminalEvent::Key(keys::kExtended, *scanCode));
      return;
    }
  }
  // The untrimmed text is passed on, so that the error quotes what was written.
  if (!ParseWithArgument(inside, name, heldButtons, events)) Unknown(inside);
}

}  // namespace

std::vector<TerminalEvent> ParseKeyScript(std::string_view script) {
  // Starts with no buttons held, and the final held state is dropped.
  int heldButtons = 0;
  return ParseKeyScript(script, heldButtons);
}

// heldButtons is read at the start and left as the script ends, for the next script to continue
// from.
std::vector<TerminalEvent> ParseKeyScript(std::string_view script, int& heldButtons) {
  std::vector<TerminalEvent> events;
  std::size_t at = 0;
  while (at < script.size()) {
    if (script[at] != '<') {
      // A UTF-8 character is typed as that character; a byte that is not one, as the Latin-1
      // character of that byte (what the terminal makes of it).
      const text::Utf8Unit unit = text::DecodeUtf8At(script, at);
      const char32_t character =
          unit.valid ? unit.character : static_cast<unsigned char>(script[at]);
      events.push_back(TerminalEvent::Character(character));
      at += unit.length;
      continue;
    }
    // The first '>' after the '<' closes the name, so a name cannot contain '>'. A '>' outside
    // brackets is typed as itself.
    const std::size_t close = script.find('>', at + 1);
    if (close == std::string_view::npos)
      throw std::invalid_argument("key script has \"<\" without \">\" (write <lt> for \"<\"): " +
                                  std::string(script.substr(at)));
    ParseName(script.substr(at + 1, close - at - 1), heldButtons, events);
    at = close + 1;
  }
  return events;
}

}  // namespace quarto::screen
