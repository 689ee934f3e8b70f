// The whole program, headless, driven by a key script whose timed parts are measured: each
// operation is timed from the key that starts it until the program waits for the user again,
// with the screen it then shows and the peak resident memory it reached on the way.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.h"
#include "peak_memory.h"
#include "platform/process.h"
#include "screen/clock.h"
#include "screen/key_codes.h"
#include "screen/screen.h"
#include "screen/terminal.h"

namespace quarto::bench {

using SteadyClock = std::chrono::steady_clock;

inline double MillisecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// One operation of a script: `setup` brings the program to where the operation starts, `timed`
// is the operation itself, `expect` is a text its screen must show when it is done, and `after`
// closes what it left open (a message box). Keys are characters or <Enter>, <Esc>, <Down>,
// <End>, <Space>; each key is given when the program asks for one, except that the keys of a
// `typedAhead` timed part are all waiting as soon as its first is taken. `firstShown`, when
// set, is a text whose first appearance on a presented screen during the timed part is timed
// as well.
struct ScriptStep {
  std::string name{};
  std::string setup{};
  std::string timed{};
  std::string expect{};
  std::string after{};
  bool typedAhead = false;
  std::string firstShown{};
};

struct StepTiming {
  std::string name{};
  double milliseconds = 0;
  std::int64_t peakKilobytes = -1;     // -1 when the peak could not be read
  bool arrived = false;                // the screen showed the expected text
  std::string screen{};                // the rows shown when the operation was done
  double firstShownMilliseconds = -1;  // when `firstShown` was first shown; -1 never
};

// A clock that keeps the real time but never pauses: the pauses of exploding windows and
// flashes pace the user interface, they are not work.
class NoPauseClock : public screen::Clock {
 public:
  void Sleep(int) override {}
  std::int64_t NowMilliseconds() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
  }
};

// The keys of a script text, each as the terminal delivers it.
inline std::vector<screen::TerminalEvent> ParseKeys(std::string_view keys) {
  static const std::vector<std::pair<std::string_view, screen::TerminalEvent>> kNamed = {
      {"<Enter>", screen::TerminalEvent::Key(screen::keys::kEnter)},
      {"<Esc>", screen::TerminalEvent::Key(screen::keys::kEsc)},
      {"<Space>", screen::TerminalEvent::Key(screen::keys::kSpace)},
      {"<Down>", screen::TerminalEvent::Key(screen::keys::kExtended, screen::keys::scan::kDown)},
      {"<End>", screen::TerminalEvent::Key(screen::keys::kExtended, screen::keys::scan::kEnd)},
  };
  std::vector<screen::TerminalEvent> events;
  while (!keys.empty()) {
    bool named = false;
    for (const auto& [name, event] : kNamed) {
      if (keys.starts_with(name)) {
        events.push_back(event);
        keys.remove_prefix(name.size());
        named = true;
        break;
      }
    }
    if (named) continue;
    events.push_back(screen::TerminalEvent::Key(static_cast<std::uint8_t>(keys.front())));
    keys.remove_prefix(1);
  }
  return events;
}

