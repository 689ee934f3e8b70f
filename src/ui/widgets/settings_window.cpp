/*
 * Runs the settings window through a private class. Run opens the box and calls Step until it
 * returns accept or cancel; when Step reports a new screen size, Run closes the box and opens it
 * again. Every position is counted as on 80 x 25 and moved by offset_, which Open works out again
 * from the size it draws for. Click subtracts the same offset to map a mouse cell back. cursor_ is
 * the state the handlers share: MoveTo redraws the old and new labels, and Change, Load and Save
 * call into the spec and then redraw every value.
 */
#include "ui/widgets/settings_window.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/unicode.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;
namespace button = screen::button;

// Open writes both on the frame through ButtonRow, and Click compares the word under a press with
// them.
constexpr std::string_view kLoadLabel = "[Load]";
constexpr std::string_view kSaveLabel = "[Save]";

// A press on a line's row selects it only between these columns.
constexpr int kFirstLineColumn = 7;
constexpr int kLastLineColumn = 65;
// The last column inside the right frame line: 6 + 70 - 2 = 74. DrawValues blanks from valueColumn
// up to here, so a valueColumn of 23 leaves 74 - 23 + 1 = 52 cells.
constexpr int kLastInteriorColumn = kSettingsColumn + kSettingsWidth - 2;

// The characters WordAt joins into one word, so a press anywhere on a bracketed label or button
// gives back its whole text for the comparisons in Click.
bool InLabelSet(char32_t c) {
  return c == '[' || c == ']' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         c == screen::glyph::kCloseSquare;
}

// kResized never ends the window: Run reopens the box and keeps going.
enum class Outcome { kGoOn, kAccept, kCancel, kResized };

class SettingsWindow {
 public:
  SettingsWindow(const SettingsWindowContext& context, const SettingsWindowSpec& spec)
      : context_(context),
        spec_(spec),
        screen_(context.screen),
        plain_(context.colours.Get(ColourRole::kDialog, 1)),
        cursorLabel_(context.colours.Get(ColourRole::kDialog, 2)),
        label_(context.colours.Get(ColourRole::kDialog, 3)) {}

  bool Run() {
    Open();
    Outcome outcome = Outcome::kGoOn;
    while (outcome == Outcome::kGoOn) {
      outcome = Step();
      // Closing and reopening works out the offset again for the new size; cursor_ is kept, so the
      // same line stays current.
      if (outcome != Outcome::kResized) continue;
      screen_.CloseWindow();
      Open();
      outcome = Outcome::kGoOn;
    }
    screen_.CloseWindow();
    // Waits for the buttons to be let go after the window closes, whichever key or press ended it.
    context_.keyboard.WaitMouseRelease();
    return outcome == Outcome::kAccept;
  }

 private:
  int Lines() const { return static_cast<int>(spec_.labels.size()); }

  // A row or column of the window as placed on 80 x 25, where it is on the screen.
  int Row(int row) const { return row + offset_.rows; }
  int Column(int column) const { return column + offset_.columns; }

  void Open() {
    // Kept so that GetKeyUnlessResized can report any change from the size this drawing was made
    // for.
    drawnFor_ = screen_.Size();
    // Integer halving of the surplus, so an odd extra row or column stays below or to the right of
    // the window.
    offset_ = SettingsOffsetFor(drawnFor_);
    screen_.OpenWindow(screen::OneColourBox(Row(kSettingsRow), Column(kSettingsColumn),
                                            kSettingsHeight, kSettingsWidth, plain_,
                                            screen::FrameStyle::kDouble, context_.shadowKind));
    screen_.WriteOnFrame(2, label_, spec_.title);
    // The close and ok buttons are drawn only with the mouse; without it, Esc and Enter do the
    // same.
    if (context_.keyboard.MouseEnabled()) {
      screen_.WriteOnFrame(1, plain_, button::kClose);
      screen_.WriteOnFrame(6, plain_, button::kOk);
    }
    if (spec_.load) {
      screen_.WriteOnFrame(4, plain_, screen::ButtonRow({kLoadLabel, kSaveLabel}));
    }
    for (int line = 1; line <= Lines(); ++line)
      DrawLabel(line);
    DrawValues();
  }

  void DrawLabel(int line) {
    const std::string& text = spec_.labels[static_cast<std::size_t>(line - 1)];
    // Right-aligns each label so it ends in labelEnd, counting screen cells rather than bytes: a
    // 4-cell label with labelEnd 21 starts at column 18.
    const int column = Column(spec_.labelEnd - text::CellsOf(text) + 1);
    screen_.WriteAt(Row(SettingsLineRow(line)), column, text,
                    line == cursor_ ? cursorLabel_ : label_);
  }

  void DrawValues() {
    for (int line = 1; line <= Lines(); ++line) {
      const int row = Row(SettingsLineRow(line));
      const int room = kLastInteriorColumn - spec_.valueColumn + 1;
      // Blanks the whole room first, so that a value shorter than the one before it leaves nothing
      // of the old value behind.
      screen_.FillArea(row, Column(spec_.valueColumn), 1, room, ' ', plain_);
      const std::string value = spec_.valueOf(line);
      // The whole characters that fit before the frame.
      screen_.WriteAt(row, Column(spec_.valueColumn),
                      std::string_view(value).substr(0, text::PrefixFittingCells(value, room)),
                      plain_);
    }
  }

