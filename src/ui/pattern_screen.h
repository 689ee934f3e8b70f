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

// The editor's window on a screen of a given size: everything from row 2 down and across the
// whole width. The buttons and the field menu's box keep their places at the top left; the
// window that shows the program takes the rest, from row 10 to the second last row (on 80 x 25:
// 13 lines of 76 cells, rows 11-23, columns 3-78).
struct PatternScreenLayout {
  int windowHeight = 24;
  int windowWidth = 80;
  int programWindowHeight = 15;
  int programWindowWidth = 78;
  int ProgramRows() const { return programWindowHeight - 2; }
  int ProgramWidth() const { return programWindowWidth - 2; }
};

PatternScreenLayout PatternScreenLayoutFor(screen::ScreenSize size);

class PatternScreen {
 public:
  PatternScreen(screen::Screen& screen, const config::Colours& colours, int shadowKind)
      : screen_(screen), colours_(colours), shadowKind_(shadowKind) {}

  // Opens the editor's window from row 2 down, laid out for the screen's size, and draws
  // everything but the program and the two switch labels; `preview` are the field menu's first
  // items.
  void Open(const std::vector<std::string>& preview);
  // As laid out by the last Open.
  const PatternScreenLayout& Layout() const { return layout_; }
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
  PatternScreenLayout layout_;
};

}  // namespace quarto::ui
