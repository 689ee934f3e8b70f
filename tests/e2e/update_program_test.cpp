// The real program changing a file in a real terminal: Cut and Paste move an entry, the file is
// replaced whole, the first change of the run leaves the old text in a backup, and nothing else
// is left beside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// The text of the entry with `key`, from its "@" to the line of its closing brace.
std::string EntryText(const std::string& file, const std::string& key) {
  const testing::EntryBytes bytes = testing::FindEntryBytes(file, key);
  if (bytes.begin == std::string::npos) return "";
  return file.substr(bytes.begin, bytes.end - bytes.begin);
}

std::vector<std::string> FilesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(directory)) {
    names.push_back(item.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UpdateProgramTest, CutAndPasteMoveAnEntryAndTheOldTextStaysInTheBackup) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  std::unique_ptr<testing::TmuxSession> session;
  ASSERT_TRUE(testing::StartOnRefs(dir, sample, session));

  // Entry 2 is cut after the question; entry 3 then stands in its place.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "lamport:1994"));
  ASSERT_TRUE(Press(*session, {"e"}, "Edit Entry"));
  ASSERT_TRUE(Press(*session, {"c"}, " Delete lamport:1994? "));
  ASSERT_TRUE(PressToEntry(*session, {"y"}, "patashnik:1988"));
  // Pasted before the entry after that one, it becomes current there.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "mittelbach:2005"));
  ASSERT_TRUE(Press(*session, {"e"}, "Edit Entry"));
  ASSERT_TRUE(PressToEntry(*session, {"p"}, "lamport:1994"));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  const std::string after = TempDir::Read(dir.Path() / "refs.bib");
  const std::size_t lamport = after.find("lamport:1994");
  ASSERT_NE(lamport, std::string::npos) << after;
  EXPECT_LT(after.find("patashnik:1988"), lamport) << after;
  EXPECT_LT(lamport, after.find("mittelbach:2005")) << after;
  // The other entries are untouched, byte for byte.
  for (const char* key : {"knuth:1984", "patashnik:1988", "mittelbach:2005", "ctan"}) {
    EXPECT_EQ(EntryText(after, key), EntryText(sample, key)) << key;
  }
  // One backup, of the text before the first change; no working file is left.
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bak"), sample);
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"refs.bak", "refs.bib"}));
}

// An entry whose closing brace is missing ends at the next entry's header: the entries after it
// are counted, and Cut takes away its own lines only.
TEST(UpdateProgramTest, CutOfAnEntryWithoutItsClosingBraceKeepsTheEntriesAfterIt) {
  TempDir dir;
  const std::string unclosed =
      "@misc{a,\n"
      "  title = {A is {unclosed},\n"
      "  year = 1990\n"
      "\n"
      "@misc{b, title = {B}}\n"
      "@misc{c, title = {C}}\n";
  std::unique_ptr<testing::TmuxSession> session;
  ASSERT_TRUE(testing::StartOnRefs(dir, unclosed, session));

  ASSERT_TRUE(Press(*session, {"m"}, "Count entries"));
  ASSERT_TRUE(Press(*session, {"c"}, " 3 entries found. "));
  ASSERT_TRUE(testing::PressUntilGone(*session, {"x"}, " 3 entries found. "));
  // The first entry is shown with its title as read, up to its last closing brace.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "═a═"));
  std::string screen;
  ASSERT_TRUE(testing::WaitForScreen(
      *session, [](const std::string& s) { return s.find("A is {unclosed") != std::string::npos; },
      screen))
      << screen;
  ASSERT_TRUE(Press(*session, {"e"}, "Edit Entry"));
  ASSERT_TRUE(Press(*session, {"c"}, " Delete a? "));
  // The entry after it stands in its place: its key on the frame's top edge.
  ASSERT_TRUE(PressToEntry(*session, {"y"}, "═b═"));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"),
            "@misc{b, title = {B}}\n@misc{c, title = {C}}\n");
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bak"), unclosed);
}

}  // namespace
}  // namespace quarto
