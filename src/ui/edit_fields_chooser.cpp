// The field choice screen: columns of 17 cells under their group headings, a cursor on the
// first cell of a name, and the selection shown in the list colours.
#include "ui/edit_fields_chooser.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "common/unicode.h"
#include "edit/entry_field_values.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"
#include "ui/help_topics.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;
namespace button = screen::button;
namespace glyph = screen::glyph;

constexpr int kWindowRow = 3;
constexpr int kWindowColumn = 3;
constexpr int kColumnWidth = 17;
constexpr int kMaxRows = 18;
// Below the frame's top on row 3 come the headings, then the horizontal line, then the names, so
// the frame's bottom edge is row 6 plus the row count; Click looks for its labels there.
constexpr int kHeadingRow = kWindowRow + 1;
constexpr int kLineRow = kWindowRow + 2;
constexpr int kFirstNameRow = kWindowRow + 3;
// A column's cells: the separator line before it, the mark, then the name.
constexpr int kFirstColumnStart = kWindowColumn + 1;
constexpr int kMarkOffset = 1;
constexpr int kNameOffset = 2;
// 14 cells: a column spans offsets 0 to 16 from its start, with the mark at 1, the name from 2 to
// 15, and offset 16 carrying the line before the next column.
constexpr int kNameCells = kColumnWidth - kNameOffset - 1;

// The mark of a field the entry holds.
constexpr char32_t kCheckMark = U'√';

// The bottom edge's label that adds a field by its name; "+" does the same.
constexpr std::string_view kAddLabel = "[+field]";
constexpr std::uint8_t kAddKey = '+';

// Group numbers index the groups ChooserColumns builds and are the group of each column; the
// columns come in this order.
constexpr int kRequired = 0;
constexpr int kOptional = 1;
constexpr int kIgnored = 2;

// What one key or click leaves behind: Run keeps calling Step while it is kGoOn.
enum class Outcome { kGoOn, kConfirm, kCancel };

// Items are numbered from 1: 1 to declared_ are the table's declared fields, and declared_ + 1
// onwards are names_ in their order, so item declared_ + 3 is names_[2]. selected_ is indexed by
// item with slot 0 unused, and columns_ hold items, with 0 standing for no cell.
class FieldChooser {
 public:
  FieldChooser(const FieldChooserContext& context, const store::EntryTypeDefinition& type,
               const store::Entry& entry, const std::vector<int>& preselected)
      : context_(context),
        screen_(context.screen),
        type_(type),
        entry_(entry),
        declared_(context.fields.DeclaredLength()),
        names_(UndeclaredFieldNames(entry, context.fields)),
        plain_(context.colours.Get(ColourRole::kList, 1)),
        chosen_(context.colours.Get(ColourRole::kList, 2)),
        selected_(static_cast<std::size_t>(declared_ + static_cast<int>(names_.size())) + 1,
                  false) {
    // Only declared fields can come preselected; the undeclared names start unselected.
    for (const int field : preselected) {
      if (field >= 1 && field <= declared_) selected_[field] = true;
    }
    Layout();
  }

  std::optional<ChosenFields> Run() {
    // With no columns to show, no window opens and an empty choice comes back as if confirmed.
    if (columns_.empty()) return ChosenFields{};
    Open();
    Outcome outcome = Outcome::kGoOn;
    while (outcome == Outcome::kGoOn)
      outcome = Step();
    screen_.CloseWindow();
    if (outcome == Outcome::kCancel) return std::nullopt;
    ChosenFields chosen;
    // Declared fields come out in item order, then the chosen undeclared names in names_ order,
    // including names AddNamed selected that found no room in the layout.
    for (int item = 1; item < static_cast<int>(selected_.size()); ++item) {
      if (!selected_[item]) continue;
      if (item <= declared_) {
        chosen.declared.push_back(item);
      } else {
        chosen.named.push_back(names_[item - declared_ - 1]);
      }
    }
    return chosen;
  }

