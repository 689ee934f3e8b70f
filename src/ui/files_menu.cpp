// The Files screen: nine lines (eight bibliography files and the dump file) in a framed window,
// a cursor on one line's label, the current file's marker or, in link mode, a bracket joining
// the linked files. The screen is drawn afresh after every change.
#include "ui/files_menu.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "common/unicode.h"
#include "display/cell_cuts.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"
#include "store/file_names.h"
#include "ui/file_prompts.h"
#include "ui/help_topics.h"
#include "ui/working_copy_choice.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;
namespace button = screen::button;
namespace glyph = screen::glyph;

constexpr int kWindowRow = 3;
constexpr int kWindowColumn = 10;
constexpr int kWindowHeight = 21;
constexpr int kWindowWidth = 60;
constexpr int kLastWindowRow = kWindowRow + kWindowHeight - 1;
constexpr int kLastWindowColumn = kWindowColumn + kWindowWidth - 1;

constexpr int kDumpLine = 9;
constexpr int kFileLines = store::BibFileSet::kMaxFiles;
// The marker and the link bracket take columns 12-14, the label 10 cells from column 14, the
// name the cells from column 25: on a file's line 29 of them, a blank and the file's encoding in
// the last 7; on the dump line all 37.
constexpr int kMarkerColumn = 12;
constexpr int kLabelColumn = 14;
constexpr int kLabelCells = 10;
constexpr int kNameColumn = 25;
constexpr int kNameCells = 29;
constexpr int kEncodingColumn = kNameColumn + kNameCells + 1;
constexpr int kDumpNameCells = 37;
// Where a press on a line hits the marker, the label or the name.
constexpr int kFirstMarkerClickColumn = 11;
constexpr int kFirstLabelClickColumn = 14;
constexpr int kFirstNameClickColumn = 22;

constexpr char32_t kDownArrow = U'↓';

constexpr std::string_view kTitle = "Files";
constexpr std::string_view kLinkLabel = "[link]";
constexpr std::string_view kUnlinkLabel = "[unlink]";

// The screen row of line 1-9.
constexpr int LineRow(int line) {
  return 2 * line + 3;
}

// The line (1-9) shown on a screen row; 0 for a row between lines or outside them.
constexpr int LineAtRow(int row) {
  const int line = (row - 3) / 2;
  return row % 2 == 1 && line >= 1 && line <= kDumpLine ? line : 0;
}

// The characters of the frame's labels, so that a click finds a whole label.
bool InLabelSet(char32_t c) {
  return c == '[' || c == ']' || (c >= 'a' && c <= 'z') || c == glyph::kCloseSquare;
}

// The button that toggles link mode. "[link]" is shorter than "[unlink]": the double lines
// cover what is left of the longer one.
std::string LinkButton(bool linked) {
  if (linked) return std::string(kUnlinkLabel);
  std::string label(kLinkLabel);
  label += screen::Repeated(glyph::text::kDoubleHorizontal,
                            text::CellsOf(kUnlinkLabel) - text::CellsOf(kLinkLabel));
  return label;
}

void ForgetPlace(store::BibFile& file) {
  file.savedLine = 0;
  file.savedNumber = 0;
  file.savedPosition = 0;
  file.savedHeaderTail = 0;
}

enum class Outcome { kGoOn, kAccept, kCancel };

class FilesScreen {
 public:
  explicit FilesScreen(const BrowseContext& context)
      : context_(context),
        screen_(context.screen),
        files_(context.files),
        originalFiles_(context.files),
        originalDumpFile_(context.dumpFile),
        names_(context.colours.Get(ColourRole::kDialog, 1)),
        cursorLabel_(context.colours.Get(ColourRole::kDialog, 2)),
        labels_(context.colours.Get(ColourRole::kDialog, 3)),
        marked_(files_.currentFile),
        cursor_(files_.linkMode ? kDumpLine : files_.currentFile) {}

