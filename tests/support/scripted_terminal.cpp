/*
 * Parses key scripts into a queue of events and hands them out one by one through NextEvent,
 * copying each screen the program presents. When a wait cannot be answered it throws
 * ScriptExhausted with the last screen's text, so a test fails instead of blocking.
 * PresentedScreen reads cells by column and row counted from 1, and renders rows as ASCII for
 * those messages.
 */
#include "support/scripted_terminal.h"

#include "screen/key_names.h"

namespace quarto::testing {

namespace {

char AsciiLookAlike(std::uint8_t byte) {
  // The single-line checks must come before the corner range, which also contains 0xBA, 0xC4 and
  // 0xCD. Any byte not listed becomes '?'.
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  if (byte == 0xB3 || byte == 0xBA) return '|';  // vertical lines
  if (byte == 0xC4 || byte == 0xCD) return '-';  // horizontal lines
  if (byte >= 0xB4 && byte <= 0xDA) return '+';  // corners and joints
  if ((byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF)) return '#';  // shades
  return '?';
}

}  // namespace

screen::Cell PresentedScreen::CellAt(int column, int row) const {
  // Bounds are checked against the stored size, not against the length of cells.
  if (column < 1 || column > size.columns || row < 1 || row > size.rows)
    throw std::out_of_range("no cell at column " + std::to_string(column) + ", row " +
                            std::to_string(row));
  // Row by row: column 3 of row 2 on 80 columns is index 82.
  return cells[static_cast<std::size_t>((row - 1) * size.columns + (column - 1))];
}

std::string PresentedScreen::TextCells(int row, int column, int cells) const {
  std::string text;
  // Goes through CellAt, so a span running past the row's end throws std::out_of_range.
  for (int at = column; at < column + cells; ++at)
    screen::AppendCellText(text, CellAt(at, row));
  return text;
}

std::string PresentedScreen::Text() const {
  std::string text;
  for (const std::string& row : rows) {
    std::string line;
    for (char byte : row)
      line.push_back(AsciiLookAlike(static_cast<std::uint8_t>(byte)));
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the line
    // becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

ScriptedTerminal::ScriptedTerminal(std::string_view script, screen::ScreenSize size) : size_(size) {
  Append(script);
}

void ScriptedTerminal::Add(std::string_view script, bool typedAhead) {
  // heldButtons_ carries the button state from one part of the script to the next, so a later
  // Append sees a press from an earlier one.
  for (const screen::TerminalEvent& event : screen::ParseKeyScript(script, heldButtons_))
    events_.push_back({event, typedAhead});
  // New input restarts the count of empty polls.
  idlePolls_ = 0;
}

void ScriptedTerminal::Append(std::string_view script) {
  Add(script, false);
}

void ScriptedTerminal::TypeAhead(std::string_view script) {
  Add(script, true);
}

void ScriptedTerminal::Present(const screen::Screen& screen) {
  PresentedScreen shown;
  shown.size = screen.Size();
  shown.cells = screen.Cells();
  for (int row = 1; row <= screen.Rows(); ++row)
    shown.rows.push_back(screen.RowText(row));
  shown.cursor = screen.Cursor();
  shown.cursorVisible = screen.CursorVisible();
  presented_.push_back(std::move(shown));
  // The callback gets the stored copy and may add input (TypeAhead, say) before the program asks.
  if (onPresent_) onPresent_(presented_.back());
}

std::optional<screen::TerminalEvent> ScriptedTerminal::NextEvent(
    std::optional<int> timeoutMilliseconds) {
  if (!events_.empty()) {
    // The user acts whenever the program waits, however briefly.
    const screen::TerminalEvent event = events_.front().event;
    events_.pop_front();
    // The size changes when the resize is taken, not when it is appended.
    if (event.kind == screen::TerminalEvent::Kind::kResize) size_ = event.size;
    idlePolls_ = 0;
    eventScreens_.push_back(presented_.empty() ? 0 : presented_.size() - 1);
    return event;
  }
  // No timeout means a wait without limit, so an empty queue fails at once.
  if (!timeoutMilliseconds) RanOut("the key script ran out while the program waits for input");
  // Timed polls return nothing kIdlePollLimit - 1 times in a row; the next one throws.
  if (++idlePolls_ >= kIdlePollLimit)
    RanOut("the key script ran out and the program keeps polling for input (" +
           std::to_string(idlePolls_) + " times)");
  return std::nullopt;
}

bool ScriptedTerminal::EventWaiting() {
  // Only a typed-ahead event at the front counts; appended input waits until the program asks.
  return !events_.empty() && events_.front().typedAhead;
}

const PresentedScreen& ScriptedTerminal::LastScreen() const {
  if (presented_.empty()) throw std::logic_error("no screen has been presented yet");
  return presented_.back();
}

void ScriptedTerminal::RanOut(const std::string& what) const {
  std::string message = what + "; ";
  if (presented_.empty()) {
    message += "no screen was presented";
  } else {
    message += "the last screen presented (" + std::to_string(presented_.size()) + " in all):\n";
    message += presented_.back().Text();
  }
  throw ScriptExhausted(message);
}

}  // namespace quarto::testing
