// The help viewer: F1 anywhere shows the page of the help file that belongs to the current
// context, in a box sized by the page itself, until the user presses a key.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/environment.h"
#include "common/message_sink.h"
#include "config/colours.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::ui {

// The limits of a page: sizes in a page header outside them are brought within them, so the box
// always fits the screen.
inline constexpr int kHelpMinWidth = 2;
inline constexpr int kHelpMaxWidth = 74;
inline constexpr int kHelpMinHeight = 1;
inline constexpr int kHelpMaxHeight = 22;

// The help file is named after the program ("quarto" reads "quarto.hlp"). It is looked for in
// the current directory, the program's own directory, the user's configuration directory
// ($XDG_CONFIG_HOME/quarto or ~/.config/quarto) and the installed data directory, in that
// order. The full path of the first one found, or empty.
std::string LocateHelpFile(const std::string& programPath, const Environment& environment,
                           const std::string& installedDataDir);

// One page of the help file as its header and text lines give it, sizes already clamped.
struct HelpPage {
  int width = kHelpMinWidth;
  int height = kHelpMinHeight;
  std::string title;
  std::vector<std::string> lines;  // exactly `height` of them; missing ones are empty
};

enum class HelpLookup { kFound, kNoFile, kNoTopic };

// Finds the first page whose topic line is "[" + topic + "]" (letter case ignored, the whole
// line compared) and reads it into `page`. A file that ends inside the page leaves the
// remaining lines empty; a failed read counts as the end of the file.
HelpLookup ReadHelpPage(const std::string& helpFilePath, std::string_view topic, HelpPage& page);

// Where the box of a page of this size opens: centred on the screen (a page of the greatest
// height on 25 rows starts at row 1), column and row of its top left corner from 1.
struct HelpBoxOrigin {
  int row = 1;
  int column = 1;
};
HelpBoxOrigin HelpBoxOriginFor(screen::ScreenSize size, int pageHeight, int pageWidth);

// Finds the help file (LocateHelpFile): its full path, or empty when there is none.
using HelpFileLocator = std::function<std::string()>;

class HelpViewer {
 public:
  // `locate` is asked at each page, so that a help file put in place or changed while the
  // program runs is found; `shadowKind` is read at each page, since it is settled after the
  // colours are known.
  HelpViewer(screen::Screen& screen, screen::Keyboard& keyboard, const config::Colours& colours,
             const int& shadowKind, MessageSink& messages, HelpFileLocator locate);

  // Shows the page for `topic` and waits for one key or mouse press; when the screen's size
  // changes meanwhile, the box is centred again. Nothing happens for an empty topic or a topic
  // the file does not have; a missing file is reported.
  void ShowHelp(std::string_view topic);

 private:
  void OpenPage(const HelpPage& page, screen::Attr attr);
  void WaitMouseRelease();

  screen::Screen& screen_;
  screen::Keyboard& keyboard_;
  const config::Colours& colours_;
  const int& shadowKind_;
  MessageSink& messages_;
  HelpFileLocator locate_;
};

}  // namespace quarto::ui
