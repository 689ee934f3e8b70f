// The entry editor's loop: the copy drawn, the menu bar run, the command it names carried out,
// until Save or Quit.
#include "ui/entry_editor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "common/text.h"
#include "common/unicode.h"
#include "edit/capitalize_words.h"
#include "edit/entry_field_values.h"
#include "edit/field_editor.h"
#include "screen/frame_glyphs.h"
#include "screen/keyboard.h"
#include "ui/edit_fields_chooser.h"
#include "ui/entry_editor_layout.h"
#include "ui/file_key_names.h"
#include "ui/help_topics.h"
#include "ui/widgets/browse_layout.h"
#include "ui/widgets/choose_list.h"
#include "ui/widgets/drop_down_menu.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

using config::ColourRole;

constexpr const char* kNewEntryType = "article";
constexpr const char* kEmptyType = "misc";

// The Name prompt.
constexpr PromptBox kNameBox{.row = 3,
                             .column = 6,
                             .width = 48,
                             .prompt = " Entry Name is: ",
                             .maxLength = 50,
                             .fieldWidth = 46,
                             .explode = false};
// The name of a field to add in the field choice.
constexpr PromptBox kFieldNameBox{.row = 12,
                                  .column = 6,
                                  .width = 48,
                                  .prompt = " Field name: ",
                                  .maxLength = 40,
                                  .fieldWidth = 46,
                                  .explode = false};
// The list of entry types, and with undeclared types shown its last item, which asks for a name
// (no type holds parentheses).
constexpr int kTypeColumns = 4;
constexpr int kTypeWidth = 16;
constexpr const char* kOtherType = "(other)";
constexpr PromptBox kTypeBox{.row = 3,
                             .column = 6,
                             .width = 48,
                             .prompt = " Entry Type is: ",
                             .maxLength = 50,
                             .fieldWidth = 46,
                             .explode = false};
// The clipboard drop-down, below the bar's " Edit " (its column on an 80-column bar).
constexpr int kClipboardRow = 2;
constexpr int kEditItemColumn = 44;
enum ClipboardItem { kClipCut = 1, kClipCopy, kClipPaste, kClipClear, kClipQuit };
// The Name menu, below the bar's " Name " (its column on an 80-column bar), while names can be
// generated.
constexpr int kNameMenuRow = 2;
constexpr int kNameItemColumn = 9;
enum NameItem { kNameEdit = 1, kNameGenerate, kNameQuit };

// A name may not hold what an entry name may not, nor "%".
edit::ExcludedChars NameExclusions() {
  edit::ExcludedChars excluded = EntryNameExcluded();
  excluded.set(static_cast<unsigned char>('%'));
  return excluded;
}

// The characters of a word clicked on the view's edges: printable, not the frame's lines.
bool InClickedWord(char32_t c) {
  return c > U' ' && c != U'\u00A0' && !screen::IsFrameCharacter(c);
}

bool InZone(const display::FieldZone& zone, int column, int row) {
  const auto before = [](int rowA, int columnA, int rowB, int columnB) {
    return rowA < rowB || (rowA == rowB && columnA < columnB);
  };
  return !before(row, column, zone.startRow, zone.startColumn) &&
         !before(zone.endRow, zone.endColumn, row, column);
}

void EmptyFields(store::Entry& entry) {
  entry.slots.clear();
  entry.slotOf.fill(0);
}

class EntryEditor {
 public:
  EntryEditor(const BrowseContext& context, display::EntryDisplay& display, store::Entry& entry,
              const EntryEditRequest& request, int& scroll, bool& changed)
      : context_(context),
        display_(display),
        entry_(entry),
        request_(request),
        scroll_(scroll),
        changed_(changed),
        bar_(EntryEditorMenuBar(!context.settings.KeyPattern.empty())),
        menuContext_(context.Menus()),
        work_(entry),
        fieldEditor_(
            {.line = context.lineEditor.Context(), .encoding = context.files.Current().encoding}) {
    menuContext_.redrawAfterResize = [this] {
      OpenAgain();
      DrawView();
    };
  }

