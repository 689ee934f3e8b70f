/*
 * Tests the command-line passes, which all read the same Arguments list. CheckOptions validates
 * the list and picks an outcome; the Read* functions each take only their own options, with the
 * later one winning where two conflict; CollectFileArguments keeps the file names; and
 * LocateConfigFile or FindConfigFile search for the configuration file. Fatal errors are thrown as
 * Fatal and compared by their message text through FatalMessageOf, while other errors go to a
 * RecordingMessages. An argument "--" ends the options for every pass.
 */
#include "config/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "support/current_directory.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::config {
namespace {

using testing::CurrentDirectory;
using testing::RecordingMessages;
using testing::TempDir;

// Puts "quarto" in as argument 0, so every pass sees a list shaped like the real one and the tests
// give only what follows it.
Arguments Args(std::initializer_list<const char*> rest) {
  Arguments arguments{"quarto"};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  return arguments;
}

// The fatal message a call ends with, or "" when it returns normally.
template <typename Call>
std::string FatalMessageOf(Call call) {
  // Only Fatal is caught; any other exception escapes and fails the test.
  try {
    call();
  } catch (const Fatal& fatal) {
    return fatal.what();
  }
  return "";
}

struct CheckCase {
  Arguments arguments;
  std::string fatal;  // expected message; empty when the check passes
  // Checked only where fatal is empty, since a call that throws leaves no outcome.
  OptionCheck outcome = OptionCheck::kContinue;
};

class CheckOptionsTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckOptionsTest, StopsOrContinuesAsTheArgumentsSay) {
  const CheckCase& c = GetParam();
  CommandLineState state;
  OptionCheck outcome = OptionCheck::kContinue;
  // The lambda writes outcome by reference. If CheckOptions throws, outcome keeps kContinue and
  // only the message is compared.
  EXPECT_EQ(FatalMessageOf([&] { outcome = CheckOptions(c.arguments, state); }), c.fatal);
  if (c.fatal.empty()) {
    EXPECT_EQ(outcome, c.outcome);
  }
}

// Options begin with "/" or "-" in any case, and messages always show them with "/". The first bad
// or help option in argument order decides, so "/?" before "-x" shows usage while "-x" before "/?"
// is fatal. A value-taking option that ends the list, or that is followed by "--", lacks its
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckOptionsTest,
    ::testing::Values(
        CheckCase{Args({"refs.bib", "/mono", "-LINK", "/NoMouse"}), ""},
        CheckCase{Args({"/c"}), "\"/c\" must be followed by a file name!"},
        CheckCase{Args({"-x", "/c"}),
                  "Illegal option \"/x\". Try \"/?\" for a list of allowed options."},
        CheckCase{Args({"/c", "-x"}),
                  "Illegal option \"/x\". Try \"/?\" for a list of allowed options."},
        CheckCase{Args({"refs.bib", "/d"}), "\"/d\" must be followed by a file name!"},
        CheckCase{Args({"/p"}), "\"/p\" must be followed by a file name!"},
        CheckCase{Args({"/a"}), "\"/a\" must be followed by a directory list!"},
        CheckCase{Args({"/?", "-x"}), "", OptionCheck::kShowUsage},
        CheckCase{Args({"-x", "/?"}),
                  "Illegal option \"/x\". Try \"/?\" for a list of allowed options."},
        CheckCase{Args({"-HELP"}), "", OptionCheck::kShowUsage},
        CheckCase{Args({"/h", "/c"}), "", OptionCheck::kShowUsage},
        // A value that begins with "-" is taken for an option.
        CheckCase{Args({"/p", "-x.ptn"}),
                  "Illegal option \"/x.ptn\". Try \"/?\" for a list of allowed options."},
        // Absolute paths begin with "/" too: only the known option names are options.
        CheckCase{Args({"/tmp/refs.bib", "/c", "/etc/quarto.cfg"}), ""},
        CheckCase{Args({"-"}), "Illegal option \"/\". Try \"/?\" for a list of allowed options."},
        // GNU forms: --help and --version stop at once; the word options take two dashes;
        // any other "--word" is unknown, single letters included.
        CheckCase{Args({"--help", "-x"}), "", OptionCheck::kShowHelp},
        CheckCase{Args({"refs.bib", "--VERSION"}), "", OptionCheck::kShowVersion},
        CheckCase{Args({"--Mono", "--readonly", "--link", "refs.bib"}), ""},
        CheckCase{Args({"--frobnicate", "/?"}), "", OptionCheck::kUnknownLongOption},
        CheckCase{Args({"--c", "x.cfg"}), "", OptionCheck::kUnknownLongOption},
        // "--" ends the options: what follows is never checked as one.
        CheckCase{Args({"/mono", "--", "-x", "/?", "--help", "--frobnicate"}), ""},
        // An option's value must come before it.
        CheckCase{Args({"/c", "--", "x.cfg"}), "\"/c\" must be followed by a file name!"}));

