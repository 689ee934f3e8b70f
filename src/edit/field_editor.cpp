#include "edit/field_editor.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/encoding.h"
#include "common/tex_accents.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "edit/capitalize_words.h"
#include "edit/field_layout.h"
#include "edit/word_moves.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"
#include "store/value_balance.h"

namespace quarto::edit {

namespace {

using config::ColourRole;
namespace keys = screen::keys;
namespace scan = screen::keys::scan;

namespace button = screen::button;
namespace glyph = screen::glyph;

constexpr std::string_view kCapitalizeButton = "[Cap]";
constexpr std::string_view kButtonChars = "CRS[]akop";
// The buttons start two cells into the edge; the close button covers text columns 2-4 (the
// first text column is 1).
constexpr int kButtonIndent = 2;
constexpr int kCloseFirst = 2;
constexpr int kCloseLast = kCloseFirst + button::kCloseCells - 1;

constexpr std::uint8_t kCtrlQ = keys::Ctrl('Q');
constexpr std::uint8_t kCtrlC = keys::Ctrl('C');
constexpr std::uint8_t kCtrlW = keys::Ctrl('W');
constexpr std::uint8_t kAltS = keys::kAltScanCodes['S' - 'A'];
constexpr std::uint8_t kAltR = keys::kAltScanCodes['R' - 'A'];
constexpr std::uint8_t kAltC = keys::kAltScanCodes['C' - 'A'];

// Keys after which a selection stays: the Ctrl moves extend it, the others use it or only
// scroll.
bool KeepsSelection(std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::kDel:
    case kAltS:
    case scan::kCtrlLeft:
    case scan::kCtrlRight:
    case scan::kCtrlPgUp:
    case scan::kCtrlPgDn:
    case scan::kPgUp:
    case scan::kPgDn:
    case scan::kF1:
      return true;
    default:
      return false;
  }
}

bool ExtendsSelection(std::uint8_t scanCode) {
  return scanCode == scan::kCtrlLeft || scanCode == scan::kCtrlRight ||
         scanCode == scan::kCtrlPgUp || scanCode == scan::kCtrlPgDn;
}

// The positions from `first` to `last` are highlighted; none when first > last.
struct Highlight {
  int first = 1;
  int last = 0;
  bool operator==(const Highlight&) const = default;
};

// One run of the editor over one value. Positions count grapheme clusters (a letter with its
// marks, a wide character, one stray byte); rows and columns count cells.
class FieldSession {
 public:
  FieldSession(FieldEditor& editor, std::string_view title, std::string& value,
               const FieldWindow& window, const ExcludedChars& excluded,
               const FieldWindowAfterResize& afterResize)
      : editor_(editor),
        context_(editor.Context().line),
        encoding_(editor.Context().encoding),
        title_(title),
        value_(value),
        window_(window),
        afterResize_(afterResize),
        layout_(TextLayout(window, title)),
        excluded_(excluded),
        saved_(value) {}

  void Run();

 private:
  enum class Outcome { kGoOn, kAccepted };

  int Length() const { return static_cast<int>(clusters_.size()); }
  // The clusters and the layout of the value, found again after every change of it.
  void Recluster() {
    clusters_ = text::Clusters(value_);
    layout_.Arrange(clusters_);
  }
  // Where the cluster at a position begins; the end of the value past the last one.
  std::size_t ByteAt(int position) const {
    return position <= Length() ? clusters_[static_cast<std::size_t>(position - 1)].start
                                : value_.size();
  }
  // Removes the clusters from `first` up to (not including) `last`.
  void EraseClusters(int first, int last) {
    if (first < last) value_.erase(ByteAt(first), ByteAt(last) - ByteAt(first));
    Recluster();
  }
  // Puts `bytes` in place of the cluster at the cursor (or before it, when `replace` is false)
  // and moves the cursor after the cluster that holds their end: a typed combining mark joins
  // the letter before it instead of making a place of its own.
  void InsertAtCursor(std::string_view bytes, bool replace);
  int LastVisibleRow() const { return top_ + layout_.Rows() - 1; }
  // The text fills the window's interior.
  static FieldLayout TextLayout(const FieldWindow& window, std::string_view title) {
    return FieldLayout(window.width - 2, window.height - 2, text::CellsOf(title));
  }
  int TextRow() const { return window_.row + 1; }
  int TextColumn() const { return window_.column + 1; }
  // The next key; a resize of the terminal meanwhile wraps the text again for the new window.
  std::uint8_t NextKey();
  void FollowResize();
  screen::Attr Edit(int n) const { return context_.colours.Get(config::ColourRole::kEdit, n); }
  Highlight Selection() const { return {std::min(anchor_, pos_), std::max(anchor_, pos_) - 1}; }