  void Run() {
    changed_ = false;
    const int viewMode = context_.viewMode;
    OpenWindow();
    if (request_.newEntry || work_.position == 0) {
      work_.entryType = kNewEntryType;
      EmptyFields(work_);
      scroll_ = 0;
    }
    pendingPress_ = request_.openedByClick;
    while (!done_) {
      // The terminal was resized while a command ran.
      if (context_.screen.Size() != drawnFor_) OpenAgain();
      DrawView();
      int result = selection_;
      bool clicked = pendingPress_;
      pendingPress_ = false;
      MenuBar(menuContext_, bar_, result, "", clicked);
      if (clicked) {
        Click();
      } else {
        RunCommand(result);
      }
    }
    context_.viewMode = viewMode;
    context_.screen.CloseWindow();
  }

 private:
  void DrawView() {
    lines_ = display_.DrawEntry(work_, {},
                                {.top = scroll_,
                                 .editing = true,
                                 .showNumbers = request_.showNumbers,
                                 .viewMode = context_.viewMode});
  }

  // The window again at the screen's new size.
  void OpenAgain() {
    context_.screen.CloseWindow();
    OpenWindow();
  }

  void OpenWindow() {
    const config::Colours& colours = context_.colours;
    drawnFor_ = context_.screen.Size();
    layout_ = LayOutEntryEditor(drawnFor_);
    context_.screen.OpenWindow({.row = layout_.topRow,
                                .column = 1,
                                .height = layout_.WindowHeight(),
                                .width = layout_.rightColumn,
                                .fill = colours.Get(ColourRole::kEntry, 1),
                                .frameAttr = colours.Get(ColourRole::kEntry, 3),
                                .style = static_cast<int>(screen::FrameStyle::kDouble)});
    if (context_.keyboard.MouseEnabled()) {
      const screen::Attr plain = colours.Get(ColourRole::kEntry, 1);
      for (const int column : {1, layout_.rightColumn}) {
        context_.screen.PutCell(layout_.topRow, column, screen::glyph::kUpArrow, plain);
        context_.screen.PutCell(layout_.bottomRow, column, screen::glyph::kDownArrow, plain);
      }
    }
  }

  void RunCommand(int result) {
    switch (result) {
      case kMenuBarF1:
        context_.help.ShowHelp(help_topic::kEditEntry);
        return;
      case kMenuBarPgUp:
        if (scroll_ > 0) --scroll_;
        return;
      case kMenuBarPgDn:
        if (lines_ - scroll_ > layout_.viewLines) ++scroll_;
        return;
      case kMenuBarHome:
      case kMenuBarEnd:
        if (result == kMenuBarHome) {
          scroll_ = 0;
        } else if (lines_ > layout_.viewLines) {
          scroll_ = lines_ - layout_.viewLines;
        }
        if (context_.keyboard.MouseEnabled()) context_.keyboard.WaitMouseRelease();
        return;
      default:
        break;
    }
    if (result < kEditorType || result > kEditorQuit) return;
    selection_ = result;
    switch (result) {
      case kEditorType:
        ChangeType();
        break;
      case kEditorName:
        if (context_.settings.KeyPattern.empty()) {
          ChangeName();
        } else {
          NameMenu();
        }
        break;
      case kEditorWhich:
        Which();
        break;
      case kEditorFields:
        OwnTypeFields();
        break;
      case kEditorDefault:
        DefaultFields();
        break;
      case kEditorClipboard:
        Clipboard();
        break;
      case kEditorView:
        context_.viewMode = context_.viewMode == 0 ? 1 : 0;
        break;
      case kEditorSave:
        if (HoldsWhatTheFileHolds()) changed_ = false;
        entry_ = work_;
        done_ = true;
        break;
      default:
        Quit();
        break;
    }
  }

  // A press on the view: the name on the top edge, the type on the bottom edge, or a field.
  void Click() {
    const screen::Keyboard& keyboard = context_.keyboard;
    const int column = screen::CellOfMouseCoordinate(keyboard.MouseX());
    const int row = screen::CellOfMouseCoordinate(keyboard.MouseY());
    if (row == layout_.topRow || row == layout_.bottomRow) {
      const std::string word = screen::WordAt(context_.screen, column, row, InClickedWord).word;
      if (row == layout_.topRow && !word.empty() && word == work_.key) {
        selection_ = kEditorName;
        ChangeName();
        return;
      }
      if (row == layout_.bottomRow && !word.empty() && word == work_.entryType) {
        selection_ = kEditorType;
        ChangeType();
        return;
      }
    }
    selection_ = kEditorWhich;
    if (column < layout_.zoneFirstColumn || column > layout_.zoneLastColumn) return;
    for (const display::FieldZone& zone : display_.FieldZones()) {
      if (!InZone(zone, column, row)) continue;
      if (zone.field > 0) {
        EditFields({{zone.field}, {}});
      } else if (zone.slot > 0 && zone.slot <= work_.SlotCount()) {
        const std::string& name = work_.slots[zone.slot - 1].name;
        const int field = context_.fields.Find(name);
        if (field >= 1 && field <= context_.fields.DeclaredLength()) {
          EditFields({{field}, {}});
        } else {
          EditFields({{}, {name}});
        }
      }
      return;
    }
  }

