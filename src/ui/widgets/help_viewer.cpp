/*
 * Finds the help file, reads one topic's page from it and shows that page in a centred,
 * double-framed box until a key is pressed. ReadHelpPage scans for the topic line. It then reads a
 * header of width, height and title, skips one line, and reads the text lines. ShowHelp asks the
 * locator afresh on each call. It reports a missing file through the message sink. It reopens the
 * box at the new centre whenever the screen size changes before a key arrives.
 */
#include "ui/widgets/help_viewer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/text.h"
#include "screen/key_codes.h"
#include "store/file_names.h"
#include "store/line_reader.h"

namespace quarto::ui {

namespace {

using config::ColourRole;

constexpr std::string_view kHelpExtension = ".hlp";
constexpr std::string_view kMissingFile = " Can't find help file! ";
// The box is the page plus a frame and a blank column on each side, and a blank row below.
constexpr int kExtraRows = 3;
constexpr int kExtraColumns = 4;
// Larger than any size a page may have, so reading a long run of digits cannot overflow.
constexpr int kNumberCap = 100000;

// XDG_CONFIG_HOME wins when it is set. Otherwise HOME is used; with neither set the result is
// empty, and that entry of the search list is empty.
std::string UserConfigDirectory(const Environment& environment) {
  const std::string xdg = environment.Get("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg + "/quarto";
  const std::string home = environment.Get("HOME");
  return home.empty() ? std::string() : home + "/.config/quarto";
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Reads an integer after any blanks, moving `at` past it; 0 when there is none.
int ReadNumber(std::string_view line, std::size_t& at) {
  while (at < line.size() && IsBlank(line[at]))
    ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) negative = line[at++] == '-';
  int value = 0;
  while (at < line.size() && text::IsDigit(line[at])) {
    // The cap is applied at each digit, so "9999999999" yields 100000. The clamp in ReadHelpPage
    // then lowers it to the largest page size.
    value = std::min(value * 10 + (line[at++] - '0'), kNumberCap);
  }
  // A line with no digits gives 0, which the clamp raises to the least width 2 or height 1.
  return negative ? -value : value;
}

}  // namespace

std::string LocateHelpFile(const std::string& programPath, const Environment& environment,
                           const std::string& installedDataDir) {
  const store::SplitName program = store::SplitFileName(programPath);
  // Without a program name there is no help file name to look for.
  if (program.name.empty()) return {};
  // The current directory comes first; SearchFile looks there before the list.
  const std::string searchList =
      program.directory + ";" + UserConfigDirectory(environment) + ";" + installedDataDir;
  return store::SearchFile(program.name + std::string(kHelpExtension), searchList);
}

HelpLookup ReadHelpPage(const std::string& helpFilePath, std::string_view topic, HelpPage& page) {
  store::LineReader reader;
  if (helpFilePath.empty() || !reader.Open(helpFilePath)) return HelpLookup::kNoFile;

  // Both sides are lower-cased, so "[Edit]" matches the topic "edit". The whole line is compared,
  // so blanks after the bracket prevent a match.
  const std::string topicLine = "[" + text::Lower(topic) + "]";
  std::string line;
  bool found = false;
  while (!found && reader.ReadLine(line))
    found = text::Lower(line) == topicLine;
  if (!found) return HelpLookup::kNoTopic;

  reader.ReadLine(line);
  std::size_t at = 0;
  const int width = ReadNumber(line, at);
  const int height = ReadNumber(line, at);
  page.width = std::clamp(width, kHelpMinWidth, kHelpMaxWidth);
  page.height = std::clamp(height, kHelpMinHeight, kHelpMaxHeight);
  // The title is whatever follows the two numbers, leading blanks trimmed: "40 10 Editing" gives
  // width 40, height 10 and the title "Editing".
  page.title = std::string(text::TrimLeft(std::string_view(line).substr(at)));

  reader.ReadLine(line);  // the line under the header is not shown
  // Filled with empty lines first, so the vector always holds `height` entries. OpenPage indexes
  // every one of them.
  page.lines.assign(static_cast<std::size_t>(page.height), std::string());
  for (std::string& pageLine : page.lines) {
    if (!reader.ReadLine(pageLine)) break;
  }
  return HelpLookup::kFound;
}

HelpBoxOrigin HelpBoxOriginFor(screen::ScreenSize size, int pageHeight, int pageWidth) {
  // With 25 rows and the greatest height of 22, (25 - 2 - 22) / 2 is 0, raised to 1. A page 74
  // wide on 80 columns starts at column (80 - 4 - 74) / 2 = 1.
  return {.row = std::max(1, (size.rows - 2 - pageHeight) / 2),
          .column = (size.columns - kExtraColumns - pageWidth) / 2};
}

HelpViewer::HelpViewer(screen::Screen& screen, screen::Keyboard& keyboard,
                       const config::Colours& colours, const int& shadowKind, MessageSink& messages,
                       HelpFileLocator locate)
    : screen_(screen),
      keyboard_(keyboard),
      colours_(colours),
      shadowKind_(shadowKind),
      messages_(messages),
      locate_(std::move(locate)) {}

void HelpViewer::ShowHelp(std::string_view topic) {
  if (topic.empty()) return;
  HelpPage page;
  // Without a locator the path is empty, which ReadHelpPage reports as kNoFile.
  const HelpLookup lookup = ReadHelpPage(locate_ ? locate_() : std::string(), topic, page);
  if (lookup == HelpLookup::kNoFile) {
    messages_.ShowError(kMissingFile);
    return;
  }
  if (lookup == HelpLookup::kNoTopic) return;

  const screen::Attr attr = colours_.Get(ColourRole::kMessage, 1);
  OpenPage(page, attr);
  // The button held from the press that opened help is let go first, and keys typed ahead are
  // discarded. Neither can then close the page at once.
  WaitMouseRelease();
  keyboard_.FlushKeyboard();
  std::optional<std::uint8_t> key;
  for (screen::ScreenSize drawnFor = screen_.Size();
       !(key = keyboard_.GetKeyUnlessResized(drawnFor)); drawnFor = screen_.Size()) {
    screen_.CloseWindow();
    OpenPage(page, attr);
  }
  // The second code of an extended key is consumed here, so it does not reach whatever reads keys
  // next.
  if (*key == screen::keys::kExtended) keyboard_.NextKeyCode();
  screen_.CloseWindow();
  WaitMouseRelease();
}

void HelpViewer::OpenPage(const HelpPage& page, screen::Attr attr) {
  const HelpBoxOrigin origin = HelpBoxOriginFor(screen_.Size(), page.height, page.width);
  screen_.OpenWindow(screen::OneColourBox(origin.row, origin.column, page.height + kExtraRows,
                                          page.width + kExtraColumns, attr,
                                          screen::FrameStyle::kDouble, shadowKind_));
  screen_.WriteOnFrame(2, attr, page.title);
  for (int row = 1; row <= page.height; ++row) {
    // Page line n goes to window row n + 1, column 2.
    screen_.WriteInWindow(row + 1, 2, page.lines[static_cast<std::size_t>(row - 1)]);
  }
}

void HelpViewer::WaitMouseRelease() {
  // Without a mouse there is no button to wait for.
  if (keyboard_.MouseEnabled()) keyboard_.WaitMouseRelease();
}

}  // namespace quarto::ui
