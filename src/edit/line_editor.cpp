#include "edit/line_editor.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "common/unicode.h"
#include "common/utf8.h"
#include "edit/brace_balance.h"
#include "edit/word_moves.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"
#include "store/file_names.h"

namespace quarto::edit {

namespace {

using config::ColourRole;
namespace keys = screen::keys;
namespace button = screen::button;
namespace scan = screen::keys::scan;

constexpr std::string_view kUnbalanced = " Braces in text not balanced! ";

// Drawn on the caller's frame: the close button at the left of the top edge, "[ok]" at the
// right of the bottom edge, the register buttons at the left of the bottom edge.
constexpr std::string_view kButtonChars = "[]RSko";
constexpr int kTopLeftOnFrame = 1;
constexpr int kBottomLeftOnFrame = 4;
constexpr int kBottomRightOnFrame = 6;
constexpr int kCloseFirst = 1;  // the close button's cells, counted from the first interior cell
constexpr int kCloseLast = kCloseFirst + button::kCloseCells - 1;

constexpr std::uint8_t kCtrlQ = keys::Ctrl('Q');
constexpr std::uint8_t kCtrlC = keys::Ctrl('C');
constexpr std::uint8_t kCtrlW = keys::Ctrl('W');
constexpr std::uint8_t kAltS = keys::kAltScanCodes['S' - 'A'];
constexpr std::uint8_t kAltR = keys::kAltScanCodes['R' - 'A'];

// The character-code box.
constexpr int kAsciiBoxRow = 10;
constexpr int kAsciiBoxColumn = 28;
constexpr int kAsciiBoxHeight = 3;
constexpr int kAsciiBoxWidth = 21;
constexpr std::string_view kAsciiPrompt = " ASCII number ";
constexpr int kAsciiDigits = 3;
constexpr int kAsciiFieldWidth = 19;
constexpr int kFirstHighCode = 128;
constexpr int kLastCode = 254;

// One run of the editor over one text: the cursor, the scroll offset and what is on the screen.
// Positions and the scroll offset count grapheme clusters (a letter with its marks, a wide
// character, one stray byte); the field's width counts cells.
class EditSession {
 public:
  EditSession(LineEditor& editor, std::string_view prompt, std::string& text, int row, int column,
              int maxLength, int width, const ExcludedChars& excluded, std::string_view helpTopic)
      : editor_(editor),
        context_(editor.Context()),
        prompt_(prompt),
        text_(text),
        row_(row),
        column_(column),
        maxLength_(std::clamp(maxLength, 1, LineEditor::kMaxLength)),
        width_(width),
        promptCells_(text::CellsOf(prompt)),
        visibleWidth_(std::max(width - promptCells_, 1)),
        excluded_(excluded),
        saved_(text),
        withRegisters_(width == LineEditor::kRegisterPromptWidth),
        helpTopic_(!helpTopic.empty() ? helpTopic
                   : withRegisters_   ? LineEditor::kRegisterHelpTopic
                                      : LineEditor::kHelpTopic) {}

  void Run();

 private:
  int PromptLength() const { return promptCells_; }
  int Length() const { return static_cast<int>(clusters_.size()); }
  // The clusters of the text, found again after every change of it.
  void Recluster() { clusters_ = text::Clusters(text_); }
  // Where the cluster at a position begins; the end of the text past the last one.
  std::size_t ByteAt(int position) const {
    return position <= Length() ? clusters_[static_cast<std::size_t>(position - 1)].start
                                : text_.size();
  }
  // The cells the cursor takes at a position: a cluster's, or one after the text.
  int CellsAt(int position) const {
    return position >= 1 && position <= Length()
               ? clusters_[static_cast<std::size_t>(position - 1)].cells
               : 1;
  }
  // The cells of the positions from `first` up to (not including) `last`.
  int CellsBetween(int first, int last) const;
  // The last position whose cells the field shows in full.
  int LastVisiblePosition() const;
  // The position whose cells hold the field's cell `cell` (from 0).
  int PositionAtCell(int cell) const;
  // Cuts the text to its first `count` clusters.
  void KeepClusters(int count);
  screen::Attr Colour(int n) const { return context_.colours.Get(config::ColourRole::kDialog, n); }

  // Each returns true when the text is accepted.
  bool OnCharacter(std::uint8_t key, bool& command);
  bool OnExtended(std::uint8_t scanCode);
  bool OnClick();

