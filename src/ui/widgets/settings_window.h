// The window both settings screens (Options and Sort parameters) are made of: a titled box with a
// line per setting, label on the left and value on the right, a cursor line moved with Up and
// Down, Space or a click on the value to change it, Enter or "[ok]" to accept, Esc or the close
// button to cancel, F1 for help, and optionally "[Load]" and "[Save]".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/colours.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::ui {

// What the window draws on and reads from.
struct SettingsWindowContext {
  screen::Screen& screen;
  screen::Keyboard& keyboard;
  const config::Colours& colours;
  const int& shadowKind;  // read as the window opens
  std::function<void(const std::string& topic)> showHelp;
};

struct SettingsWindowSpec {
  std::string title;                // centred on the top edge
  std::vector<std::string> labels;  // line i (from 1) stands on screen row 3 + 2i
  int labelEnd = 21;                // the column each label ends in
  int valueColumn = 23;             // the column each value starts in
  int changeColumn = 21;            // a press on a line at this column or right of it changes it
  std::string helpTopic;
  // The value line `line` shows.
  std::function<std::string(int line)> valueOf;
  // Changes line `line`, asking the user when the line needs it.
  std::function<void(int line)> change;
  // When set: "[Load]" and "[Save]" on the bottom edge, and the keys L, S, Alt-L and Alt-S.
  std::function<void()> load;
  std::function<void()> save;
};

// Shows the window with line 1 as the cursor line and runs it until the user accepts (true) or
// cancels (false); then closes it. When the screen's size changes meanwhile, the window is
// centred again.
bool RunSettingsWindow(const SettingsWindowContext& context, const SettingsWindowSpec& spec);

// Where the window stands on 80 x 25: row 3, column 6, 21 rows by 70 columns. The columns and
// rows of a spec, and of the boxes the screens open over the window, are counted there.
inline constexpr int kSettingsRow = 3;
inline constexpr int kSettingsColumn = 6;
inline constexpr int kSettingsHeight = 21;
inline constexpr int kSettingsWidth = 70;

// How far the window and what belongs to it move on a screen of a given size: centred on it as
// on 80 x 25.
struct SettingsOffset {
  int rows = 0;
  int columns = 0;
};
SettingsOffset SettingsOffsetFor(screen::ScreenSize size);

// The screen row of line `line` on 80 x 25.
constexpr int SettingsLineRow(int line) {
  return kSettingsRow + 2 * line;
}

}  // namespace quarto::ui
