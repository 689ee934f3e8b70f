/*
 * Edits the search pattern on its own screen and, after the editor closes, finds the current
 * entry's number again under the pattern. Editor works directly on the context's pattern, keeping
 * a copy taken on entry that Esc puts back. Each pass of its loop flushes typed-ahead keys, turns
 * one key, click or resize into an Action, marks the matching on-screen button while Perform runs
 * it, and redraws; the program text is reflowed only when it changed. A new term is built in
 * steps: fields from the field menu, then the text, converted for accents and added to the pattern
 * program.
 */
#include "ui/pattern_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/unicode.h"
#include "edit/line_editor.h"
#include "screen/key_codes.h"
#include "search/pattern_program.h"
#include "ui/entry_moves.h"
#include "ui/help_topics.h"
#include "ui/pattern_files.h"
#include "ui/pattern_screen.h"
#include "ui/widgets/choose_list.h"
#include "ui/widgets/drop_down_menu.h"
#include "ui/widgets/prompt_box.h"
#include "ui/widgets/view_frame.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
using search::Pattern;
using search::ProgramStep;
namespace keys = screen::keys;

// What one key, click or resize asks for; Perform runs it and PressedButton finds the button, if
// any, that is shown pressed meanwhile.
enum class Action {
  kNone,
  kEnterPattern,
  kOr,
  kAnd,
  kNot,
  kRemove,
  kClearAll,
  kLeave,
  kRestore,
  kOnOff,
  kSave,
  kLoad,
  kCase,
  kHelp,
  kScrollUp,
  kScrollDown,
  kScrollHome,
  kScrollEnd,
  kLayOutAgain,  // the screen's size changed
};

// Where a press runs an action: screen rows and columns, both inclusive.
struct MouseArea {
  int top, bottom, left, right;
  Action action;
};

// Checked in order by Click and the first area holding the press wins; the areas do not overlap.
// The two kEnterPattern areas are the button and the preview box where the field menu opens.
constexpr std::array<MouseArea, 12> kMouseAreas = {{
    {3, 5, 3, 19, Action::kEnterPattern},
    {6, 9, 49, 78, Action::kEnterPattern},
    {3, 5, 22, 26, Action::kOr},
    {3, 5, 29, 33, Action::kAnd},
    {3, 5, 36, 41, Action::kNot},
    {3, 5, 45, 51, Action::kRemove},
    {3, 5, 54, 66, Action::kClearAll},
    {3, 5, 69, 77, Action::kLeave},
    {6, 8, 3, 9, Action::kOnOff},
    {6, 8, 12, 17, Action::kSave},
    {6, 8, 19, 24, Action::kLoad},
    {6, 8, 27, 46, Action::kCase},
}};

// The field menu opens over the preview box.
constexpr int kFieldMenuRow = 6;
constexpr int kFieldMenuColumn = 49;
constexpr int kFieldMenuWidth = 30;
// The box the term's text is typed in.
constexpr int kTextBoxRow = 21;
constexpr int kTextBoxColumn = 3;
constexpr int kTextBoxWidth = 76;
// The multiple choice list of "Other field(s)".
constexpr int kOtherFieldsColumns = 4;
constexpr int kOtherFieldsWidth = 16;
// Its last item asks for fields by name.
constexpr const char* kByNameItem = "by name...";
// Shares the text box's place and width.
constexpr PromptBox kFieldNamesBox{.row = kTextBoxRow,
                                   .column = kTextBoxColumn,
                                   .width = kTextBoxWidth,
                                   .prompt = "Field names: ",
                                   .maxLength = edit::LineEditor::kMaxLength,
                                   .fieldWidth = edit::LineEditor::kRegisterPromptWidth};

// Only actions with a button on the screen give true; save and load share one button. Help,
// scrolling, Esc, a new layout and kNone give false and leave `button` untouched.
bool PressedButton(Action action, PatternButton& button) {
  switch (action) {
    case Action::kEnterPattern:
      button = PatternButton::kEnterPattern;
      return true;
    case Action::kOr:
      button = PatternButton::kOr;
      return true;
    case Action::kAnd:
      button = PatternButton::kAnd;
      return true;
    case Action::kNot:
      button = PatternButton::kNot;
      return true;
    case Action::kRemove:
      button = PatternButton::kRemove;
      return true;
    case Action::kClearAll:
      button = PatternButton::kClearAll;
      return true;
    case Action::kLeave:
      button = PatternButton::kReturn;
      return true;
    case Action::kOnOff:
      button = PatternButton::kOnOff;
      return true;
    case Action::kSave:
    case Action::kLoad:
      button = PatternButton::kSaveLoad;
      return true;
    case Action::kCase:
      button = PatternButton::kCase;
      return true;
    default:
      return false;
  }
}

