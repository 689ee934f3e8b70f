// Everything the browse commands work on, built for a test: a scripted terminal with the cell
// screen, the real boxes, help viewer and line editor, a small vocabulary, a set of real files
// in a fresh directory with the scanner over them, and the BrowseContext that refers to it all.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/colours.h"
#include "config/memory_registers.h"
#include "config/settings.h"
#include "display/entry_display.h"
#include "edit/accent_translation.h"
#include "edit/line_editor.h"
#include "exchange/dump_state.h"
#include "platform/shell_runner.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "search/pattern.h"
#include "search/pattern_filter.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "store/writer.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"
#include "ui/browse_context.h"
#include "ui/browse_loop.h"
#include "ui/browse_menus.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/help_viewer.h"

namespace quarto::testing {

// Records the programs it was asked to run instead of running them.
class RecordingShell : public platform::ShellRunner {
 public:
  int RunShell(const std::string& program) override {
    runs.push_back(program);
    if (whileRunning) whileRunning();
    return result;
  }
  std::vector<std::string> runs;
  int result = 0;
  // What "the user" does in the shell, e.g. change a file.
  std::function<void()> whileRunning;
};

class BrowseWorld {
 public:
  BrowseWorld() {
    for (const char* name : {"author", "title", "year", "note", "journal"}) {
      fields.Append(store::FieldDefinition{.name = name});
    }
    fields.MarkAllDeclared();
    for (const char* type : {"article", "book", "misc", "techreport", "inproceedings"}) {
      entryTypes.Append(store::EntryTypeDefinition{.name = type, .fields = {}});
    }
    config::InstallColourScheme(colours, true);
    keyboard.SetMouseEnabled(true);
  }