 private:
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int ColumnStart(int column) const { return kFirstColumnStart + column * kColumnWidth; }
  int NameColumn(int column) const { return ColumnStart(column) + kNameOffset; }
  int Filled(int column) const { return static_cast<int>(columns_[column].fields.size()); }
  // Rows below a shorter column's last name give 0, which every caller treats as an empty cell.
  int FieldAt(int column, int row) const {
    return row < Filled(column) ? columns_[column].fields[row] : 0;
  }
  std::string_view NameOf(int item) const {
    return item <= declared_ ? std::string_view(context_.fields.Row(item).name)
                             : std::string_view(names_[item - declared_ - 1]);
  }
  // A declared field is looked up by number; an undeclared name is looked up by a slot of the same
  // name.
  bool Holds(int item) const {
    return item <= declared_ ? entry_.Has(item) : edit::SlotNamed(entry_, NameOf(item)) > 0;
  }
  // The whole characters of a field's name that fit its column.
  std::string_view Shown(int field) const {
    const std::string_view name = NameOf(field);
    return name.substr(0, text::PrefixFittingCells(name, kNameCells));
  }
  int ShownCells(int field) const { return text::CellsOf(Shown(field)); }

  std::string_view Heading(int group) const {
    switch (group) {
      case kRequired:
        return " Required";
      case kOptional:
        return " Optional";
      default:
        // A first column in the third group means the type lists no declared field, so the whole
        // table is headed as permissible rather than ignored.
        return columns_.front().group == kIgnored ? " Permissible fields" : " Ignored";
    }
  }

  // The cells a group's heading may fill: its columns, up to the line before the next group.
  int HeadingCells(int first) const {
    int last = first;
    while (last + 1 < ColumnCount() && columns_[last + 1].group == columns_[first].group)
      ++last;
    return (last - first + 1) * kColumnWidth - (last + 1 < ColumnCount() ? 1 : 0);
  }

  // Two frame cells surround the columns: with three columns the width is 53 and the right edge
  // falls on column 55.
  int WindowWidth() const { return ColumnCount() * kColumnWidth + 2; }
  // Where the frame's labels stand: two cells in from the corner at their end.
  static int LeftLabelColumn() { return kWindowColumn + 2; }
  int RightLabelColumn(std::string_view label) const {
    return kWindowColumn + WindowWidth() - text::CellsOf(label) - 2;
  }
  static bool OnLabel(int x, int start, std::string_view label) {
    return x >= start && x < start + text::CellsOf(label);
  }

  // Run again after AddNamed, since a new name can add a column or a row; rows_ is the tallest
  // column's count.
  void Layout() {
    columns_ = ChooserColumns(context_.fields, type_, names_);
    rows_ = 0;
    for (const ChooserColumn& column : columns_) {
      rows_ = std::max(rows_, static_cast<int>(column.fields.size()));
    }
  }

  void Open() {
    screen_.OpenWindow(screen::OneColourBox(kWindowRow, kWindowColumn, rows_ + 4, WindowWidth(),
                                            plain_, screen::FrameStyle::kDouble));
    screen_.WriteOnFrame(2, plain_, type_.name);
    // The click labels appear only with a mouse; the add label shows whenever a name can be asked
    // for, since "+" works from the keyboard too.
    if (context_.keyboard.MouseEnabled()) {
      screen_.WriteOnFrame(1, plain_, button::kClose);
      screen_.WriteOnFrame(3, plain_, button::kErase);
      screen_.WriteOnFrame(6, plain_, button::kOk);
    }
    if (context_.askFieldName) screen_.WriteOnFrame(4, plain_, kAddLabel);
    const int lastInterior = kFirstColumnStart + ColumnCount() * kColumnWidth - 1;
    screen_.FillArea(kLineRow, kFirstColumnStart, 1, lastInterior - kFirstColumnStart + 1,
                     glyph::kHorizontal, plain_);
    for (int column = 0; column < ColumnCount(); ++column) {
      // A column that starts a group gets the heading, and its line runs up through the heading
      // row with a cross where it meets the horizontal line; within a group the line starts at the
      // names and meets the horizontal line with a tee.
      const bool groupStart = column == 0 || columns_[column - 1].group != columns_[column].group;
      if (groupStart) {
        const std::string_view heading = Heading(columns_[column].group);
        screen_.WriteAt(kHeadingRow, ColumnStart(column),
                        heading.substr(0, text::PrefixFittingCells(heading, HeadingCells(column))),
                        plain_);
      }
      if (column > 0) {
        // The line between this column and the one before it.
        const int x = ColumnStart(column) - 1;
        const int top = groupStart ? kHeadingRow : kFirstNameRow;
        screen_.FillArea(top, x, kFirstNameRow + rows_ - top, 1, glyph::kVertical, plain_);
        screen_.PutCell(kLineRow, x, groupStart ? glyph::kCross : glyph::kTeeDown, plain_);
      }
      for (int row = 0; row < Filled(column); ++row) {
        const int field = FieldAt(column, row);
        if (Holds(field)) {
          screen_.PutCell(kFirstNameRow + row, ColumnStart(column) + kMarkOffset, kCheckMark,
                          plain_);
        }
        screen_.WriteAt(kFirstNameRow + row, NameColumn(column), Shown(field), plain_);
        PaintName(column, row);
      }
    }
    ShowCursor();
    // Waits for the button to be let go before any key is read, so a press still held down is not
    // taken as a click in the window.
    if (context_.keyboard.MouseEnabled()) context_.keyboard.WaitMouseRelease();
  }

