// The real program editing an entry in a real terminal: a field chosen, changed and saved goes
// into the file in place of the old entry (in the program's layout when the configuration asks
// for it, else only the changed value is new), every other byte of the file stays, the old text
// is in the backup, and Quit after a change asks before saving. An edit that changes nothing
// writes nothing and asks nothing.
#include <gtest/gtest.h>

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

// The shipped configuration (starting as designed, showfirst off) with `parameter = value` in
// place of the line it ships with.
std::string ShippedConfigurationWith(const std::string& parameter, const std::string& value) {
  std::string config = TempDir::Read(QUARTO_DESIGNED_START_CONFIG);
  const std::size_t at = config.find("\n" + parameter + " = ");
  EXPECT_NE(at, std::string::npos) << parameter;
  if (at == std::string::npos) return config;
  const std::size_t end = config.find('\n', at + 1);
  return config.replace(at + 1, end - at - 1, parameter + " = " + value);
}

TEST(EditProgramTest, ASavedEditReplacesTheEntryAndQuitAsksBeforeSaving) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  dir.Write("refs.bib", sample);
  // The configuration in the current directory is the one read: it asks for the program's layout.
  dir.Write("quarto.cfg", ShippedConfigurationWith("rewriteentries", "on"));
  auto session = testing::StartProgram(dir);
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));

  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  ASSERT_TRUE(Press(*session, {"e"}, "Edit Entry"));
  ASSERT_TRUE(Press(*session, {"e"}, " Which? "));
  // The article's fields: the required ones first, author then title.
  ASSERT_TRUE(Press(*session, {"f"}, " Required"));
  ASSERT_TRUE(Press(*session, {"e", "Down", "Space", "Enter"}, "title: "));
  ASSERT_TRUE(testing::PressUntilCursorMoves(*session, {"End"}));
  session->SendText(" Revisited");
  ASSERT_TRUE(Press(*session, {"Enter"}, "Literate Programming Revisited"));
  // The editor's own menu bar reads no key typed ahead: the next key waits for the top menu.
  session->SendKeys({"s"});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "lamport:1994"));

  // A second change is not saved: Quit asks, and No leaves the file as the first edit made it.
  ASSERT_TRUE(PressToEntry(*session, {"b"}, "knuth:1984"));
  ASSERT_TRUE(testing::EditRequiredTitle(*session, "title: "));
  session->SendText("X");
  ASSERT_TRUE(Press(*session, {"Enter"}, "XLiterate"));
  ASSERT_TRUE(Press(*session, {"q"}, " Save knuth:1984? "));
  session->SendKeys({"n"});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  const std::string after = TempDir::Read(dir.Path() / "refs.bib");
  const testing::EntryBytes old = testing::FindEntryBytes(sample, "knuth:1984");
  const testing::EntryBytes now = testing::FindEntryBytes(after, "knuth:1984");
  ASSERT_NE(old.begin, std::string::npos);
  ASSERT_NE(now.begin, std::string::npos) << after;
  const std::string written = after.substr(now.begin, now.end - now.begin);
  EXPECT_EQ(written.rfind("@ARTICLE{knuth:1984,\n", 0), 0u) << written;
  EXPECT_NE(written.find("\n  title = {Literate Programming Revisited},\n"), std::string::npos)
      << written;
  EXPECT_NE(written.find("\n  doi = {10.1093/comjnl/27.2.97}\n}\n"), std::string::npos) << written;
  // Every byte around the entry is as it was.
  EXPECT_EQ(after.substr(0, now.begin), sample.substr(0, old.begin));
  EXPECT_EQ(after.substr(now.end), sample.substr(old.end));
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bak"), sample);
}

// As shipped, a saved edit of an entry of a real file changes the one line that holds the value:
// the entry's header, alignment, field order and other values stay as the file has them.
TEST(EditProgramTest, ASavedEditOfACorpusEntryChangesOnlyThatLine) {
  TempDir dir;
  const std::string original =
      TempDir::Read(std::string(QUARTO_TEST_DATA_DIR) + "/corpus/dtk-bibliography.bib");
  const std::string titleLine = "  title         = {Editorial},\n";
  const std::size_t at = original.find("@article {dtk89.0:kruljac.burr:editorial,\n");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(original.find(titleLine), original.find(titleLine, at));
  std::unique_ptr<testing::TmuxSession> session;
  ASSERT_TRUE(testing::StartOnRefs(dir, original, session));

  ASSERT_TRUE(PressToEntry(*session, {"n"}, "dtk89.0:kruljac.burr:editorial"));
  ASSERT_TRUE(testing::EditRequiredTitle(*session, "title: Editorial"));
  ASSERT_TRUE(testing::PressUntilCursorMoves(*session, {"End"}));
  session->SendText("s");
  ASSERT_TRUE(Press(*session, {"Enter"}, "Editorials"));
  session->SendKeys({"s"});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  ASSERT_TRUE(testing::ShowsEntry(*session, "dtk89.0:kruljac.burr:editorial"));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  std::string expected = original;
  expected.replace(original.find(titleLine), titleLine.size(), "  title         = {Editorials},\n");
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), expected);
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bak"), original);
}

// With AutoCapitalize on (as shipped), a title it would change, opened and left as it is, is no
// change: Save writes nothing, and Quit, even after the entry was pasted over itself from the
// clipboard, asks nothing. The file is as it was and no backup is made.
TEST(EditProgramTest, AnEditThatChangesNothingWritesAndAsksNothing) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  const std::string key = "mittelbach:2005";
  ASSERT_NE(sample.find("title = {Formatting information: {A} beginner's introduction}"),
            std::string::npos);
  std::unique_ptr<testing::TmuxSession> session;
  ASSERT_TRUE(testing::StartOnRefs(dir, sample, session));
  for (const std::string& each : testing::SampleKeys()) {
    ASSERT_TRUE(PressToEntry(*session, {"n"}, each));
    if (each == key) break;
  }

  for (const std::string leave : {"s", "q"}) {
    SCOPED_TRACE(leave);
    ASSERT_TRUE(testing::EditRequiredTitle(*session, "title: Formatting information"));
    ASSERT_TRUE(testing::PressUntilGone(*session, {"Enter"}, "title: "));
    if (leave == "q") {
      ASSERT_TRUE(Press(*session, {"e"}, " cOpy "));
      ASSERT_TRUE(testing::PressUntilGone(*session, {"o"}, " cOpy "));
      ASSERT_TRUE(Press(*session, {"e"}, " Paste "));
      ASSERT_TRUE(testing::PressUntilGone(*session, {"p"}, " Paste "));
    }
    session->SendKeys({leave});
    ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
    ASSERT_TRUE(testing::ShowsEntry(*session, key));
  }
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();

  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "refs.bak"));
}

}  // namespace
}  // namespace quarto
