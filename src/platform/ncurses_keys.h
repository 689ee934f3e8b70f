// Turns what ncurses reads from the keyboard into the DOS key codes the program reacts to: ASCII
// characters and control keys as their codes, other characters as 128 with the character, and
// the keys ncurses decodes (arrows, Ctrl-arrows, F1, ...) as 0 and a scan code. Alt+key arrives
// as Esc and the key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screen/terminal.h"

namespace quarto::platform {

// One input as ncurses delivers it.
struct RawKey {
  enum class Kind {
    kCharacter,    // a character (Unicode), or one byte when the input is read as bytes
    kFunctionKey,  // a key ncurses decoded from an escape sequence (KEY_UP, ...)
    kOther,        // anything else waiting in the input (a mouse report, a resize)
  };
  Kind kind = Kind::kCharacter;
  std::uint32_t value = 0;  // the character or the ncurses key code
};

// Input that has already arrived, looked at without waiting: an Esc takes what follows it only
// when that came with it, and so do the bytes of a character read as bytes.
class WaitingInput {
 public:
  virtual ~WaitingInput() = default;
  // The input `ahead` places after the next one (0: the next), if it is already there, without
  // taking it; nothing when it is not.
  virtual std::optional<RawKey> PeekAt(std::size_t ahead) = 0;
  // Takes the next input.
  virtual void Drop() = 0;
  std::optional<RawKey> Peek() { return PeekAt(0); }
};

// A Ctrl combination of a cursor key, found through its terminfo name; terminals whose
// description lacks it mostly send the xterm sequence.
struct ModifiedKey {
  const char* terminfoName;
  const char* xtermSequence;
  std::uint8_t scanCode;
};
std::span<const ModifiedKey> ModifiedKeys();

// The sequences terminals send for the cursor and editing keys, in both the normal and the
// application form of the cursor keys, whatever their description says: bound to the ncurses
// key where the description leaves them unbound.
struct CommonSequence {
  const char* sequence;
  int keyCode;
};
std::span<const CommonSequence> CommonSequences();

// The ncurses key code of a modified key on this terminal (there may be several per key).
struct ModifiedKeyCode {
  int keyCode = 0;
  std::uint8_t scanCode = 0;
};

struct KeyContext {
  // Outside a UTF-8 locale the keyboard is read byte by byte (ncurses' wide reading would wait
  // forever for a character such a locale never completes); a UTF-8 sequence that arrives in one
  // burst is put together again.
  bool readsBytes = false;
  std::vector<ModifiedKeyCode> modifiedKeys;
};

// The event a function key stands for, or nothing for keys the program has no use for.
std::optional<screen::TerminalEvent> FunctionKeyEvent(int keyCode, const KeyContext& context);
// The event a typed character stands for: control keys as their DOS codes, ASCII as itself, any
// other character as keys::kCharacter with the character; nothing for Ctrl-Space and the C1
// controls.
std::optional<screen::TerminalEvent> CharacterEvent(char32_t character);
// The event `key` stands for. After an Esc it looks at the input that came along: a letter or
// digit makes an Alt key, an escape sequence ncurses did not know is skipped whole, and a lone
// Esc is 27. When the input is read as bytes, a byte from 0x80 on takes the bytes that came with
// it and complete a UTF-8 character; one that begins none is its Latin-1 character. Nothing for
// keys the program has no use for.
std::optional<screen::TerminalEvent> DecodeKey(const RawKey& key, WaitingInput& waiting,
                                               const KeyContext& context);

}  // namespace quarto::platform