// "/readonly" marks the aux directory as set on the command line, just as "-A" does; only "/d"
// marks the dump file. The first unknown long option is kept exactly as written, "=1" included.
TEST(CheckOptionsTest, NotesTheOptionsThatOverrideConfigurationKeys) {
  CommandLineState state;
  CheckOptions(Args({"/readonly"}), state);
  EXPECT_TRUE(state.commandLineAuxDir);
  EXPECT_FALSE(state.commandLineDumpFile);

  CommandLineState other;
  CheckOptions(Args({"-A", "x", "/d", "out"}), other);
  EXPECT_TRUE(other.commandLineAuxDir);
  EXPECT_TRUE(other.commandLineDumpFile);

  CommandLineState unknown;
  CheckOptions(Args({"refs.bib", "--Frob=1", "--later"}), unknown);
  EXPECT_EQ(unknown.unknownLongOption, "--Frob=1");
}

// After "--" every pass leaves the arguments alone: they are file names.
TEST(EndOfOptionsTest, NoPassReadsAnOptionAfterIt) {
  // Only "--mono" comes before "--"; every option-like argument after it must be ignored by every
  // pass.
  const Arguments arguments =
      Args({"--mono", "--", "/color", "-link", "-debug", "-nomouse", "-readonly", "/d", "x"});
  CommandLineState state;
  const EarlyOptions early = ReadEarlyOptions(arguments, state);
  EXPECT_EQ(early.colourDisplay, false);
  EXPECT_FALSE(early.linkMode);
  const DisplayOptions display = ReadDisplayOptions(arguments);
  EXPECT_EQ(display.colourDisplay, false);
  EXPECT_FALSE(display.debugMessages);
  bool mouseEnabled = true;
  ReadMouseOption(arguments, mouseEnabled);
  EXPECT_TRUE(mouseEnabled);
  RecordingMessages messages;
  // This means no value at all rather than "": a "/readonly" read after "--" would have given "".
  EXPECT_FALSE(ReadAuxDirOptions(arguments, Environment(), messages).has_value());
  EXPECT_EQ(ReadDumpFileOption(arguments, "", ".bib", messages), "");
  EXPECT_TRUE(messages.errors.empty());
}

TEST(ReadEarlyOptionsTest, LaterDisplayOptionWinsAndSwitchesAreSet) {
  CommandLineState state;
  // The last of "/mono" and "/color" wins, and the spellings "colour" and "-MONO" count too.
  EXPECT_EQ(ReadEarlyOptions(Args({"/mono", "/color"}), state).colourDisplay, true);
  EXPECT_EQ(ReadEarlyOptions(Args({"/colour", "-MONO"}), state).colourDisplay, false);
  // Without either option the value stays empty, so no display choice is made.
  EXPECT_FALSE(ReadEarlyOptions(Args({"refs.bib"}), state).colourDisplay.has_value());

  // "-linked" counts as the link switch, and "/NOXMS" matches in any case.
  const EarlyOptions switches = ReadEarlyOptions(Args({"-linked", "/noems", "/NOXMS"}), state);
  EXPECT_TRUE(switches.linkMode);
  EXPECT_TRUE(switches.noEms);
  EXPECT_TRUE(switches.noXms);
  EXPECT_FALSE(ReadEarlyOptions(Args({"/noems"}), state).linkMode);
}

TEST(ReadEarlyOptionsTest, ConfigurationAndPatternNamesLoseTheirBlanksAndTheLaterWins) {
  CommandLineState state;
  // Blanks anywhere in the names are removed and case is kept, so " my pat.ptn" becomes
  // "mypat.ptn". The second "/c" replaces "first.cfg".
  ReadEarlyOptions(Args({"/c", "first.cfg", "/p", " my pat.ptn", "-c", "My Conf.cfg"}), state);
  EXPECT_EQ(state.configFileName, "MyConf.cfg");
  EXPECT_EQ(state.patternFileName, "mypat.ptn");
}

