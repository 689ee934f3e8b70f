#include "platform/ncurses_keys.h"

#include <array>
#include <string>

#include "common/utf8.h"
#include "platform/ncurses_api.h"
#include "screen/key_codes.h"

namespace quarto::platform {

namespace {

using screen::TerminalEvent;
namespace keys = screen::keys;
namespace scan = screen::keys::scan;

struct FunctionKey {
  int keyCode;
  std::uint8_t code;  // the scan code of an extended key, or a plain key's code
};

// The keypad keys send the same codes as the grey cursor keys; shifted cursor keys move as
// the plain ones do, as they did on the PC.
constexpr std::array<FunctionKey, 39> kExtendedKeys = {{
    {KEY_UP, scan::kUp},
    {KEY_DOWN, scan::kDown},
    {KEY_LEFT, scan::kLeft},
    {KEY_RIGHT, scan::kRight},
    {KEY_PPAGE, scan::kPgUp},
    {KEY_NPAGE, scan::kPgDn},
    {KEY_HOME, scan::kHome},
    {KEY_END, scan::kEnd},
    {KEY_IC, scan::kIns},
    {KEY_DC, scan::kDel},
    {KEY_BTAB, scan::kShiftTab},
    {KEY_A1, scan::kHome},
    {KEY_A3, scan::kPgUp},
    {KEY_C1, scan::kEnd},
    {KEY_C3, scan::kPgDn},
    {KEY_FIND, scan::kHome},
    {KEY_SELECT, scan::kEnd},
    {KEY_SR, scan::kUp},
    {KEY_SF, scan::kDown},
    {KEY_SLEFT, scan::kLeft},
    {KEY_SRIGHT, scan::kRight},
    {KEY_SPREVIOUS, scan::kPgUp},
    {KEY_SNEXT, scan::kPgDn},
    {KEY_SHOME, scan::kHome},
    {KEY_SEND, scan::kEnd},
    {KEY_SIC, scan::kIns},
    {KEY_SDC, scan::kDel},
    {KEY_F(1), scan::kF1},
    {KEY_F(2), 60},
    {KEY_F(3), 61},
    {KEY_F(4), 62},
    {KEY_F(5), 63},
    {KEY_F(6), 64},
    {KEY_F(7), 65},
    {KEY_F(8), 66},
    {KEY_F(9), 67},
    {KEY_F(10), 68},
    {KEY_F(11), 133},
    {KEY_F(12), 134},
}};

// Keys ncurses decodes that are plain keys to the program.
constexpr std::array<FunctionKey, 3> kPlainKeys = {
    {{KEY_ENTER, keys::kEnter}, {KEY_BACKSPACE, keys::kBackspace}, {KEY_CANCEL, keys::kEsc}}};

constexpr std::array<ModifiedKey, 6> kModifiedKeys = {{
    {"kLFT5", "\033[1;5D", scan::kCtrlLeft},
    {"kRIT5", "\033[1;5C", scan::kCtrlRight},
    {"kPRV5", "\033[5;5~", scan::kCtrlPgUp},
    {"kNXT5", "\033[6;5~", scan::kCtrlPgDn},
    {"kHOM5", "\033[1;5H", scan::kCtrlHome},
    {"kEND5", "\033[1;5F", scan::kCtrlEnd},
}};

constexpr std::array<CommonSequence, 20> kCommonSequences = {{
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN}, {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},  {"\033[F", KEY_END},  {"\033OH", KEY_HOME},   {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END}, {"\033[7~", KEY_HOME},  {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},  {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
}};

TerminalEvent Extended(std::uint8_t scanCode) {
  return TerminalEvent::Key(keys::kExtended, scanCode);
}

bool IsCharacter(const std::optional<RawKey>& key) {
  return key && key->kind == RawKey::Kind::kCharacter;
}

// A control sequence runs from "ESC [" over parameter and intermediate bytes to one final byte
// (@ to ~). Only what has already arrived is taken.
void SkipControlSequence(WaitingInput& waiting) {
  for (std::optional<RawKey> next = waiting.Peek(); IsCharacter(next); next = waiting.Peek()) {
    waiting.Drop();
    if (next->value >= 0x40 && next->value <= 0x7E) return;
  }
}

bool IsByte(const std::optional<RawKey>& key) {
  return IsCharacter(key) && key->value <= 0xFF;
}

// How many bytes the UTF-8 sequence begun by `lead` has; 1 for a byte that begins none.
std::size_t SequenceLength(std::uint32_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// The character a byte from 0x80 on begins, with the bytes behind it that complete it taken
// from the input. A byte that does not begin a well-formed sequence of the bytes that came with
// it is taken alone, as its Latin-1 character; the bytes behind it stay for the next keys.
char32_t CharacterFromBytes(std::uint32_t lead, WaitingInput& waiting) {
  const std::size_t length = SequenceLength(lead);
  std::string bytes(1, static_cast<char>(lead));
  for (std::size_t ahead = 0; bytes.size() < length; ++ahead) {
    const std::optional<RawKey> next = waiting.PeekAt(ahead);
    if (!IsByte(next)) return lead;
    bytes.push_back(static_cast<char>(next->value));
  }
  const text::Utf8Unit unit = text::DecodeUtf8At(bytes, 0);
  if (!unit.valid || unit.length != length) return lead;
  for (std::size_t taken = 1; taken < length; ++taken)
    waiting.Drop();
  return unit.character;
}

std::optional<TerminalEvent> AfterEsc(WaitingInput& waiting, const KeyContext& context) {
  const std::optional<RawKey> next = waiting.Peek();
  if (!next || next->kind == RawKey::Kind::kOther) return TerminalEvent::Key(keys::kEsc);
  if (next->kind == RawKey::Kind::kFunctionKey) {
    // Alt with a cursor or function key: the program has no use for those.
    waiting.Drop();
    return std::nullopt;
  }
  const char32_t character = next->value;
  // Esc pressed twice: each is a key of its own.
  if (character == keys::kEsc) return TerminalEvent::Key(keys::kEsc);
  waiting.Drop();
  // Alt with a character beyond ASCII: no hot key, but all of its bytes go.
  if (context.readsBytes && character >= 0x80) {
    CharacterFromBytes(character, waiting);
    return std::nullopt;
  }
  if (character == '[') {
    SkipControlSequence(waiting);
    return std::nullopt;
  }
  // "ESC O" with a final byte behind it is a key in the SS3 form; on its own it is Alt+O.
  if (character == 'O' && IsCharacter(waiting.Peek())) {
    waiting.Drop();
    return std::nullopt;
  }
  if (character < 0x80) {
    if (std::optional<std::uint8_t> altScan = keys::AltScanCode(static_cast<char>(character))) {
      return Extended(*altScan);
    }
  }
  return std::nullopt;  // Alt with a key that has no hot-key code
}

}  // namespace

std::span<const ModifiedKey> ModifiedKeys() {
  return kModifiedKeys;
}

std::span<const CommonSequence> CommonSequences() {
  return kCommonSequences;
}

std::optional<TerminalEvent> FunctionKeyEvent(int keyCode, const KeyContext& context) {
  for (const FunctionKey& key : kExtendedKeys) {
    if (key.keyCode == keyCode) return Extended(key.code);
  }
  for (const FunctionKey& key : kPlainKeys) {
    if (key.keyCode == keyCode) return TerminalEvent::Key(key.code);
  }
  for (const ModifiedKeyCode& key : context.modifiedKeys) {
    if (key.keyCode == keyCode) return Extended(key.scanCode);
  }
  return std::nullopt;
}

std::optional<TerminalEvent> CharacterEvent(char32_t character) {
  if (character == '\r' || character == '\n') return TerminalEvent::Key(keys::kEnter);
  if (character == 0x7F)
    return TerminalEvent::Key(keys::kBackspace);  // what most terminals send for it
  if (character == 0) return std::nullopt;        // Ctrl-Space: no DOS key
  // The C1 controls are no characters to type, and never reach a text.
  if (character >= 0x80 && character <= 0x9F) return std::nullopt;
  return TerminalEvent::Character(character);
}

std::optional<TerminalEvent> DecodeKey(const RawKey& key, WaitingInput& waiting,
                                       const KeyContext& context) {
  switch (key.kind) {
    case RawKey::Kind::kFunctionKey:
      return FunctionKeyEvent(static_cast<int>(key.value), context);
    case RawKey::Kind::kCharacter:
      if (key.value == keys::kEsc) return AfterEsc(waiting, context);
      if (context.readsBytes && key.value >= 0x80)
        return CharacterEvent(CharacterFromBytes(key.value, waiting));
      return CharacterEvent(key.value);
    case RawKey::Kind::kOther:
      break;
  }
  return std::nullopt;
}

}  // namespace quarto::platform