  void PaintName(int column, int row) {
    const int field = FieldAt(column, row);
    if (field == 0) return;
    // At least one cell, so a field whose name shows no cells still shows whether it is selected.
    const int length = std::max(1, ShownCells(field));
    screen_.PaintArea(kFirstNameRow + row, NameColumn(column), 1, length,
                      selected_[field] ? chosen_ : plain_);
  }

  void ShowCursor() {
    // The cursor covers only the name's first cell, painted over whatever colour PaintName left
    // there.
    screen_.PaintArea(kFirstNameRow + cursorRow_, NameColumn(cursorColumn_), 1, 1,
                      screen::kInverseBrightAttr);
  }
  // The cell the cursor leaves takes the colour of the cell to its right.
  void HideCursor() {
    const int row = kFirstNameRow + cursorRow_;
    const int column = NameColumn(cursorColumn_);
    // CellAttrAt takes the column first, unlike PaintArea; the name's second cell holds its plain
    // or selected colour.
    screen_.PaintArea(row, column, 1, 1, screen_.CellAttrAt(column + 1, row));
  }

  void MoveCursor(int columnStep, int rowStep) {
    HideCursor();
    // Relies on ChooserColumns never making an empty column, so the final clamp to a column's last
    // name never goes below row 0.
    const int count = ColumnCount();
    // Every step wraps: with three columns, Left from column 0 gives (0 - 1 + 3) % 3 = 2. Up from
    // the top row goes to the previous column's bottom row, and Down past a column's last name
    // goes to the top of the next column.
    if (columnStep != 0) {
      cursorColumn_ = (cursorColumn_ + columnStep + count) % count;
    } else if (rowStep < 0) {
      if (cursorRow_ == 0) {
        cursorColumn_ = (cursorColumn_ - 1 + count) % count;
        cursorRow_ = rows_ - 1;
      } else {
        --cursorRow_;
      }
    } else if (cursorRow_ + 1 >= Filled(cursorColumn_)) {
      cursorColumn_ = (cursorColumn_ + 1) % count;
      cursorRow_ = 0;
    } else {
      ++cursorRow_;
    }
    // Right, Left and Up may land on a blank cell: the cursor climbs to the column's last name.
    cursorRow_ = std::min(cursorRow_, Filled(cursorColumn_) - 1);
    ShowCursor();
  }

  // Asks for a field's name and selects it: a declared field where it stands, another name at
  // the end of the list, which then is laid out again. A name beyond what the screen holds is
  // selected all the same.
  void AddNamed() {
    if (!context_.askFieldName) return;
    const std::optional<std::string> name = context_.askFieldName();
    if (!name) return;
    // A declared name keeps its item number. Any other name, including one matching a row past the
    // declared ones, is looked for in names_ and appended when new, with a selected_ slot pushed
    // alongside so items and slots stay aligned.
    int item = context_.fields.Find(*name);
    if (item < 1 || item > declared_) {
      auto known = std::find(names_.begin(), names_.end(), *name);
      if (known == names_.end()) {
        names_.push_back(*name);
        selected_.push_back(false);
        known = std::prev(names_.end());
      }
      item = declared_ + static_cast<int>(known - names_.begin()) + 1;
    }
    selected_[item] = true;
    // The window is rebuilt because the layout may now have another column or row; the cursor
    // lands on the added item, or on the first name when the item found no room.
    screen_.CloseWindow();
    Layout();
    cursorColumn_ = 0;
    cursorRow_ = 0;
    for (int column = 0; column < ColumnCount(); ++column) {
      for (int row = 0; row < Filled(column); ++row) {
        if (FieldAt(column, row) != item) continue;
        cursorColumn_ = column;
        cursorRow_ = row;
      }
    }
    Open();
  }