  void Run() {
    screen_.OpenWindow(screen::OneColourBox(kWindowRow, kWindowColumn, kWindowHeight, kWindowWidth,
                                            names_, screen::FrameStyle::kDouble,
                                            context_.shadowKind));
    Draw();
    Outcome outcome = Step();
    // Enter does not close the screen while the current file's name is given up on.
    while (outcome == Outcome::kGoOn || (outcome == Outcome::kAccept && !Accept())) {
      if (outcome == Outcome::kAccept) Draw();
      outcome = Step();
    }
    if (outcome == Outcome::kCancel) {
      files_ = originalFiles_;
      context_.dumpFile = originalDumpFile_;
    } else if (context_.dumpFile != originalDumpFile_) {
      // A new dump file is asked about (append or overwrite) before the first dump into it.
      context_.dump.state.Restart();
    }
    screen_.CloseWindow();
    if (context_.keyboard.MouseEnabled()) context_.keyboard.WaitMouseRelease();
  }

 private:
  bool Linked() const { return files_.linkMode; }
  bool Named(int line) const { return line <= kFileLines && !files_.File(line).fileName.empty(); }

  void Draw() {
    screen_.FillArea(kWindowRow + 1, kWindowColumn + 1, kWindowHeight - 2, kWindowWidth - 2, ' ',
                     names_);
    screen_.WriteOnFrame(2, labels_, kTitle);
    if (context_.keyboard.MouseEnabled()) {
      screen_.WriteOnFrame(1, names_, button::kClose);
      screen_.WriteOnFrame(6, names_, button::kOk);
      screen_.WriteOnFrame(4, names_, LinkButton(Linked()));
    }
    for (int line = 1; line <= kDumpLine; ++line) {
      const int row = LineRow(line);
      const std::string label =
          line == kDumpLine ? "Dump File:" : "BibFile " + std::to_string(line) + ":";
      screen_.WriteAt(row, kLabelColumn, label, line == cursor_ ? cursorLabel_ : labels_);
      if (line == cursor_) screen_.PaintArea(row, kLabelColumn, 1, kLabelCells, cursorLabel_);
      const std::string& name = line == kDumpLine ? context_.dumpFile : files_.File(line).fileName;
      // A name too long for its place shows its end, where the file's own name is.
      const int nameCells = line == kDumpLine ? kDumpNameCells : kNameCells;
      screen_.WriteAt(row, kNameColumn, display::TailFittingCells(name, nameCells), names_);
      if (Named(line)) {
        files_.SettleEncoding(line);
        screen_.WriteAt(row, kEncodingColumn, text::EncodingLabel(files_.File(line).encoding),
                        names_);
      }
    }
    if (Linked()) {
      DrawLinkBracket();
    } else {
      screen_.WriteAt(LineRow(marked_), kMarkerColumn, "->", names_);
    }
  }

  void Put(int row, int column, char32_t character) {
    screen_.PutCell(row, column, character, names_);
  }

  // A bracket down column 12 from the first linked file to the last, and between each two
  // linked files the way on: an arrow when they are neighbours, else a detour past the labels
  // of the files left out.
  void DrawLinkBracket() {
    const std::vector<int>& order = files_.linkOrder;
    if (order.empty()) return;
    const int firstRow = LineRow(order.front());
    const int lastRow = LineRow(order.back());
    Put(firstRow, kMarkerColumn, glyph::kTopLeft);
    Put(firstRow, kMarkerColumn + 1, '>');
    for (int row = firstRow + 1; row < lastRow; ++row)
      Put(row, kMarkerColumn, glyph::kVertical);
    Put(lastRow, kMarkerColumn, glyph::kBottomLeft);
    Put(lastRow, kMarkerColumn + 1, glyph::kHorizontal);
    for (std::size_t i = 1; i < order.size(); ++i) {
      const int upper = LineRow(order[i - 1]);
      const int lower = LineRow(order[i]);
      if (order[i] == order[i - 1] + 1) {
        Put(upper + 1, kLabelColumn, kDownArrow);
        continue;
      }
      Put(upper + 1, kLabelColumn - 1, glyph::kTopLeft);
      Put(upper + 1, kLabelColumn, glyph::kBottomRight);
      for (int row = upper + 2; row < lower - 1; ++row)
        Put(row, kLabelColumn - 1, glyph::kVertical);
      Put(lower - 1, kLabelColumn - 1, glyph::kBottomLeft);
      Put(lower - 1, kLabelColumn, glyph::kTopRight);
    }
  }

