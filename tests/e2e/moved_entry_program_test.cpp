// The real program saving an edit while another program changes the file underneath: a line put
// in at the top only moves the entry, and the edit is saved in it; the entry itself rewritten
// refuses the save, and the edit waits on the clipboard for Paste.
#include <gtest/gtest.h>

#include <cstdlib>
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

constexpr const char* kRevised = "Literate Programming Revisited";

// Another program edits the file in place as sed does (a new file renamed over the old one).
void Sed(const TempDir& dir, const std::string& script) {
  const std::string command =
      "sed -i '" + script + "' '" + (dir.Path() / "refs.bib").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Starts the program on the sample and leaves the editor open on knuth:1984 with its title
// changed, not yet saved.
std::unique_ptr<testing::TmuxSession> EditTitleOfKnuth(const TempDir& dir) {
  auto session = testing::StartProgram(dir);
  EXPECT_TRUE(testing::ShowsTopMenuSoon(*session));
  EXPECT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  EXPECT_TRUE(Press(*session, {"e"}, "Edit Entry"));
  EXPECT_TRUE(Press(*session, {"e"}, " Which? "));
  EXPECT_TRUE(Press(*session, {"f"}, " Required"));
  EXPECT_TRUE(Press(*session, {"e", "Down", "Space", "Enter"}, "title: "));
  EXPECT_TRUE(testing::PressUntilCursorMoves(*session, {"End"}));
  session->SendText(" Revisited");
  EXPECT_TRUE(Press(*session, {"Enter"}, kRevised));
  return session;
}

void Leave(testing::TmuxSession& session) {
  ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
  session.SendKeys({"y"});
  ASSERT_EQ(session.WaitForExit(), 0) << session.Capture();
}

// The text of the entry with `key` in `file`.
std::string EntryText(const std::string& file, const std::string& key) {
  const testing::EntryBytes bytes = testing::FindEntryBytes(file, key);
  if (bytes.begin == std::string::npos) return "";
  return file.substr(bytes.begin, bytes.end - bytes.begin);
}

TEST(MovedEntryProgramTest, AnEditIsSavedInItsEntryAfterALineWasPutInAtTheTop) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  dir.Write("refs.bib", sample);
  auto session = EditTitleOfKnuth(dir);
  Sed(dir, "1i % comment");

  session->SendKeys({"s"});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  EXPECT_EQ(session->Capture().find("changed by another program"), std::string::npos)
      << session->Capture();
  Leave(*session);

  const std::string after = TempDir::Read(dir.Path() / "refs.bib");
  const std::string moved = "% comment\n" + sample;
  const testing::EntryBytes old = testing::FindEntryBytes(moved, "knuth:1984");
  const testing::EntryBytes now = testing::FindEntryBytes(after, "knuth:1984");
  ASSERT_NE(now.begin, std::string::npos) << after;
  EXPECT_NE(EntryText(after, "knuth:1984").find(std::string("title = {") + kRevised + "}"),
            std::string::npos)
      << after;
  // The other program's line and every byte around the entry are as it left them.
  EXPECT_EQ(after.substr(0, now.begin), moved.substr(0, old.begin));
  EXPECT_EQ(after.substr(now.end), moved.substr(old.end));
}

TEST(MovedEntryProgramTest, AnEditOfAnEntryRewrittenUnderneathIsRefusedAndPasteBringsItBack) {
  TempDir dir;
  dir.Write("refs.bib", testing::SampleBibliography());
  auto session = EditTitleOfKnuth(dir);
  Sed(dir, "s/{Literate Programming}/{Literate Programming, 2nd ed.}/");
  const std::string theirs = TempDir::Read(dir.Path() / "refs.bib");

  ASSERT_TRUE(Press(*session, {"s"}, " File was changed by another program"));
  EXPECT_NE(session->Capture().find(" Your entry is on the clipboard - Paste brings it back. "),
            std::string::npos)
      << session->Capture();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), theirs);

  // Paste: the name is taken by the other program's version, so the edit gets another.
  ASSERT_TRUE(Press(*session, {"e"}, "Edit Entry"));
  ASSERT_TRUE(Press(*session, {"p"}, " The name \"knuth:1984\" already exists! "));
  ASSERT_TRUE(Press(*session, {"Enter"}, " Enter new entry name: "));
  EXPECT_TRUE(testing::PressUntilCursorMoves(*session, {"End"}));
  session->SendText("b");
  ASSERT_TRUE(PressToEntry(*session, {"Enter"}, "knuth:1984b"));
  Leave(*session);

  const std::string after = TempDir::Read(dir.Path() / "refs.bib");
  EXPECT_NE(EntryText(after, "knuth:1984b").find(std::string("title = {") + kRevised + "}"),
            std::string::npos)
      << after;
  EXPECT_EQ(EntryText(after, "knuth:1984"), EntryText(theirs, "knuth:1984"));
}

}  // namespace
}  // namespace quarto
