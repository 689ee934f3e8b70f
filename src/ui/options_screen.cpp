/*
 * Lets the user change run-time settings on a working copy and stores them only when the settings
 * window is accepted. OptionsEditor copies the settings and the context's AuxDir list into an
 * Options value, hands the settings window two callbacks, one giving each line's text and one
 * changing the line picked, and writes the copy back in Store. Switches toggle in place; the
 * accent translation is picked from a fixed list, and the two directory lists are typed in a
 * prompt box and normalised. A changed AuxDir list also moves the open file's working copy.
 */
#include "ui/options_screen.h"

#include <array>
#include <string_view>
#include <utility>

#include "common/unicode.h"
#include "display/cell_cuts.h"
#include "store/dir_list.h"
#include "ui/help_topics.h"
#include "ui/widgets/choose_list.h"
#include "ui/widgets/prompt_box.h"
#include "ui/widgets/settings_window.h"
#include "ui/working_copy_choice.h"

namespace quarto::ui {

namespace {

// Lines of the settings window, numbered from 1 in the order of the spec's labels; Value and
// Change switch on these numbers, so a new label needs its line here in the same place.
enum OptionLine {
  kSwap = 1,
  kAutoCapitalize,
  kCheckDuplicate,
  kAlwaysReadFields,
  kStickyList,
  kAddMultiple,
  kAccentChars,
  kAuxDir,
  kTexInput
};

// The shell runs as a child process here: there is no swapping the program out to switch.
constexpr const char* kSwapNotAvailable = "Not available on this system";
// Cell widths of the value column: the Swap text is padded to kSwapWidth, directory lists are cut
// to kListShown and the translation summary is padded to kSummaryWidth.
constexpr int kSwapWidth = 48;
constexpr int kListShown = 49;
constexpr int kSummaryWidth = 40;

// The translation choices and the switches each sets; every switch not named is cleared.
struct TranslationChoice {
  const char* text;
  config::AccentChars accents;
};
// The list shows these in this order, so the item numbered k in the chooser's answer picks
// kTranslations[k - 1]; reordering the array reorders the list with it.
constexpr std::array<TranslationChoice, 9> kTranslations = {{
    {"No translation", {}},
    {"Prog. in 8-bit mode, File in 7-bit mode", {.file7bit = true, .prog8bit = true}},
    {"Prog. in 7-bit mode, File in 7-bit mode", {.file7bit = true, .prog7bit = true}},
    {"Prog. in 8-bit mode, File in 8-bit mode", {.file8bit = true, .prog8bit = true}},
    {"Prog. in 7-bit mode, File in 8-bit mode", {.file8bit = true, .prog7bit = true}},
    {"Prog. in 8-bit mode", {.prog8bit = true}},
    {"Prog. in 7-bit mode", {.prog7bit = true}},
    {"File in 8-bit mode", {.file8bit = true}},
    {"File in 7-bit mode", {.file7bit = true}},
}};
// Each text is padded to kTranslationTextWidth cells so every item of the list has the same width.
constexpr int kTranslationTextWidth = 39;
constexpr int kTranslationListWidth = 40;

// The directory list prompts: a box per list, each on its own row.
struct ListPrompt {
  int row;
  const char* prompt;
  const char* listName;
  std::string_view alsoAllowed;  // list separators and, for AuxDir, the pseudo items' brackets
};
constexpr ListPrompt kAuxDirPrompt{19, " AuxDir: ", "AuxDir", ";[]"};
constexpr ListPrompt kTexInputPrompt{21, " TexInput: ", "TexInputs", ";"};
constexpr int kListPromptColumn = 2;
constexpr int kListPromptWidth = 78;
constexpr int kListFieldWidth = 76;

// The whole characters of a directory list that fit in its place.
std::string ListShown(std::string_view list) {
  // Cuts at the longest prefix that fits in kListShown cells; a shorter list is shown whole.
  return std::string(list.substr(0, text::PrefixFittingCells(list, kListShown)));
}

// How the translation switches read on the screen: "Quarto in 7-bit mode, file in 8-bit mode",
// "File in 7-bit mode", "No translation" and so on.
std::string TranslationSummary(const config::AccentChars& accents) {
  // A 7-bit switch wins over an 8-bit one on the same side when both are set; prog8bit alone gives
  // "Quarto in 8-bit mode" with no file part.
  const char* fileSide = accents.file7bit ? "7-bit" : accents.file8bit ? "8-bit" : nullptr;
  const char* programSide = accents.prog7bit ? "7-bit" : accents.prog8bit ? "8-bit" : nullptr;
  if (programSide == nullptr) {
    return fileSide == nullptr ? "No translation" : std::string("File in ") + fileSide + " mode";
  }
  std::string text = std::string("Quarto in ") + programSide + " mode";
  if (fileSide != nullptr) text += std::string(", file in ") + fileSide + " mode";
  return text;
}

// The settings the screen works on, stored back only when the user accepts.
struct Options {
  bool autoCapitalize = false;
  bool checkDuplicate = false;
  bool alwaysReadFields = false;
  bool stickyList = false;
  bool addMultiple = false;
  config::AccentChars accents;
  std::string auxDir;
  std::string texInputs;
};

// Holds the working copy in options_ while the settings window runs; the window calls back into
// Value and Change by line number.
class OptionsEditor {
 public:
  // AuxDir is copied from the context itself, not from the settings, and Store writes it back
  // there.
  explicit OptionsEditor(const BrowseContext& context)
      : context_(context),
        options_{.autoCapitalize = context.settings.AutoCapitalize,
                 .checkDuplicate = context.settings.CheckDuplicate,
                 .alwaysReadFields = context.settings.AlwaysReadFields,
                 .stickyList = context.settings.StickyList,
                 .addMultiple = context.settings.AddMultiple,
                 .accents = context.settings.accentChars,
                 .auxDir = context.auxDir,
                 .texInputs = context.settings.TexInputs} {}

