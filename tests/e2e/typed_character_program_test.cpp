// The real program reading typed characters beyond ASCII in a real terminal, under a UTF-8 locale
// and under one whose character set is not UTF-8 (where the keyboard is read byte by byte): a
// typed "ü" is one character, the key after it is taken too, and the text holds its UTF-8 bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::TempDir;
using testing::TmuxSession;

struct LocaleCase {
  const char* name;
  std::map<std::string, std::string> environment;
  // How the pattern line shows the typed text there.
  std::string patternShown;
};

TEST(TypedCharacterProgramTest, ACharacterBeyondAsciiAndTheKeyAfterItAreBothTaken) {
  const std::vector<LocaleCase> cases = {
      {"Utf8Locale", {}, "\"author+editor: \u00FCx\""},
      // The terminal cannot show the character, but it is taken whole: one "?", not two.
      {"NoUtf8Locale", {{"LANG", "C"}, {"LC_ALL", "C"}}, "\"author+editor: ?x\""},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string sample = testing::SampleBibliography();
    dir.Write("refs.bib", sample);
    TmuxSession session(QUARTO_BINARY, {"refs.bib"}, dir.Path().string(), c.environment);
    ASSERT_TRUE(testing::ShowsTopMenuSoon(session));

    ASSERT_TRUE(Press(session, {"p"}, "Same as last field"));
    ASSERT_TRUE(Press(session, {"a"}, "Enter Pattern:"));
    // The two bytes of the character arrive together, the plain key after them.
    session.SendText("\u00FC");
    session.SendText("x");
    ASSERT_TRUE(Press(session, {"Enter"}, c.patternShown));
    ASSERT_TRUE(Press(session, {"s"}, " Save to file: "));
    session.SendText("typed");
    ASSERT_TRUE(testing::PressUntilGone(session, {"Enter"}, " Save to file: "));
    session.SendKeys({"Enter"});
    ASSERT_TRUE(testing::ShowsTopMenuSoon(session));
    ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
    session.SendKeys({"y"});
    ASSERT_EQ(session.WaitForExit(), 0) << session.Capture();

    const std::string saved = TempDir::Read(dir.Path() / "typed.ptn");
    EXPECT_NE(saved.find("\xC3\xBC"
                         "x"),
              std::string::npos);
    EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
  }
}

}  // namespace
}  // namespace quarto