  // The name of the entry type chosen from the declared ones; with undeclared types shown also
  // the copy's own type, or any name typed. Nothing when none was chosen.
  std::optional<std::string> ChooseType() {
    const store::EntryTypeTable& types = context_.entryTypes;
    ChooseListInput input;
    input.columns = kTypeColumns;
    input.width = kTypeWidth;
    input.mode = ChoiceMode::kSingle;
    for (int type = 1; type <= types.Length(); ++type)
      input.items.push_back(types.Row(type).name);
    if (types.UndeclaredShown()) {
      if (!work_.entryType.empty() && types.Find(work_.entryType) == 0) {
        input.items.push_back(work_.entryType);
      }
      input.items.push_back(kOtherType);
    }
    const ChooseListResult answer = ChooseList(input, context_.Lists());
    if (answer.kind != ChooseListResult::Kind::kChosen || answer.chosen.empty()) {
      return std::nullopt;
    }
    const int chosen = answer.chosen.front();
    if (types.UndeclaredShown() && chosen == static_cast<int>(input.items.size())) {
      return AskTypeName();
    }
    return input.items.at(static_cast<std::size_t>(chosen - 1));
  }

  // A type name typed in, as a header would name it (blanks dropped, in lower case); nothing
  // when none was typed or it opens no entry, which a message says.
  std::optional<std::string> AskTypeName() {
    std::string typed;
    AskInBox(context_.Prompts(), kTypeBox, typed, NameExclusions());
    const std::string name = text::Lower(text::RemoveBlanks(typed));
    if (name.empty()) return std::nullopt;
    if (!context_.entryTypes.OpensEntry(name)) {
      context_.dialogs.ShowError(" \"" + typed + "\" is not an entry type! ");
      return std::nullopt;
    }
    return name;
  }

  void ChangeType() {
    std::optional<std::string> name = ChooseType();
    if (!name) return;
    if (name->empty()) *name = kEmptyType;
    if (*name != work_.entryType) changed_ = true;
    work_.entryType = *name;
  }

  void ChangeName() {
    std::string name = work_.key;
    AskInBox(context_.Prompts(), kNameBox, name, NameExclusions());
    if (name != work_.key) changed_ = true;
    work_.key = name;
  }

  // Opens one of the editor's drop-down menus at `row` under the bar item that stands at
  // `itemColumn` on an 80-column bar, sized to its items, and lets the user choose; a press on
  // the bar is kept for the bar to take.
  void RunDropDown(MenuDef& menu, int row, int itemColumn) {
    const int column = SpreadColumn(itemColumn, context_.screen.Columns());
    const int height = menu.Count() + 2;
    const int width = text::CellsOf(menu.items.front()) + 4;
    context_.screen.OpenWindow(
        MenuFrame(context_.colours, context_.shadowKind, row, column, height, width));
    pendingPress_ = DropDownMenu(context_.Menus(), menu, row, column, height, width);
    context_.screen.CloseWindow();
  }

  void NameMenu() {
    MenuDef& menu = context_.menus.editorName;
    RunDropDown(menu, kNameMenuRow, kNameItemColumn);
    if (pendingPress_ || menu.cancelled) return;
    if (menu.selection == kNameEdit) ChangeName();
    if (menu.selection == kNameGenerate) GenerateName();
  }

  // Makes the name from the copy's fields; one the file (or the caller) already has gets a
  // letter added.
  void GenerateName() {
    const std::string& pattern = context_.settings.KeyPattern;
    const std::string base = edit::KeyFromPattern(pattern, edit::KeyFieldsOf(work_));
    if (base.empty()) {
      context_.dialogs.ShowError(" Not enough fields to generate a name! ");
      return;
    }
    const edit::NameTaken taken = request_.nameTaken
                                      ? request_.nameTaken
                                      : FileNamesBeginningWith(context_, base, entry_.key);
    const std::string name = edit::FirstFreeName(base, taken);
    if (name != work_.key) changed_ = true;
    work_.key = name;
  }

