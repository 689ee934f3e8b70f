// The pattern editor's screen: its buttons, the on/off and case labels, the preview of the
// field menu and the window that shows the program in postfix notation.
#pragma once

#include <string>
#include <vector>

#include "config/colours.h"
#include "screen/screen.h"
#include "search/pattern.h"

namespace quarto::ui {

// The buttons, in the order they are drawn: the seven of rows 3-5, then the three of rows 6-8.
enum class PatternButton {
  kEnterPattern,
  kOr,
  kAnd,
  kNot,
  kRemove,
  kClearAll,
  kReturn,
  kOnOff,
  kSaveLoad,
  kCase,
};

// The program display's lines on the screen (rows 11-23) and its width (columns 3-78).
inline constexpr int kProgramRows = 13;
inline constexpr int kProgramWidth = 76;

class PatternScreen {
 public:
  PatternScreen(screen::Screen& screen, const config::Colours& colours, int shadowKind)
      : screen_(screen), colours_(colours), shadowKind_(shadowKind) {}

  // Opens the editor's window over rows 2-25 and draws everything but the program and the two
  // switch labels; `preview` are the field menu's first items.
  void Open(const std::vector<std::string>& preview);
  void Close() { screen_.CloseWindow(); }

  // The On/Off button and the case button as the pattern has them.
  void DrawSwitches(const search::Pattern& pattern);
  // The program's lines from `scroll` on, the rest of the window cleared.
  void DrawProgram(const std::vector<std::string>& lines, int scroll);
  // Shows a button as pressed (`pattern` colour 2) or back as it was.
  void MarkButton(PatternButton button, bool pressed);

 private:
  void DrawButton(PatternButton button, const std::string& label);

  screen::Screen& screen_;
  const config::Colours& colours_;
  int shadowKind_;
};

}  // namespace quarto::ui