  void Run() {
    const SettingsWindowSpec spec{
        .title = "Options",
        .labels = {"Swap:", "AutoCapitalize:", "CheckDuplicate:", "AlwaysReadFields:",
                   "StickyList:", "AddMultiple:", "AccentChars:", "AuxDir:", "TexInput:"},
        .labelEnd = 24,
        .valueColumn = 26,
        .changeColumn = 24,
        .helpTopic = std::string(help_topic::kOptions),
        .valueOf = [this](int line) { return Value(line); },
        .change = [this](int line) { Change(line); },
        .load = {},
        .save = {}};
    // Store runs only when the window reports acceptance; otherwise every change made on the copy
    // is dropped.
    if (RunSettingsWindow(context_.SettingsWindows(), spec)) Store();
  }

 private:
  // The fixed texts of each switch are spelt with trailing blanks to the same length, so both
  // states of one switch take the same width on the line.
  std::string Value(int line) const {
    switch (line) {
      case kSwap:
        return display::PaddedToCells(kSwapNotAvailable, kSwapWidth);
      case kAutoCapitalize:
        return options_.autoCapitalize ? "Automatically capitalize specified fields"
                                       : "Leave fields as they are                 ";
      case kCheckDuplicate:
        return options_.checkDuplicate ? "Check for duplicate entry names      "
                                       : "Don't check for duplicate entry names";
      case kAlwaysReadFields:
        return options_.alwaysReadFields ? "Always read the whole entry           "
                                         : "Read whole entries only when necessary";
      case kStickyList:
        return options_.stickyList ? "Start entry lists from current entry"
                                   : "Start entry lists from first entry  ";
      case kAddMultiple:
        return options_.addMultiple ? "Add multiple entries at a time"
                                    : "Add entries one at a time     ";
      case kAccentChars:
        return display::PaddedToCells(TranslationSummary(options_.accents), kSummaryWidth);
      case kAuxDir:
        // An empty AuxDir list is shown as a note rather than a blank field.
        return options_.auxDir.empty() ? "Empty - file editing disabled"
                                       : ListShown(options_.auxDir);
      case kTexInput:
        return ListShown(options_.texInputs);
      default:
        return "";
    }
  }