  void Type(char32_t character);
  void DeleteAt(int position) {
    const text::Cluster& cluster = clusters_[static_cast<std::size_t>(position - 1)];
    text_.erase(cluster.start, cluster.length);
  }
  void Home() { pos_ = pos_ == scroll_ + 1 ? 1 : scroll_ + 1; }
  void End() {
    const int last = LastVisiblePosition();
    pos_ = pos_ == last ? Length() + 1 : last;
  }
  void StoreInRegister();
  void RecallRegister();

  void DrawButtons();
  void Normalise();
  void ShowField();
  void PlaceCursor();

  LineEditor& editor_;
  const LineEditorContext& context_;
  std::string_view prompt_;
  std::string& text_;
  const int row_;
  const int column_;
  const int maxLength_;
  const int width_;
  const int promptCells_;
  const int visibleWidth_;
  const ExcludedChars& excluded_;
  const std::string saved_;
  const bool withRegisters_;
  const std::string_view helpTopic_;

  std::vector<text::Cluster> clusters_;
  int pos_ = 1;
  int scroll_ = 0;
  bool insert_ = true;
  // What the field shows now; nothing before it is first drawn.
  std::optional<std::string> shownText_;
  int shownScroll_ = 0;
  std::optional<int> paintedColumn_;
};

void EditSession::Run() {
  screen::Screen& screen = context_.screen;
  screen::Keyboard& keyboard = context_.keyboard;
  const bool cursorWasVisible = screen.CursorVisible();
  screen.ShowCursor(true);
  if (!prompt_.empty()) screen.WriteAt(row_, column_, prompt_, Colour(3));
  DrawButtons();
  Recluster();
  Normalise();
  ShowField();
  PlaceCursor();

  // Type-ahead is kept only while the user is typing text: a command may change what the
  // following keys would mean.
  bool command = true;
  for (bool accepted = false; !accepted;) {
    if (command) keyboard.FlushKeyboard();
    std::uint8_t key = keyboard.GetKey();
    command = true;
    if (key == keys::kExtended) {
      accepted = OnExtended(keyboard.NextKeyCode());
    } else if (key == keys::kMouse) {
      accepted = OnClick();
    } else {
      const std::uint8_t before = key;
      if (key == kCtrlQ && AllowsAnyHighCode(excluded_)) editor_.AskAsciiNumber(key);
      if (key != before) {
        // A code asked for in the box is a character to type, never a key to act on (13 is not
        // Enter here); the excluded set still applies.
        Type(key);
      } else {
        accepted = OnCharacter(key, command);
      }
    }
    Recluster();
    Normalise();
    ShowField();
    PlaceCursor();
  }

  Recluster();
  pos_ = Length() + 1;
  Normalise();
  ShowField();
  PlaceCursor();
  screen.ShowCursor(cursorWasVisible);

  if (!CheckLineBalance(text_).balanced) {
    context_.messages.ShowError(kUnbalanced);
    RepairLineBraces(text_);
  }
}

bool EditSession::OnCharacter(std::uint8_t key, bool& command) {
  switch (key) {
    case keys::kEnter:
      return true;
    case keys::kEsc:
      text_.clear();
      break;
    case kCtrlC:
      text_ = saved_;
      break;
    case keys::kBackspace:
      if (pos_ > 1) DeleteAt(--pos_);
      break;
    case kCtrlW:
      DeleteWordAt(text_, clusters_, pos_);
      break;
    case keys::kTab:
      pos_ = WordRight(text_, clusters_, pos_);
      break;
    default:
      command = false;
      Type(key == keys::kCharacter ? context_.keyboard.TypedCharacter() : key);
      break;
  }
  return false;
}

bool EditSession::OnExtended(std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::kDel:
      if (pos_ <= Length()) DeleteAt(pos_);
      break;
    case scan::kLeft:
      --pos_;
      break;
    case scan::kRight:
      if (pos_ <= maxLength_) ++pos_;
      break;
    case scan::kHome:
      Home();
      break;
    case scan::kEnd:
      End();
      break;
    case scan::kShiftTab:
      pos_ = WordLeft(text_, clusters_, pos_);
      break;
    case scan::kIns:
      insert_ = !insert_;
      break;
    case scan::kCtrlHome:
      text_.erase(0, ByteAt(pos_));
      pos_ = 1;
      scroll_ = 0;
      break;
    case scan::kCtrlEnd:
      if (pos_ <= Length()) text_.erase(ByteAt(pos_));
      break;
    case kAltS:
      StoreInRegister();
      break;
    case kAltR:
      RecallRegister();
      break;
    case scan::kF1:
      if (context_.showHelp) context_.showHelp(helpTopic_);
      break;
    default:
      break;
  }
  return false;
}

bool EditSession::OnClick() {
  screen::Keyboard& keyboard = context_.keyboard;
  const int clickedColumn = screen::CellOfMouseCoordinate(keyboard.MouseX());
  const int clickedRow = screen::CellOfMouseCoordinate(keyboard.MouseY());
  const int dx = clickedColumn - column_;
  const int dy = clickedRow - row_ + 1;  // 0 on the top edge, 1 on the edited row
  std::string word;
  if (dy > 1 && dx > 0) {
    word = screen::WordAt(context_.screen, clickedColumn, clickedRow, [](char32_t c) {
             return c < 0x80 && kButtonChars.find(static_cast<char>(c)) != std::string_view::npos;
           }).word;
  }
  // Whatever the click starts (the register screen too) waits for the button to come up.
  keyboard.WaitMouseRelease();

  if (dy == 0 && dx >= kCloseFirst && dx <= kCloseLast) {
    text_ = saved_;
    return true;
  }
  if (dy == 1) {
    if (dx >= PromptLength() && dx < width_) pos_ = PositionAtCell(dx - PromptLength());
    if (dx == PromptLength() - 1) Home();
    if (dx == width_) End();
  }
  if (word == button::kOk) return true;
  if (word == button::kStore) StoreInRegister();
  if (word == button::kRecall) RecallRegister();
  return false;
}

void EditSession::Type(char32_t character) {
  if (Excludes(excluded_, character)) return;
  const std::string bytes = text::Utf8Of(character);
  if (!insert_ && Length() >= maxLength_) {
    // A full text only ever changes its last character.
    const text::Cluster& last = clusters_.back();
    text_.replace(last.start, last.length, bytes);
    Recluster();
    KeepClusters(maxLength_);
    pos_ = std::min(pos_ + 1, maxLength_);
    return;
  }
  if (insert_ && pos_ > maxLength_) return;
  const std::size_t at = ByteAt(pos_);
  const std::size_t replaced =
      !insert_ && pos_ <= Length() ? clusters_[static_cast<std::size_t>(pos_ - 1)].length : 0;
  text_.replace(at, replaced, bytes);
  Recluster();
  // The cursor goes after the cluster that took the character: a combining mark joins the
  // letter before it instead of making a place of its own.
  const std::size_t typedEnd = at + bytes.size();
  int holder = 1;
  while (holder < Length() && clusters_[static_cast<std::size_t>(holder - 1)].end() < typedEnd)
    ++holder;
  // What is pushed past the maximum length is lost.
  KeepClusters(maxLength_);
  pos_ = std::min(holder + 1, maxLength_);
}

void EditSession::KeepClusters(int count) {
  if (Length() <= count) return;
  text_.resize(ByteAt(count + 1));
  Recluster();
}

int EditSession::CellsBetween(int first, int last) const {
  int cells = 0;
  for (int position = first; position < last; ++position)
    cells += CellsAt(position);
  return cells;
}

int EditSession::LastVisiblePosition() const {
  int last = scroll_ + 1;
  int used = CellsAt(last);
  while (last <= Length() && used + CellsAt(last + 1) <= visibleWidth_) {
    ++last;
    used += CellsAt(last);
  }
  // Past the end of the text the field's blank cells are places too, as far as the field goes.
  if (last > Length()) last += visibleWidth_ - used;
  return last;
}

int EditSession::PositionAtCell(int cell) const {
  int position = scroll_ + 1;
  int used = 0;
  while (position <= Length() && used + CellsAt(position) <= cell) {
    used += CellsAt(position);
    ++position;
  }
  return position > Length() ? position + (cell - used) : position;
}

void EditSession::StoreInRegister() {
  if (!withRegisters_) return;
  const std::optional<char> name = ChooseRegister(
      RegisterMode::kStore, context_.registers,
      {context_.screen, context_.keyboard, context_.messages, context_.colours, context_.showHelp});
  if (name) context_.registers.Set(*name, text_);
}

void EditSession::RecallRegister() {
  if (!withRegisters_) return;
  const std::optional<char> name = ChooseRegister(
      RegisterMode::kRecall, context_.registers,
      {context_.screen, context_.keyboard, context_.messages, context_.colours, context_.showHelp});
  if (!name) return;
  // The prompt's own limit holds for recalled text too.
  text_ = context_.registers.Get(*name);
  Recluster();
  KeepClusters(maxLength_);
  pos_ = 1;
  scroll_ = 0;
}

void EditSession::DrawButtons() {
  screen::Screen& screen = context_.screen;
  // The buttons take the colour of the frame they are drawn on.
  const screen::Attr frameAttr = screen.CellAttrAt(column_ - 1, row_ - 1);
  if (context_.keyboard.MouseEnabled()) {
    screen.WriteOnFrame(kTopLeftOnFrame, frameAttr, button::kClose);
    screen.WriteOnFrame(kBottomRightOnFrame, frameAttr, button::kOk);
  }
  if (withRegisters_) {
    screen.WriteOnFrame(kBottomLeftOnFrame, frameAttr,
                        screen::ButtonRow({button::kStore, button::kRecall}));
  }
}

void EditSession::Normalise() {
  pos_ = std::clamp(pos_, 1, Length() + 1);
  scroll_ = std::min(scroll_, Length());
  if (pos_ <= scroll_) scroll_ = pos_ - 1;
  // The cursor's cells stay inside the field: a wide character is never shown in half.
  while (scroll_ < pos_ - 1 && CellsBetween(scroll_ + 1, pos_ + 1) > visibleWidth_)
    ++scroll_;
}

void EditSession::ShowField() {
  // Only a change of the text or of the scroll offset redraws; otherwise just the cursor moves.
  if (shownText_ == text_ && shownScroll_ == scroll_) return;
  const std::string_view rest = std::string_view(text_).substr(ByteAt(scroll_ + 1));
  std::string visible(rest.substr(0, text::PrefixFittingCells(rest, visibleWidth_)));
  visible.append(static_cast<std::size_t>(visibleWidth_ - text::CellsOf(visible)), ' ');
  context_.screen.WriteAt(row_, column_ + PromptLength(), visible, Colour(1));
  shownText_ = text_;
  shownScroll_ = scroll_;
}

void EditSession::PlaceCursor() {
  const int cursorColumn = column_ + PromptLength() + CellsBetween(scroll_ + 1, pos_);
  context_.screen.SetCursor({row_, cursorColumn});
  if (!context_.markCursorCell) return;
  if (paintedColumn_) context_.screen.PaintArea(row_, *paintedColumn_, 1, 1, Colour(1));
  context_.screen.PaintArea(row_, cursorColumn, 1, 1, Colour(2));
  paintedColumn_ = cursorColumn;
}

}  // namespace

