// The real program dumping in a real terminal: every entry of the example file, in Sort mode
// with the fields author and year picked from the field list, goes to a dump file named at the
// prompt, one line per entry, and the bibliography file is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::TempDir;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST(DumpProgramTest, DumpAllInSortModeWritesAuthorYearAndKeyLines) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  std::unique_ptr<testing::TmuxSession> session;
  ASSERT_TRUE(testing::StartOnRefs(dir, sample, session));

  ASSERT_TRUE(Press(*session, {"d"}, "Normal/Sort Mode"));
  ASSERT_TRUE(Press(*session, {"n"}, "[X] Normal"));
  session->SendKeys({"s"});
  ASSERT_TRUE(Press(*session, {"n"}, "[X] Sort"));
  session->SendKeys({"s"});
  ASSERT_TRUE(Press(*session, {"f"}, "Specified fields"));
  ASSERT_TRUE(Press(*session, {"s"}, "[erase]"));
  // Every field starts marked: clear them, then mark author (after address and annote) and
  // year.
  session->SendKeys({"C-u", "a", "a", "Space", "y", "Space", "Enter"});
  ASSERT_TRUE(Press(*session, {"a"}, " Dump all entries to DumpFile ? "));
  ASSERT_TRUE(Press(*session, {"y"}, " Dump File: "));
  session->SendText("dump.txt");
  ASSERT_TRUE(Press(*session, {"Enter"}, " Dumped 8 entries to "));
  session->SendKeys({"Enter"});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  const std::vector<std::string> lines = Lines(TempDir::Read(dir.Path() / "dump.txt"));
  const std::vector<std::string>& keys = testing::SampleKeys();
  ASSERT_EQ(lines.size(), keys.size());
  EXPECT_EQ(lines[0], "Donald E. Knuth;1984;knuth:1984");
  EXPECT_EQ(lines[1], "Leslie Lamport;1994;lamport:1994");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Two values and the key: exactly two semicolons before it.
    EXPECT_TRUE(lines[i].ends_with(";" + keys[i])) << lines[i];
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ';'), 2) << lines[i];
  }
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
}

}  // namespace
}  // namespace quarto
