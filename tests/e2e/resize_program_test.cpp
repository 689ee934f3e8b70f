// The real program in a real terminal (tmux) whose window is dragged larger and smaller while the
// entry editor asks a question: the box is centred on every size, the notice covers a window that
// is too small, and the answer given afterwards is the one that counts.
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
using testing::ScreenRows;
using testing::TempDir;
using testing::TerminalSize;

constexpr const char* kSmallNotice = "Please make this window larger";

// The column (from 1) where `text` starts on the first row that shows it; 0 when none does.
// Every character before it fills one cell.
int ColumnOf(const std::string& screen, const std::string& text) {
  for (const std::string& row : ScreenRows(screen)) {
    const std::size_t at = row.find(text);
    if (at == std::string::npos) continue;
    int column = 1;
    for (std::size_t i = 0; i < at; ++i) {
      if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
  }
  return 0;
}

// Waits until the question shows centred on a screen `columns` wide (within a cell: the box and
// its text are each centred by halving).
::testing::AssertionResult ShowsCentred(testing::TmuxSession& session, const std::string& text,
                                        int columns) {
  const int centred = (columns - static_cast<int>(text.size())) / 2 + 1;
  std::string screen;
  const auto holds = [&](const std::string& shown) {
    const int column = ColumnOf(shown, text);
    return column > 0 && std::abs(column - centred) <= 1;
  };
  if (testing::WaitForScreen(session, holds, screen)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text << "\" never stood centred on " << columns << " columns:\n"
         << screen;
}

TEST(ResizeProgramTest, AQuestionFollowsTheWindowAsItShrinksAndGrows) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  std::unique_ptr<testing::TmuxSession> session;
  ASSERT_TRUE(testing::StartOnRefs(dir, sample, session));

  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  ASSERT_TRUE(testing::EditRequiredTitle(*session, "title: "));
  session->SendText("X");
  ASSERT_TRUE(Press(*session, {"Enter"}, "XLiterate"));
  const std::string question = " Save knuth:1984? ";
  ASSERT_TRUE(Press(*session, {"q"}, question));
  ASSERT_TRUE(ShowsCentred(*session, question, 80));

  session->Resize(TerminalSize{132, 43});
  ASSERT_TRUE(ShowsCentred(*session, question, 132));
  session->Resize(TerminalSize{70, 20});
  ASSERT_TRUE(session->WaitFor(kSmallNotice)) << session->Capture();
  session->Resize(TerminalSize{100, 30});
  ASSERT_TRUE(ShowsCentred(*session, question, 100));
  EXPECT_EQ(session->Capture().find(kSmallNotice), std::string::npos) << session->Capture();

  // No: the change is dropped and browsing goes on at the new size.
  session->SendKeys({"n"});
  ASSERT_TRUE(session->WaitForGone(question)) << session->Capture();
  ASSERT_TRUE(session->WaitFor("knuth:1984")) << session->Capture();
  session->Resize(TerminalSize{80, 25});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
}

}  // namespace
}  // namespace quarto
