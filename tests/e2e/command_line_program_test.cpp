// The real program started from a pipe, without a terminal: the usage screen, option errors and
// configuration errors must work there, with the right texts and exit codes.
#include <gtest/gtest.h>

#include <filesystem>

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
