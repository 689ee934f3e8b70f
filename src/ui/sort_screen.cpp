/*
 * Runs the sort parameters screen: SortScreen copies the current or default parameters into
 * edited_, brings them into the form the sort reads, and hands a settings window callbacks that
 * show, change, load and save its lines. Changes touch only edited_ and addToNewFiles_; the
 * context's sets change only when the window is accepted, when Store copies the edited set into
 * the current set, the default set, both or neither. Save can rewrite the open file while the
 * screen is up, and rewritten_ keeps that for the caller whatever Store does later.
 */
#include "ui/sort_screen.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "common/unicode.h"
#include "display/cell_cuts.h"
#include "search/sort_environment_reader.h"
#include "search/sort_state.h"
#include "store/file_names.h"
#include "store/resolve_file_name.h"
#include "ui/help_topics.h"
#include "ui/sort_environment_save.h"
#include "ui/widgets/choose_list.h"
#include "ui/widgets/file_chooser.h"
#include "ui/widgets/prompt_box.h"
#include "ui/widgets/settings_window.h"

namespace quarto::ui {

namespace {

// The settings window's line numbers, from 1, in the order of its labels; SortLineValue and Change
// switch on them.
enum SortLine {
  kMode = 1,
  kCollation,
  kSortTypeOrder,
  kNameOrder,
  kKeyField,
  kKeyOrder,
  kPatternFile,
  kPatternOrder,
  kAddToNewFiles
};

// Cells each padded value takes on its line.
constexpr int kShortValueWidth = 31;
// Byte lengths the stored key field and pattern file names are cut to.
constexpr std::size_t kKeyFieldLength = 32;
constexpr std::size_t kPatternFileLength = 79;

// The prompt boxes for the pattern file and the file to load from.
constexpr int kPromptColumn = 6;
constexpr int kPromptWidth = 70;
constexpr int kPatternPromptRow = 17;
constexpr int kLoadPromptRow = 22;
constexpr int kPromptFieldWidth = 68;
constexpr int kLoadNameLength = 128;

// The orders the SortTypeOrder line offers, with the slots each sets.
struct OrderChoice {
  const char* text;
  std::array<int, 3> slots;
};
// Item n of the order list (from 1) is entry n - 1 here; the slots name criteria as OrderText
// reads them: 1 name, 2 key, 3 pattern, 0 unused.
constexpr std::array<OrderChoice, 5> kOrderChoices = {{
    {"By name", {1, 0, 0}},
    {"By key, then name", {2, 1, 0}},
    {"By pattern, then name", {3, 1, 0}},
    {"By pattern, then key, then name", {3, 2, 1}},
    {"By key, then pattern, then name", {2, 3, 1}},
}};
constexpr int kOrderListWidth = 32;
constexpr int kFieldListColumns = 3;
constexpr int kFieldListMaxName = 22;

// Spells out the slots in order, skipping any outside 1 to 3; e.g. {3, 2, 1} gives "By pattern,
// then key, then name", and {0, 0, 0} an empty text padded to the width.
std::string OrderText(const std::array<int, 3>& slots) {
  static constexpr std::array<const char*, 4> kFirst = {"", "By name", "By key", "By pattern"};
  static constexpr std::array<const char*, 4> kLater = {"", ", then name", ", then key",
                                                        ", then pattern"};
  std::string text;
  for (const int slot : slots) {
    if (slot < 1 || slot > 3) continue;
    text += text.empty() ? kFirst[static_cast<std::size_t>(slot)]
                         : kLater[static_cast<std::size_t>(slot)];
  }
  return display::PaddedToCells(text, kShortValueWidth);
}

std::string OrNotDefined(const std::string& value) {
  return display::PaddedToCells(value.empty() ? "Not defined" : value, kShortValueWidth);
}

// A character the load prompt refuses: controls and the blank, "+", ",", ";", "<", ">" and every
// code from 127 on.
edit::ExcludedChars LoadNameExcluded() {
  edit::ExcludedChars excluded;
  for (int c = 0; c <= ' '; ++c)
    excluded.set(static_cast<std::size_t>(c));
  for (int c = 127; c <= 255; ++c)
    excluded.set(static_cast<std::size_t>(c));
  for (const char c : std::string_view("+,;<>"))
    excluded.set(static_cast<unsigned char>(c));
  return excluded;
}

bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// The value line `line` shows for `parameters` and the new-file setting.
std::string SortLineValue(int line, const search::SortParameters& parameters, int addToNewFiles) {
  // Modes 1 and 2 have their own texts; any other mode, 0 included, shows as no automatic sort.
  // Each line's alternative texts are padded with blanks to one length.
  switch (line) {
    case kMode:
      return parameters.mode == 1   ? "Sorted files expected   "
             : parameters.mode == 2 ? "Auto detect sorted files"
                                    : "No automatic sort       ";
    case kCollation:
      return parameters.collation == 0 ? "Use ASCII collation sequence     "
                                       : "Use mixed case collation sequence";
    case kSortTypeOrder:
      return OrderText(parameters.sortTypeOrder);
    case kNameOrder:
      return parameters.nameAscending ? "Sort entry names in ascending order "
                                      : "Sort entry names in descending order";
    case kKeyField:
      return OrNotDefined(parameters.keyField);
    case kKeyOrder:
      return parameters.keyAscending ? "Sort keys in ascending order "
                                     : "Sort keys in descending order";
    case kPatternFile:
      return OrNotDefined(parameters.patternFile);
    case kPatternOrder:
      return parameters.patternFirst ? "Put pattern-conforming entries first"
                                     : "Put pattern-conforming entries last ";
    case kAddToNewFiles:
      return addToNewFiles == 1   ? "Add sort environment to all new files   "
             : addToNewFiles == 2 ? "Add sort environment to sorted new files"
                                  : "Don't add sort environment to new files ";
    default:
      return "";
  }
}

class SortScreen {
 public:
  explicit SortScreen(const BrowseContext& context) : context_(context) {}