  void MoveCursor(int line) {
    cursor_ = line;
    Draw();
  }

  // The marker goes to a line only when it names a file.
  void MakeCurrent(int line) {
    if (!Named(line)) return;
    marked_ = line;
    Draw();
  }

  void ToggleLink() {
    if (Linked()) {
      files_.linkMode = false;
      files_.linkOrder.clear();
      marked_ = files_.currentFile;
      cursor_ = marked_;
    } else {
      // Only files that exist are linked; with fewer than two link mode stays off.
      files_.linkMode = true;
      files_.BuildLinkOrder();
      if (Linked()) cursor_ = kDumpLine;
    }
    Draw();
  }

  void Edit(int line) {
    if (Linked() && line != kDumpLine) return;
    if (line == kDumpLine) {
      AskDumpFile(context_, /*promptFirst=*/true, LineRow(line), kWindowColumn,
                  files_.File(marked_).fileName, /*shadow=*/false, ReadOnlyWording::kFilesMenu);
    } else {
      EditBibFile(line);
    }
    Draw();
  }

  // A missing file is asked about at once; "Abort" leaves the line as it was, an empty answer
  // erases it.
  void EditBibFile(int line) {
    store::BibFile& file = files_.File(line);
    const std::string prompt = " BibFile " + std::to_string(line) + ": ";
    std::string name = file.fileName;
    bool readOnly = false;
    const BibFileAnswer answer = AskBibFile(context_, name,
                                            {.promptFirst = true,
                                             .checkMode = true,
                                             .threeButtons = true,
                                             .row = LineRow(line),
                                             .column = kWindowColumn,
                                             .prompt = prompt,
                                             .shadow = false},
                                            readOnly);
    if (answer == BibFileAnswer::kAborted) return;
    if (answer == BibFileAnswer::kNoName) {
      EraseLine(line);
      return;
    }
    if (name == file.fileName) return;
    // The same file on another line has had its backup copy made, or not, already.
    bool backupDone = false;
    for (int other = 1; other <= kFileLines; ++other) {
      if (other != line && files_.File(other).fileName == name) {
        backupDone = files_.File(other).backupDone;
      }
    }
    file.fileName = name;
    file.backupDone = backupDone;
    ForgetPlace(file);
  }

  void EraseLine(int line) {
    if (line == marked_) {
      int next = 0;
      for (int other = 1; other <= kFileLines && next == 0; ++other) {
        if (other != line && Named(other)) next = other;
      }
      if (next == 0) {
        context_.dialogs.ShowError(" You can't erase all files! ");
        return;
      }
      marked_ = next;
    }
    files_.File(line) = store::BibFile{};
  }

  Outcome Click() {
    screen::Keyboard& keyboard = context_.keyboard;
    const int x = screen::CellOfMouseCoordinate(keyboard.MouseX());
    const int y = screen::CellOfMouseCoordinate(keyboard.MouseY());
    keyboard.WaitMouseRelease();
    if (x < kWindowColumn || x > kLastWindowColumn || y < kWindowRow || y > kLastWindowRow) {
      return Outcome::kGoOn;
    }
    const int line = LineAtRow(y);
    const bool onLine = line != 0 && x > kWindowColumn && x < kLastWindowColumn;
    if (onLine) {
      ClickOnLine(line, x);
      return Outcome::kGoOn;
    }
    const std::string word = screen::WordAt(screen_, x, y, InLabelSet).word;
    if (word == button::kOk) return Outcome::kAccept;
    if (word == button::kClose) return Outcome::kCancel;
    if ((word == kLinkLabel && !Linked()) || (word == kUnlinkLabel && Linked())) ToggleLink();
    return Outcome::kGoOn;
  }

  void ClickOnLine(int line, int x) {
    // In link mode only the dump file line answers.
    if (Linked() && line != kDumpLine) return;
    if (x >= kFirstNameClickColumn) {
      MoveCursor(line);
      Edit(line);
    } else if (x >= kFirstLabelClickColumn) {
      if (line == cursor_ && line != kDumpLine) {
        MakeCurrent(line);
      } else {
        MoveCursor(line);
      }
    } else if (x >= kFirstMarkerClickColumn && line != kDumpLine) {
      MakeCurrent(line);
    }
  }

