// The real program importing a second bibliography in a real terminal: one duplicate name is
// renamed, every entry of both files is in the file afterwards, and the file's own entries keep
// their bytes.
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

const std::string kSecond =
    "% A second bibliography\n\n"
    "@book{wirth:1976,\n"
    "  author = {Niklaus Wirth},\n"
    "  title = {Algorithms + Data Structures = Programs},\n"
    "  publisher = {Prentice-Hall},\n"
    "  year = 1976\n"
    "}\n\n"
    "@misc{ctan,\n"
    "  title = {CTAN mirror list},\n"
    "  note = {Another ctan}\n"
    "}\n\n"
    "@article{dijkstra:1968,\n"
    "  author = {Edsger W. Dijkstra},\n"
    "  title = {Go To Statement Considered Harmful},\n"
    "  journal = {Communications of the ACM},\n"
    "  year = 1968\n"
    "}\n";

std::string EntryText(const std::string& file, const std::string& key) {
  const testing::EntryBytes bytes = testing::FindEntryBytes(file, key);
  if (bytes.begin == std::string::npos) return "";
  return file.substr(bytes.begin, bytes.end - bytes.begin);
}

TEST(ExchangeProgramTest, ImportRenamesADuplicateAndKeepsEveryEntry) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  dir.Write("refs.bib", sample);
  dir.Write("second.bib", kSecond);
  auto session = testing::StartProgram(dir);
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));

  // Imp., at the end of the file, from second.bib (the extension comes by default).
  ASSERT_TRUE(Press(*session, {"i"}, "End of File"));
  ASSERT_TRUE(Press(*session, {"e"}, " Import File "));
  session->SendKeys({"s", "e", "c", "o", "n", "d"});
  ASSERT_TRUE(Press(*session, {"Enter"}, " Entry \"ctan\" is duplicated! "));
  ASSERT_TRUE(Press(*session, {"Enter"}, " Enter new entry name: "));
  // The last entry imported becomes current.
  ASSERT_TRUE(testing::PressUntilCursorMoves(*session, {"End"}));
  ASSERT_TRUE(Press(*session, {"2"}, "ctan2"));
  ASSERT_TRUE(PressToEntry(*session, {"Enter"}, "dijkstra:1968"));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  const std::string after = TempDir::Read(dir.Path() / "refs.bib");
  // The file's own text comes first, unchanged; the imported entries follow in their order, in
  // the style of the file's first entry (the shipped configuration).
  EXPECT_EQ(after.substr(0, sample.size()), sample);
  const std::size_t wirth = after.find("@book{wirth:1976,");
  const std::size_t renamed = after.find("{ctan2,");
  const std::size_t dijkstra = after.find("@article{dijkstra:1968,");
  ASSERT_NE(wirth, std::string::npos) << after;
  ASSERT_NE(renamed, std::string::npos) << after;
  ASSERT_NE(dijkstra, std::string::npos) << after;
  EXPECT_GT(wirth, sample.size() - 1);
  EXPECT_LT(wirth, renamed);
  EXPECT_LT(renamed, dijkstra);
  EXPECT_NE(after.find("Another ctan"), std::string::npos) << after;
  EXPECT_NE(after.find("Go To Statement Considered Harmful"), std::string::npos) << after;
  EXPECT_EQ(EntryText(after, "ctan"), EntryText(sample, "ctan"));
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bak"), sample);
  // The imported file is only read.
  EXPECT_EQ(TempDir::Read(dir.Path() / "second.bib"), kSecond);
}

// A UTF-8 file imported into a Latin-1 one: its entry arrives in Latin-1 bytes, a character
// Latin-1 lacks as its TeX accent command, and the Latin-1 text already there keeps its bytes.
// The shipped configuration writes it in the style of the file's first entry (a lower-case type).
TEST(ExchangeProgramTest, ImportIntoALatin1FileWritesLatin1AndTexCommands) {
  TempDir dir;
  const std::string latin1 = "% Bibliographie\n\n@book{cafe,\n  title = {Caf\xE9 \xE0 Paris}\n}\n";
  dir.Write("refs.bib", latin1);
  dir.Write("second.bib", "@book{erdos,\n  author = {Paul Erdős and Pál Turán}\n}\n");
  auto session = testing::StartProgram(dir);
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));

  ASSERT_TRUE(Press(*session, {"i"}, "End of File"));
  ASSERT_TRUE(Press(*session, {"e"}, " Import File "));
  session->SendKeys({"s", "e", "c", "o", "n", "d"});
  ASSERT_TRUE(PressToEntry(*session, {"Enter"}, "erdos"));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"),
            latin1 + "@book{erdos,\n  author = {Paul Erd{\\H{o}}s and P\xE1l Tur\xE1n}\n}\n");
}

}  // namespace
}  // namespace quarto