  // The default fields of a declared type (by its row number); a type the table does not
  // declare has none (nullptr).
  std::vector<int>* DefaultsOf(std::string_view typeName) {
    const int type = context_.entryTypes.Find(typeName);
    if (type == 0) return nullptr;
    std::vector<std::vector<int>>& defaults = context_.defaultEditFields;
    if (static_cast<int>(defaults.size()) < type) defaults.resize(static_cast<std::size_t>(type));
    return &defaults[static_cast<std::size_t>(type - 1)];
  }

  // A field's name typed for the field choice, lower-cased; asked again after a name that is
  // none. Nothing when the user gave none.
  std::optional<std::string> AskFieldName() {
    std::string name;
    for (;;) {
      AskInBox(context_.Prompts(), kFieldNameBox, name, EntryNameExcluded());
      name = text::Lower(text::Trim(name));
      if (name.empty()) return std::nullopt;
      if (store::IsFieldName(name)) return name;
      context_.dialogs.ShowError(store::kBadFieldNameMessage);
    }
  }

  // The field choice screen for the type named `typeName` until the user cancels or confirms
  // some fields; the declared fields of a confirmed choice become a declared type's default
  // fields.
  std::optional<ChosenFields> ChooseFields(const std::string& typeName) {
    const FieldChooserContext chooser{
        .screen = context_.screen,
        .keyboard = context_.keyboard,
        .colours = context_.colours,
        .fields = context_.fields,
        .entryTypes = context_.entryTypes,
        .showHelp = [this](const std::string& topic) { context_.help.ShowHelp(topic); },
        .askFieldName = [this] { return AskFieldName(); }};
    std::vector<int>* defaults = DefaultsOf(typeName);
    std::optional<ChosenFields> chosen =
        ChooseEditFields(chooser, context_.entryTypes.DefinitionOf(typeName), work_,
                         defaults != nullptr ? *defaults : std::vector<int>{});
    if (chosen && defaults != nullptr) *defaults = chosen->declared;
    return chosen;
  }

  void Which() {
    for (;;) {
      const std::optional<std::string> name = ChooseType();
      if (!name) return;
      const std::optional<ChosenFields> chosen = ChooseFields(*name);
      if (!chosen || chosen->Empty()) continue;
      if (*name != work_.entryType) {
        work_.entryType = *name;
        changed_ = true;
      }
      EditFields(*chosen);
      return;
    }
  }

  // The fields of the copy's own type; a type nothing declares offers every field, as long as
  // undeclared types are shown.
  void OwnTypeFields() {
    const store::EntryTypeTable& types = context_.entryTypes;
    if (types.Find(work_.entryType) == 0 && !types.UndeclaredShown()) return;
    for (;;) {
      const std::optional<ChosenFields> chosen = ChooseFields(work_.entryType);
      if (!chosen) return;
      if (chosen->Empty()) continue;
      EditFields(*chosen);
      return;
    }
  }

  void DefaultFields() {
    const std::vector<int>* defaults = DefaultsOf(work_.entryType);
    if (defaults == nullptr || defaults->empty()) {
      context_.dialogs.ShowError(" No default fields defined! ");
      return;
    }
    EditFields({*defaults, {}});
  }

  void Clipboard() {
    MenuDef& menu = context_.menus.clipboard;
    RunDropDown(menu, kClipboardRow, kEditItemColumn);
    EntryClipboard& clipboard = context_.clipboard;
    switch (menu.selection) {
      case kClipCut:
        clipboard.Hold(work_);
        EmptyFields(work_);
        changed_ = false;
        break;
      case kClipCopy:
        clipboard.Hold(work_);
        break;
      case kClipPaste:
        // Of several entries kept from one Add, the editor takes the first.
        if (clipboard.Entries().empty() || clipboard.Entries().front().slots.empty()) {
          context_.dialogs.ShowError(" Clipboard is empty! ");
          break;
        }
        PasteFrom(clipboard.Entries().front());
        changed_ = true;
        break;
      case kClipClear:
        EmptyFields(work_);
        changed_ = false;
        break;
      default:
        break;
    }
  }

  // The clipboard's type, name and fields; the copy keeps its place in the file.
  void PasteFrom(const store::Entry& clipboard) {
    const store::Entry place = work_;
    work_ = clipboard;
    work_.number = place.number;
    work_.position = place.position;
    work_.lineNumber = place.lineNumber;
  }