  // Writes the files, names them as places 1, 2, ... of the set and opens the set before its
  // first entry, as start-up leaves it.
  void UseFiles(const std::vector<std::string>& contents, bool link = false) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
      store::BibFile& file = files.File(static_cast<int>(i) + 1);
      file.fileName = dir.Write("refs" + std::to_string(i + 1) + ".bib", contents[i]);
      // New content joins the set anew: its encoding is decided again when it is opened.
      file.encodingDecidedFor.clear();
    }
    files.linkMode = link;
    files.currentFile = 1;
    files.BuildLinkOrder();
    scanner.RewindFiles(entry);
  }
  void UseFile(const std::string& content) { UseFiles({content}); }

  // Makes the active pattern one term: field `fieldName` contains `text`.
  void UseFieldPattern(std::string_view fieldName, const std::string& text) {
    pattern.program[0] = 1;
    pattern.programLength = 1;
    pattern.termCount = 1;
    pattern.depth = 1;
    pattern.texts[0] = text;
    pattern.fieldCounts[0] = 1;
    pattern.fieldLists[0][0] = static_cast<std::uint8_t>(fields.Find(fieldName));
    pattern.active = true;
  }

  // Moves to entry `number` (0: stays before the first entry) with its fields read.
  void StandAt(std::uint32_t number) {
    if (number == 0) return;
    ASSERT_TRUE(scanner.LocateEntry(entry, number, true, "", filter));
    ASSERT_EQ(entry.number, number);
  }

  // Runs the browse loop through `keys`, which must end by leaving it; the index of the first
  // screen they see.
  std::size_t RunBrowseLoop(std::string_view keys, display::EntryDisplay& display) {
    const std::size_t mark = Script(keys);
    try {
      ui::BrowseLoop(context, display);
    } catch (const ScriptExhausted& exhausted) {
      ADD_FAILURE() << keys << ": " << exhausted.what();
    }
    EXPECT_EQ(terminal.Remaining(), 0u) << keys << ScreensSince(mark);
    return mark;
  }

  // An entry as an update writes it: every field, in the BibTeX form.
  std::string Written(const store::Entry& written) const {
    store::StringSink sink;
    std::int64_t bytes = 0;
    EXPECT_TRUE(store::WriteEntry(sink, written, store::FieldSelection::All(),
                                  store::EntryForm::kBibTeX, store::WriteContext(fields), bytes));
    return sink.Text();
  }

  // The user's next keys and clicks; returns the index of the first screen they will see.
  std::size_t Script(std::string_view keys) {
    terminal.Append(keys);
    return terminal.Presented().size();
  }
  // Every screen presented from `mark` on, as text, for failure messages.
  std::string ScreensSince(std::size_t mark) const {
    std::string text;
    for (std::size_t i = mark; i < terminal.Presented().size(); ++i) {
      text += "--- screen " + std::to_string(i) + "\n" + terminal.Presented()[i].Text();
    }
    return text;
  }
  // True when some screen presented from `mark` on shows `text` on some row.
  bool Showed(std::size_t mark, std::string_view text) const {
    for (std::size_t i = mark; i < terminal.Presented().size(); ++i) {
      for (const std::string& row : terminal.Presented()[i].rows) {
        if (row.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }

  TempDir dir;
  ScriptedTerminal terminal;
  FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  int shadowKind = 2;
  ui::Dialogs dialogs{screen, keyboard, terminal, colours, shadowKind};
  ui::HelpViewer help{screen,  keyboard,
                      colours, shadowKind,
                      dialogs, [] { return std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.hlp"; }};
  config::MemoryRegisters registers;
  edit::LineEditor lineEditor{{.screen = screen,
                               .keyboard = keyboard,
                               .messages = dialogs,
                               .colours = colours,
                               .registers = registers,
                               .showHelp = [this](std::string_view topic) { help.ShowHelp(topic); },
                               .markCursorCell = false}};
  ui::BrowseMenus menus = ui::BuildBrowseMenus({}, {});

  store::FieldTable fields;
  store::EntryTypeTable entryTypes;
  store::ReadingState reading;
  store::ReadContext readContext{reading, fields};
  store::BibFileSet files;
  store::Scanner scanner{files, readContext, entryTypes, dialogs};
  store::Entry entry;
  ui::EntryClipboard clipboard;
  search::Pattern pattern;
  search::PatternFilter filter{pattern, fields};
  config::Settings settings;
  search::SortParameters currentSort;
  search::SortParameters defaultSort;
  search::PatternFileNotice patternNotice;
  std::vector<int> overviewFields{1, 3};  // author, year
  int viewMode = 1;
  std::string auxFileName;  // a test that changes files names a working copy here
  std::string dumpFile;
  std::string comspec = "/bin/sh";
  RecordingShell shell;
  std::string auxDir = "[bibdir]";
  bool debugMessages = false;
  store::ValueTranslator translateOut;
  edit::AccentTranslator accents;
  int codePage = 437;
  std::vector<std::vector<int>> defaultEditFields;  // by entry type number - 1
  ui::RunSwitches runSwitches;
  config::MenuFormatTable patternFormats;  // the menu is patternFormats of `menus`
  exchange::DumpState dumpState;
  config::MenuFormatTable dumpFormats;  // the menu is dumpFormats of `menus`
  ui::ScreenBackdrop backdrop;

  ui::BrowseContext context{.screen = screen,
                            .keyboard = keyboard,
                            .colours = colours,
                            .shadowKind = shadowKind,
                            .dialogs = dialogs,
                            .help = help,
                            .lineEditor = lineEditor,
                            .menus = menus,
                            .files = files,
                            .reading = reading,
                            .scanner = scanner,
                            .entry = entry,
                            .clipboard = clipboard,
                            .pattern = pattern,
                            .filter = filter,
                            .fields = fields,
                            .settings = settings,
                            .currentSort = currentSort,
                            .defaultSort = defaultSort,
                            .patternNotice = patternNotice,
                            .overviewFields = overviewFields,
                            .viewMode = viewMode,
                            .auxFileName = auxFileName,
                            .dumpFile = dumpFile,
                            .comspec = comspec,
                            .shell = shell,
                            .auxDir = auxDir,
                            .debugMessages = debugMessages,
                            .translateOut = translateOut,
                            .entryTypes = entryTypes,
                            .accents = accents,
                            .codePage = codePage,
                            .defaultEditFields = defaultEditFields,
                            .runSwitches = runSwitches,
                            .patternFormats = patternFormats,
                            .dump = {dumpState, dumpFormats},
                            .backdrop = &backdrop};
};

}  // namespace quarto::testing