  Outcome OnCharacter(std::uint8_t key, bool& command);
  Outcome OnExtended(std::uint8_t scanCode);
  // `selected` is set when a drag in the text left a selection.
  Outcome OnClick(bool& selected);
  void DragSelection(int pressed);

  void Type(char32_t character);
  // Puts in place of the character before the cursor what it composes to with a typed mark the
  // file cannot hold on its own ("e" + U+0301 → "é"): the composed character, or its TeX command
  // when the file lacks that too. False, changing nothing, when there is no such character.
  bool ComposeWithCharacterBefore(char32_t mark);
  void DeleteSelection();
  void Up();
  void Down();
  void ScrollUp() {
    if (top_ > 0) --top_;
  }
  void ScrollDown() {
    if (layout_.LastTextRow() - 1 > top_) ++top_;
  }
  void Home() {
    pos_ = 1;
    top_ = 0;
  }
  void End();
  void StoreInRegister();
  void RecallRegister();
  RegisterScreenContext RegisterContext() const {
    return {context_.screen, context_.keyboard, context_.messages, context_.colours,
            context_.showHelp};
  }

  void DrawFrame();
  void RestoreFrame();
  void KeepCursorVisible();
  void Show();
  void DrawText(Highlight highlight);
  void PlaceCursor();

  FieldEditor& editor_;
  const LineEditorContext& context_;
  const text::Encoding encoding_;
  std::string_view title_;
  std::string& value_;
  FieldWindow window_;
  const FieldWindowAfterResize& afterResize_;
  screen::ScreenSize drawnFor_;
  FieldLayout layout_;
  const ExcludedChars& excluded_;
  const std::string saved_;

  std::vector<text::Cluster> clusters_;