  // True when the copy, for all the commands run on it, would put back into the file exactly
  // what the entry held when the editor opened: there is nothing to save and nothing to ask.
  bool HoldsWhatTheFileHolds() const {
    return !request_.newEntry && entry_.position != 0 && edit::HoldsTheSame(work_, entry_);
  }

  void Quit() {
    done_ = true;
    if (HoldsWhatTheFileHolds()) changed_ = false;
    if (!changed_) return;
    if (context_.dialogs.AskYesNo(" Save " + work_.key + "? ")) {
      entry_ = work_;
    } else {
      changed_ = false;
    }
  }

  // Edits the fields one after another in the field editor's window: the declared ones, then
  // those the table does not declare.
  void EditFields(const ChosenFields& list) {
    const config::Settings& settings = context_.settings;
    const edit::AccentTranslator& accents = context_.accents;
    edit::ValueIntake intake;
    const text::Encoding encoding = fieldEditor_.Context().encoding;
    intake.translate = [&accents, &settings, encoding](std::string& value, bool nameField) {
      accents.ToProgramForm(value, nameField, settings.accentChars, encoding);
    };
    if (settings.AutoCapitalize) {
      intake.capitalize = [](std::string& value) { edit::CapitalizeWords(value); };
    }
    OpenFieldWindow();
    // After a resize the editor and the view are drawn again behind the field editor's window.
    const edit::FieldWindowAfterResize afterResize = [this] {
      context_.screen.CloseWindow();
      OpenAgain();
      DrawView();
      OpenFieldWindow();
      return layout_.fieldWindow;
    };
    for (const int field : list.declared) {
      if (field < 1 || field > context_.fields.Length()) continue;
      const bool hadSlot = edit::EnsureFieldSlot(work_, field, context_.fields);
      std::string value = work_.Value(field);
      fieldEditor_.EditField(context_.fields.Row(field).name + ": ", value, layout_.fieldWindow,
                             ValueExcluded(), afterResize);
      if (edit::StoreEditedValue(work_, field, value, hadSlot, context_.fields, intake)) {
        changed_ = true;
      }
    }
    for (const std::string& name : list.named) {
      const bool hadSlot = edit::EnsureNamedSlot(work_, name);
      std::string value = work_.slots[edit::SlotNamed(work_, name) - 1].value;
      fieldEditor_.EditField(name + ": ", value, layout_.fieldWindow, ValueExcluded(), afterResize);
      if (edit::StoreEditedNamedValue(work_, name, value, hadSlot, intake)) changed_ = true;
    }
    context_.screen.CloseWindow();
  }

  void OpenFieldWindow() {
    const edit::FieldWindow& window = layout_.fieldWindow;
    context_.screen.OpenWindow(screen::OneColourBox(
        window.row, window.column, window.height, window.width,
        context_.colours.Get(ColourRole::kEdit, 1), screen::FrameStyle::kDouble));
  }

  const BrowseContext& context_;
  display::EntryDisplay& display_;
  store::Entry& entry_;
  const EntryEditRequest& request_;
  int& scroll_;
  bool& changed_;
  const MenuBarDef bar_;
  MenuContext menuContext_;
  EntryEditorLayout layout_;
  screen::ScreenSize drawnFor_;
  store::Entry work_;
  edit::FieldEditor fieldEditor_;
  int selection_ = kEditorType;
  int lines_ = 0;
  bool pendingPress_ = false;  // a press another menu handed on, which the bar takes next
  bool done_ = false;
};

}  // namespace

MenuBarDef EntryEditorMenuBar(bool nameMenu) {
  MenuBarDef bar;
  bar.items = {{" Type ", 2, false},     {" Name ", kNameItemColumn, nameMenu},
               {" Which? ", 16, false},  {" Fields ", 25, false},
               {" Default ", 34, false}, {" Edit ", kEditItemColumn, true},
               {" View ", 51, false},    {" Save ", 67, false},
               {" Quit ", 74, false}};
  bar.hotKeys = "TNWFDEVSQ";
  return bar;
}

void EditEntry(const BrowseContext& context, display::EntryDisplay& display, store::Entry& entry,
               const EntryEditRequest& request, int& scroll, bool& changed) {
  EntryEditor(context, display, entry, request, scroll, changed).Run();
}

}  // namespace quarto::ui
