// The real program started from a pipe, without a terminal: the usage screen, option errors and
// configuration errors must work there, with the right texts and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/usage.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quarto {
namespace {

using testing::ProgramRun;
using testing::RunProgram;
using testing::TempDir;

constexpr const char* kMinimalConfig =
    "\\parameters{\n  version = 1.4e\n}\n"
    "\\fields{\n  author{author}\n  title{cap}\n  year{num}\n}\n"
    "\\entrytypes{\n  article{author, title, <year>}\n}\n"
    "\\showformat{\n  \\field{author}\n}\n";

class ProgramTest : public ::testing::Test {
 protected:
  // No TERM, no QUARTOCFG: only what the test gives.
  ProgramRun Run(const std::vector<std::string>& arguments,
                 std::map<std::string, std::string> environment = {}) {
    environment.emplace("PATH", "/usr/bin:/bin");
    environment.emplace("HOME", dir.Path().string());
    return RunProgram(QUARTO_BINARY, arguments, environment, dir.Path().string());
  }

  TempDir dir;
};

TEST_F(ProgramTest, UsageScreenIsPlainTextInAPipeAndEndsWithZero) {
  std::string expected;
  for (const config::UsageLine& line : config::UsageLines()) {
    expected += line.highlighted + line.normal + "\n";
  }
  for (const char* option : {"/?", "-h", "/HELP"}) {
    const ProgramRun run = Run({option, "-x"});
    EXPECT_EQ(run.exitCode, 0) << option;
    EXPECT_EQ(run.output, expected) << option;
  }
  EXPECT_NE(expected.find("Usage:  Quarto [options] bibfile#1"), std::string::npos);
}

TEST_F(ProgramTest, OptionErrorsAreWrittenToTheConsoleWithExitCodeOne) {
  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {{"-x", "/?"}, "\nIllegal option \"/x\". Try \"/?\" for a list of allowed options.\n"},
      {{"refs.bib", "/c"}, "\n\"/c\" must be followed by a file name!\n"},
      {{"/c", "bad*name"}, "\nError in command line - /c\n"},
      {{"/p", "***.ptn", "refs.bib"}, "\nError in command line - /p\n"},
      {{"/c", "nowhere", "refs.bib"}, "\nCan't find a configuration file!\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments[0];
    EXPECT_EQ(run.output, c.output) << c.arguments[0];
  }
}

TEST_F(ProgramTest, ConfigurationErrorsNameTheirKind) {
  dir.Write("noversion.cfg", "\\fields{\n  author\n}\n");
  dir.Write("badtype.cfg",
            "\\parameters{\n  version = 1.4e\n}\n\\fields{\n  author\n}\n"
            "\\entrytypes{\n  article{author, jornal}\n}\n");
  dir.Write("nofields.cfg", "\\parameters{\n  version = 1.4e\n}\n");

  ProgramRun run = Run({"/c", "noversion", "refs.bib"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      run.output,
      "\nConfiguration file error:\n    Missing version number in the configuration file! \n");

  run = Run({"/c", "badtype.cfg", "refs.bib"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output,
            "\nConfiguration file error:\n   Undeclared field \"jornal\" in \\entrytypes "
            "definition!\n");

  // Past the version check the message is no longer a configuration-file error.
  run = Run({"/c", "nofields", "refs.bib"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "No fields defined in the configuration file!\n");

  const std::string config = kMinimalConfig;
  dir.Write("noformat.cfg", config.substr(0, config.find("\\showformat")));
  run = Run({"/c", "noformat", "refs.bib"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "\"ShowFormat\" environment missing in .CFG file!\n");
}

// A run that gets past the configuration needs the full screen; from a pipe it stops there with
// the one-line notice, so reaching that notice shows that the configuration was found and read.
constexpr const char* kNeedsTerminal = "Quarto needs a terminal";

// --help and --version answer on standard output and end with 0, from a pipe, with no TERM
// and whatever else the command line holds.
TEST_F(ProgramTest, HelpAndVersionAnswerInAPipe) {
  ProgramRun run =
      RunProgram(QUARTO_BINARY, {"--help", "-x", "refs.bib"}, {{"PATH", "/usr/bin:/bin"}},
                 dir.Path().string(), testing::Streams::kApart);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.rfind("Usage: quarto [OPTION]... [BIBFILE]...\n", 0), 0u) << run.output;
  for (const char* mentioned : {"--version", "\n  --  ", "-readonly", "Exit status:"}) {
    EXPECT_NE(run.output.find(mentioned), std::string::npos) << mentioned;
  }
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no terminal codes in a pipe";

  const std::string programDirectory = std::filesystem::path(QUARTO_BINARY).parent_path();
  run = RunProgram(QUARTO_BINARY, {"refs.bib", "--version"}, {{"PATH", "/usr/bin:/bin"}},
                   dir.Path().string(), testing::Streams::kApart);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, "quarto " + std::string(config::kProgramVersion) +
                            "\nConfiguration file: " + programDirectory +
                            "/quarto.cfg\nHelp file: " + programDirectory + "/quarto.hlp\n");
}

// --version names the configuration file a run would read, found the way start-up finds it.
TEST_F(ProgramTest, VersionNamesTheConfigurationFileARunWouldRead) {
  std::filesystem::create_directories(dir.Path() / "etc");
  dir.Write("quarto.cfg", "");
  dir.Write("etc/mine.cfg", "");
  const std::string here = dir.Path().string();
  const struct {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string chosen;
  } cases[] = {
      {{"--version"}, {}, here + "/quarto.cfg"},
      {{"-c", "etc/mine", "--version"}, {}, here + "/etc/mine.cfg"},
      {{"--version"}, {{"QUARTOCFG", "etc/mine.ini"}}, here + "/etc/mine.cfg"},
      // A name with a directory is named as it stands, found or not.
      {{"/c", "etc/none", "--version"}, {}, here + "/etc/none.cfg"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Run(c.arguments, c.environment);
    EXPECT_EQ(run.exitCode, 0) << c.chosen;
    EXPECT_NE(run.output.find("\nConfiguration file: " + c.chosen + "\n"), std::string::npos)
        << run.output;
  }
}

// A copy of the program with no configuration file anywhere it looks says so, and still ends
// with 0.
TEST_F(ProgramTest, VersionSaysWhenNoConfigurationFileIsFound) {
  for (const char* installed :
       {QUARTO_INSTALLED_DATA_DIR "/quarto.cfg", QUARTO_INSTALLED_DATA_DIR "/quarto.hlp"}) {
    if (std::filesystem::exists(installed)) GTEST_SKIP() << installed << " is installed";
  }
  std::filesystem::create_directories(dir.Path() / "alone/bin");
  const std::filesystem::path copy = dir.Path() / "alone/bin/quarto";
  std::filesystem::copy_file(QUARTO_BINARY, copy);
  const ProgramRun run = RunProgram(copy.string(), {"--version"}, {{"PATH", "/usr/bin:/bin"}},
                                    (dir.Path() / "alone").string(), testing::Streams::kApart);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "quarto " + std::string(config::kProgramVersion) +
                            "\nConfiguration file: none found\nHelp file: none found\n");
}

// An unknown "--word" is a misuse of the command line, GNU style: two lines on standard error,
// nothing else, exit code 2; it is not taken for a file name, which "--" or "./" make it.
TEST_F(ProgramTest, UnknownLongOptionEndsWithTwoAndOpensNothing) {
  dir.Write("--x.bib", "@book{b, title = {T}}\n");
  ProgramRun run = RunProgram(QUARTO_BINARY, {"--x.bib"}, {{"PATH", "/usr/bin:/bin"}},
                              dir.Path().string(), testing::Streams::kApart);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors,
            "quarto: unrecognized option '--x.bib'\nTry 'quarto --help' for more information.\n");

  // With "--" or a directory in front, the same name is the file: the run gets to the screen.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--", "--x.bib"}, std::vector<std::string>{"./--x.bib"}}) {
    run = Run(arguments);
    EXPECT_EQ(run.exitCode, 1) << arguments.back();
    EXPECT_NE(run.output.find(kNeedsTerminal), std::string::npos) << run.output;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(ProgramTest, ValidConfigurationReachesTheScreenWhichAPipeCannotGive) {
  dir.Write("mine.cfg", kMinimalConfig);
  dir.Write("refs.bib", "@article{k, author = {A. Author}, title = {T}, year = 1994}\n");
  const ProgramRun run = Run({"refs", "-c", "mine.cfg"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find(kNeedsTerminal), std::string::npos) << run.output;
  // Nothing was written to the bibliography or left beside it.
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"),
            "@article{k, author = {A. Author}, title = {T}, year = 1994}\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(ProgramTest, QuartoCfgNamesTheConfigurationFile) {
  std::filesystem::create_directory(dir.Path() / "etc");
  // A configuration that only this variable can lead to, and whose error shows it was read.
  dir.Write("etc/setup.cfg", "\\fields{\n  author\n}\n");
  const ProgramRun run =
      Run({"refs.bib"}, {{"QUARTOCFG", (dir.Path() / "etc/setup.ini").string()}});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Missing version number in the configuration file!"), std::string::npos)
      << run.output;
}

TEST_F(ProgramTest, ShippedConfigurationNextToTheProgramIsFound) {
  dir.Write("refs.bib", "@book{b, title = {T}}\n");
  const ProgramRun run = Run({"refs.bib"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.output.find("Can't find a configuration file!"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(kNeedsTerminal), std::string::npos) << run.output;
}

// Started through a symbolic link, the program is known by the link's name: "bibq" reads
// bibq.cfg, although the shipped quarto.cfg stands next to the real program.
TEST_F(ProgramTest, ALinkToTheProgramReadsTheConfigurationNamedAfterTheLink) {
  std::filesystem::create_directory(dir.Path() / "bin");
  std::filesystem::create_symlink(QUARTO_BINARY, dir.Path() / "bin/bibq");
  // A configuration that only the link's name can lead to, and whose error shows it was read.
  dir.Write("bibq.cfg", "\\fields{\n  author\n}\n");
  dir.Write("refs.bib", "@book{b, title = {T}}\n");
  const ProgramRun run =
      RunProgram((dir.Path() / "bin/bibq").string(), {"refs.bib"},
                 {{"PATH", "/usr/bin:/bin"}, {"HOME", dir.Path().string()}}, dir.Path().string());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Missing version number in the configuration file!"), std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace quarto