  int pos_ = 1;
  int top_ = 0;
  int anchor_ = 1;
  bool insert_ = true;
  // What the text area shows now; nothing before it is first drawn.
  std::optional<std::string> shownValue_;
  int shownTop_ = 0;
  Highlight shownHighlight_;
  std::optional<screen::CursorPosition> paintedCell_;
  std::vector<screen::Cell> frameCells_;  // the frame's cells as the caller drew them
};

void FieldSession::Run() {
  screen::Screen& screen = context_.screen;
  screen::Keyboard& keyboard = context_.keyboard;
  const bool cursorWasVisible = screen.CursorVisible();
  screen.ShowCursor(true);
  drawnFor_ = screen.Size();
  Recluster();
  DrawFrame();
  Show();

  // Type-ahead is kept only while the user is typing text.
  bool command = true;
  for (Outcome outcome = Outcome::kGoOn; outcome == Outcome::kGoOn;) {
    if (command) keyboard.FlushKeyboard();
    std::uint8_t key = NextKey();
    command = true;
    bool keepAnchor = false;
    if (key == keys::kExtended) {
      const std::uint8_t scanCode = keyboard.NextKeyCode();
      if (!KeepsSelection(scanCode)) anchor_ = pos_;
      outcome = OnExtended(scanCode);
      keepAnchor = ExtendsSelection(scanCode);
    } else if (key == keys::kMouse) {
      outcome = OnClick(keepAnchor);
    } else {
      anchor_ = pos_;
      const std::uint8_t before = key;
      if (key == kCtrlQ && AllowsAnyHighCode(excluded_)) editor_.Line().AskAsciiNumber(key);
      if (key != before) {
        // A code asked for in the box is a character to type, never a key to act on.
        Type(key);
      } else {
        outcome = OnCharacter(key, command);
      }
    }
    Recluster();
    pos_ = std::clamp(pos_, 1, Length() + 1);
    anchor_ = keepAnchor ? std::clamp(anchor_, 1, Length() + 1) : pos_;
    Show();
  }

  pos_ = Length() + 1;
  anchor_ = pos_;
  Show();
  RestoreFrame();
  screen.ShowCursor(cursorWasVisible);

  // A value left as it came in is not the user's to repair: it goes back untouched.
  if (value_ != saved_ && !store::CheckFieldBalance(value_).balanced) {
    const bool entryText = !value_.empty() && value_.front() == '@';
    context_.messages.ShowError(entryText ? FieldEditor::kUnbalancedEntry
                                          : FieldEditor::kUnbalanced);
    store::RepairFieldBraces(value_);
  }
}

std::uint8_t FieldSession::NextKey() {
  for (;;) {
    const std::optional<std::uint8_t> key = context_.keyboard.GetKeyUnlessResized(drawnFor_);
    if (key) return *key;
    FollowResize();
  }
}

void FieldSession::FollowResize() {
  drawnFor_ = context_.screen.Size();
  if (!afterResize_) return;
  RestoreFrame();
  frameCells_.clear();
  window_ = afterResize_();
  layout_ = TextLayout(window_, title_);
  layout_.Arrange(clusters_);
  // The cursor keeps its character; the window scrolls to show it.
  const int row = layout_.RowOf(pos_);
  top_ = std::clamp(top_, std::max(row - layout_.Rows() + 1, 0), std::max(row, 0));
  DrawFrame();
  shownValue_.reset();
  Show();
}

FieldSession::Outcome FieldSession::OnCharacter(std::uint8_t key, bool& command) {
  switch (key) {
    case keys::kEnter:
      return Outcome::kAccepted;
    case keys::kEsc:
      value_.clear();
      top_ = 0;
      break;
    case kCtrlC:
      value_ = saved_;
      top_ = 0;
      break;
    case keys::kBackspace:
      if (pos_ > 1) {
        --pos_;
        EraseClusters(pos_, pos_ + 1);
        if (layout_.RowOf(pos_) < top_) --top_;
      }
      break;
    case kCtrlW:
      DeleteWordAt(value_, clusters_, pos_);
      break;
    case keys::kTab:
      pos_ = WordRight(value_, clusters_, pos_);
      break;
    default:
      command = false;
      Type(key == keys::kCharacter ? context_.keyboard.TypedCharacter() : key);
      break;
  }
  return Outcome::kGoOn;
}

FieldSession::Outcome FieldSession::OnExtended(std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::kDel:
      if (anchor_ != pos_) {
        DeleteSelection();
      } else if (pos_ <= Length()) {
        EraseClusters(pos_, pos_ + 1);
      }
      break;
    case scan::kLeft:
    case scan::kCtrlLeft:
      --pos_;
      break;
    case scan::kRight:
    case scan::kCtrlRight:
      ++pos_;
      break;
    case scan::kUp:
    case scan::kCtrlPgUp:
      Up();
      break;
    case scan::kDown:
    case scan::kCtrlPgDn:
      Down();
      break;
    case scan::kShiftTab:
      pos_ = WordLeft(value_, clusters_, pos_);
      break;
    case scan::kPgUp:
      ScrollUp();
      break;
    case scan::kPgDn:
      ScrollDown();
      break;
    case scan::kHome:
      Home();
      break;
    case scan::kEnd:
      End();
      break;
    case scan::kIns:
      insert_ = !insert_;
      break;
    case scan::kCtrlHome:
      EraseClusters(1, std::min(pos_, Length() + 1));
      Home();
      break;
    case scan::kCtrlEnd:
      if (pos_ <= Length()) EraseClusters(pos_, Length() + 1);
      break;
    case kAltS:
      StoreInRegister();
      break;
    case kAltR:
      RecallRegister();
      break;
    case kAltC:
      CapitalizeWords(value_);
      break;
    case scan::kF1:
      if (context_.showHelp) context_.showHelp(FieldEditor::kHelpTopic);
      break;
    default:
      break;
  }
  return Outcome::kGoOn;
}

