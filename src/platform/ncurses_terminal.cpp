#include "platform/ncurses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <span>
#include <utility>

#include "platform/ncurses_api.h"
#include "platform/terminal_type.h"
#include "platform/termination_signals.h"
#include "screen/key_codes.h"

namespace quarto::platform {

namespace {

using screen::TerminalEvent;

// Long enough for the bytes of one key's escape sequence to arrive together (also over a
// network), short enough that a lone Esc answers at once.
constexpr int kEscDelayMilliseconds = 25;
// Codes for the xterm sequences of the Ctrl keys when the terminal's description lacks them:
// far above the codes ncurses hands out for the keys it knows.
constexpr int kFirstOwnKeyCode = 0x1000;
// xterm's button-event tracking: motion is reported while a button is held, so drags work.
constexpr const char* kMotionOn = "\033[?1002h";
constexpr const char* kMotionOff = "\033[?1002l";
// A termination signal breaks a wait for input off at once, except one that lands just before the
// wait begins: waits are made in slices no longer than this, so that it is seen soon all the same.
constexpr int kLongestWaitMilliseconds = 250;

bool IsString(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// A free key code: one no sequence of this terminal is bound to yet.
int FreeKeyCode(int from) {
  for (int code = from;; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
}

// Input time is where the program may end: nothing is half written here.
void EndIfAsked() {
  if (const int signal = PendingTermination(); signal != 0) {
    throw screen::TerminationRequested(TerminationSignalName(signal));
  }
}

TerminalUnavailable UnusableType(const std::string& terminalType) {
  return TerminalUnavailable("Quarto cannot work with the terminal type \"" + terminalType + "\"");
}

std::FILE* OpenCopy(int fd, const char* mode) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  std::FILE* file = fdopen(copy, mode);
  if (file == nullptr) close(copy);
  return file;
}

}  // namespace

// What has already arrived behind an Esc, read without waiting and kept for later when the Esc
// does not use it.
class NcursesTerminal::Lookahead : public WaitingInput {
 public:
  explicit Lookahead(NcursesTerminal& terminal) : terminal_(terminal) {}

  std::optional<RawKey> PeekAt(std::size_t ahead) override {
    while (terminal_.lookahead_.size() <= ahead) {
      std::optional<Input> input = terminal_.ReadFromCurses(0);
      if (!input) return std::nullopt;
      terminal_.lookahead_.push_back(*input);
    }
    return terminal_.lookahead_[ahead].key;
  }
  void Drop() override {
    if (!terminal_.lookahead_.empty()) terminal_.lookahead_.pop_front();
  }

 private:
  NcursesTerminal& terminal_;
};

NcursesTerminal::NcursesTerminal(std::string terminalType, int inputFd, int outputFd)
    : terminalType_(std::move(terminalType)), inputFd_(inputFd), outputFd_(outputFd) {}

NcursesTerminal::~NcursesTerminal() {
  Restore();
  if (curses_ != nullptr) delscreen(curses_);
  if (input_ != nullptr) std::fclose(input_);
  if (output_ != nullptr) std::fclose(output_);
}

void NcursesTerminal::Enter() {
  if (curses_ == nullptr) {
    Start();
  } else {
    Resume();
  }
}

const TerminalTypeInfo& NcursesTerminal::Description() {
  if (!description_) {
    description_ = TerminalTypeInfo{};
    if (isatty(inputFd_) == 1 && isatty(outputFd_) == 1 && !terminalType_.empty()) {
      description_ = LookUpTerminalType(terminalType_, outputFd_);
    }
  }
  return *description_;
}

void NcursesTerminal::Start() {
  if (isatty(inputFd_) != 1 || isatty(outputFd_) != 1) {
    throw TerminalUnavailable("Quarto needs a terminal: its input and output are not one");
  }
  if (terminalType_.empty()) throw TerminalUnavailable("Quarto needs a terminal: TERM is not set");
  if (!Description().fullScreen) throw UnusableType(terminalType_);
  // Only the character type: the decimal point of numbers stays the C one.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  keyContext_.readsBytes = !utf8_;

  input_ = OpenCopy(inputFd_, "r");
  output_ = OpenCopy(outputFd_, "w");
  // newterm, unlike initscr, comes back with nothing instead of ending the process.
  if (input_ != nullptr && output_ != nullptr) {
    curses_ = newterm(terminalType_.c_str(), output_, input_);
  }
  if (curses_ == nullptr) {
    if (input_ != nullptr) std::fclose(input_);
    if (output_ != nullptr) std::fclose(output_);
    input_ = output_ = nullptr;
    throw UnusableType(terminalType_);
  }
  set_term(curses_);
  // Raw, not cbreak: Ctrl-C, Ctrl-Q and Ctrl-S are keys of the program. Ctrl-Z still suspends
  // (see Suspend).
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMilliseconds);