class Editor {
 public:
  // pattern_ refers to the context's own pattern, so every action changes it at once; onEntry_ is
  // a copy taken now, which Esc puts back.
  explicit Editor(const BrowseContext& context)
      : context_(context),
        pattern_(context.pattern),
        onEntry_(context.pattern),
        screen_(context.screen, context.colours, context.shadowKind) {}

  void Run() {
    const std::vector<std::string>& items = context_.menus.patternFormats.items;
    // At most the first three field-menu items are kept for the preview.
    preview_.assign(items.begin(), items.begin() + std::min<std::size_t>(3, items.size()));
    OpenScreen();
    Refresh(/*programChanged=*/true);
    // An empty program starts straight with entering a term, without waiting for a key.
    bool first = pattern_.programLength == 0;
    while (!done_) {
      Action action = Action::kEnterPattern;
      if (!first) {
        // Keys typed ahead during the last action are dropped before the next one is read.
        context_.keyboard.FlushKeyboard();
        action = NextAction();
      }
      first = false;
      Perform(action);
    }
    screen_.Close();
  }

 private:
  void OpenScreen() {
    screen_.Open(preview_);
    drawnFor_ = context_.screen.Size();
  }

  Action NextAction() {
    screen::Keyboard& keyboard = context_.keyboard;
    const std::optional<std::uint8_t> unlessResized = keyboard.GetKeyUnlessResized(drawnFor_);
    // An empty result means the screen's size changed since it was drawn.
    if (!unlessResized) return Action::kLayOutAgain;
    const std::uint8_t key = *unlessResized;
    if (key == keys::kMouse) return Click();
    if (key == keys::kExtended) {
      switch (keyboard.NextKeyCode()) {
        case keys::scan::kF1:
          return Action::kHelp;
        case keys::scan::kUp:
          return Action::kScrollUp;
        case keys::scan::kDown:
          return Action::kScrollDown;
        case keys::scan::kHome:
          return Action::kScrollHome;
        case keys::scan::kEnd:
          return Action::kScrollEnd;
        default:
          return Action::kNone;
      }
    }
    // Letters are matched in upper case, so "e" and "E" both enter a term; "^" and "-" are both
    // Not.
    switch (text::AsciiUpper(static_cast<char>(key))) {
      case 'E':
        return Action::kEnterPattern;
      case '+':
        return Action::kOr;
      case '*':
        return Action::kAnd;
      case '^':
      case '-':
        return Action::kNot;
      case keys::kBackspace:
        return Action::kRemove;
      case 'C':
        return Action::kClearAll;
      case keys::kEnter:
        return Action::kLeave;
      case keys::kEsc:
        return Action::kRestore;
      case 'O':
        return Action::kOnOff;
      case 'S':
        return Action::kSave;
      case 'L':
        return Action::kLoad;
      case 'R':
        return Action::kCase;
      default:
        return Action::kNone;
    }
  }

  Action Click() {
    screen::Keyboard& keyboard = context_.keyboard;
    const int column = screen::CellOfMouseCoordinate(keyboard.MouseX());
    const int row = screen::CellOfMouseCoordinate(keyboard.MouseY());
    // The position is read before waiting for the release, so the place of the press counts, not
    // where the button was let go.
    keyboard.WaitMouseRelease();
    // The top menu's " Patt. " item, which opened the editor, closes it again.
    if (row == kMenuBarRow) {
      const std::vector<MenuBarItem>& items = context_.menus.top.items;
      // kTopPattern counts items from 1; a bar with fewer items has nothing here to close the
      // editor.
      if (items.size() < kTopPattern) return Action::kNone;
      const MenuBarItem& item = items[kTopPattern - 1];
      // The item covers as many cells as its text, from its first column on.
      const bool onItem = column >= item.column && column < item.column + text::CellsOf(item.text);
      return onItem ? Action::kLeave : Action::kNone;
    }
    for (const MouseArea& area : kMouseAreas) {
      if (row >= area.top && row <= area.bottom && column >= area.left && column <= area.right)
        return area.action;
    }
    return Action::kNone;
  }

