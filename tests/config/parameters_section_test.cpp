/*
 * Tests ReadParametersSection, which applies each "key = value" or "key{value}" line of a
 * parameters section to a Settings object. Keys match in any letter case with blanks ignored, and
 * most values are tested by substring. The reader gets a ConfigReadContext carrying the
 * Environment, a RecordingMessages sink for non-fatal errors and command-line flags that override
 * some keys. Settings persists across Read calls within a test, so a case may see what an earlier
 * case set unless the test resets it first.
 */
#include "config/parameters_section.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/environment.h"
#include "config/section_fixture.h"
#include "support/recording_messages.h"

namespace quarto::config {
namespace {

using ::testing::ElementsAre;
using testing::FatalMessageOf;
using ::testing::IsEmpty;
using testing::RecordingMessages;
using testing::SectionFixture;

class ConfigParametersTest : public ::testing::Test {
 protected:
  // Reads `lines` as the body of a parameters section (its closing "}" is added).
  void Read(const std::string& lines) {
    // The closing brace is added so the section ends after the given lines.
    SectionFixture cfg(lines + "}\n");
    ReadParametersSection(cfg.File(), settings, context);
  }

  Environment environment;
  RecordingMessages messages;
  ConfigReadContext context{environment, messages};
  Settings settings;
};

// A value holding "on", "yes", "true" or "1" turns a flag on; "off", "no", "false", "0" and
// "never" turn it off. "none" counts as on because it contains "on".
TEST_F(ConfigParametersTest, BooleanKeysFollowTheContainsRule) {
  struct Case {
    std::string line;
    // A pointer to member lets one table drive every boolean setting.
    bool Settings::*setting;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"checkduplicate = none", &Settings::CheckDuplicate, true},  // "none" holds "on"
      {"checkduplicate = off", &Settings::CheckDuplicate, false},
      {"CheckDuplicate{off}", &Settings::CheckDuplicate, false},
      {"  check duplicate = TRUE", &Settings::CheckDuplicate, true},
      {"autocapitalize = no", &Settings::AutoCapitalize, false},
      {"tildetospace = yes", &Settings::TildeToSpace, true},
      {"leaveconfirm = 0", &Settings::LeaveConfirm, false},
      {"eoldisplay = false", &Settings::EolDisplay, false},
      {"alwaysreadfields = 1", &Settings::AlwaysReadFields, true},
      {"addmultiple = never", &Settings::AddMultiple, false},
      {"stickylist{Yes}", &Settings::StickyList, true},
      {"showaccents = on", &Settings::ShowAccents, true},
      {"showaccents = off", &Settings::ShowAccents, false},
      {"rewriteentries = off", &Settings::RewriteEntries, false},
      {"RewriteEntries{On}", &Settings::RewriteEntries, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Presetting the opposite value proves each line actually wrote the setting.
    settings.*c.setting = !c.expected;
    Read(c.line + "\n");
    EXPECT_EQ(settings.*c.setting, c.expected);
  }
}

// Without these parameters the program behaves as it always did: accent commands show as
// written, edited entries and new entries are written in the writer's layout.
TEST_F(ConfigParametersTest, NewerParametersKeepTheOldBehaviourWhenMissing) {
  Read("stickylist = on\n");
  EXPECT_FALSE(settings.ShowAccents);
  EXPECT_TRUE(settings.RewriteEntries);
  EXPECT_EQ(settings.newEntryStyle, NewEntryStyle::kDesign);
  EXPECT_EQ(settings.allFieldsOrder, AllFieldsOrder::kTable);
  EXPECT_FALSE(settings.ShowUndeclaredTypes);
}

// "show" anywhere in the value shows entries of undeclared types; anything else skips them.
TEST_F(ConfigParametersTest, UndeclaredTypes) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"undeclaredtypes = show", true},   {"UndeclaredTypes{Show}", true},
      {"undeclared types = skip", false}, {"undeclaredtypes = hide", false},
      {"undeclaredtypes =", false},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    settings.ShowUndeclaredTypes = !expected;
    Read(line + "\n");
    EXPECT_EQ(settings.ShowUndeclaredTypes, expected);
  }
}

