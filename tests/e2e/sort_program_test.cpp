// The real program writing its sort settings into the open file: the sort parameters screen
// saves an environment at the top of the file, every other byte stays, and the user goes on
// browsing from the same entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::PressToEntry;
using testing::TempDir;

TEST(SortProgramTest, SavingSortSettingsPutsThemAtTheTopOfTheFile) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  std::unique_ptr<testing::TmuxSession> session;
  ASSERT_TRUE(testing::StartOnRefs(dir, sample, session));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "lamport:1994"));

  // Misc, sorTing, the current set: mode on (the shipped settings have it off), saved twice.
  ASSERT_TRUE(Press(*session, {"m"}, "sorTing"));
  ASSERT_TRUE(Press(*session, {"t"}, " Edit current or default sort parameters? "));
  ASSERT_TRUE(Press(*session, {"Enter"}, "Sort parameters"));
  ASSERT_TRUE(Press(*session, {"Space"}, "Sorted files expected"));
  for (int save = 0; save < 2; ++save) {
    ASSERT_TRUE(Press(*session, {"s"}, " Save sort parameters in file "));
    ASSERT_TRUE(testing::PressUntilGone(*session, {"y"}, " Save sort parameters in file "));
  }
  // Cancelled: the file keeps what was saved, and the same entry is shown again.
  ASSERT_TRUE(testing::PressUntilGone(*session, {"Escape"}, "Sort parameters"));
  ASSERT_TRUE(testing::ShowsEntry(*session, "lamport:1994"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "patashnik:1988"));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  const std::string after = TempDir::Read(dir.Path() / "refs.bib");
  const std::string environment =
      "\\sort{\n  mode{on}\n  collation{mixed}\n  sorttypeorder{name}\n  nameorder{ascending}\n}\n";
  EXPECT_EQ(after, environment + sample);
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bak"), sample);
}

}  // namespace
}  // namespace quarto