  void Perform(Action action) {
    PatternButton button{};
    const bool pressed = PressedButton(action, button);
    if (pressed) screen_.MarkButton(button, true);
    // The program text from before the action is compared with the text after it, so the lines are
    // reflowed only when the action changed the program.
    const std::string before = search::ProgramText(pattern_, context_.fields);
    switch (action) {
      case Action::kEnterPattern:
        EnterPattern();
        break;
      case Action::kOr:
        Report(search::ApplyOperator(pattern_, Pattern::kOr));
        break;
      case Action::kAnd:
        Report(search::ApplyOperator(pattern_, Pattern::kAnd));
        break;
      case Action::kNot:
        Report(search::ApplyNot(pattern_));
        break;
      case Action::kRemove:
        search::RemoveLastToken(pattern_);
        break;
      case Action::kClearAll:
        search::ClearProgram(pattern_);
        break;
      case Action::kLeave:
        if (Complete()) done_ = true;
        break;
      case Action::kRestore:
        pattern_ = onEntry_;
        done_ = true;
        break;
      case Action::kOnOff:
        search::ToggleActive(pattern_);
        break;
      case Action::kSave:
        if (Complete()) SavePattern(context_, pattern_);
        break;
      case Action::kLoad:
        LoadPattern(context_, pattern_, "");
        break;
      case Action::kCase:
        pattern_.ignoreCase = !pattern_.ignoreCase;
        break;
      case Action::kHelp:
        context_.help.ShowHelp(help_topic::kPattern);
        break;
      case Action::kScrollUp:
        scroll_ = std::max(0, scroll_ - 1);
        break;
      case Action::kScrollDown:
        if (scroll_ < LastScreenful()) ++scroll_;
        break;
      case Action::kScrollHome:
        scroll_ = 0;
        break;
      case Action::kScrollEnd:
        scroll_ = LastScreenful();
        break;
      case Action::kLayOutAgain:
        screen_.Close();
        OpenScreen();
        Refresh(/*programChanged=*/true);
        // The new layout has been drawn and refreshed already; no button was marked for it.
        return;
      case Action::kNone:
        break;
    }
    if (pressed) screen_.MarkButton(button, false);
    // Once done_ is set the screen is about to close, so it is not redrawn.
    if (!done_) Refresh(search::ProgramText(pattern_, context_.fields) != before);
  }

  void Report(ProgramStep step) {
    switch (step) {
      case ProgramStep::kDone:
        break;
      case ProgramStep::kTooComplex:
        context_.dialogs.ShowError(" Pattern too complex! ");
        break;
      case ProgramStep::kTooFewOperands:
        context_.dialogs.ShowError(" Too many logical operations! ");
        break;
    }
  }

  // Leaving and saving need at most one value pending.
  bool Complete() {
    // Esc still leaves, as it restores the pattern from entry without this check.
    if (pattern_.depth < 2) return true;
    context_.dialogs.ShowError(" Pattern not complete! ");
    return false;
  }

  int LastScreenful() const {
    // Index of the first line of the last full screenful: 10 lines in 4 program rows give 6; with
    // fewer lines than rows it is 0.
    return std::max(0, static_cast<int>(lines_.size()) - screen_.Layout().ProgramRows());
  }

  void Refresh(bool programChanged) {
    screen_.DrawSwitches(pattern_);
    if (programChanged) {
      lines_ = search::FlowLines(search::ProgramText(pattern_, context_.fields),
                                 screen_.Layout().ProgramWidth());
      // A shorter program pulls the scroll position back so the last screenful is still full.
      scroll_ = std::min(scroll_, LastScreenful());
    }
    screen_.DrawProgram(lines_, scroll_);
  }