  // Swap and any other line number fall to the default and change nothing.
  void Change(int line) {
    switch (line) {
      case kAutoCapitalize:
        options_.autoCapitalize = !options_.autoCapitalize;
        break;
      case kCheckDuplicate:
        options_.checkDuplicate = !options_.checkDuplicate;
        break;
      case kAlwaysReadFields:
        options_.alwaysReadFields = !options_.alwaysReadFields;
        break;
      case kStickyList:
        options_.stickyList = !options_.stickyList;
        break;
      case kAddMultiple:
        options_.addMultiple = !options_.addMultiple;
        break;
      case kAccentChars:
        ChooseTranslation();
        break;
      case kAuxDir:
        EditList(kAuxDirPrompt, options_.auxDir);
        break;
      case kTexInput:
        EditList(kTexInputPrompt, options_.texInputs);
        break;
      default:
        break;
    }
  }

  void ChooseTranslation() {
    ChooseListInput input;
    input.columns = 1;
    input.width = kTranslationListWidth;
    input.mode = ChoiceMode::kSingle;
    // Beside the settings window, which is centred on a larger screen.
    const SettingsOffset offset = SettingsOffsetFor(context_.screen.Size());
    input.rowShift = offset.rows;
    input.columnShift = offset.columns;
    for (const TranslationChoice& choice : kTranslations)
      input.items.push_back(display::PaddedToCells(choice.text, kTranslationTextWidth));
    const ChooseListResult answer = ChooseList(input, context_.Lists());
    // Esc or an answer with nothing chosen leaves the translation as it was; the chosen number is
    // 1-based.
    if (answer.kind != ChooseListResult::Kind::kChosen || answer.chosen.empty()) return;
    options_.accents = kTranslations[static_cast<std::size_t>(answer.chosen.front() - 1)].accents;
  }

  // The list is edited in a growing box without a shadow, which moves with the window.
  void EditList(const ListPrompt& prompt, std::string& list) {
    std::string typed = list;
    const SettingsOffset offset = SettingsOffsetFor(context_.screen.Size());
    AskInBox(context_.Prompts(),
             {.row = prompt.row + offset.rows,
              .column = kListPromptColumn + offset.columns,
              .width = kListPromptWidth,
              .prompt = prompt.prompt,
              .maxLength = edit::LineEditor::kMaxLength,
              .fieldWidth = kListFieldWidth,
              .shadow = false},
             typed, edit::PathCharsAnd(prompt.alsoAllowed));
    // Whatever was typed is normalised by NormalizeDirList, given the list's name, the run's
    // environment and the dialogs, and the result replaces the working copy.
    list = store::NormalizeDirList(typed, prompt.listName, context_.runSwitches.environment,
                                   context_.dialogs);
  }

  void Store() {
    config::Settings& settings = context_.settings;
    settings.AutoCapitalize = options_.autoCapitalize;
    settings.CheckDuplicate = options_.checkDuplicate;
    settings.AlwaysReadFields = options_.alwaysReadFields;
    settings.StickyList = options_.stickyList;
    settings.AddMultiple = options_.addMultiple;
    settings.accentChars = options_.accents;
    settings.TexInputs = options_.texInputs;
    // The working copy of the open file is chosen again only when the AuxDir list really changed.
    if (options_.auxDir == context_.auxDir) return;
    // A new place for the open file's working copy along the new list; the old one goes.
    context_.auxDir = options_.auxDir;
    ChooseWorkingCopy(context_);
  }

  const BrowseContext& context_;
  Options options_;
};

}  // namespace

// Each call builds a fresh editor, so the copy always starts from the current settings.
void OptionsScreen(const BrowseContext& context) {
  OptionsEditor(context).Run();
}

}  // namespace quarto::ui
