// What the browse loop and the commands it runs (Goto, Misc, the entry lists, the file switch)
// share: the screen with its input and boxes, and the bibliography state the user moves
// through. Everything is owned by the App; the context only refers to it.
#pragma once

#include <string>
#include <vector>

#include "common/encoding.h"
#include "config/colours.h"
#include "config/menu_formats.h"
#include "config/settings.h"
#include "display/entry_display.h"
#include "edit/accent_translation.h"
#include "edit/line_editor.h"
#include "exchange/dump_state.h"
#include "platform/file_steps.h"
#include "platform/open_files.h"
#include "platform/shell_runner.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "search/pattern.h"
#include "search/sort_parameters.h"
#include "search/sort_state.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "ui/browse_menus.h"
#include "ui/entry_clipboard.h"
#include "ui/run_switches.h"
#include "ui/screen_backdrop.h"
#include "ui/widgets/choose_list.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/help_viewer.h"
#include "ui/widgets/menu_bar.h"
#include "ui/widgets/prompt_box.h"
#include "ui/widgets/settings_window.h"
#include "ui/widgets/view_frame.h"
#include "update/undo_journal.h"

namespace quarto::ui {

// The program's name, version and date as the About box shows them.
inline constexpr const char* kAboutTitle = "Quarto - An interactive BibTeX database manager";
inline constexpr const char* kAboutVersion = "1.4e";
inline constexpr const char* kAboutDate = "July 1994";

struct BrowseContext {
  // Drawing and input.
  screen::Screen& screen;
  screen::Keyboard& keyboard;
  const config::Colours& colours;
  const int& shadowKind;  // read at each window, settled after the colours are known
  Dialogs& dialogs;
  HelpViewer& help;
  edit::LineEditor& lineEditor;
  BrowseMenus& menus;

  // The bibliography state.
  store::BibFileSet& files;
  store::ReadingState& reading;
  store::Scanner& scanner;
  store::Entry& entry;  // the current entry; number 0 = before the first entry
  EntryClipboard& clipboard;
  search::Pattern& pattern;          // the active pattern
  const store::EntryFilter& filter;  // the active pattern as the scanner applies it
  store::FieldTable& fields;
  config::Settings& settings;  // the Options screen changes some
  // The sort parameters in force for the open file, and the configured ones a file without a
  // sort environment of its own gets. The default set's addToNewFiles is the running new-file
  // setting, which only the sort screen changes; the current set's is never consulted, so a
  // file's own environment cannot change it.
  search::SortParameters& currentSort;
  search::SortParameters& defaultSort;
  search::PatternFileNotice& patternNotice;  // an unreadable sort pattern file is told once
  const std::vector<int>& overviewFields;    // field numbers, resolved at start-up
  int& viewMode;                             // 1 the compiled format, 0 every field with its name

  // The working copy chosen for changes to the open file; empty when none could be made, and
  // changes are then refused.
  std::string& auxFileName;
  // The dump file's name; empty when no dump file is set.
  std::string& dumpFile;

  // The command interpreter the shell command runs (empty when none was found) and how.
  const std::string& comspec;
  platform::ShellRunner& shell;

  // The AuxDir list in force: while it is empty no change of a file is made. And whether the
  // -debug switch asks for the update's reports.
  std::string& auxDir;
  const bool& debugMessages;
  // Puts a value into the form the files hold on its way out (accent translation); empty writes
  // values as they are held.
  const store::ValueTranslator& translateOut;

  // What the entry editor needs besides: the entry types, the accent tables of the code page in
  // force (values taken into the editor, capitalisation), the code page itself (0 for none), and
  // for each entry type (by type number - 1) the fields its Default command edits, which the
  // field choice screen replaces.
  const store::EntryTypeTable& entryTypes;
  const edit::AccentTranslator& accents;
  const int& codePage;
  std::vector<std::vector<int>>& defaultEditFields;
  // The Options screen's swap switch and the environment its directory lists are read with.
  RunSwitches& runSwitches;

  // The configured pattern formats: the fields behind the pattern editor's format items.
  const config::MenuFormatTable& patternFormats;
  // What the dump command keeps for the run, and the configured dump formats.
  exchange::DumpSetup dump;
  // How an update writes, syncs, closes and renames its files.
  platform::FileSteps* fileSteps = &platform::SystemFileSteps();
  // Keeps the working copy open, so that another session sees it in use; none: not kept open.
  platform::FileHold* workingCopyHold = nullptr;
  // What a character the file written cannot hold becomes (its TeX accent command); empty: such
  // a character stops the entry from being written.
  text::TexFallback texFallback{};
  // Where changes are recorded for Undo and Redo; none while they are not journalled.
  update::UndoJournal* journal = nullptr;
  // How the screen behind the entry lists is drawn again after a resize; none: it keeps its cells.
  ScreenBackdrop* backdrop = nullptr;

  MenuContext Menus() const {
    return {screen, keyboard, colours, [this](std::string_view topic) { help.ShowHelp(topic); }};
  }
  ChooseListContext Lists() const {
    return {screen, keyboard, colours, shadowKind,
            [this](const std::string& topic) { help.ShowHelp(topic); }};
  }
  PromptContext Prompts() const { return {screen, colours, shadowKind, lineEditor}; }
  SettingsWindowContext SettingsWindows() const {
    return {screen, keyboard, colours, shadowKind,
            [this](const std::string& topic) { help.ShowHelp(topic); }};
  }
  ViewFrameContext View() const { return {screen, keyboard, colours, CurrentFrameLabel()}; }
  // The open file as the bottom edge of the view names it.
  const std::string& CurrentFileName() const { return files.Current().fileName; }
  // What the bottom edge tells about the open file.
  display::FrameLabel CurrentFrameLabel() const {
    return {
        .fileName = CurrentFileName(), .linkMode = files.linkMode, .readOnly = files.openReadOnly};
  }
};

}  // namespace quarto::ui