  void Toggle(int column, int row) {
    const int field = FieldAt(column, row);
    if (field == 0) return;
    selected_[field] = !selected_[field];
    PaintName(column, row);
    // PaintName overwrote the cursor's cell, so the cursor is shown again.
    if (column == cursorColumn_ && row == cursorRow_) ShowCursor();
  }

  // Selects every field of `group`, or with -1 deselects every field.
  void SelectGroup(int group) {
    // Deselecting clears every item, including names outside the layout; selecting a group only
    // sets the shown fields of that group and keeps the other selections.
    if (group < 0) std::fill(selected_.begin(), selected_.end(), false);
    for (int column = 0; column < ColumnCount(); ++column) {
      for (int row = 0; row < Filled(column); ++row) {
        if (columns_[column].group == group) selected_[FieldAt(column, row)] = true;
        PaintName(column, row);
      }
    }
    ShowCursor();
  }
  bool HasGroup(int group) const {
    return std::any_of(columns_.begin(), columns_.end(),
                       [group](const ChooserColumn& c) { return c.group == group; });
  }

  Outcome Click() {
    screen::Keyboard& keyboard = context_.keyboard;
    const int x = screen::CellOfMouseCoordinate(keyboard.MouseX());
    const int y = screen::CellOfMouseCoordinate(keyboard.MouseY());
    // Acts only after the button is let go.
    keyboard.WaitMouseRelease();
    const int bottomEdge = kFirstNameRow + rows_;
    // The frame's top and bottom rows hold the labels; without a mouse they are not drawn and
    // clicks there do nothing. Erase clears and then falls through to kGoOn.
    if (y == kWindowRow || y == bottomEdge) {
      if (!keyboard.MouseEnabled()) return Outcome::kGoOn;
      if (y == bottomEdge && context_.askFieldName && OnLabel(x, LeftLabelColumn(), kAddLabel)) {
        AddNamed();
        return Outcome::kGoOn;
      }
      // The labels are found by their place: in a narrow window the type's name may touch them.
      if (y == kWindowRow && OnLabel(x, LeftLabelColumn(), button::kClose)) return Outcome::kCancel;
      if (y == kWindowRow && OnLabel(x, RightLabelColumn(button::kErase), button::kErase)) {
        SelectGroup(-1);
      }
      if (y == bottomEdge && OnLabel(x, RightLabelColumn(button::kOk), button::kOk)) {
        return Outcome::kConfirm;
      }
      return Outcome::kGoOn;
    }
    const int row = y - kFirstNameRow;
    if (row < 0 || row >= rows_ || x < kFirstColumnStart) return Outcome::kGoOn;
    // For example, x = 40 gives (40 - 4) / 17 = column 2, whose name begins at 4 + 34 + 2 = 40;
    // the separator and mark cells lie before the name and are ignored.
    const int column = (x - kFirstColumnStart) / kColumnWidth;
    if (column >= ColumnCount()) return Outcome::kGoOn;
    const int field = FieldAt(column, row);
    // Only a click on the name itself takes it.
    if (field == 0 || x < NameColumn(column) || x >= NameColumn(column) + ShownCells(field)) {
      return Outcome::kGoOn;
    }
    Toggle(column, row);
    return Outcome::kGoOn;
  }

  Outcome Step() {
    screen::Keyboard& keyboard = context_.keyboard;
    // Extended keys arrive as a prefix byte, followed by their code from NextKeyCode.
    const std::uint8_t key = keyboard.GetKey();
    if (key == keys::kMouse) return Click();
    if (key == keys::kExtended) {
      switch (keyboard.NextKeyCode()) {
        case keys::scan::kRight:
          MoveCursor(1, 0);
          break;
        case keys::scan::kLeft:
          MoveCursor(-1, 0);
          break;
        case keys::scan::kUp:
          MoveCursor(0, -1);
          break;
        case keys::scan::kDown:
          MoveCursor(0, 1);
          break;
        case keys::scan::kF1:
          if (context_.showHelp) context_.showHelp(std::string(help_topic::kChooseEditField));
          break;
        default:
          break;
      }
      return Outcome::kGoOn;
    }
    switch (key) {
      case keys::kEnter:
        return Outcome::kConfirm;
      case keys::kEsc:
        return Outcome::kCancel;
      case keys::kSpace:
        Toggle(cursorColumn_, cursorRow_);
        break;
      case 'R':
      case 'r':
        // R does nothing for a type with no required fields; E and Ctrl+C clear the whole
        // selection.
        if (HasGroup(kRequired)) SelectGroup(kRequired);
        break;
      case 'O':
      case 'o':
        SelectGroup(kOptional);
        break;
      case 'E':
      case 'e':
      case keys::Ctrl('C'):
        SelectGroup(-1);
        break;
      case kAddKey:
        AddNamed();
        break;
      default:
        break;
    }
    return Outcome::kGoOn;
  }

