// The real program with a UTF-8 bibliography in a real terminal, under a UTF-8 locale and under
// one that is not: the names show as their characters (or "?" where the terminal cannot show
// them), a typed "ö" goes into the file as its two UTF-8 bytes, and every other byte stays.
#include <gtest/gtest.h>

#include <map>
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
using testing::TmuxSession;

struct LocaleCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string authorShown;
  std::string titleShown;
};

TEST(UnicodeProgramTest, NamesShowAsCharactersAndATypedLetterIsWrittenAsUtf8) {
  const std::string before = "% Umlauts and rings: Jürgen, Zoë, Ångström.\n";
  const std::string entry =
      "@article{mueller2024,\n"
      "  author = {J\xC3\xBCrgen M\xC3\xBCller and Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m},\n"
      "  title = {Die Welt},\n"
      "  journal = {Journal},\n"
      "  year = 2024\n"
      "}\n";
  const std::string after = "\n@book{other, title = {Caf\xC3\xA9}, year = 1999}\n";
  const std::vector<LocaleCase> cases = {
      {"Utf8Locale",
       {},
       "J\u00FCrgen M\u00FCller and Zo\u00EB \u00C5ngstr\u00F6m",
       "Die Welt\u00F6"},
      {"NoUtf8Locale",
       {{"LANG", "C"}, {"LC_ALL", "C"}},
       "J?rgen M?ller and Zo? ?ngstr?m",
       "Die Welt?"},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("refs.bib", before + entry + after);
    TmuxSession session(QUARTO_BINARY, {"refs.bib"}, dir.Path().string(), c.environment);
    ASSERT_TRUE(testing::ShowsTopMenuSoon(session));
    ASSERT_TRUE(PressToEntry(session, {"n"}, "mueller2024"));
    EXPECT_NE(session.Capture().find(c.authorShown), std::string::npos) << session.Capture();

    ASSERT_TRUE(Press(session, {"e"}, "Edit Entry"));
    ASSERT_TRUE(Press(session, {"e"}, " Which? "));
    ASSERT_TRUE(Press(session, {"f"}, " Required"));
    ASSERT_TRUE(Press(session, {"e", "Down", "Space", "Enter"}, "title: "));
    ASSERT_TRUE(testing::PressUntilCursorMoves(session, {"End"}));
    session.SendText("\u00F6");
    ASSERT_TRUE(Press(session, {"Enter"}, c.titleShown));
    session.SendKeys({"s"});
    ASSERT_TRUE(testing::ShowsTopMenuSoon(session));
    ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
    session.SendKeys({"y"});
    ASSERT_EQ(session.WaitForExit(), 0) << session.Capture();

    const std::string saved = TempDir::Read(dir.Path() / "refs.bib");
    EXPECT_NE(saved.find("{Die Welt\xC3\xB6}"), std::string::npos) << saved;
    EXPECT_NE(saved.find("J\xC3\xBCrgen M\xC3\xBCller and Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.substr(0, before.size()), before);
    EXPECT_EQ(saved.substr(saved.size() - after.size()), after);
  }
}

}  // namespace
}  // namespace quarto