FieldSession::Outcome FieldSession::OnClick(bool& selected) {
  screen::Keyboard& keyboard = context_.keyboard;
  const int clickedColumn = screen::CellOfMouseCoordinate(keyboard.MouseX());
  const int clickedRow = screen::CellOfMouseCoordinate(keyboard.MouseY());
  // The first text cell is (1, 1); the top edge is row 0, the bottom edge row rows + 1.
  const int dx = clickedColumn - TextColumn() + 1;
  const int dy = clickedRow - TextRow() + 1;
  const int width = layout_.Width();
  const int bottomEdge = layout_.Rows() + 1;
  const bool onSideEdge = dx == 0 || dx == width + 1;
  const bool besideCorner = dx == -1 || dx == width + 2;

  if (dy == 0 && dx >= kCloseFirst && dx <= kCloseLast) {
    keyboard.WaitMouseRelease();
    value_ = saved_;
    return Outcome::kAccepted;
  }
  const bool upArrow = (dy == 0 && onSideEdge) || (dy == -1 && besideCorner);
  const bool downArrow = (dy == bottomEdge && onSideEdge) || (dy == bottomEdge + 1 && besideCorner);
  if (upArrow || downArrow) {
    // No wait for the release: while the button stays down the text keeps scrolling, one row
    // about every 20 ms (two mouse polls).
    do {
      if (upArrow) {
        ScrollUp();
      } else {
        ScrollDown();
      }
      anchor_ = pos_;
      Show();
    } while (keyboard.MouseAnyButton() && keyboard.MouseAnyButton());
    return Outcome::kGoOn;
  }
  if (dy == 0 && dx >= 1 && dx <= width) {
    keyboard.WaitMouseRelease();
    Home();
    return Outcome::kGoOn;
  }
  if (dy == bottomEdge && dx >= 1 && dx <= width) {
    const std::string word =
        screen::WordAt(context_.screen, clickedColumn, clickedRow, [](char32_t c) {
          return c < 0x80 && kButtonChars.find(static_cast<char>(c)) != std::string_view::npos;
        }).word;
    // Whatever the click starts (the register screen too) waits for the button to come up.
    keyboard.WaitMouseRelease();
    if (word == button::kOk) return Outcome::kAccepted;
    if (word == button::kStore) {
      StoreInRegister();
    } else if (word == button::kRecall) {
      RecallRegister();
    } else if (word == kCapitalizeButton) {
      CapitalizeWords(value_);
    } else {
      End();
    }
    return Outcome::kGoOn;
  }

  const int pressed = layout_.PositionAt(dy, dx, top_);
  anchor_ = pressed;
  pos_ = pressed;
  const bool inTextArea = dx >= 1 && dx <= width + 1 && dy >= 1 && dy <= layout_.Rows();
  const int lastPosition = layout_.LastPositionOfRow(layout_.LastTextRow());
  if (inTextArea && pressed >= 1 && pressed <= lastPosition) {
    DragSelection(pressed);
    selected = true;
  } else {
    keyboard.WaitMouseRelease();
  }
  return Outcome::kGoOn;
}