ExcludedChars ExcludeAllBut(std::string_view allowed) {
  ExcludedChars excluded;
  excluded.set();
  for (char c : allowed)
    excluded.reset(static_cast<std::uint8_t>(c));
  return excluded;
}

ExcludedChars DigitsOnly() {
  return ExcludeAllBut("0123456789");
}

ExcludedChars PathCharsAnd(std::string_view alsoAllowed) {
  ExcludedChars excluded = ExcludeAllBut(alsoAllowed);
  for (int c = 0; c < 256; ++c) {
    if (store::IsPathChar(static_cast<char>(c))) excluded.reset(static_cast<std::size_t>(c));
  }
  return excluded;
}

bool AllowsAnyHighCode(const ExcludedChars& excluded) {
  for (int code = kFirstHighCode; code <= kLastCode; ++code) {
    if (!excluded.test(static_cast<std::size_t>(code))) return true;
  }
  return false;
}

bool Excludes(const ExcludedChars& excluded, char32_t character) {
  if (character < kFirstHighCode) return excluded.test(character);
  return !AllowsAnyHighCode(excluded);
}

void LineEditor::EditString(std::string_view prompt, std::string& text, int row, int column,
                            int maxLength, int width, const ExcludedChars& excluded,
                            std::string_view helpTopic) {
  EditSession(*this, prompt, text, row, column, maxLength, width, excluded, helpTopic).Run();
}

void LineEditor::AskAsciiNumber(std::uint8_t& key) {
  screen::Screen& screen = context_.screen;
  const screen::Attr attr = context_.colours.Get(config::ColourRole::kDialog, 1);
  screen.OpenWindow(screen::OneColourBox(kAsciiBoxRow, kAsciiBoxColumn, kAsciiBoxHeight,
                                         kAsciiBoxWidth, attr, screen::FrameStyle::kDouble));
  std::string typed;
  EditString(kAsciiPrompt, typed, kAsciiBoxRow + 1, kAsciiBoxColumn + 1, kAsciiDigits,
             kAsciiFieldWidth, DigitsOnly());
  screen.CloseWindow();

  int code = 0;
  const char* end = typed.data() + typed.size();
  const auto [stop, error] = std::from_chars(typed.data(), end, code);
  if (!typed.empty() && error == std::errc() && stop == end && code >= 1 && code <= kLastCode)
    key = static_cast<std::uint8_t>(code);
}

}  // namespace quarto::edit