  Outcome ExtendedKey(std::uint8_t code) {
    if (code == keys::scan::kF1) {
      context_.help.ShowHelp(help_topic::kFileMenu);
      return Outcome::kGoOn;
    }
    if (Linked()) return Outcome::kGoOn;
    if (code == keys::scan::kUp) MoveCursor(cursor_ == 1 ? kDumpLine : cursor_ - 1);
    if (code == keys::scan::kDown) MoveCursor(cursor_ == kDumpLine ? 1 : cursor_ + 1);
    const std::optional<char> alt = keys::AltKeyOf(code);
    if (alt && *alt >= '1' && *alt <= '0' + kFileLines) {
      cursor_ = *alt - '0';
      MakeCurrent(cursor_);
      Draw();
    }
    return Outcome::kGoOn;
  }

  Outcome Step() {
    const std::uint8_t key = context_.keyboard.GetKey();
    if (key == keys::kMouse) return Click();
    if (key == keys::kExtended) return ExtendedKey(context_.keyboard.NextKeyCode());
    if (key >= '1' && key <= '0' + kFileLines) {
      if (!Linked()) MoveCursor(key - '0');
      return Outcome::kGoOn;
    }
    switch (key) {
      case keys::kEnter:
        return Outcome::kAccept;
      case keys::kEsc:
        return Outcome::kCancel;
      case keys::kSpace:
        Edit(cursor_);
        break;
      case 'D':
      case 'd':
        if (!Linked()) MoveCursor(kDumpLine);
        break;
      case 'C':
      case 'c':
        if (!Linked() && cursor_ != kDumpLine) MakeCurrent(cursor_);
        break;
      case 'L':
      case 'l':
      case 'U':
      case 'u':
        ToggleLink();
        break;
      default:
        break;
    }
    return Outcome::kGoOn;
  }

  // False when the user gave up on the current file's name: the screen stays.
  bool Accept() {
    const int dumpRow = LineRow(kDumpLine);
    if (Linked()) {
      // The dump file may be none of the linked files: each test may ask for a new name, which
      // must pass them all again.
      std::string before;
      do {
        before = context_.dumpFile;
        for (const int index : files_.linkOrder) {
          AskDumpFile(context_, /*promptFirst=*/false, dumpRow, kWindowColumn,
                      files_.File(index).fileName, /*shadow=*/false);
        }
      } while (context_.dumpFile != before);
      return true;
    }
    // The file must still be there to be opened; the check also tests the dump file against it.
    store::BibFile& current = files_.File(marked_);
    std::string name = current.fileName;
    bool readOnly = false;
    const BibFileAnswer answer = AskBibFile(context_, name,
                                            {.promptFirst = name.empty(),
                                             .checkMode = true,
                                             .threeButtons = true,
                                             .row = LineRow(marked_),
                                             .column = kWindowColumn,
                                             .shadow = false},
                                            readOnly);
    if (answer == BibFileAnswer::kAborted) return false;
    if (answer == BibFileAnswer::kNoName) {
      context_.dialogs.ShowError(" Current bibfile name can't be empty! ");
      return false;
    }
    files_.currentFile = marked_;
    if (name != current.fileName) {
      current.fileName = name;
      ForgetPlace(current);
    }
    // A working copy beside the file follows it to its directory, with room for its size.
    if (name != originalFiles_.Current().fileName && AuxDirFollowsOpenFile(context_.auxDir)) {
      ChooseWorkingCopy(context_);
    }
    return true;
  }

  const BrowseContext& context_;
  screen::Screen& screen_;
  store::BibFileSet& files_;
  const store::BibFileSet originalFiles_;
  const std::string originalDumpFile_;
  const screen::Attr names_;
  const screen::Attr cursorLabel_;
  const screen::Attr labels_;
  int marked_;  // the line that becomes the current file, outside link mode
  int cursor_;  // 1-8 a bibliography file, 9 the dump file
};

}  // namespace

void FilesMenu(const BrowseContext& context) {
  FilesScreen(context).Run();
}

}  // namespace quarto::ui