  // A true answer picks the current set, false the default one.
  bool Run() {
    const bool current = context_.dialogs.AskButtons(" Edit current or default sort parameters? ",
                                                     "", "Current", "Default");
    edited_ = current ? context_.currentSort : context_.defaultSort;
    // The order as the sort reads it: repeats gone, the name always present.
    search::ApplySortParameters(edited_, context_.fields, context_.settings.TexInputs);
    // The running new-file setting: kept with the default parameters, whose own copy is read
    // only once at start-up.
    addToNewFiles_ = context_.defaultSort.addToNewFiles;

    SettingsWindowSpec spec{
        .title = "Sort parameters",
        .labels = {"Mode:", "Collation:", "SortTypeOrder:", "NameOrder:", "KeyField:", "KeyOrder:",
                   "PatternFile:", "PatternOrder:", "AddToNewFiles:"},
        .labelEnd = 21,
        .valueColumn = 23,
        .changeColumn = 21,
        .helpTopic = std::string(help_topic::kSortOptions),
        .valueOf = [this](int line) { return SortLineValue(line, edited_, addToNewFiles_); },
        .change = [this](int line) { Change(line); },
        .load = [this] { Load(); },
        .save = [this] { Save(); }};
    // Store runs only when the window is accepted; a Save done before stands either way, so
    // rewritten_ is returned in both cases.
    if (RunSettingsWindow(context_.SettingsWindows(), spec)) Store();
    return rewritten_;
  }

 private:
  void Change(int line) {
    switch (line) {
      case kMode:
        // Cycles 0, 1, 2, 0; e.g. mode 2 becomes 0, no automatic sort.
        edited_.mode = (edited_.mode + 1) % 3;
        break;
      case kCollation:
        // Any value other than 1 becomes 1.
        edited_.collation = edited_.collation == 1 ? 0 : 1;
        break;
      case kSortTypeOrder:
        ChooseOrder();
        break;
      case kNameOrder:
        edited_.nameAscending = !edited_.nameAscending;
        break;
      case kKeyField:
        ChooseKeyField();
        break;
      case kKeyOrder:
        edited_.keyAscending = !edited_.keyAscending;
        break;
      case kPatternFile:
        AskPatternFile();
        break;
      case kPatternOrder:
        edited_.patternFirst = !edited_.patternFirst;
        break;
      case kAddToNewFiles:
        // Cycles 0 to 2 to 1 to 0 (don't add, sorted new files, all new files); 1 and any other
        // value become 0.
        addToNewFiles_ = addToNewFiles_ == 0 ? 2 : addToNewFiles_ == 2 ? 1 : 0;
        break;
      default:
        break;
    }
  }

  // The chosen item of a single-choice list; 0 when none was chosen.
  int ChooseOne(ChooseListInput input) {
    // Forced to single choice, so at most one item number comes back.
    input.mode = ChoiceMode::kSingle;
    // Beside the settings window, which is centred on a larger screen.
    const SettingsOffset offset = SettingsOffsetFor(context_.screen.Size());
    input.rowShift = offset.rows;
    input.columnShift = offset.columns;
    const ChooseListResult answer = ChooseList(input, context_.Lists());
    // Escape, a page change, a resize or an empty choice all count as none.
    if (answer.kind != ChooseListResult::Kind::kChosen || answer.chosen.empty()) return 0;
    return answer.chosen.front();
  }

  void ChooseOrder() {
    ChooseListInput input;
    input.columns = 1;
    input.width = kOrderListWidth;
    for (const OrderChoice& choice : kOrderChoices)
      input.items.push_back(choice.text);
    const int chosen = ChooseOne(input);
    // Item numbers start at 1, so chosen - 1 indexes kOrderChoices.
    if (chosen > 0)
      edited_.sortTypeOrder = kOrderChoices[static_cast<std::size_t>(chosen - 1)].slots;
  }