  hasColours_ = has_colors();
  if (hasColours_ && start_color() == OK) {
    colourMode_ = ChooseColourMode(true, COLORS, COLOR_PAIRS);
    for (const ColourPair& pair : PairsToDefine(colourMode_)) {
      init_pair(static_cast<short>(pair.pair), static_cast<short>(pair.foreground),
                static_cast<short>(pair.background));
    }
  }
  BindKeys();

  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);  // presses and releases as they come, no waiting to make clicks of them
  hasMouse_ = has_mouse();

  active_ = true;
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  SetMotionReporting(true);
  ReportSize(false);
}

void NcursesTerminal::Resume() {
  set_term(curses_);
  if (active_) return;
  // The user's screen was up meanwhile: everything has to be sent again.
  clearok(curscr, TRUE);
  doupdate();  // back in full-screen mode; ncurses turns its mouse reporting on again
  active_ = true;
  SetMotionReporting(true);
  Draw();
  ReportSize(false);
}

void NcursesTerminal::BindKeys() {
  for (const CommonSequence& common : CommonSequences()) {
    if (key_defined(common.sequence) == 0) define_key(common.sequence, common.keyCode);
  }
  int ownCode = kFirstOwnKeyCode;
  for (const ModifiedKey& key : ModifiedKeys()) {
    const char* sequence = tigetstr(key.terminfoName);
    if (IsString(sequence)) {
      const int code = key_defined(sequence);
      if (code > 0) keyContext_.modifiedKeys.push_back({code, key.scanCode});
    }
    // Some terminal descriptions (screen, for one) lack these names while
    // the terminal sends the xterm sequences.
    int code = key_defined(key.xtermSequence);
    if (code == 0) {
      ownCode = FreeKeyCode(ownCode);
      if (define_key(key.xtermSequence, ownCode) == OK) code = ownCode++;
    }
    if (code > 0) keyContext_.modifiedKeys.push_back({code, key.scanCode});
  }
}

void NcursesTerminal::SetMotionReporting(bool on) {
  if (!hasMouse_) return;
  // Straight to the terminal, after whatever ncurses has sent: its own mouse mode, sent later,
  // would switch this one off again.
  std::fputs(on ? kMotionOn : kMotionOff, output_);
  std::fflush(output_);
}

void NcursesTerminal::Present(const screen::Screen& screen) {
  Enter();
  std::optional<Picture> previous = std::exchange(
      lastPicture_,
      Picture{screen.Cells(), screen.Size(), screen.Cursor(), screen.CursorVisible()});
  Draw(previous ? &*previous : nullptr);
}