TEST(ReadEarlyOptionsTest, PatternNamesMayHoldTwoStarsAndQuestionMarks) {
  // Up to two "*" and any number of "?" pass, with or without a directory, and the name is stored
  // exactly as given.
  for (const char* accepted : {"*.ptn", "*.*", "?x?.ptn", "dir/*.ptn"}) {
    CommandLineState state;
    EXPECT_EQ(FatalMessageOf([&] {
                ReadEarlyOptions(Args({"/p", accepted}), state);
              }),
              "")
        << accepted;
    EXPECT_EQ(state.patternFileName, accepted);
  }
  // Three stars fail whether they stand together or are split by blanks, since "a b*c*d*" still
  // has three once the blank is gone. Brackets fail too.
  for (const char* refused : {"***.ptn", "a b*c*d*", "pat[1].ptn"}) {
    CommandLineState state;
    EXPECT_EQ(FatalMessageOf([&] {
                ReadEarlyOptions(Args({"/p", refused}), state);
              }),
              "Error in command line - /p")
        << refused;
  }
}

TEST(ReadEarlyOptionsTest, UnusableConfigurationNameIsFatal) {
  // For "/c", a name that is empty once its blanks are gone, holds a wildcard, or ends in a
  // directory separator is fatal.
  for (const char* refused : {"", "  ", "conf*.cfg", "dir/"}) {
    CommandLineState state;
    EXPECT_EQ(FatalMessageOf([&] {
                ReadEarlyOptions(Args({"/c", refused}), state);
              }),
              "Error in command line - /c")
        << "'" << refused << "'";
  }
}

TEST(ReadDisplayOptionsTest, LaterArgumentsWin) {
  // This pass reads the display options on its own, and again the last of them wins.
  EXPECT_EQ(ReadDisplayOptions(Args({"/mono", "/color"})).colourDisplay, true);
  EXPECT_EQ(ReadDisplayOptions(Args({"/color", "/mono"})).colourDisplay, false);
  EXPECT_TRUE(ReadDisplayOptions(Args({"-Debug"})).debugMessages);
  EXPECT_FALSE(ReadDisplayOptions(Args({"refs.bib"})).debugMessages);
}

TEST(ReadAuxDirOptionsTest, TheLaterOfAuxDirAndReadOnlyWins) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "x");
  // Relative directory names are expanded against the current directory, so the test runs inside
  // the temporary one.
  CurrentDirectory inside(dir.Path());
  const Environment environment;
  RecordingMessages messages;
  // Expansion gives an absolute path ending in "/".
  const std::string expandedX = (dir.Path() / "x").string() + "/";

  // A "/readonly" after "/a" gives "", the empty directory list; in the other order "/a x" wins.
  EXPECT_EQ(ReadAuxDirOptions(Args({"/a", "x", "/readonly"}), environment, messages), "");
  EXPECT_EQ(ReadAuxDirOptions(Args({"/readonly", "/a", "x"}), environment, messages), expandedX);
  // A quoted empty value also gives "".
  EXPECT_EQ(ReadAuxDirOptions(Args({"/a", "''"}), environment, messages), "");
  // In a quoted list the bracketed entry is lower-cased, the blank after ";" is dropped and x is
  // expanded.
  EXPECT_EQ(ReadAuxDirOptions(Args({"-a", "\"[XMS]; x\""}), environment, messages),
            "[xms];" + expandedX);
  // No option at all gives no value, unlike the empty list above.
  EXPECT_FALSE(ReadAuxDirOptions(Args({"refs.bib"}), environment, messages).has_value());
  EXPECT_TRUE(messages.errors.empty());
}

TEST(ReadMouseOptionTest, NoMouseSwitchesItOff) {
  bool mouseEnabled = true;
  ReadMouseOption(Args({"/mono"}), mouseEnabled);
  EXPECT_TRUE(mouseEnabled);
  ReadMouseOption(Args({"-NOMOUSE"}), mouseEnabled);
  EXPECT_FALSE(mouseEnabled);
}