  void EnterPattern() {
    // Checked before the fields and text are asked, so a full program costs the user no typing.
    if (search::ProgramFull(pattern_)) {
      context_.dialogs.ShowError(" Pattern too complex! ");
      return;
    }
    std::vector<std::uint8_t> codes;
    std::vector<std::string> names;
    if (!ChooseFields(codes, names)) return;
    // Stored before the text is asked, so the choice becomes "same as last" even when the text
    // then comes back empty.
    lastFields_ = codes;
    lastNames_ = names;
    std::string text = AskText();
    text = std::string(text::Trim(text));
    if (text.empty()) return;
    // Set only for terms that name fields alone by declared code, none of them the key or type
    // field, each within the field table and marked as an author field; it steers how
    // ToPatternForm converts the text.
    const bool nameFields =
        names.empty() && std::all_of(codes.begin(), codes.end(), [this](std::uint8_t code) {
          return code != Pattern::kKeyField && code != Pattern::kTypeField &&
                 code <= context_.fields.Length() && context_.fields.Row(code).author;
        });
    context_.accents.ToPatternForm(text, nameFields, context_.settings.accentChars);
    Report(search::AddTerm(pattern_, codes, text, names));
  }

  // The fields of the new term from the field menu: declared ones by code, others by name;
  // false when the user chose none.
  bool ChooseFields(std::vector<std::uint8_t>& codes, std::vector<std::string>& names) {
    MenuDef& menu = context_.menus.patternFormats;
    // Two more rows than items for the frame.
    const int height = menu.Count() + 2;
    context_.screen.OpenWindow(MenuFrame(context_.colours, context_.shadowKind, kFieldMenuRow,
                                         kFieldMenuColumn, height, kFieldMenuWidth));
    context_.screen.WriteOnFrame(2, context_.colours.Get(ColourRole::kMenu, 1), "Choose Field:");
    // A press on the menu bar only ends the menu: the editor has no bar to hand it to.
    const bool barPressed = DropDownMenu(context_.Menus(), menu, kFieldMenuRow, kFieldMenuColumn,
                                         height, kFieldMenuWidth);
    context_.screen.CloseWindow();
    if (barPressed) return false;

    const int formats = static_cast<int>(context_.patternFormats.rows.size());
    const int choice = menu.selection;
    // Items run: 1 key, 2 type, then one per pattern format, then "same as last", then other
    // fields. With 2 formats, items 3 and 4 are formats, 5 is same as last and 6 other fields.
    const int sameAsLast = 3 + formats;
    if (choice == 1) {
      codes = {Pattern::kKeyField};
    } else if (choice == 2) {
      codes = {Pattern::kTypeField};
    } else if (choice < sameAsLast) {
      // Item 3 is the first format row, hence choice - 3.
      for (const int field : context_.patternFormats.rows[choice - 3].fields)
        codes.push_back(static_cast<std::uint8_t>(field));
    } else if (choice == sameAsLast) {
      if (lastFields_.empty() && lastNames_.empty()) {
        context_.dialogs.ShowError(" No previous fields have beed defined! ");
        return false;
      }
      codes = lastFields_;
      names = lastNames_;
    } else if (choice == sameAsLast + 1) {
      ChooseOtherFields(codes, names);
    }
    // Any later item, or an other-fields list left with nothing chosen, ends with both empty and
    // so false.
    return !codes.empty() || !names.empty();
  }

  // "entry_name" and every declared field, as many as the user marks; the last item asks for
  // fields by their names.
  void ChooseOtherFields(std::vector<std::uint8_t>& codes, std::vector<std::string>& names) {
    ChooseListInput input;
    input.items.push_back("entry_name");
    const int declared = context_.fields.DeclaredLength();
    // With 5 declared fields, items 1 to 7 are entry_name, fields 1 to 5 and "by name...", so
    // byName is 7.
    for (int field = 1; field <= declared; ++field)
      input.items.push_back(context_.fields.Row(field).name);
    input.items.push_back(kByNameItem);
    const int byName = static_cast<int>(input.items.size());
    input.columns = kOtherFieldsColumns;
    input.width = kOtherFieldsWidth;
    input.mode = ChoiceMode::kSeveral;
    input.firstNumber = -1;
    const ChooseListResult result = ChooseList(input, context_.Lists());
    if (result.kind != ChooseListResult::Kind::kChosen) return;
    // Item 1 is the entry name (code 0); item k names field k - 1.
    for (const int item : result.chosen) {
      if (item == byName) continue;
      // Marks past kMaxFieldsPerTerm codes are dropped without a message; "by name..." is still
      // honoured below.
      if (codes.size() == Pattern::kMaxFieldsPerTerm) break;
      codes.push_back(static_cast<std::uint8_t>(item - 1));
    }
    if (std::find(result.chosen.begin(), result.chosen.end(), byName) != result.chosen.end()) {
      AskFieldNames(codes, names);
    }
  }