// Follows the pointer while the button is down, highlighting from the pressed character to the
// one before the pointer (or from the pointer's character to the one before the press); on
// release the cursor goes to the last position under the pointer.
void FieldSession::DragSelection(int pressed) {
  screen::Keyboard& keyboard = context_.keyboard;
  const int mask = keyboard.ButtonMask() != 0 ? keyboard.ButtonMask() : 1;
  int last = pressed;
  for (bool released = false; !released;) {
    released = keyboard.MouseButtonUp(mask);
    const int dx = screen::CellOfMouseCoordinate(keyboard.MouseX()) - TextColumn() + 1;
    const int dy = screen::CellOfMouseCoordinate(keyboard.MouseY()) - TextRow() + 1;
    const int under = layout_.PositionAt(dy, dx, top_);
    if (under != last && under >= 0 && under <= Length() + 1) {
      last = under;
      DrawText({std::min(anchor_, last), std::max(anchor_, last) - 1});
    }
  }
  pos_ = last;
}

void FieldSession::Type(char32_t character) {
  if (Excludes(excluded_, character)) return;
  // A value never starts with a blank.
  if (character == keys::kSpace && pos_ == 1) return;
  // Values are UTF-8 in memory and the writer encodes them; what the file cannot hold is
  // settled here, while the user can still see what became of the key.
  if (text::CanEncode(character, encoding_)) {
    InsertAtCursor(text::Utf8Of(character), !insert_);
  } else if (ComposeWithCharacterBefore(character)) {
    // The mark went into the letter before the cursor.
  } else if (std::optional<std::string> command = text::TexCommandFor(character, true)) {
    InsertAtCursor(*command, !insert_);
  } else {
    context_.messages.ShowError(text::UnencodableMessage({.character = character}, encoding_));
    return;
  }
  if (layout_.RowOf(pos_) > LastVisibleRow()) ++top_;
}

bool FieldSession::ComposeWithCharacterBefore(char32_t mark) {
  if (pos_ <= 1) return false;
  const text::Cluster before = clusters_[static_cast<std::size_t>(pos_ - 2)];
  std::string joined = value_.substr(before.start, before.length);
  text::AppendUtf8(joined, mark);
  const std::optional<char32_t> composed = text::ComposedCharacter(joined);
  if (!composed) return false;
  std::string replacement;
  if (text::CanEncode(*composed, encoding_)) {
    replacement = text::Utf8Of(*composed);
  } else if (std::optional<std::string> command = text::TexCommandFor(*composed, true)) {
    replacement = std::move(*command);
  } else {
    return false;
  }
  value_.replace(before.start, before.length, replacement);
  Recluster();
  // The cursor goes after the replacement, however many clusters it makes.
  const std::size_t end = before.start + replacement.size();
  int holder = pos_ - 1;
  while (holder <= Length() && clusters_[static_cast<std::size_t>(holder - 1)].end() < end)
    ++holder;
  pos_ = holder + 1;
  return true;
}

void FieldSession::InsertAtCursor(std::string_view bytes, bool replace) {
  const std::size_t at = ByteAt(pos_);
  const std::size_t replaced =
      replace && pos_ <= Length() ? clusters_[static_cast<std::size_t>(pos_ - 1)].length : 0;
  value_.replace(at, replaced, bytes);
  Recluster();
  const std::size_t end = at + bytes.size();
  int holder = pos_;
  while (holder > 1 && clusters_[static_cast<std::size_t>(holder - 2)].end() > at)
    --holder;
  while (holder <= Length() && clusters_[static_cast<std::size_t>(holder - 1)].end() < end)
    ++holder;
  pos_ = bytes.empty() ? pos_ : holder + 1;
}

void FieldSession::DeleteSelection() {
  const Highlight selection = Selection();
  const int last = std::min(selection.last, Length());
  if (selection.first <= last) EraseClusters(selection.first, last + 1);
  pos_ = selection.first;
}

