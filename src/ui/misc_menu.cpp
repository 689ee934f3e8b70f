// The Misc menu and the commands it runs.
#include "ui/misc_menu.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "edit/line_editor.h"
#include "platform/memory_info.h"
#include "screen/attributes.h"
#include "screen/key_codes.h"
#include "search/sort_state.h"
#include "store/dos_errors.h"
#include "store/file_names.h"
#include "ui/about_lines.h"
#include "ui/options_screen.h"
#include "ui/sort_screen.h"
#include "ui/widgets/browse_layout.h"
#include "ui/widgets/drop_down_menu.h"
#include "ui/widgets/prompt_box.h"
#include "ui/widgets/view_frame.h"

namespace quarto::ui {
namespace {

using config::ColourRole;

enum MiscItem {
  kAbout = 1,
  kCount,
  kOptions,
  kSorting,
  kChangeDir,
  kShell,
  kSuspend,
  kToggleView,
  kQuit
};

constexpr int kMenuRow = 2;
constexpr int kMenuColumn = 58;
constexpr int kMenuHeight = 11;
constexpr int kMenuWidth = 17;

// The entry to come back to after the bibliography file was closed for a while.
struct Remembered {
  std::uint32_t number = 0;
  std::uint32_t position = 0;
};

Remembered Remember(const store::Entry& entry) {
  return {entry.number, entry.position};
}

// A button held when the terminal was handed over is long released; the mouse state starts
// afresh.
void ResetMouse(screen::Keyboard& keyboard) {
  if (!keyboard.MouseEnabled()) return;
  keyboard.SetMouseEnabled(false);
  keyboard.SetMouseEnabled(true);
}

// Reads the remembered entry again from the start of the files, so that whatever another
// program changed meanwhile is what the user sees.
void ReadEntryAgain(const BrowseContext& context, Remembered remembered) {
  ResetMouse(context.keyboard);
  context.scanner.RewindFiles(context.entry);
  context.scanner.GoToPosition(context.entry, context.filter, remembered.number,
                               remembered.position);
}

// The dump file is opened only while a dump is written, so closing the bibliography file is
// all there is to let go of before another program may change the files.
void CloseFiles(const BrowseContext& context) {
  context.reading.bibText.Close();
}

void CountEntries(const BrowseContext& context) {
  store::Entry& entry = context.entry;
  store::Scanner& scanner = context.scanner;
  const Remembered remembered = Remember(entry);
  scanner.RewindFiles(entry);
  std::string covered;
  context.dialogs.PleaseWait(true, covered);
  std::uint32_t count = 0;
  // Header-only steps count exactly as steps that read every entry (a pattern reads the fields
  // it tests anyway), at several times the speed.
  constexpr bool kReadFields = false;
  {
    // Only the number counts: the entries that pass are not read whole on the way.
    const store::Scanner::CountingMoves counting(scanner);
    if (scanner.LocateEntry(entry, 1, kReadFields, "", context.filter) && entry.number == 1) {
      count = 1;
      std::uint32_t lastPosition = entry.position;
      // Stepping past the last entry wraps around to the first: the position then stops
      // growing and the number falls back.
      while (scanner.LocateEntry(entry, entry.number + 1, kReadFields, "", context.filter) &&
             entry.position > lastPosition && entry.number > count) {
        ++count;
        lastPosition = entry.position;
      }
    }
  }
  context.dialogs.PleaseWait(false, covered);
  if (count == 0) {
    context.dialogs.ShowMessage(" No entries found. ");
  } else if (count == 1) {
    context.dialogs.ShowMessage(" One entry found. ");
  } else {
    context.dialogs.ShowMessage(" " + std::to_string(count) + " entries found. ");
  }
  scanner.GoToPosition(entry, context.filter, remembered.number, remembered.position);
}

std::string ChangeDirectoryError(store::DosError error, const std::string& directory) {
  switch (error) {
    case store::DosError::kInvalidName:
      return " Invalid directory name! ";
    case store::DosError::kPathNotFound:
      return " Path \"" + directory + "\" not found! ";
    case store::DosError::kAccessDenied:
      return " Access denied! ";
    default:
      return " CD to \"" + directory + "\" failed! ";
  }
}

void ChangeDir(const BrowseContext& context) {
  constexpr PromptBox kBox{.row = 10,
                           .column = 14,
                           .width = 52,
                           .prompt = " Change to: ",
                           .maxLength = edit::LineEditor::kMaxLength,
                           .fieldWidth = 50,
                           .explode = false,
                           .shadowAttr = screen::kNormalAttr};
  // The box stays open while a refused directory is reported and asked for again.
  OpenPromptBox(context.Prompts(), kBox);
  std::error_code error;
  // Names keep their letter case on this system: the directory is offered as it is spelt.
  std::string directory = std::filesystem::current_path(error).string();
  const edit::ExcludedChars excluded = edit::PathCharsAnd();
  for (;;) {
    AskInOpenBox(context.Prompts(), kBox, kBox.prompt, directory, excluded);
    if (directory.empty()) break;
    const store::DosError error = store::ChangeDirectory(directory);
    if (error == store::DosError::kNone) break;
    context.dialogs.ShowError(ChangeDirectoryError(error, directory));
  }
  context.screen.CloseWindow();
}

// The sort screen may have written a sort environment into the file. That moves the current entry
// within the file but leaves its number, so it is found again by number. The sort state is
// derived from the parameters wherever it is used, so nothing else needs doing afterwards.
void SortingScreen(const BrowseContext& context) {
  const std::uint32_t number = context.entry.number;
  const bool rewritten = SortParametersScreen(context);
  // Normalises the order the screen stored, as every sort will read it.
  search::ApplySortParameters(context.currentSort, context.fields, context.settings.TexInputs);
  if (!rewritten) return;
  context.scanner.RewindFiles(context.entry);
  if (number == 0) return;
  if (!context.scanner.LocateEntry(context.entry, number, true, "", context.filter) ||
      context.entry.number != number) {
    // Gone from the file: the view shows it no longer.
    context.scanner.RewindFiles(context.entry);
    ClearView(context.View());
  }
}

}  // namespace

bool MiscMenu(const BrowseContext& context) {
  screen::Screen& screen = context.screen;
  const int menuColumn = SpreadColumn(kMenuColumn, screen.Columns());  // under " Misc "
  screen.OpenWindow(MenuFrame(context.colours, context.shadowKind, kMenuRow, menuColumn,
                              kMenuHeight, kMenuWidth));
  const bool leftOnBar = DropDownMenu(context.Menus(), context.menus.misc, kMenuRow, menuColumn,
                                      kMenuHeight, kMenuWidth);
  screen.CloseWindow();
  if (leftOnBar) return true;

  switch (context.menus.misc.selection) {
    case kAbout:
      AboutBox(context);
      break;
    case kCount:
      CountEntries(context);
      break;
    case kOptions:
      OptionsScreen(context);
      break;
    case kSorting:
      SortingScreen(context);
      break;
    case kChangeDir:
      ChangeDir(context);
      break;
    case kShell:
      // No host here forbids a shell (the "desqview" and "windows3" settings name PC
      // multitaskers), so the shell is never refused for that reason. The window over the
      // whole screen keeps the picture, which closing it brings back.
      screen.OpenWindow(screen::OneColourBox(1, 1, screen.Rows(), screen.Columns(),
                                             screen::kNormalAttr, screen::FrameStyle::kBlank));
      DosShell(context);
      screen.CloseWindow();
      break;
    case kSuspend:
      Suspend(context);
      break;
    case kToggleView:
      context.viewMode = context.viewMode == 1 ? 0 : 1;
      break;
    default:
      break;
  }
  return false;
}

void AboutBox(const BrowseContext& context) {
  screen::Screen& screen = context.screen;
  screen::Keyboard& keyboard = context.keyboard;
  keyboard.WaitMouseRelease();
  const AboutText about = AboutLines(platform::AvailableMemoryBytes());
  screen.OpenWindow(screen::OneColourBox(5, (screen.Columns() - about.width) / 2, 12,
                                         about.width + 2,
                                         context.colours.Get(ColourRole::kMessage, 1),
                                         screen::FrameStyle::kDouble, context.shadowKind, true));
  for (std::size_t i = 0; i < about.rows.size(); ++i) {
    if (!about.rows[i].empty()) screen.WriteCentred(static_cast<int>(i) + 1, about.rows[i]);
  }
  keyboard.FlushKeyboard();
  if (keyboard.GetKey() == screen::keys::kExtended) keyboard.NextKeyCode();
  screen.CloseWindow();
  keyboard.WaitMouseRelease();
}

void DosShell(const BrowseContext& context) {
  if (context.comspec.empty()) {
    context.dialogs.ShowError(" Couldn't find command interpreter - shelling disabled ");
    return;
  }
  screen::Screen& screen = context.screen;
  const Remembered remembered = Remember(context.entry);
  CloseFiles(context);

  const screen::Attr clearAttr = screen::MakeAttr(15, 0);
  screen.FillArea(1, 1, screen.Rows(), screen.Columns(), ' ', clearAttr);
  screen.SetCursor({1, 1});
  const int result = context.shell.RunShell(context.comspec);
  screen.FillArea(3, 2, 22, 78, ' ', clearAttr);

  ReadEntryAgain(context, remembered);
  if (result == -1) {
    context.dialogs.ShowError(" Couldn't run the command interpreter \"" + context.comspec +
                              "\"! ");
  }
}

void Suspend(const BrowseContext& context) {
  const Remembered remembered = Remember(context.entry);
  CloseFiles(context);
  context.dialogs.AskButtons(" Program supended... ", "", "Resume", "");
  ReadEntryAgain(context, remembered);
}

}  // namespace quarto::ui