// "file" anywhere in the value takes the file's style; anything else is the writer's layout.
TEST_F(ConfigParametersTest, NewEntryStyle) {
  const std::vector<std::pair<std::string, NewEntryStyle>> cases = {
      {"newentrystyle = file", NewEntryStyle::kFile},
      {"NewEntryStyle{File}", NewEntryStyle::kFile},
      {"new entry style = design", NewEntryStyle::kDesign},
      {"newentrystyle = writer", NewEntryStyle::kDesign},
      {"newentrystyle =", NewEntryStyle::kDesign},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    settings.newEntryStyle =
        expected == NewEntryStyle::kFile ? NewEntryStyle::kDesign : NewEntryStyle::kFile;
    Read(line + "\n");
    EXPECT_EQ(settings.newEntryStyle, expected);
  }
}

// "file" anywhere in the value lists every field as the file has it; anything else keeps the
// declared fields in table order.
TEST_F(ConfigParametersTest, AllFieldsOrder) {
  const std::vector<std::pair<std::string, AllFieldsOrder>> cases = {
      {"allfieldsorder = file", AllFieldsOrder::kFile},
      {"AllFieldsOrder{File}", AllFieldsOrder::kFile},
      {"all fields order = table", AllFieldsOrder::kTable},
      {"allfieldsorder =", AllFieldsOrder::kTable},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    settings.allFieldsOrder =
        expected == AllFieldsOrder::kFile ? AllFieldsOrder::kTable : AllFieldsOrder::kFile;
    Read(line + "\n");
    EXPECT_EQ(settings.allFieldsOrder, expected);
  }
}

// Lines starting with ; # ! % $ @ or = are comments, and unknown keys are ignored. The line after
// "}" is never read, so both defaults stay on. The second part shows that a key on the closing
// line is still applied before the section ends.
TEST_F(ConfigParametersTest, CommentsUnknownKeysAndLinesAfterTheSectionAreIgnored) {
  Read(
      "; checkduplicate = off\n"
      "# checkduplicate = off\n"
      "! checkduplicate = off\n"
      "% checkduplicate = off\n"
      "$ checkduplicate = off\n"
      "@ checkduplicate = off\n"
      "=checkduplicate = off\n"
      "nosuchkey = off\n"
      "}\n"
      "autocapitalize = off\n");
  EXPECT_TRUE(settings.CheckDuplicate);
  EXPECT_TRUE(settings.AutoCapitalize);

  SectionFixture lastLine("stickylist = on}\nleaveconfirm = off\n");
  ReadParametersSection(lastLine.File(), settings, context);
  EXPECT_TRUE(settings.StickyList);  // the closing line is read too
  EXPECT_EQ(lastLine.Rest(), "leaveconfirm = off\n");
}

// "1.4E" matches in any letter case. A wrong version is fatal and leaves versionSeen unset.
TEST_F(ConfigParametersTest, VersionMustBeTheKnownOne) {
  Read("Version = 1.4E\n");
  EXPECT_TRUE(settings.versionSeen);

  Settings fresh;
  SectionFixture wrong("version = 1.4d\n}\n");
  EXPECT_EQ(FatalMessageOf([&] { ReadParametersSection(wrong.File(), fresh, context); }),
            "Incorrect configuration file version!");
  EXPECT_FALSE(fresh.versionSeen);
}

