// The whole program headless on real files: the shipped configuration (showfirst off), a
// scripted terminal for
// the user's keys, and the test's temporary directory as the current directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "support/current_directory.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace quarto::testing {

class HeadlessApp {
 public:
  // Runs the program with `arguments` after the configuration's; the user's keys come from
  // `keys`, which must all be used. Returns the exit code.
  int Run(const std::vector<std::string>& arguments, std::string_view keys) {
    const CurrentDirectory here(dir.Path());
    platform::ProcessContext process;
    process.arguments = {"quarto", "/c", configFile};
    process.arguments.insert(process.arguments.end(), arguments.begin(), arguments.end());
    process.environment.Set("PATH", "/usr/bin:/bin");
    process.environment.Set("HOME", dir.Path().string());
    process.environment.Set("SHELL", "/bin/sh");
    // The undo journal goes to a directory of the test's own, apart from the files it lists.
    process.environment.Set("XDG_STATE_HOME", stateDir.Path().string());
    process.executablePath = QUARTO_BINARY;
    mark_ = terminal.Presented().size();
    terminal.Append(keys);
    out.str("");
    err.str("");
    app::App app(std::move(process), terminal, clock, out, err);
    int code = -1;
    try {
      code = app.Run();
    } catch (const ScriptExhausted& exhausted) {
      ADD_FAILURE() << "the keys ran out: " << exhausted.what();
    }
    EXPECT_EQ(terminal.Remaining(), 0u) << "keys left over; last screen:\n" << LastScreenText();
    return code;
  }

  // True when a screen presented during the last run showed `text` on some row.
  bool Showed(std::string_view text) const {
    for (std::size_t i = mark_; i < terminal.Presented().size(); ++i) {
      for (const std::string& row : terminal.Presented()[i].rows) {
        if (row.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }

  std::string LastScreenText() const {
    return terminal.Presented().size() > mark_ ? terminal.LastScreen().Text() : "(none)";
  }

  // The names in the test's directory, sorted.
  std::vector<std::string> FilesInDirectory() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  TempDir stateDir;
  // The shipped configuration, starting as designed: an empty view until Next.
  std::string configFile = QUARTO_DESIGNED_START_CONFIG;
  ScriptedTerminal terminal;
  FakeClock clock;
  std::ostringstream out;
  std::ostringstream err;

 private:
  std::size_t mark_ = 0;
};

}  // namespace quarto::testing
