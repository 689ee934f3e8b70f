// The real program in a real terminal (tmux, 80 x 25, UTF-8): what the user sees and what the
// terminal looks like after the program has ended.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::TempDir;
using testing::TmuxSession;

TEST(TerminalProgramTest, FatalErrorAfterTheVersionCheckShowsABoxUntilAKeyIsPressed) {
  TempDir dir;
  dir.Write("nofields.cfg", "\\parameters{\n  version = 1.4e\n}\n");
  TmuxSession session(QUARTO_BINARY, {"/c", "nofields", "refs.bib"}, dir.Path().string());

  ASSERT_TRUE(session.WaitFor("No fields defined in the configuration file!")) << session.Capture();
  const std::string boxed = session.Capture();
  // The message sits in a double-framed box with its "Ok" button.
  EXPECT_NE(boxed.find("║ No fields defined in the configuration file! ║"), std::string::npos)
      << boxed;
  EXPECT_NE(boxed.find("│ Ok │"), std::string::npos) << boxed;
  EXPECT_NE(boxed.find("╔"), std::string::npos) << boxed;

  session.SendKeys({"x"});
  EXPECT_EQ(session.WaitForExit(), 1) << session.Capture();
  // The terminal is back to its normal screen: the box is gone.
  const std::string after = session.Capture();
  EXPECT_EQ(after.find("No fields defined"), std::string::npos) << after;
  EXPECT_EQ(after.find("╔"), std::string::npos) << after;
}

}  // namespace
}  // namespace quarto