  const FieldChooserContext& context_;
  screen::Screen& screen_;
  const store::EntryTypeDefinition& type_;
  const store::Entry& entry_;
  const int declared_;
  std::vector<std::string> names_;  // fields the table does not declare, in the list's order
  std::vector<ChooserColumn> columns_;
  const screen::Attr plain_;
  const screen::Attr chosen_;
  std::vector<bool> selected_;  // by item
  // Height of the tallest column, set by Layout.
  int rows_ = 0;
  // The cursor's column index and its row within that column, both counted from 0.
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
};

}  // namespace

// Groups the declared fields by how the type lists them. A positive code makes a field required
// and a negative one optional; 0, codes beyond the declared fields and repeats are skipped, with
// the first listing winning. Unlisted declared fields form the third group, followed by as many
// undeclared names (items declared + 1 onwards) as fit in the columns left after the first two
// groups. Each group is cut into columns of at most 18 in that order, so an empty group yields no
// column.
std::vector<ChooserColumn> ChooserColumns(const store::FieldTable& fields,
                                          const store::EntryTypeDefinition& type,
                                          const std::vector<std::string>& otherNames) {
  // Rows the reader appended for undeclared names belong to the entry it read last; the names
  // come in by `otherNames` instead.
  const int declared = fields.DeclaredLength();
  std::vector<std::vector<int>> groups(3);
  std::vector<bool> named(static_cast<std::size_t>(declared) + 1, false);
  for (const int code : type.fields) {
    const int field = code < 0 ? -code : code;
    if (field < 1 || field > declared || named[field]) continue;
    named[field] = true;
    groups[code > 0 ? kRequired : kOptional].push_back(field);
  }
  for (int field = 1; field <= declared; ++field) {
    if (!named[field]) groups[kIgnored].push_back(field);
  }
  const auto columnsOf = [](std::size_t members) {
    // Columns a group needs: 20 members give (20 + 17) / 18 = 2.
    return static_cast<int>((members + kMaxRows - 1) / kMaxRows);
  };
  const int room = kMaxChooserColumns - columnsOf(groups[kRequired].size()) -
                   columnsOf(groups[kOptional].size());
  for (std::size_t n = 0; n < otherNames.size(); ++n) {
    // Adding stops at the first undeclared name that would need a column beyond the room; it and
    // the names after it stay out of the layout.
    if (columnsOf(groups[kIgnored].size() + 1) > room) break;
    groups[kIgnored].push_back(declared + static_cast<int>(n) + 1);
  }
  std::vector<ChooserColumn> columns;
  for (int group = kRequired; group <= kIgnored; ++group) {
    const std::vector<int>& members = groups[group];
    for (std::size_t start = 0; start < members.size(); start += kMaxRows) {
      const std::size_t end = std::min(members.size(), start + kMaxRows);
      columns.push_back(
          {group, std::vector<int>(members.begin() + static_cast<std::ptrdiff_t>(start),
                                   members.begin() + static_cast<std::ptrdiff_t>(end))});
    }
  }
  return columns;
}

// Names of the entry's parsed, named slots that the table does not declare, each listed once, in
// slot order; a name matching a row past the declared ones still counts as undeclared.
std::vector<std::string> UndeclaredFieldNames(const store::Entry& entry,
                                              const store::FieldTable& fields) {
  std::vector<std::string> names;
  for (const store::EntrySlot& slot : entry.slots) {
    if (slot.unparsed || slot.name.empty()) continue;
    const int field = fields.Find(slot.name);
    if (field >= 1 && field <= fields.DeclaredLength()) continue;
    if (std::find(names.begin(), names.end(), slot.name) == names.end()) {
      names.push_back(slot.name);
    }
  }
  return names;
}

// Returns an empty optional after Esc or the Close label; otherwise the fields marked when Enter
// or OK was used.
std::optional<ChosenFields> ChooseEditFields(const FieldChooserContext& context,
                                             const store::EntryTypeDefinition& type,
                                             const store::Entry& entry,
                                             const std::vector<int>& preselected) {
  return FieldChooser(context, type, entry, preselected).Run();
}

}  // namespace quarto::ui
