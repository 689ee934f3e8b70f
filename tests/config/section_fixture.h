// A configuration text written to a real file and opened for reading, for the tests of the
// configuration readers; also catches a fatal error's message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/fatal.h"
#include "store/line_reader.h"
#include "support/temp_dir.h"

namespace quarto::testing {

class SectionFixture {
 public:
  explicit SectionFixture(std::string_view content) {
    const std::string path = dir_.Write("quarto.cfg", content);
    EXPECT_TRUE(file_.Open(path)) << path;
  }

  store::LineReader& File() { return file_; }
  const TempDir& Dir() const { return dir_; }

  // What the reader left unread, each line followed by "\n": shows where a section ended.
  std::string Rest() {
    std::string rest;
    std::string line;
    while (file_.ReadLine(line))
      rest += line + "\n";
    return rest;
  }

 private:
  TempDir dir_;
  store::LineReader file_;
};

// The message of the fatal error `action` raises, or "(no fatal error)".
template <typename Action>
std::string FatalMessageOf(Action&& action) {
  try {
    action();
  } catch (const Fatal& fatal) {
    return fatal.what();
  }
  return "(no fatal error)";
}

}  // namespace quarto::testing