void FieldSession::Up() {
  // On the first row only the row's last cell moves (to the start).
  const int row = layout_.RowOf(pos_);
  if (row > 0 || layout_.ColumnOf(pos_) == layout_.Width())
    pos_ = layout_.PositionAtCell(row - 1, layout_.ColumnOf(pos_));
  if (layout_.RowOf(std::max(pos_, 1)) < top_) --top_;
}

void FieldSession::Down() {
  const int row = layout_.RowOf(pos_);
  if (row < layout_.RowOf(Length() + 1))
    pos_ = layout_.PositionAtCell(row + 1, layout_.ColumnOf(pos_));
  if (layout_.RowOf(pos_) > LastVisibleRow()) ++top_;
}

void FieldSession::End() {
  pos_ = Length() + 1;
  // The last text row goes to the last but one window row.
  const int lastRow = layout_.LastTextRow();
  if (LastVisibleRow() < lastRow) top_ = lastRow - (layout_.Rows() - 2);
}

void FieldSession::StoreInRegister() {
  const std::optional<char> name =
      ChooseRegister(RegisterMode::kStore, context_.registers, RegisterContext());
  if (!name) return;
  const Highlight selection = Selection();
  std::string_view text = value_;
  if (selection.first <= selection.last && selection.first <= Length()) {
    const std::size_t first = ByteAt(selection.first);
    text = text.substr(first, ByteAt(std::min(selection.last, Length()) + 1) - first);
  }
  context_.registers.Set(*name, text);
}

void FieldSession::RecallRegister() {
  const std::optional<char> name =
      ChooseRegister(RegisterMode::kRecall, context_.registers, RegisterContext());
  if (!name) return;
  InsertAtCursor(context_.registers.Get(*name), false);
  // A long register may end several rows further down: scroll until the cursor shows.
  while (layout_.RowOf(pos_) > LastVisibleRow())
    ++top_;
}

void FieldSession::DrawFrame() {
  screen::Screen& screen = context_.screen;
  const int bottom = window_.row + window_.height - 1;
  const int right = window_.column + window_.width - 1;
  for (int column = window_.column; column <= right; ++column) {
    frameCells_.push_back(screen.GetCellWord(column, window_.row));
    frameCells_.push_back(screen.GetCellWord(column, bottom));
  }
  for (int row = window_.row + 1; row < bottom; ++row) {
    frameCells_.push_back(screen.GetCellWord(window_.column, row));
    frameCells_.push_back(screen.GetCellWord(right, row));
  }
  // The frame takes the editor's colour for as long as it runs.
  const screen::Attr attr = Edit(1);
  screen.PaintArea(window_.row, window_.column, 1, window_.width, attr);
  screen.PaintArea(bottom, window_.column, 1, window_.width, attr);
  screen.PaintArea(window_.row, window_.column, window_.height, 1, attr);
  screen.PaintArea(window_.row, right, window_.height, 1, attr);
  if (!context_.keyboard.MouseEnabled()) return;
  screen.WriteAt(window_.row, window_.column + kButtonIndent, button::kClose, attr);
  screen.WriteAt(bottom, window_.column + kButtonIndent,
                 screen::ButtonRow({button::kStore, button::kRecall, kCapitalizeButton}), attr);
  screen.WriteAt(bottom, right - kButtonIndent - static_cast<int>(button::kOk.size()) + 1,
                 button::kOk, attr);
  screen.PutCell(window_.row, window_.column, glyph::kUpArrow, attr);
  screen.PutCell(window_.row, right, glyph::kUpArrow, attr);
  screen.PutCell(bottom, window_.column, glyph::kDownArrow, attr);
  screen.PutCell(bottom, right, glyph::kDownArrow, attr);
}

