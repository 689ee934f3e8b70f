// The real terminal driven through a pseudo-terminal: what a user's terminal would send goes in
// at the master side, what the program draws comes out there.
#include "platform/ncurses_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

#include "screen/key_codes.h"

namespace quarto::platform {
namespace {

using screen::TerminalEvent;

class PseudoTerminal {
 public:
  PseudoTerminal(int columns, int rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
    // Whatever the terminal is sent must be taken off the master, or the writer blocks.
    reader_ = std::thread([this] {
      char buffer[4096];
      while (!stop_) {
        pollfd master{master_, POLLIN, 0};
        if (poll(&master, 1, 10) <= 0 || (master.revents & POLLIN) == 0) continue;
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) continue;
        std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(got));
      }
    });
  }
  ~PseudoTerminal() {
    HangUp();
    if (slave_ >= 0) close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The user's terminal goes away: its side of the pseudo-terminal is closed.
  void HangUp() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // The user's terminal window takes a new size; the program hears of it as from its terminal.
  void Resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
    // Not the test's controlling terminal: the kernel tells no one, so the signal is sent here.
    raise(SIGWINCH);
  }

  bool Ok() const { return master_ >= 0 && slave_ >= 0; }
  int Slave() const { return slave_; }
  // Types `keys` as the user's terminal would send them, all at once.
  void Type(std::string_view keys) const {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  std::string Output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  // Everything drawn so far, once `text` has come out after the first `from` bytes (or after
  // a few seconds without it).
  std::string OutputOnceItHas(std::string_view text, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (output_.find(text, from) != std::string::npos ||
            std::chrono::steady_clock::now() > deadline) {
          return output_;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
};

// "k13", "x72" (0 and a scan code), "press 5,3 b1", or "-" when nothing came in time.
std::string Describe(const std::optional<TerminalEvent>& event) {
  if (!event) return "-";
  const auto at = [&] {
    return " " + std::to_string(event->column) + "," + std::to_string(event->row) + " b" +
           std::to_string(event->buttons);
  };
  switch (event->kind) {
    case TerminalEvent::Kind::kKey:
      if (event->code == screen::keys::kExtended) return "x" + std::to_string(event->scanCode);
      return "k" + std::to_string(event->code);
    case TerminalEvent::Kind::kMousePress:
      return "press" + at();
    case TerminalEvent::Kind::kMouseRelease:
      return "release" + at();
    case TerminalEvent::Kind::kMouseMove:
      return "move" + at();
    case TerminalEvent::Kind::kResize:
      return "resize " + std::to_string(event->size.columns) + "x" +
             std::to_string(event->size.rows);
  }
  return "?";
}

constexpr int kWait = 2000;

void ExpectUnavailable(NcursesTerminal& terminal) {
  try {
    terminal.NextEvent(0);
    ADD_FAILURE() << "the terminal started";
  } catch (const TerminalUnavailable& error) {
    const std::string message = error.what();
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(NcursesTerminalTest, WithoutATerminalItThrowsInsteadOfEndingTheProgram) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  {
    NcursesTerminal notATerminal("xterm", pipeEnds[0], pipeEnds[1]);
    ExpectUnavailable(notATerminal);
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);

  PseudoTerminal pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal noType("", pty.Slave(), pty.Slave());
  ExpectUnavailable(noType);
  NcursesTerminal unknownType("quarto-no-such-terminal", pty.Slave(), pty.Slave());
  ExpectUnavailable(unknownType);
  // A type that cannot move the cursor cannot show a full screen.
  NcursesTerminal dumb("dumb", pty.Slave(), pty.Slave());
  ExpectUnavailable(dumb);
}

// Colours and mouse are asked for before the screen is needed (and when there may be none).
TEST(NcursesTerminalTest, ColoursAndMouseAreKnownWithoutTakingTheTerminal) {
  PseudoTerminal pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  struct Case {
    std::string type;
    bool colours;
    bool mouse;
  };
  const Case cases[] = {{"xterm", true, true},  {"xterm-mono", false, true},
                        {"linux", true, true},  {"vt100", false, false},
                        {"dumb", false, false}, {"quarto-no-such-terminal", false, false},
                        {"", false, false}};
  for (const Case& c : cases) {
    NcursesTerminal terminal(c.type, pty.Slave(), pty.Slave());
    EXPECT_EQ(terminal.HasColours(), c.colours) << c.type;
    EXPECT_EQ(terminal.HasMouse(), c.mouse) << c.type;
  }
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  {
    NcursesTerminal notATerminal("xterm", pipeEnds[0], pipeEnds[1]);
    EXPECT_FALSE(notATerminal.HasColours());
    EXPECT_FALSE(notATerminal.HasMouse());
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pty.Output(), "");
}

// Once ncurses runs, its answers agree with the description's.
TEST(NcursesTerminalTest, ColoursAndMouseAgreeOnceStarted) {
  for (const char* type : {"xterm", "xterm-mono", "linux", "vt100"}) {
    PseudoTerminal pty(80, 25);
    ASSERT_TRUE(pty.Ok());
    NcursesTerminal described(type, pty.Slave(), pty.Slave());
    NcursesTerminal started(type, pty.Slave(), pty.Slave());
    EXPECT_EQ(Describe(started.NextEvent(0)), "-");
    EXPECT_EQ(started.HasColours(), described.HasColours()) << type;
    EXPECT_EQ(started.HasMouse(), described.HasMouse()) << type;
  }
}

struct KeyCase {
  std::string sent;
  std::string expected;
};

void ExpectKeys(const std::string& terminalType, const std::vector<KeyCase>& cases) {
  PseudoTerminal pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal(terminalType, pty.Slave(), pty.Slave());
  EXPECT_EQ(Describe(terminal.NextEvent(0)), "-");
  for (const KeyCase& c : cases) {
    pty.Type(c.sent);
    EXPECT_EQ(Describe(terminal.NextEvent(kWait)), c.expected) << terminalType << ": " << c.sent;
  }
  EXPECT_EQ(Describe(terminal.NextEvent(30)), "-") << terminalType << ": keys left over";
}

TEST(NcursesTerminalTest, KeysArriveAsDosCodes) {
  ExpectKeys("xterm", {
                          {"\x1bOA", "x72"},
                          {"\x1b[A", "x72"},
                          {"\x1b[3~", "x83"},
                          {"\x1bOB", "x80"},
                          {"\x1b[6~", "x81"},
                          {"\x1bOP", "x59"},
                          {"\x1b[Z", "x15"},
                          {"\x1b[1;5D", "x115"},
                          {"\x1b[1;5C", "x116"},
                          {"\x1b[5;5~", "x132"},
                          {"\x1b[1;5F", "x117"},
                          {"\x1bx", "x45"},
                          {"\x1b"
                           "7",
                           "x126"},
                          {"\x1b", "k27"},
                          {"\r", "k13"},
                          {"\x7f", "k8"},
                          {"\x03", "k3"},
                          {"\x11", "k17"},
                          {"q", "k113"},
                      });
}

// screen's description has no names for the Ctrl cursor keys; the terminal inside sends the
// xterm sequences anyway.
TEST(NcursesTerminalTest, CtrlCursorKeysWorkWhereTheDescriptionLacksThem) {
  ExpectKeys("screen", {{"\x1b[1;5D", "x115"}, {"\x1b[1;5H", "x119"}, {"\x1b[6;5~", "x118"}});
}

// vt100's description names only the cursor keys' SS3 form; terminals that call themselves that
// send the common sequences of the other keys all the same.
TEST(NcursesTerminalTest, CommonSequencesWorkWhereTheDescriptionLacksThem) {
  ExpectKeys("vt100",
             {
                 {"\x1b[A", "x72"},  {"\x1b[B", "x80"},  {"\x1b[C", "x77"},  {"\x1b[D", "x75"},
                 {"\x1bOA", "x72"},  {"\x1bOB", "x80"},  {"\x1bOC", "x77"},  {"\x1bOD", "x75"},
                 {"\x1b[H", "x71"},  {"\x1b[F", "x79"},  {"\x1bOH", "x71"},  {"\x1bOF", "x79"},
                 {"\x1b[1~", "x71"}, {"\x1b[4~", "x79"}, {"\x1b[7~", "x71"}, {"\x1b[8~", "x79"},
                 {"\x1b[2~", "x82"}, {"\x1b[3~", "x83"}, {"\x1b[5~", "x73"}, {"\x1b[6~", "x81"},
             });
}

TEST(NcursesTerminalTest, AKeyTypedAheadIsWaiting) {
  PseudoTerminal pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  EXPECT_FALSE(terminal.EventWaiting());
  pty.Type("ab");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!terminal.EventWaiting() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(terminal.EventWaiting());
  EXPECT_EQ(Describe(terminal.NextEvent(0)), "k97");
  EXPECT_EQ(Describe(terminal.NextEvent(0)), "k98");
  EXPECT_FALSE(terminal.EventWaiting());
}

TEST(NcursesTerminalTest, MousePressesDragsAndReleasesArriveAtTheirCells) {
  PseudoTerminal pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  ASSERT_TRUE(terminal.HasMouse());
  EXPECT_EQ(Describe(terminal.NextEvent(0)), "-");
  EXPECT_NE(pty.OutputOnceItHas("\x1b[?1002h").find("\x1b[?1002h"), std::string::npos);
  // xterm's SGR reports: button; column; row, "M" pressed or moved, "m" released.
  const KeyCase cases[] = {
      {"\x1b[<0;5;3M", "press 5,3 b1"},     {"\x1b[<32;6;3M", "move 6,3 b1"},
      {"\x1b[<32;7;4M", "move 7,4 b1"},     {"\x1b[<0;7;4m", "release 7,4 b0"},
      {"\x1b[<2;80;25M", "press 80,25 b2"}, {"\x1b[<2;80;25m", "release 80,25 b0"},
      {"\x1b[<1;1;1M", "press 1,1 b4"},     {"\x1b[<1;1;1m", "release 1,1 b0"},
  };
  for (const KeyCase& c : cases) {
    pty.Type(c.sent);
    EXPECT_EQ(Describe(terminal.NextEvent(kWait)), c.expected) << c.sent.substr(1);
  }
  EXPECT_EQ(Describe(terminal.NextEvent(30)), "-");
  terminal.Restore();
  EXPECT_NE(pty.OutputOnceItHas("\x1b[?1002l").find("\x1b[?1002l"), std::string::npos);
}

TEST(NcursesTerminalTest, PresentDrawsTheScreenAndRestoreGivesTheTerminalBack) {
  PseudoTerminal pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  screen::Screen screen;
  screen.WriteAt(3, 10, "Quarto-screen-text", screen::kNormalAttr);
  terminal.Present(screen);
  // xterm's alternate screen comes on with the full-screen mode and goes with it.
  std::string output = pty.OutputOnceItHas("Quarto-screen-text");
  EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(output.find("Quarto-screen-text"), std::string::npos);
  terminal.Restore();
  output = pty.OutputOnceItHas("\x1b[?1049l");
  EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
  // A later Present takes the terminal again and sends the whole screen anew.
  const std::size_t restoredAt = output.size();
  terminal.Present(screen);
  output = pty.OutputOnceItHas("Quarto-screen-text", restoredAt);
  EXPECT_NE(output.find("\x1b[?1049h", restoredAt), std::string::npos);
  EXPECT_NE(output.find("Quarto-screen-text", restoredAt), std::string::npos);
}

// A screen presented again with one word changed sends that word, not the screen; after a
// resize the whole screen is sent again.
TEST(NcursesTerminalTest, APresentSendsOnlyWhatChanged) {
  PseudoTerminal pty(120, 40);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  screen::Screen screen({40, 120});
  for (int row = 1; row <= 40; ++row)
    screen.WriteAt(row, 1, "Quarto-row-" + std::to_string(row) + std::string(100, '='),
                   screen::kNormalAttr);
  terminal.Present(screen);
  const std::size_t whole = pty.OutputOnceItHas("Quarto-row-40").size();
  ASSERT_GT(whole, 40u * 100u);

  screen.WriteAt(20, 60, "changed", screen::kReverseAttr);
  terminal.Present(screen);
  const std::string output = pty.OutputOnceItHas("changed", whole);
  ASSERT_NE(output.find("changed", whole), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LT(pty.Output().size() - whole, 100u) << pty.Output().substr(whole);

  const std::size_t before = pty.Output().size();
  pty.Resize(132, 43);
  EXPECT_EQ(Describe(terminal.NextEvent(kWait)), "resize 132x43");
  EXPECT_NE(pty.OutputOnceItHas("Quarto-row-40", before).find("Quarto-row-40", before),
            std::string::npos);
}

TEST(NcursesTerminalTest, ASmallWindowShowsANoticeInstead) {
  PseudoTerminal pty(40, 10);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  screen::Screen screen;
  screen.WriteAt(1, 1, "Quarto-screen-text", screen::kNormalAttr);
  terminal.Present(screen);
  const std::string output = pty.OutputOnceItHas("it has 40 x 10.");
  EXPECT_NE(output.find("it has 40 x 10."), std::string::npos);
  EXPECT_EQ(output.find("Quarto-screen-text"), std::string::npos);
}

// What is typed or clicked while the notice hides the screen would act unseen: it is dropped,
// and a window made large enough again shows the screen as it was.
TEST(NcursesTerminalTest, KeysAndClicksWhileTheNoticeShowsAreDropped) {
  PseudoTerminal pty(70, 20);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  screen::Screen screen;
  screen.WriteAt(1, 1, "Quarto-screen-text", screen::kNormalAttr);
  terminal.Present(screen);
  ASSERT_NE(pty.OutputOnceItHas("it has 70 x 20.").find("it has 70 x 20."), std::string::npos);

  for (const char* typed :
       {"n", "n", "e", "c", "y", "\x1b[3~", "\x1bOP", "\x1b[<0;5;3M", "\x1b[<0;5;3m", "\r"}) {
    pty.Type(typed);
    EXPECT_EQ(Describe(terminal.NextEvent(100)), "-") << (typed[0] == '\x1b' ? typed + 1 : typed);
  }
  EXPECT_FALSE(terminal.EventWaiting());

  const std::size_t grownAt = pty.Output().size();
  pty.Resize(80, 25);
  EXPECT_EQ(Describe(terminal.NextEvent(kWait)), "resize 80x25");
  const std::string output = pty.OutputOnceItHas("Quarto-screen-text", grownAt);
  EXPECT_NE(output.find("Quarto-screen-text", grownAt), std::string::npos);
  pty.Type("q");
  EXPECT_EQ(Describe(terminal.NextEvent(kWait)), "k113");
  pty.Type("\x1b[<0;5;3M");
  EXPECT_EQ(Describe(terminal.NextEvent(kWait)), "press 5,3 b1");
}

// A window larger than 80 x 25 is used whole: its size is known without taking the terminal, a
// screen of that size is drawn to its far corner, clicks anywhere on it arrive, and a resize
// arrives as an event with the new size.
TEST(NcursesTerminalTest, ALargeWindowIsUsedWholeAndItsResizesArrive) {
  PseudoTerminal pty(120, 40);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  ASSERT_EQ(terminal.Size(), (screen::ScreenSize{40, 120}));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(pty.Output(), "");
  screen::Screen screen(*terminal.Size());
  screen.WriteAt(40, 100, "Quarto-far-corner", screen::kNormalAttr);
  terminal.Present(screen);
  EXPECT_NE(pty.OutputOnceItHas("Quarto-far-corner").find("Quarto-far-corner"), std::string::npos);
  pty.Type("\x1b[<0;110;38M");
  EXPECT_EQ(Describe(terminal.NextEvent(kWait)), "press 110,38 b1");
  pty.Type("\x1b[<0;110;38m");
  EXPECT_EQ(Describe(terminal.NextEvent(kWait)), "release 110,38 b0");
  pty.Resize(132, 43);
  EXPECT_EQ(Describe(terminal.NextEvent(kWait)), "resize 132x43");
  EXPECT_EQ(terminal.Size(), (screen::ScreenSize{43, 132}));
  EXPECT_EQ(Describe(terminal.NextEvent(30)), "-");
}

TEST(NcursesTerminalTest, ALostTerminalEndsTheWait) {
  PseudoTerminal pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  EXPECT_EQ(Describe(terminal.NextEvent(0)), "-");
  pty.HangUp();
  // Not a read that fails at once, over and over, until the time is up.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(terminal.NextEvent(5000), TerminalUnavailable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

}  // namespace
}  // namespace quarto::platform