TEST(CollectFileArgumentsTest, TakesUpToEightNamesThatAreNotOptionValues) {
  // Only eight names are kept, so the ninth is dropped.
  EXPECT_EQ(CollectFileArguments(Args({"1", "2", "3", "4", "5", "6", "7", "8", "9"})),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  // The value after each of "/d", "-D", "/c", "-a" and "/p" is skipped, so only "refs" and
  // "Other.BIB" remain.
  EXPECT_EQ(CollectFileArguments(Args({"/d", "dump", "-D", "dump2", "/mono", "refs", "/c", "x.cfg",
                                       "-a", "dirs", "/p", "p.ptn", "Other.BIB"})),
            (std::vector<std::string>{"refs", "Other.BIB"}));
  // Paths that begin with "/" are names, because they match no option.
  EXPECT_EQ(CollectFileArguments(Args({"/home/me/refs.bib", "-link", "./b.bib"})),
            (std::vector<std::string>{"/home/me/refs.bib", "./b.bib"}));
}

TEST(CollectFileArgumentsTest, AfterTheEndOfOptionsEveryArgumentIsAName) {
  // After the first "--" every argument is a name, a second "--" included; "--mono" before it is
  // still an option.
  EXPECT_EQ(CollectFileArguments(Args({"a", "--mono", "--", "--x.bib", "/mono", "-c", "--", "b"})),
            (std::vector<std::string>{"a", "--x.bib", "/mono", "-c", "--", "b"}));
  // A value-taking option just before "--" has no value: the name after it is a file.
  EXPECT_EQ(CollectFileArguments(Args({"/d", "--", "refs"})), (std::vector<std::string>{"refs"}));
}

TEST(ReadDumpFileOptionTest, CompletesChecksAndReportsTheDumpFile) {
  TempDir dir;
  CurrentDirectory inside(dir.Path());
  const std::string here = dir.Path().string() + "/";
  RecordingMessages messages;

  // A name without an extension takes the given ".bib" and is made absolute within the current
  // directory.
  EXPECT_EQ(ReadDumpFileOption(Args({"/d", "Out"}), "", ".bib", messages), here + "Out.bib");
  // Without "/d", the name from the configuration is used and keeps its own extension; a "/d"
  // overrides it.
  EXPECT_EQ(ReadDumpFileOption(Args({"refs"}), "conf.txt", ".bib", messages), here + "conf.txt");
  EXPECT_EQ(ReadDumpFileOption(Args({"-d", "cmd.dmp"}), "conf.txt", ".bib", messages),
            here + "cmd.dmp");
  // No option and no configured name give "", with no error.
  EXPECT_EQ(ReadDumpFileOption(Args({"refs"}), "", ".bib", messages), "");
  EXPECT_TRUE(messages.errors.empty());

  // Bad names are reported through messages, not thrown: a blank name and a wildcard each give ""
  // plus one error line, in call order.
  EXPECT_EQ(ReadDumpFileOption(Args({"/d", " "}), "conf.txt", ".bib", messages), "");
  EXPECT_EQ(ReadDumpFileOption(Args({"/d", "a*b"}), "", ".bib", messages), "");
  EXPECT_EQ(messages.errors,
            (std::vector<std::string>{" Error in command line - /d not followed by file name! ",
                                      " Error in command line - Illegal DumpFile name! "}));
}

// The program lives at bin/prog, so the file sought by default is prog.cfg. PATH lists a missing
// directory before path1, and the user configuration directory is xdg/quarto below
// XDG_CONFIG_HOME.
class LocateConfigFileTest : public ::testing::Test {
 protected:
  LocateConfigFileTest() {
    std::filesystem::create_directories(root.Path() / "work");
    std::filesystem::create_directories(root.Path() / "bin");
    std::filesystem::create_directories(root.Path() / "path1");
    std::filesystem::create_directories(root.Path() / "xdg/quarto");
    places.programPath = (root.Path() / "bin/prog").string();
    places.installedDataDir = (root.Path() / "share").string();
    environment.Set("PATH",
                    (root.Path() / "nowhere").string() + ":" + (root.Path() / "path1").string());
    environment.Set("XDG_CONFIG_HOME", (root.Path() / "xdg").string());
  }

  // LocateConfigFile reports its result through state.configFileName, so that is what gets
  // returned. Each call runs inside work.
  std::string Locate(CommandLineState& state) {
    CurrentDirectory inside(root.Path() / "work");
    LocateConfigFile(state, environment, places);
    return state.configFileName;
  }
  std::string Path(const char* relative) const { return (root.Path() / relative).string(); }

  TempDir root;
  Environment environment;
  ConfigSearchPlaces places;
};

// Each step adds a file in a place searched earlier than the last one found, so the newest file
// always wins. The order is work, then PATH (path1), then bin, then xdg/quarto.
TEST_F(LocateConfigFileTest, SearchesCurrentDirectoryThenPathThenProgramDirectoryThenUserConfig) {
  root.Write("xdg/quarto/prog.cfg", "");
  CommandLineState state;
  EXPECT_EQ(Locate(state), Path("xdg/quarto/prog.cfg"));
  // Success moves startupPhase to 1 and records the program path.
  EXPECT_EQ(state.startupPhase, 1);
  EXPECT_EQ(state.programPath, places.programPath);

  root.Write("bin/prog.cfg", "");
  CommandLineState second;
  EXPECT_EQ(Locate(second), Path("bin/prog.cfg"));

  root.Write("path1/prog.cfg", "");
  CommandLineState third;
  EXPECT_EQ(Locate(third), Path("path1/prog.cfg"));

  root.Write("work/prog.cfg", "");
  CommandLineState fourth;
  EXPECT_EQ(Locate(fourth), Path("work/prog.cfg"));
}

// Started through a link, the name comes from argument 0 (a bare name, as found along PATH, or a
// path); the real program's directory is still searched. Where no file has the link's name in any
// place searched, the real program's configuration is read.
TEST_F(LocateConfigFileTest, TheNameItWasStartedByNamesTheFile) {
  const struct {
    std::string startedAs;
    std::vector<const char*> files;
    const char* chosen;
  } cases[] = {
      {"bibq", {"bin/prog.cfg", "bin/bibq.cfg"}, "bin/bibq.cfg"},
      {Path("links/bibq"), {"bin/prog.cfg", "bin/bibq.cfg"}, "bin/bibq.cfg"},
      // The link's name wins even where the program's own lies earlier in the search.
      {"bibq", {"work/prog.cfg", "xdg/quarto/bibq.cfg"}, "xdg/quarto/bibq.cfg"},
      {Path("links/bibq"), {"bin/prog.cfg"}, "bin/prog.cfg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startedAs + " " + c.chosen);
    // Each case writes its files and then removes them, so no case sees another case's files.
    for (const char* file : c.files)
      root.Write(file, "");
    places.startedAs = c.startedAs;
    CommandLineState state;
    EXPECT_EQ(Locate(state), Path(c.chosen));
    EXPECT_EQ(state.programPath, places.programPath);
    for (const char* file : c.files)
      std::filesystem::remove(Path(file));
  }
}

TEST_F(LocateConfigFileTest, GivenNameTakesTheCfgExtension) {
  root.Write("path1/myconf.cfg", "");
  CommandLineState state;
  // The ".txt" extension is replaced by ".cfg", and the name is searched in the usual places; here
  // it is found in path1.
  state.configFileName = "myconf.txt";
  EXPECT_EQ(Locate(state), Path("path1/myconf.cfg"));

  // A name with a directory is used without a search, even when the file is missing.
  CommandLineState withDirectory;
  withDirectory.configFileName = Path("elsewhere/myconf.txt");
  EXPECT_EQ(Locate(withDirectory), Path("elsewhere/myconf.cfg"));
}

TEST_F(LocateConfigFileTest, EnvironmentNameIsExpandedAndNotSearched) {
  root.Write("path1/setup.cfg", "");
  // The QUARTOCFG name is not searched. Only path1 holds setup.cfg, yet the answer is setup.cfg in
  // the current directory, with ".ini" replaced.
  environment.Set("QUARTOCFG", "setup.ini");
  CommandLineState state;
  EXPECT_EQ(Locate(state), Path("work/setup.cfg"));

  CommandLineState commandLineWins;
  // A name from the command line takes precedence and is searched, so path1's file is found.
  commandLineWins.configFileName = "setup";
  EXPECT_EQ(Locate(commandLineWins), Path("path1/setup.cfg"));
}

// --version asks where the file is without starting a run: nothing found is an empty answer.
TEST_F(LocateConfigFileTest, FindingAloneNeitherFailsNorChangesTheState) {
  CommandLineState state;
  {
    CurrentDirectory inside(root.Path() / "work");
    // Nothing exists yet in any searched place, so the answer is "".
    EXPECT_EQ(FindConfigFile(state, environment, places), "");
    root.Write("share/prog.cfg", "");
    // The installed data directory is searched as well; here it holds the only file.
    EXPECT_EQ(FindConfigFile(state, environment, places), Path("share/prog.cfg"));
    state.configFileName = "given";
    root.Write("work/given.cfg", "");
    EXPECT_EQ(FindConfigFile(state, environment, places), Path("work/given.cfg"));
  }
  // Unlike LocateConfigFile, finding leaves the phase, the name and the program path as they were.
  EXPECT_EQ(state.startupPhase, 0);
  EXPECT_EQ(state.configFileName, "given");
  EXPECT_EQ(state.programPath, "");
}

TEST_F(LocateConfigFileTest, NothingFoundIsFatalBeforeThePhaseChanges) {
  // A file with another name in the data directory does not count.
  root.Write("share/other.cfg", "");
  CommandLineState state;
  EXPECT_EQ(FatalMessageOf([&] { Locate(state); }), "Can't find a configuration file!");
  EXPECT_EQ(state.startupPhase, 0);

  root.Write("share/prog.cfg", "");
  CommandLineState installed;
  EXPECT_EQ(Locate(installed), Path("share/prog.cfg"));
}

}  // namespace
}  // namespace quarto::config