void FieldSession::RestoreFrame() {
  screen::Screen& screen = context_.screen;
  const int bottom = window_.row + window_.height - 1;
  const int right = window_.column + window_.width - 1;
  auto cell = frameCells_.begin();
  const auto put = [&](int row, int column) {
    screen.PutCell(row, column, cell->character, cell->attr);
    ++cell;
  };
  for (int column = window_.column; column <= right; ++column) {
    put(window_.row, column);
    put(bottom, column);
  }
  for (int row = window_.row + 1; row < bottom; ++row) {
    put(row, window_.column);
    put(row, right);
  }
}

void FieldSession::KeepCursorVisible() {
  const int row = layout_.RowOf(pos_);
  const bool following = anchor_ == pos_;
  // The cursor moves by whole rows into the window, as the text scrolled under it, and keeps
  // its column.
  if (row < top_) pos_ = layout_.PositionAtCell(top_, layout_.ColumnOf(pos_));
  if (row > LastVisibleRow())
    pos_ = layout_.PositionAtCell(LastVisibleRow(), layout_.ColumnOf(pos_));
  pos_ = std::clamp(pos_, 1, Length() + 1);
  // A position the rows above could not reach (a cursor left far above after a deletion)
  // brings the window to it instead.
  if (layout_.RowOf(pos_) < top_) top_ = std::max(layout_.RowOf(pos_), 0);
  if (following) anchor_ = pos_;
}

void FieldSession::Show() {
  KeepCursorVisible();
  const Highlight highlight = Selection();
  // Only a change of the text, the selection or the top row redraws; otherwise just the
  // cursor moves.
  if (shownValue_ != value_ || shownTop_ != top_ || shownHighlight_ != highlight) {
    DrawText(highlight);
    shownValue_ = value_;
    shownTop_ = top_;
    shownHighlight_ = highlight;
  }
  PlaceCursor();
}

void FieldSession::DrawText(Highlight highlight) {
  screen::Screen& screen = context_.screen;
  const std::string_view value = value_;
  for (int row = 1; row <= layout_.Rows(); ++row) {
    const int screenRow = TextRow() + row - 1;
    const int displayRow = top_ + row - 1;
    screen.FillArea(screenRow, TextColumn(), 1, layout_.Width(), ' ', Edit(1));
    if (displayRow == 0) screen.WriteAt(screenRow, TextColumn(), title_, Edit(3));
    const int first = std::max(layout_.FirstPositionOfRow(displayRow), 1);
    const int last = std::min(layout_.LastPositionOfRow(displayRow), Length());
    for (int p = first; p <= last; ++p) {
      const text::Cluster& cluster = clusters_[static_cast<std::size_t>(p - 1)];
      const bool highlighted = p >= highlight.first && p <= highlight.last;
      screen.WriteAt(screenRow, TextColumn() + layout_.ColumnOf(p) - 1,
                     value.substr(cluster.start, cluster.length), highlighted ? Edit(2) : Edit(1));
    }
  }
  paintedCell_.reset();  // the marked cursor cell was drawn over
}

void FieldSession::PlaceCursor() {
  const screen::CursorPosition cell{TextRow() + layout_.RowOf(pos_) - top_,
                                    TextColumn() + layout_.ColumnOf(pos_) - 1};
  context_.screen.SetCursor(cell);
  if (!context_.markCursorCell) return;
  if (paintedCell_)
    context_.screen.PaintArea(paintedCell_->row, paintedCell_->column, 1, 1, Edit(1));
  context_.screen.PaintArea(cell.row, cell.column, 1, 1,
                            context_.colours.Get(config::ColourRole::kDialog, 2));
  paintedCell_ = cell;
}

}  // namespace

FieldEditor::FieldEditor(FieldEditorContext context)
    : context_(std::move(context)), lineEditor_(context_.line) {}

void FieldEditor::EditField(std::string_view title, std::string& value, const FieldWindow& window,
                            const ExcludedChars& excluded,
                            const FieldWindowAfterResize& afterResize) {
  FieldSession(*this, title, value, window, excluded, afterResize).Run();
}

}  // namespace quarto::edit