  // Field names typed one after another, separated by blanks: a declared one joins `codes`, any
  // other `names`. A word that is no field name is refused and the line asked again.
  void AskFieldNames(std::vector<std::uint8_t>& codes, std::vector<std::string>& names) {
    // Declared outside the loop, so a refused line comes back in the box for editing.
    std::string typed;
    for (;;) {
      AskInBox(context_.Prompts(), kFieldNamesBox, typed, ValueExcluded());
      // Lower-cased first, then split at blanks, commas, semicolons and plus signs.
      const std::vector<std::string> words = text::Split(text::Lower(typed), " ,;+", true);
      const bool valid = std::all_of(words.begin(), words.end(), store::IsFieldName);
      if (!valid) {
        context_.dialogs.ShowError(store::kBadFieldNameMessage);
        continue;
      }
      for (const std::string& word : words) {
        const int field = context_.fields.Find(word);
        // A name found beyond the declared fields counts as undeclared; each code or name is added
        // once.
        if (field >= 1 && field <= context_.fields.DeclaredLength()) {
          const auto code = static_cast<std::uint8_t>(field);
          if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
        } else if (std::find(names.begin(), names.end(), word) == names.end()) {
          names.push_back(word);
        }
      }
      return;
    }
  }

  std::string AskText() {
    const PromptBox box{.row = kTextBoxRow,
                        .column = kTextBoxColumn,
                        .width = kTextBoxWidth,
                        .prompt = "Enter Pattern: ",
                        .maxLength = edit::LineEditor::kMaxLength,
                        .fieldWidth = edit::LineEditor::kRegisterPromptWidth};
    std::string text;
    AskInBox(context_.Prompts(), box, text, ValueExcluded());
    return text;
  }

  const BrowseContext& context_;
  Pattern& pattern_;
  const Pattern onEntry_;
  PatternScreen screen_;
  std::vector<std::string> preview_;  // the field menu's first items, shown until it opens
  // The screen size the editor was last laid out for; a key wait returns empty once the size
  // differs.
  screen::ScreenSize drawnFor_;
  std::vector<std::uint8_t> lastFields_;  // of the last term entered in this call
  std::vector<std::string> lastNames_;
  std::vector<std::string> lines_;  // the program display
  int scroll_ = 0;                  // the first line shown
  bool done_ = false;
};

}  // namespace

void PatternEditor(const BrowseContext& context) {
  // A fresh editor per call: the last-fields memory and scroll position start empty each time.
  Editor(context).Run();
}

// Runs the editor, then keeps the current entry and its number consistent with the pattern now in
// force.
void PatternCommand(const BrowseContext& context, bool& patternApplied) {
  store::Entry& entry = context.entry;
  const std::uint32_t remembered = entry.position;
  PatternEditor(context);
  if (!context.filter.Restricts()) {
    // Without a pattern every entry counts, so the number is the place in the file.
    entry.number = entry.position;
    return;
  }
  // With number 0 there is nothing to look up again.
  if (entry.number == 0) return;
  store::Scanner& scanner = context.scanner;
  scanner.RewindFiles(entry);
  // patternApplied is set from here on, whether or not the entry still passes.
  patternApplied = true;
  // The entry's fields are still those read before the rewind.
  if (!context.filter.Passes(entry)) {
    // An entry that the new pattern rejects is no longer shown.
    ClearView(context.View());
    return;
  }
  const PatternWait wait(context);
  // Walks the passing entries in order until it meets the remembered position, which leaves the
  // entry's number as its place under the pattern: if it was at position 7 and passing entries lie
  // at 2, 5 and 7, the third call stops with number 3.
  for (std::uint32_t calls = 1;; ++calls) {
    const bool found = scanner.LocateEntry(entry, calls, /*readFields=*/false, "", context.filter);
    // Not found also ends the walk, leaving whatever the last call left in the entry.
    if (!found || entry.position == remembered) break;
    // A number or place that fell behind the count: the scan went round past the last entry
    // without meeting the entry again.
    if (entry.number < calls || entry.position + 1 < calls) break;
  }
}

}  // namespace quarto::ui
