// The one-line text editor behind every prompt (names, file names, the pattern string, numbers,
// directory lists), and the character-code box it opens for Ctrl-Q.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/message_sink.h"
#include "config/colours.h"
#include "config/memory_registers.h"
#include "edit/register_chooser.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::edit {

// The byte values a prompt forbids: a key whose character is in the set is ignored.
using ExcludedChars = std::bitset<256>;

// Every character except those of `allowed`.
ExcludedChars ExcludeAllBut(std::string_view allowed);
// The set of numeric prompts: everything but the digits.
ExcludedChars DigitsOnly();
// The set of path prompts: everything but the characters of a path and those of `alsoAllowed`.
ExcludedChars PathCharsAnd(std::string_view alsoAllowed = "");
// True when some character from 128 to 254 may be typed: only then does Ctrl-Q ask for a code.
bool AllowsAnyHighCode(const ExcludedChars& excluded);
// Whether a prompt with this set refuses `character`: ASCII as the set says; a character from
// U+0080 on only when the set forbids every code from 128 on.
bool Excludes(const ExcludedChars& excluded, char32_t character);

// What the editor needs from the running program.
struct LineEditorContext {
  screen::Screen& screen;
  screen::Keyboard& keyboard;
  MessageSink& messages;
  const config::Colours& colours;
  config::MemoryRegisters& registers;
  ShowHelpFunction showHelp;  // may be empty: F1 then does nothing
  // The mouse pointer is the hardware text cursor ("hmousecursor"), so the text cursor would be
  // lost under it: the editor marks its cursor cell in a colour of its own.
  bool markCursorCell = false;
};

class LineEditor {
 public:
  // Prompts exactly this wide offer the memory registers ("[S]" and "[R]", Alt-S and Alt-R).
  static constexpr int kRegisterPromptWidth = 74;
  static constexpr int kMaxLength = 255;
  // The help pages of a prompt without and with the memory registers.
  static constexpr std::string_view kHelpTopic = "Edit String";
  static constexpr std::string_view kRegisterHelpTopic = "Edit Pattern String";

  explicit LineEditor(LineEditorContext context) : context_(std::move(context)) {}

  // Edits `text` on one row of the window the caller has opened; (row, column) is the screen
  // cell of the prompt's first character and the first interior cell of that window. The field
  // follows the prompt and ends `width` columns after `column`; longer texts scroll. Returns on
  // Enter, "[ok]" or the close button (which brings back the text as it came in); Esc only
  // empties the text. A text with unbalanced braces is reported and repaired on the way out.
  // F1 shows the help page `helpTopic`, or the editor's own page when it is empty.
  void EditString(std::string_view prompt, std::string& text, int row, int column, int maxLength,
                  int width, const ExcludedChars& excluded, std::string_view helpTopic = {});

  // Asks for a character by its decimal code; a number from 1 to 254 replaces `key`, anything
  // else leaves it.
  void AskAsciiNumber(std::uint8_t& key);

  const LineEditorContext& Context() const { return context_; }

 private:
  LineEditorContext context_;
};

}  // namespace quarto::edit
