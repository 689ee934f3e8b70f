// Browsing on a large window: the entry view drawn for the next entry of the generated file and
// the screen presented through ncurses to a pseudo-terminal, at 80 x 25 and 300 x 100. Per key
// this has to stay well inside one frame (16 ms).
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "config/colours.h"
#include "config/settings.h"
#include "display/entry_display.h"
#include "generated_file.h"
#include "platform/ncurses_terminal.h"
#include "screen/screen.h"

namespace {

using namespace quarto;
using namespace quarto::bench;

// The user's side of a pseudo-terminal of a given size, read and thrown away as a terminal
// would take it.
class DrainedTerminal {
 public:
  explicit DrainedTerminal(screen::ScreenSize size) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize window{};
    window.ws_row = static_cast<unsigned short>(size.rows);
    window.ws_col = static_cast<unsigned short>(size.columns);
    ioctl(master_, TIOCSWINSZ, &window);
    reader_ = std::thread([this] {
      char buffer[65536];
      while (!stop_) {
        pollfd master{master_, POLLIN, 0};
        if (poll(&master, 1, 10) > 0 && (master.revents & POLLIN) != 0) {
          const ssize_t got = read(master_, buffer, sizeof buffer);
          if (got > 0) bytes_ += static_cast<std::size_t>(got);
        }
      }
    });
  }
  ~DrainedTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool Ok() const { return master_ >= 0 && slave_ >= 0; }
  int Slave() const { return slave_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_ = false;
  std::atomic<std::size_t> bytes_ = 0;
  std::thread reader_;
};

class Silent : public MessageSink {
 public:
  void ShowError(std::string_view) override {}
  void ShowMessage(std::string_view) override {}
};

// One key of browsing: Next on the generated file, the view drawn for the new entry (every field
// with its name), and the screen presented. Arguments: columns, rows.
void BM_NextDrawnAndPresented(benchmark::State& state) {
  const screen::ScreenSize size{static_cast<int>(state.range(1)), static_cast<int>(state.range(0))};
  DrainedTerminal pty(size);
  if (!pty.Ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  setenv("TERM", "xterm", 1);
  platform::NcursesTerminal terminal("xterm", pty.Slave(), pty.Slave());
  ScanWorld world;
  config::Settings settings;
  settings.allFieldsOrder = config::AllFieldsOrder::kFile;
  config::Colours colours;
  display::ShowFormat format;
  Silent messages;
  screen::Screen screen(size);
  display::EntryDisplay view({.screen = screen,
                              .fields = world.fields,
                              .entryTypes = world.types,
                              .showFormat = format,
                              .settings = settings,
                              .colours = colours,
                              .messages = messages});
  screen.FillArea(1, 1, 1, size.columns, ' ', screen::kReverseAttr);
  const store::PassEveryEntry every;
  for (auto _ : state) {
    if (!world.scanner.LocateEntry(world.entry, world.entry.number + 1, true, "", every))
      world.scanner.RewindFiles(world.entry);
    view.DrawEntry(world.entry, {.fileName = "large.bib"}, {.viewMode = 0});
    terminal.Present(screen);
  }
  terminal.Restore();
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(pty.Bytes()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NextDrawnAndPresented)
    ->Args({80, 25})
    ->Args({300, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