// fielddelimit matches in any letter case. An eolstring of 60 characters is cut to 50, and
// debuglevel becomes 0 both for text and for the too-large 70000, even when an earlier value (5)
// was set.
TEST_F(ConfigParametersTest, TextAndNumberKeys) {
  Read("eolstring = \\CR\nfielddelimit = quotes\ndebuglevel = 3\n");
  EXPECT_EQ(settings.EolString, "\\CR{");  // letter case kept
  EXPECT_EQ(settings.FieldDelimit, FieldDelimiter::kQuotes);
  EXPECT_EQ(settings.DebugLevel, 3);

  Read("eolstring = " + std::string(60, 'e') + "\nfielddelimit{Braces}\ndebuglevel = x\n");
  EXPECT_EQ(settings.EolString, std::string(50, 'e'));
  EXPECT_EQ(settings.FieldDelimit, FieldDelimiter::kBraces);
  EXPECT_EQ(settings.DebugLevel, 0);

  settings.DebugLevel = 5;
  Read("debuglevel = 70000\n");
  EXPECT_EQ(settings.DebugLevel, 0);
}

// Settings is reset for each case so no cursor carries over. "nothere" contains "no" and turns the
// mouse off. "hmousecursor" needs two numbers, in parentheses or brackets, separated by a comma or
// semicolon; one number gives no cursor.
TEST_F(ConfigParametersTest, Mouse) {
  struct Case {
    std::string line;
    bool enabled;
    std::optional<HardwareCursor> cursor;
  };
  const std::vector<Case> cases = {
      {"mouse = off", false, std::nullopt},
      {"mouse = nothere", false, std::nullopt},  // "nothere" holds "no"
      {"mouse = yes", true, std::nullopt},
      {"mouse = on, hmousecursor(6,7)", true, HardwareCursor{6, 7}},
      {"mouse = on, hmousecursor[12;13]", true, HardwareCursor{12, 13}},
      {"mouse = on, hmousecursor(6)", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    settings = Settings();
    settings.MouseEnabled = !c.enabled;
    Read(c.line + "\n");
    EXPECT_EQ(settings.MouseEnabled, c.enabled);
    EXPECT_EQ(settings.legacy.mouseHardwareCursor, c.cursor);
  }
}

// "codepage" names the screen's code page (kept where the value names none of 437, 850, auto and
// none) and the code page of files that are not UTF-8 (kept where the value names none).
TEST_F(ConfigParametersTest, CodePage) {
  struct Case {
    std::string value;
    CodePageSetting before;
    CodePageSetting after;
    text::Encoding legacy;
  };
  using enum CodePageSetting;
  using text::Encoding;
  // The legacy page is preset to kCp1251, so values that name no known legacy page ("utf-8",
  // "1253") and "none" leave it unchanged. Screen values other than 437, 850, auto and none leave
  // codePage as it was.
  const std::vector<Case> cases = {
      {"US", kNone, kUS, Encoding::kCp437},
      {"united states", kNone, kUS, Encoding::kCp437},
      {"437", kNone, kUS, Encoding::kCp437},
      {"850", kNone, kMultilingual, Encoding::kCp850},
      {"Latin I", kNone, kMultilingual, Encoding::kCp850},
      {"multilingual", kNone, kMultilingual, Encoding::kCp850},
      {"MULTI", kNone, kMultilingual, Encoding::kCp850},
      {"autodetect", kNone, kAutodetect, Encoding::kCp1252},
      {"none", kUS, kNone, Encoding::kCp1251},
      {"852", kUS, kUS, Encoding::kCp852},
      {"cp852", kMultilingual, kMultilingual, Encoding::kCp852},
      {"1250", kAutodetect, kAutodetect, Encoding::kCp1250},
      {"Windows-1251", kAutodetect, kAutodetect, Encoding::kCp1251},
      {"1252", kAutodetect, kAutodetect, Encoding::kCp1252},
      {"latin1", kAutodetect, kAutodetect, Encoding::kCp1252},
      {"ISO-8859-1", kAutodetect, kAutodetect, Encoding::kCp1252},
      {"utf-8", kAutodetect, kAutodetect, Encoding::kCp1251},
      {"1253", kAutodetect, kAutodetect, Encoding::kCp1251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    settings.codePage = c.before;
    settings.legacyCodePage = Encoding::kCp1251;
    Read("codepage = " + c.value + "\n");
    EXPECT_EQ(settings.codePage, c.after);
    EXPECT_EQ(settings.legacyCodePage, c.legacy);
  }
  EXPECT_EQ(Settings{}.legacyCodePage, Encoding::kCp1252);
}

// "auto" clears the setting. An unknown name reports one error and keeps the preset kCp437.
TEST_F(ConfigParametersTest, FileEncoding) {
  struct Case {
    std::string value;
    std::optional<text::Encoding> expected;
    bool error;
  };
  using text::Encoding;
  const std::vector<Case> cases = {
      {"auto", std::nullopt, false},        {"UTF-8", Encoding::kUtf8, false},
      {"utf8", Encoding::kUtf8, false},     {"850", Encoding::kCp850, false},
      {"cp1251", Encoding::kCp1251, false}, {"latin1", Encoding::kCp1252, false},
      {"ebcdic", Encoding::kCp437, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    settings.fileEncoding = Encoding::kCp437;
    messages.errors.clear();
    Read("fileencoding = " + c.value + "\n");
    EXPECT_EQ(settings.fileEncoding, c.expected);
    EXPECT_EQ(messages.errors.size(), c.error ? 1u : 0u);
  }
  EXPECT_EQ(Settings{}.fileEncoding, std::nullopt);
}

// Names may be separated by commas or blanks. A flag is only ever set, so the second read adds to
// the first.
TEST_F(ConfigParametersTest, AccentCharsOnlySetsFlags) {
  Read("accentchars = file7bit, prog8bit\n");
  EXPECT_TRUE(settings.accentChars.file7bit);
  EXPECT_FALSE(settings.accentChars.file8bit);
  EXPECT_FALSE(settings.accentChars.prog7bit);
  EXPECT_TRUE(settings.accentChars.prog8bit);

  Read("accentchars = file8bit prog7bit\n");
  EXPECT_TRUE(settings.accentChars.file7bit);  // never cleared
  EXPECT_TRUE(settings.accentChars.file8bit);
  EXPECT_TRUE(settings.accentChars.prog7bit);
  EXPECT_TRUE(settings.accentChars.prog8bit);
}

// Options may be separated by commas, semicolons or nothing. Each multitasker key fills its own
// record. The loop shows "-", "." and "to" all separating the cursor numbers. The last read shows
// that a non-number clears the cursor the loop left set.
TEST_F(ConfigParametersTest, MultitaskerOptions) {
  Read("desqview = nomouse, noems; noxms,noshell\nwindows3 = noshell, hmousecursor6-7\n");
  EXPECT_TRUE(settings.legacy.desqview.noMouse);
  EXPECT_TRUE(settings.legacy.desqview.noEms);
  EXPECT_TRUE(settings.legacy.desqview.noXms);
  EXPECT_TRUE(settings.legacy.desqview.noShell);
  EXPECT_FALSE(settings.legacy.desqview.hardwareCursor);
  EXPECT_TRUE(settings.legacy.windows.noShell);
  EXPECT_FALSE(settings.legacy.windows.noMouse);
  EXPECT_FALSE(settings.legacy.windows.hardwareCursor);  // only DESQview has a cursor

  for (const char* cursor : {"hmousecursor6-7", "hmousecursor6.7", "hmousecursor6to7"}) {
    SCOPED_TRACE(cursor);
    settings.legacy.desqview.hardwareCursor.reset();
    Read(std::string("desqview = noems, ") + cursor + "\n");
    EXPECT_EQ(settings.legacy.desqview.hardwareCursor, (HardwareCursor{6, 7}));
  }
  Read("desqview = hmousecursor6-x\n");
  EXPECT_FALSE(settings.legacy.desqview.hardwareCursor);
}

// The key is spelled "defaultextention", as the reader expects. A leading dot is added when
// missing, "bibtex" gives ".bib", and letter case is kept. A "*", an inner dot or a "|" is fatal.
TEST_F(ConfigParametersTest, DefaultExtension) {
  struct Case {
    std::string value;
    std::string extension;
  };
  const std::vector<Case> cases = {
      {"bib", ".bib"},  {".bib", ".bib"}, {"bibtex", ".bib"},
      {".ref", ".ref"}, {"B~1", ".B~1"},  // file names keep their letter case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Read("defaultextention = " + c.value + "\n");
    EXPECT_EQ(settings.DefaultExtension, c.extension);
  }
  for (const char* bad : {".b*b", "b.b", "b|"}) {
    SCOPED_TRACE(bad);
    SectionFixture cfg(std::string("defaultextention = ") + bad + "\n}\n");
    EXPECT_EQ(FatalMessageOf([&] { ReadParametersSection(cfg.File(), settings, context); }),
              "Illegal character in \"defaultextention\" definition!");
  }
}

// Three values give the base, extra and list sizes, where k is 1024 and m is 1048576 (20k =
// 20480). "[bibsize]+" or "<BIBSIZE>+" may prefix the second value. With one or two valid values
// the list size takes the base value. An invalid or overflowing number leaves the presets; a
// fourth value is ignored.
TEST_F(ConfigParametersTest, FreeDiskRequired) {
  struct Case {
    std::string value;
    std::int32_t base, extra, list;
  };
  const std::vector<Case> cases = {
      {"20k, [bibsize]+4k, 32k", 20480, 4096, 32768},
      {"{30K}", 30720, 1, 30720},
      {"1m; <BIBSIZE>+2k", 1048576, 2048, 1048576},
      {"x, 8k", 2, 8192, 3},   // an invalid number still takes its place
      {"99999999k", 2, 1, 3},  // too large for 32 bits
      {"5, 6, 7, 8", 5, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    settings.freeDiskBase = 2;
    settings.freeDiskExtra = 1;
    settings.FreeListRequired = 3;
    Read("freediskrequired = " + c.value + "\n");
    EXPECT_EQ(settings.freeDiskBase, c.base);
    EXPECT_EQ(settings.freeDiskExtra, c.extra);
    EXPECT_EQ(settings.FreeListRequired, c.list);
  }
}

// Cases run in order on the same Settings. The masks fit xms 1, ems 2 and ext 4 (xms + ext = 5),
// and "on" sets 255. "none" turns swapping off but still sets 255; "no" and "off" give 0.
TEST_F(ConfigParametersTest, Swap) {
  struct Case {
    std::string value;
    bool enabled;
    int types;
  };
  const std::vector<Case> cases = {
      {"on", true, 255},    {"off", false, 0},    {"ems, xms", true, 3}, {"ext", true, 4},
      {"xms ext", true, 5}, {"none", false, 255}, {"no", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Read("swap = " + c.value + "\n");
    EXPECT_EQ(settings.legacy.SwapEnabled, c.enabled);
    EXPECT_EQ(settings.legacy.SwapTypes, c.types);
  }
}

// Within one section "required" adds 1, "optional" adds 2 (1 + 2 = 3), a repeated "required" adds
// again (1 + 1 = 2), and "all" makes 4. Each section starts from 0, ignoring the preset 3.
TEST_F(ConfigParametersTest, EditFieldsAddUpWithinOneSection) {
  struct Case {
    std::string lines;
    int mode;
  };
  const std::vector<Case> cases = {
      {"editfields = required\n", 1},
      {"editfields = required, optional\n", 3},
      {"editfields = required\neditfields = required\n", 2},
      {"editfields = all\n", 4},
      {"editfields = optional\neditfields = all\n", 4},
      {"checkduplicate = on\n", 0},  // every section starts again from 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    settings.EditFieldsMode = 3;
    Read(c.lines);
    EXPECT_EQ(settings.EditFieldsMode, c.mode);
  }
}

// Names are lower-cased and only the first three are kept, so journal is dropped. A second line
// replaces the list, and empty items between commas are skipped.
TEST_F(ConfigParametersTest, OverviewFields) {
  Read("overview = author, Title, year, journal\n");
  EXPECT_THAT(settings.OverviewFields, ElementsAre("author", "title", "year"));
  Read("OverviewFields{,editor,}\n");
  EXPECT_THAT(settings.OverviewFields, ElementsAre("editor"));
}

// The directory exists, so no error is reported. "%TEXDIRS" is expanded from the Environment, each
// path gains a trailing "/", and the path's letter case is kept.
TEST_F(ConfigParametersTest, DirectoryListsKeepTheirLetterCase) {
  testing::TempDir dirs;
  const std::string mixed = (dirs.Path() / "MixedCase").string();
  std::filesystem::create_directories(mixed);
  environment.Set("TEXDIRS", mixed);

  Read("swapdir = " + mixed + "\nauxdir = " + mixed + "\nTEXINPUTS = %TEXDIRS\n");
  EXPECT_EQ(settings.legacy.SwapDir, mixed + "/");
  EXPECT_EQ(settings.AuxDir, mixed + "/");
  EXPECT_EQ(settings.TexInputs, mixed + "/");
  EXPECT_THAT(messages.errors, IsEmpty());
}

// A section without "auxdir" empties it. With commandLineAuxDir set, the section value is ignored.
// Otherwise "[BibDir]" is stored lower-cased.
TEST_F(ConfigParametersTest, AuxDirIsEmptiedBySectionAndLeftToCommandLine) {
  settings.AuxDir = "/somewhere/";
  Read("checkduplicate = on\n");  // a second section without "auxdir"
  EXPECT_EQ(settings.AuxDir, "");

  context.commandLineAuxDir = true;
  Read("auxdir = [bibdir]\n");
  EXPECT_EQ(settings.AuxDir, "");

  context.commandLineAuxDir = false;
  Read("auxdir = [BibDir]\n");
  EXPECT_EQ(settings.AuxDir, "[bibdir]");
}

// An invalid directory is reported once and the setting falls back to ".", replacing the earlier
// value.
TEST_F(ConfigParametersTest, BadSwapDirIsReportedAndBecomesCurrentDirectory) {
  settings.legacy.SwapDir = "/earlier/";
  Read("swapdir = a|b\n");
  EXPECT_EQ(settings.legacy.SwapDir, ".");
  EXPECT_THAT(messages.errors, ElementsAre(" SwapDir: \"a|b\" not a valid directory name! "));
}

// An invalid name is reported and keeps the earlier value. With commandLineDumpFile set, the
// section's value is ignored without any new error.
TEST_F(ConfigParametersTest, DumpFile) {
  Read("dumpfile = Dumps/Out.bib\n");
  EXPECT_EQ(settings.DumpFile, "Dumps/Out.bib");

  Read("dumpfile = out|put.bib\n");
  EXPECT_EQ(settings.DumpFile, "Dumps/Out.bib");
  EXPECT_THAT(messages.errors,
              ElementsAre(" DumpFile: \"out|put.bib\" is not a valid file name! "));

  context.commandLineDumpFile = true;
  Read("dumpfile = other.bib\n");
  EXPECT_EQ(settings.DumpFile, "Dumps/Out.bib");
  EXPECT_EQ(messages.errors.size(), 1u);
}

// The pattern keeps its letter case (literal text is copied as written); blanks go.
TEST_F(ConfigParametersTest, KeyPattern) {
  EXPECT_EQ(settings.KeyPattern, "");
  // Blanks around ":" are removed, while the text keeps its letter case.
  Read("KeyPattern = [auth] : [Year]\n");
  EXPECT_EQ(settings.KeyPattern, "[auth]:[Year]");
}

}  // namespace
}  // namespace quarto::config