std::optional<screen::ScreenSize> NcursesTerminal::Size() {
  if (active_) {
    toldSize_ = CursesSize();
    return toldSize_;
  }
  winsize window{};
  if (isatty(outputFd_) != 1 || ioctl(outputFd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 ||
      window.ws_col == 0) {
    return std::nullopt;
  }
  toldSize_ = screen::ScreenSize{window.ws_row, window.ws_col};
  return toldSize_;
}

void NcursesTerminal::ReportSize(bool always) {
  const screen::ScreenSize size = CursesSize();
  if (always || (toldSize_ && *toldSize_ != size)) events_.push_back(TerminalEvent::Resize(size));
  toldSize_ = size;
}

screen::ScreenSize NcursesTerminal::CursesSize() const {
  screen::ScreenSize size;
  getmaxyx(stdscr, size.rows, size.columns);
  return size;
}

void NcursesTerminal::Draw(const Picture* previous) {
  if (!active_) return;
  const screen::ScreenSize size = CursesSize();
  if (size.rows < screen::kMinRows || size.columns < screen::kMinColumns) {
    werase(stdscr);
    DrawNotice(size.columns, size.rows);
    drawnFor_.reset();
  } else if (lastPicture_) {
    const Picture& picture = *lastPicture_;
    const int rows = std::min(picture.size.rows, size.rows);
    const int columns = std::min(picture.size.columns, size.columns);
    const auto rowOf = [columns](const Picture& of, int row) {
      return std::span<const screen::Cell>(
          of.cells.data() + static_cast<std::size_t>(row) * of.size.columns, columns);
    };
    if (previous != nullptr && drawnFor_ == size && previous->size == picture.size) {
      // ncurses would find the changes itself, but only after every cell was put again.
      for (int row = 0; row < rows; ++row) {
        if (const auto span = ChangedSpan(rowOf(*previous, row), rowOf(picture, row)))
          DrawSpan(row, span->first, span->second, columns);
      }
    } else {
      // A screen larger than the window (a resize on its way) shows its top-left part.
      werase(stdscr);
      for (int row = 0; row < rows; ++row)
        DrawSpan(row, 0, columns - 1, columns);
    }
    PlaceCursor(size);
    drawnFor_ = size;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void NcursesTerminal::DrawSpan(int row, int from, int to, int columns) {
  const Picture& picture = *lastPicture_;
  const bool utf8 = utf8_;
  const TerminalWidth terminalWidth = [utf8](char32_t character) {
    const auto wide = static_cast<wchar_t>(character);
    if (!utf8) {
      // ncurses converts to the locale's character set; what has no form there cannot show.
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      if (std::wcrtomb(bytes, wide, &state) == static_cast<std::size_t>(-1)) return -1;
    }
    return wcwidth(wide);
  };
  for (int column = from; column <= to;) {
    const screen::Cell& cell =
        picture.cells[static_cast<std::size_t>(row) * picture.size.columns + column];
    const CellStyle style = StyleOf(cell.attr, colourMode_);
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.reverse) attributes |= A_REVERSE;
    if (style.blink) attributes |= A_BLINK;
    Glyph glyph = GlyphOf(cell, utf8_, terminalWidth);
    if (column + glyph.cells > columns) glyph = Glyph{.character = U'?'};
    if (glyph.kind == Glyph::Kind::kLineDrawing) {
      const chtype drawn = NCURSES_ACS(static_cast<unsigned char>(glyph.character));
      mvwaddch(stdscr, row, column, drawn | attributes | COLOR_PAIR(style.pair));
    } else {
      wchar_t text[4] = {static_cast<wchar_t>(glyph.character),
                         static_cast<wchar_t>(glyph.marks[0]), static_cast<wchar_t>(glyph.marks[1]),
                         L'\0'};
      cchar_t drawn;
      setcchar(&drawn, text, attributes, static_cast<short>(style.pair), nullptr);
      mvwadd_wch(stdscr, row, column, &drawn);
    }
    column += glyph.cells;
  }
}

void NcursesTerminal::PlaceCursor(screen::ScreenSize terminalSize) {
  const Picture& picture = *lastPicture_;
  if (picture.cursorVisible) {
    curs_set(1);
    wmove(
        stdscr,
        std::clamp(picture.cursor.row, 1, std::min(picture.size.rows, terminalSize.rows)) - 1,
        std::clamp(picture.cursor.column, 1, std::min(picture.size.columns, terminalSize.columns)) -
            1);
  } else {
    curs_set(0);
  }
}

void NcursesTerminal::DrawNotice(int columns, int rows) {
  const std::vector<std::string> lines = SmallWindowNotice(columns, rows);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    mvwaddstr(stdscr, static_cast<int>(line), 0, lines[line].c_str());
  }
  curs_set(0);
}

std::optional<NcursesTerminal::Input> NcursesTerminal::ReadFromCurses(int timeoutMilliseconds) {
  wtimeout(stdscr, timeoutMilliseconds);
  wint_t value = 0;
  int status = OK;
  if (keyContext_.readsBytes) {
    // A byte at a time: the locale's multibyte reading would wait for a character it never
    // completes (and every key after a typed "ü" would be lost).
    const int read = wgetch(stdscr);
    if (read == ERR) return std::nullopt;
    value = static_cast<wint_t>(read);
    if (read >= KEY_MIN) status = KEY_CODE_YES;
  } else {
    status = wget_wch(stdscr, &value);
  }
  if (status == ERR) return std::nullopt;
  Input input;
  if (status != KEY_CODE_YES) {
    input.key = {RawKey::Kind::kCharacter, static_cast<std::uint32_t>(value)};
    return input;
  }
  const int code = static_cast<int>(value);
  if (code != KEY_MOUSE && code != KEY_RESIZE) {
    input.key = {RawKey::Kind::kFunctionKey, static_cast<std::uint32_t>(code)};
    return input;
  }
  input.key = {RawKey::Kind::kOther, static_cast<std::uint32_t>(code)};
  input.cursesCode = code;
  MEVENT report{};
  if (code == KEY_MOUSE && getmouse(&report) == OK) {
    input.mouseState = report.bstate;
    input.mouseX = report.x;
    input.mouseY = report.y;
  }
  return input;
}

std::optional<NcursesTerminal::Input> NcursesTerminal::ReadInput(int timeoutMilliseconds) {
  if (!lookahead_.empty()) {
    const Input input = lookahead_.front();
    lookahead_.pop_front();
    return input;
  }
  return ReadFromCurses(timeoutMilliseconds);
}

bool NcursesTerminal::ShowsNotice() const {
  if (!active_) return false;
  const screen::ScreenSize size = CursesSize();
  return size.rows < screen::kMinRows || size.columns < screen::kMinColumns;
}

bool NcursesTerminal::Handle(const Input& input) {
  if (input.key.kind == RawKey::Kind::kOther) {
    if (input.cursesCode == KEY_RESIZE) {
      // What was shown, at once; the program presents its screen at the new size when it takes
      // the event.
      Draw();
      ReportSize(true);
      return true;
    }
    // Clicks count on the screen the user sees.
    const screen::ScreenSize shown = lastPicture_ ? lastPicture_->size : screen::ScreenSize{};
    const std::vector<TerminalEvent> events =
        mouse_.Decode(input.mouseState, input.mouseX, input.mouseY, shown);
    // The user cannot see what a click would hit while the notice hides the screen.
    if (ShowsNotice()) return false;
    events_.insert(events_.end(), events.begin(), events.end());
    return !events.empty();
  }
  Lookahead lookahead(*this);
  // The whole sequence of a key is taken off even when the key is dropped.
  const std::optional<TerminalEvent> event = DecodeKey(input.key, lookahead, keyContext_);
  if (!event) return false;
  if (event->kind == TerminalEvent::Kind::kKey && event->code == screen::keys::Ctrl('Z')) {
    Suspend();
    return false;
  }
  // Keys typed while the notice hides the screen would act unseen: they are dropped.
  if (ShowsNotice()) return false;
  events_.push_back(*event);
  return true;
}

std::optional<TerminalEvent> NcursesTerminal::NextEvent(std::optional<int> timeoutMilliseconds) {
  EndIfAsked();
  Enter();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMilliseconds.value_or(0)));
  while (events_.empty()) {
    EndIfAsked();
    int wait = kLongestWaitMilliseconds;
    if (timeoutMilliseconds) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kLongestWaitMilliseconds));
    }
    const std::optional<Input> input = ReadInput(wait);
    if (input) {
      Handle(*input);
      continue;
    }
    EndIfAsked();
    if (InputHungUp()) throw TerminalUnavailable("Quarto lost its terminal");
    // Otherwise another signal broke the wait off, or the slice or the time is up.
    if (timeoutMilliseconds && Clock::now() >= deadline) return std::nullopt;
  }
  const TerminalEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool NcursesTerminal::EventWaiting() {
  EndIfAsked();
  Enter();
  while (events_.empty()) {
    const std::optional<Input> input = ReadInput(0);
    if (!input) return false;
    Handle(*input);
  }
  return true;
}

bool NcursesTerminal::HasColours() {
  return curses_ == nullptr ? Description().colours : hasColours_;
}

bool NcursesTerminal::HasMouse() {
  return curses_ == nullptr ? Description().mouse : hasMouse_;
}

void NcursesTerminal::Restore() {
  if (curses_ == nullptr || !active_) return;
  set_term(curses_);
  SetMotionReporting(false);
  endwin();  // the user's screen, the cursor and the terminal modes back as they were
  active_ = false;
  // A release may come while the terminal is someone else's.
  mouse_.Reset();
}

void NcursesTerminal::Suspend() {
  // Ctrl-Z arrives as a key in raw mode; the shell's job control is made to see it as usual.
  Restore();
  struct sigaction stop {};
  struct sigaction previous {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &previous);
  raise(SIGTSTP);  // returns when the shell continues the program (at once without job control)
  sigaction(SIGTSTP, &previous, nullptr);
  Resume();
}

bool NcursesTerminal::InputHungUp() const {
  pollfd input{inputFd_, POLLIN, 0};
  if (poll(&input, 1, 0) < 0) return false;
  return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace quarto::platform