// A terminal that hands out the script's keys, one each time the program waits, and measures
// the timed parts. Polls with a time limit find no input, so no key reaches the program before
// it waits for one; when the script has run out, the program is asked to end.
class TimingTerminal : public screen::Terminal {
 public:
  explicit TimingTerminal(const std::vector<ScriptStep>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      Add(steps[i].setup);
      items_.push_back({.kind = Item::kStart, .step = i});
      Add(steps[i].timed, steps[i].typedAhead);
      items_.push_back({.kind = Item::kStop, .step = i});
      Add(steps[i].after);
      timings_.push_back({.name = steps[i].name});
      expected_.push_back(steps[i].expect);
      firstShown_.push_back(steps[i].firstShown);
    }
    // Leave, answering the question that may follow.
    Add("qy");
  }

  void Present(const screen::Screen& screen) override {
    rows_.clear();
    for (int row = 1; row <= screen.Rows(); ++row) {
      rows_ += screen.RowText(row);
      rows_ += '\n';
    }
    if (!timing_) return;
    StepTiming& timing = timings_[*timing_];
    const std::string& first = firstShown_[*timing_];
    if (!first.empty() && timing.firstShownMilliseconds < 0 &&
        rows_.find(first) != std::string::npos) {
      timing.firstShownMilliseconds = MillisecondsSince(start_);
    }
  }

  std::optional<screen::TerminalEvent> NextEvent(std::optional<int> timeoutMilliseconds) override {
    if (timeoutMilliseconds) {
      if (!EventWaiting()) return std::nullopt;
      const screen::TerminalEvent event = items_.front().event;
      items_.pop_front();
      return event;
    }
    if (!firstWait_) {
      firstWait_ = SteadyClock::now();
      firstWaitPeak_ = PeakMemoryKilobytes();
    }
    while (!items_.empty() && items_.front().kind != Item::kKey) {
      const Item item = items_.front();
      items_.pop_front();
      if (item.kind == Item::kStart) {
        ResetPeakMemory();
        start_ = SteadyClock::now();
        timing_ = item.step;
      } else {
        timing_.reset();
        StepTiming& timing = timings_[item.step];
        timing.milliseconds = MillisecondsSince(start_);
        timing.peakKilobytes = PeakMemoryKilobytes();
        timing.screen = rows_;
        timing.arrived = rows_.find(expected_[item.step]) != std::string::npos;
      }
    }
    if (items_.empty()) {
      ranOut_ = true;
      throw screen::TerminationRequested("the end of the script");
    }
    const screen::TerminalEvent event = items_.front().event;
    items_.pop_front();
    return event;
  }
  std::optional<screen::ScreenSize> Size() override { return screen::ScreenSize{}; }
  bool EventWaiting() override {
    return !items_.empty() && items_.front().kind == Item::kKey && items_.front().waiting;
  }
  bool HasColours() override { return true; }
  bool HasMouse() override { return false; }
  void Restore() override {}

  const std::vector<StepTiming>& Timings() const { return timings_; }
  std::optional<SteadyClock::time_point> FirstWait() const { return firstWait_; }
  std::int64_t FirstWaitPeakKilobytes() const { return firstWaitPeak_; }
  // The program waited for more than the script had: it did not go where the script expected.
  bool RanOut() const { return ranOut_; }
  const std::string& LastScreen() const { return rows_; }

 private:
  struct Item {
    enum Kind { kKey, kStart, kStop } kind = kKey;
    screen::TerminalEvent event{};
    std::size_t step = 0;
    bool waiting = false;  // typed ahead: waiting once the keys before it are taken
  };

  void Add(std::string_view keys, bool typedAhead = false) {
    for (const screen::TerminalEvent& event : ParseKeys(keys))
      items_.push_back({.kind = Item::kKey, .event = event, .waiting = typedAhead});
  }

  std::deque<Item> items_;
  std::vector<StepTiming> timings_;
  std::vector<std::string> expected_;
  std::vector<std::string> firstShown_;
  std::optional<std::size_t> timing_;  // the step being timed
  std::string rows_;
  SteadyClock::time_point start_;
  std::optional<SteadyClock::time_point> firstWait_;
  std::int64_t firstWaitPeak_ = -1;
  bool ranOut_ = false;
};

struct SessionResult {
  double startupMilliseconds = 0;  // until the program first waited for a key
  std::int64_t startupPeakKilobytes = -1;
  std::vector<StepTiming> steps;
  bool ranOut = false;
  int exitCode = 0;
  std::string lastScreen;
  std::string output;  // what the program wrote to its console streams
};

// Runs the program on `arguments` (bibliography files and options) with the configuration file
// `configFile` in `directory`, through the script.
inline SessionResult RunSession(const std::string& configFile,
                                const std::filesystem::path& directory,
                                const std::vector<std::string>& arguments,
                                const std::vector<ScriptStep>& steps) {
  platform::ProcessContext process;
  process.arguments = {"quarto", "/c", configFile};
  process.arguments.insert(process.arguments.end(), arguments.begin(), arguments.end());
  process.environment.Set("PATH", "/usr/bin:/bin");
  process.environment.Set("HOME", directory.string());
  process.environment.Set("SHELL", "/bin/sh");
  process.executablePath = (std::filesystem::path(configFile).parent_path() / "quarto").string();

  TimingTerminal terminal(steps);
  NoPauseClock clock;
  std::ostringstream out;
  std::ostringstream err;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  ResetPeakMemory();
  const SteadyClock::time_point start = SteadyClock::now();
  SessionResult result;
  {
    app::App app(std::move(process), terminal, clock, out, err);
    result.exitCode = app.Run();
  }
  std::filesystem::current_path(here);
  if (terminal.FirstWait()) {
    result.startupMilliseconds =
        std::chrono::duration<double, std::milli>(*terminal.FirstWait() - start).count();
  }
  result.startupPeakKilobytes = terminal.FirstWaitPeakKilobytes();
  result.steps = terminal.Timings();
  result.ranOut = terminal.RanOut();
  result.lastScreen = terminal.LastScreen();
  result.output = out.str() + err.str();
  return result;
}

}  // namespace quarto::bench