  // Both labels are drawn after cursor_ is set, so the old line loses the cursor colour. When the
  // two lines are the same, both draws use the cursor colour.
  void MoveTo(int line) {
    const int old = cursor_;
    cursor_ = line;
    DrawLabel(old);
    DrawLabel(cursor_);
  }

  void Change() {
    // Acts on the cursor line, then redraws every line's value, whatever the callback changed.
    spec_.change(cursor_);
    DrawValues();
  }
  void Load() {
    spec_.load();
    DrawValues();
  }
  void Save() {
    spec_.save();
    DrawValues();
  }

  Outcome Click() {
    screen::Keyboard& keyboard = context_.keyboard;
    // The position is read before the release is awaited, so the cell where the press began is the
    // one that counts.
    const int screenColumn = screen::CellOfMouseCoordinate(keyboard.MouseX());
    const int screenRow = screen::CellOfMouseCoordinate(keyboard.MouseY());
    keyboard.WaitMouseRelease();
    // Counted as on 80 x 25 from here on.
    const int column = screenColumn - offset_.columns;
    const int row = screenRow - offset_.rows;
    const bool inside = row >= kSettingsRow && row < kSettingsRow + kSettingsHeight &&
                        column >= kSettingsColumn && column < kSettingsColumn + kSettingsWidth;
    if (!inside) return Outcome::kGoOn;
    const int offset = row - kSettingsRow;
    const int line = offset / 2;
    const bool onLine = offset % 2 == 0 && line >= 1 && line <= Lines() &&
                        column >= kFirstLineColumn && column <= kLastLineColumn;
    if (onLine) {
      MoveTo(line);
      // A press left of changeColumn only moves the cursor; a press at or right of it also changes
      // the line.
      if (column >= spec_.changeColumn) Change();
      return Outcome::kGoOn;
    }
    // WordAt reads the screen itself, so it takes the unshifted screen cell.
    const std::string word = screen::WordAt(screen_, screenColumn, screenRow, InLabelSet).word;
    if (word == button::kOk) return Outcome::kAccept;
    if (word == button::kClose) return Outcome::kCancel;
    if (spec_.load && word == kLoadLabel) Load();
    if (spec_.save && word == kSaveLabel) Save();
    return Outcome::kGoOn;
  }

  Outcome Extended(std::uint8_t code) {
    switch (code) {
      case keys::scan::kUp:
        MoveTo(cursor_ == 1 ? Lines() : cursor_ - 1);
        return Outcome::kGoOn;
      case keys::scan::kDown:
        MoveTo(cursor_ == Lines() ? 1 : cursor_ + 1);
        return Outcome::kGoOn;
      case keys::scan::kF1:
        context_.showHelp(spec_.helpTopic);
        return Outcome::kGoOn;
      default:
        break;
    }
    // Other extended codes are tried as Alt combinations; Alt-L and Alt-S act like the plain
    // letters.
    const std::optional<char> alt = keys::AltKeyOf(code);
    if (alt == 'L' && spec_.load) Load();
    if (alt == 'S' && spec_.save) Save();
    return Outcome::kGoOn;
  }

  Outcome Step() {
    screen::Keyboard& keyboard = context_.keyboard;
    // Nothing comes back when the screen's size no longer matches drawnFor_.
    const std::optional<std::uint8_t> unlessResized = keyboard.GetKeyUnlessResized(drawnFor_);
    if (!unlessResized) return Outcome::kResized;
    switch (*unlessResized) {
      case keys::kMouse:
        return Click();
      case keys::kExtended:
        // An extended key comes as a marker followed by a second code, which NextKeyCode fetches.
        return Extended(keyboard.NextKeyCode());
      case keys::kEnter:
        return Outcome::kAccept;
      case keys::kEsc:
        return Outcome::kCancel;
      case keys::kSpace:
        Change();
        return Outcome::kGoOn;
      case 'l':
      case 'L':
        if (spec_.load) Load();
        return Outcome::kGoOn;
      case 's':
      case 'S':
        if (spec_.save) Save();
        return Outcome::kGoOn;
      default:
        return Outcome::kGoOn;
    }
  }

  // Both references must outlive the window; RunSettingsWindow keeps it alive only for the call.
  const SettingsWindowContext& context_;
  const SettingsWindowSpec& spec_;
  screen::Screen& screen_;
  const screen::Attr plain_;
  const screen::Attr cursorLabel_;
  const screen::Attr label_;
  screen::ScreenSize drawnFor_;
  SettingsOffset offset_;
  int cursor_ = 1;
};

}  // namespace

// Splits the surplus beyond the minimum screen size evenly on each side, rounding down.
SettingsOffset SettingsOffsetFor(screen::ScreenSize size) {
  return {.rows = (size.rows - screen::kMinRows) / 2,
          .columns = (size.columns - screen::kMinColumns) / 2};
}

bool RunSettingsWindow(const SettingsWindowContext& context, const SettingsWindowSpec& spec) {
  return SettingsWindow(context, spec).Run();
}

}  // namespace quarto::ui
