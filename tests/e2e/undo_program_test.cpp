// The real program taking back a change in a real terminal: an entry cut and then undone leaves
// the file byte for byte as it was, and the journal that made it possible is the user's alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::PressToEntry;
using testing::TempDir;
using testing::TmuxSession;

// Waits until `test` holds of the file's text; false when it still did not after five seconds.
template <typename Test>
bool FileSoon(const std::filesystem::path& file, const Test& test) {
  for (int tries = 0; tries < 100; ++tries) {
    if (test(TempDir::Read(file))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(UndoProgramTest, ACutUndoneLeavesTheFileByteIdenticalAndRedoCutsAgain) {
  TempDir dir;
  TempDir state;
  const std::string sample = testing::SampleBibliography();
  dir.Write("refs.bib", sample);
  TmuxSession session(QUARTO_BINARY, {"refs.bib"}, dir.Path().string(),
                      {{"XDG_STATE_HOME", state.Path().string()}});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(session));

  ASSERT_TRUE(PressToEntry(session, {"n"}, "knuth:1984"));
  ASSERT_TRUE(Press(session, {"e"}, "reDo"));
  ASSERT_TRUE(Press(session, {"c"}, " Delete knuth:1984? "));
  ASSERT_TRUE(PressToEntry(session, {"y"}, "lamport:1994"));
  const std::filesystem::path file = dir.Path() / "refs.bib";
  ASSERT_TRUE(FileSoon(file, [&](const std::string& text) { return text != sample; }));
  const std::string cut = TempDir::Read(file);
  EXPECT_EQ(cut.find("knuth:1984"), std::string::npos);

  ASSERT_TRUE(Press(session, {"e"}, "reDo"));
  ASSERT_TRUE(PressToEntry(session, {"u"}, "knuth:1984"));
  EXPECT_EQ(TempDir::Read(file), sample);

  ASSERT_TRUE(Press(session, {"e"}, "reDo"));
  // Redo cuts the entry again: the one after it is shown in its place.
  ASSERT_TRUE(PressToEntry(session, {"d"}, "lamport:1994"));
  EXPECT_TRUE(FileSoon(file, [&](const std::string& text) { return text == cut; }));
  ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
  session.SendKeys({"y"});
  ASSERT_EQ(session.WaitForExit(), 0) << session.Capture();

  const std::filesystem::path journal = state.Path() / "quarto";
  EXPECT_EQ(std::filesystem::status(journal).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace quarto