  void ChooseKeyField() {
    ChooseListInput input;
    input.columns = kFieldListColumns;
    int longest = 0;
    // Fields are numbered from 1 to DeclaredLength, so list item n is field n.
    for (int field = 1; field <= context_.fields.DeclaredLength(); ++field) {
      input.items.push_back(context_.fields.Row(field).name);
      longest = std::max(longest, text::CellsOf(input.items.back()));
    }
    // The longest name's cells, capped at 22, plus one cell between columns; e.g. a longest name
    // of 30 cells gives a width of 23.
    input.width = std::min(longest, kFieldListMaxName) + 1;
    const int chosen = ChooseOne(input);
    if (chosen > 0) {
      // The stored name is cut to 32 bytes.
      edited_.keyField =
          input.items[static_cast<std::size_t>(chosen - 1)].substr(0, kKeyFieldLength);
    }
  }

  // Edits a name in a prompt box on `row` (as on 80 x 25; it moves with the window), which
  // neither casts a shadow nor grows.
  void Prompt(int row, std::string_view prompt, std::string& name, int maxLength,
              const edit::ExcludedChars& excluded) {
    // The shift for the current screen size is added to a position laid out for 80 x 25.
    const SettingsOffset offset = SettingsOffsetFor(context_.screen.Size());
    AskInBox(context_.Prompts(),
             {.row = row + offset.rows,
              .column = kPromptColumn + offset.columns,
              .width = kPromptWidth,
              .prompt = prompt,
              .maxLength = maxLength,
              .fieldWidth = kPromptFieldWidth,
              .shadow = false,
              .explode = false},
             name, excluded);
  }

  void AskPatternFile() {
    std::string name = edited_.patternFile;
    // Unlike the load prompt, this one takes "*" and "?" besides path characters.
    Prompt(kPatternPromptRow, " Pattern file: ", name, edit::LineEditor::kMaxLength,
           edit::PathCharsAnd("*?"));
    // A wildcard name is resolved with ".ptn" as extension through a file chooser; if the result
    // still holds a wildcard the name is dropped, so the stored pattern file name never holds "*"
    // or "?".
    if (HasWildcard(name)) {
      store::ResolveFileName(name, ".ptn", context_.settings.TexInputs, store::FileAccess::kRead,
                             context_.dialogs, MakeFileChooser(context_.Lists()));
      if (HasWildcard(name)) name.clear();
    }
    // Cut to 79 bytes.
    edited_.patternFile = name.substr(0, kPatternFileLength);
  }

  void Load() {
    std::string name;
    Prompt(kLoadPromptRow, "  Load from File: ", name, kLoadNameLength, LoadNameExcluded());
    // An empty name leaves the parameters as they were.
    if (name.empty()) return;
    store::ResolveFileName(name, context_.settings.DefaultExtension, context_.settings.TexInputs,
                           store::FileAccess::kRead, context_.dialogs,
                           MakeFileChooser(context_.Lists()));
    // A name emptied by resolving also ends the load without change.
    if (name.empty()) return;
    // A configuration file's "sort" section may stand anywhere in it.
    const bool wholeFile = store::SplitFileName(name).extension == ".cfg";
    // Only failure to open is reported; any other result of the load passes silently.
    if (search::LoadSortEnvironment(name, wholeFile, edited_) ==
        search::SortEnvironmentLoad::kCannotOpen) {
      context_.dialogs.ShowError(" Can't read \"" + name + "\"! ");
    }
    // The loaded order is read over the slots the screen had: shown as the sort reads it, with
    // no criterion twice ("By name, then name").
    search::ApplySortParameters(edited_, context_.fields, context_.settings.TexInputs);
  }

  void Save() {
    // Declining leaves the file untouched.
    if (!context_.dialogs.AskYesNo(" Save sort parameters in file \"" + context_.CurrentFileName() +
                                   "\"? ")) {
      return;
    }
    // Holds what the wait notice covers, so the second PleaseWait call can put it back; the two
    // calls go in pairs.
    std::string covered;
    context_.dialogs.PleaseWait(true, covered);
    const bool saved = SaveSortEnvironment(context_, edited_);
    context_.dialogs.PleaseWait(false, covered);
    // Once true it stays true; a later failed save does not clear it.
    rewritten_ = rewritten_ || saved;
  }

  void Store() {
    // Answers 1 to 4 follow the labels: 3 writes both sets, while 4 (None) or any other value
    // writes neither.
    const int answer = context_.dialogs.AskFour("Save as the current or the default sort mode?",
                                                "Current", "Default", "Both", "None");
    const bool toCurrent = answer == 1 || answer == 3;
    const bool toDefault = answer == 2 || answer == 3;
    // With None even the new-file setting is not kept.
    if (!toCurrent && !toDefault) return;
    if (toCurrent) context_.currentSort = edited_;
    if (toDefault) context_.defaultSort = edited_;
    // The new-file setting is run-wide, whichever set was edited.
    context_.defaultSort.addToNewFiles = addToNewFiles_;
  }

  // Held by reference, so the context must outlive the screen.
  const BrowseContext& context_;
  search::SortParameters edited_;
  int addToNewFiles_ = 0;
  bool rewritten_ = false;
};

}  // namespace

bool SortParametersScreen(const BrowseContext& context) {
  return SortScreen(context).Run();
}

}  // namespace quarto::ui
