// The program as a user installs it: `cmake --install` into a fresh prefix puts the program,
// its configuration and help files and the manual pages in place, and the installed program
// finds the installed files. The manual pages are checked by groff where it is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "config/usage.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quarto {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::RunProgram;
using testing::TempDir;

TEST(InstallProgramTest, InstalledProgramReadsTheInstalledConfigurationAndHelp) {
  TempDir prefix;
  const std::string root = prefix.Path().string();
  const ProgramRun install =
      RunProgram(QUARTO_CMAKE_COMMAND, {"--install", QUARTO_BUILD_DIR, "--prefix", root},
                 {{"PATH", "/usr/bin:/bin"}}, root);
  ASSERT_EQ(install.exitCode, 0) << install.output;
  for (const char* installed : {"bin/quarto", "share/quarto/quarto.cfg", "share/quarto/quarto.hlp",
                                "share/man/man1/quarto.1", "share/man/man5/quarto.cfg.5"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix.Path() / installed)) << installed;
  }
  EXPECT_EQ(TempDir::Read(prefix.Path() / "share/quarto/quarto.cfg"),
            TempDir::Read(fs::path(QUARTO_SHIPPED_DATA_DIR) / "quarto.cfg"));

  // Nothing beside the program, on PATH or in the user's directory: only the data directory
  // can supply the files.
  const ProgramRun run =
      RunProgram((prefix.Path() / "bin/quarto").string(), {"--version"},
                 {{"PATH", "/usr/bin:/bin"}, {"HOME", root}}, root, testing::Streams::kApart);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output,
            "quarto " + std::string(config::kProgramVersion) + "\nConfiguration file: " + root +
                "/share/quarto/quarto.cfg\nHelp file: " + root + "/share/quarto/quarto.hlp\n");
}

// groff reads the pages without a warning of any kind (-ww) and with no error.
TEST(InstallProgramTest, ManualPagesFormatWithoutWarnings) {
  const fs::path groff = "/usr/bin/groff";
  if (!fs::exists(groff)) GTEST_SKIP() << "groff is not installed";
  TempDir dir;
  for (const char* page : {"quarto.1", "quarto.cfg.5"}) {
    const ProgramRun run = RunProgram(
        groff.string(), {"-man", "-Tutf8", "-ww", "-z", std::string(QUARTO_MAN_DIR) + "/" + page},
        {{"PATH", "/usr/bin:/bin"}}, dir.Path().string());
    EXPECT_EQ(run.exitCode, 0) << page;
    EXPECT_EQ(run.output, "") << page;
  }
}

// Every section and every key of the shipped configuration is described in quarto.cfg(5).
TEST(InstallProgramTest, ConfigurationPageDescribesEveryShippedSectionAndKey) {
  const std::string page = TempDir::Read(fs::path(QUARTO_MAN_DIR) / "quarto.cfg.5");
  const std::string shipped = TempDir::Read(fs::path(QUARTO_SHIPPED_DATA_DIR) / "quarto.cfg");
  ASSERT_FALSE(page.empty());
  std::vector<std::string> sections;
  std::vector<std::string> keys;
  bool inSection = false;
  bool inParameters = false;
  for (std::size_t at = 0; at < shipped.size();) {
    const std::size_t end = std::min(shipped.find('\n', at), shipped.size());
    const std::string line = shipped.substr(at, end - at);
    at = end + 1;
    if (!inSection && line.starts_with("\\") && line.find('{') != std::string::npos) {
      sections.push_back(line.substr(1, line.find('{') - 1));
      inSection = true;
      inParameters = sections.back() == "parameters";
    } else if (line == "}") {
      inSection = inParameters = false;
    } else if (inParameters && !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) {
      keys.push_back(line.substr(0, line.find_first_of(" =")));
    }
  }
  ASSERT_EQ(sections.size(), 9u);
  ASSERT_GE(keys.size(), 20u);
  for (const std::string& section : sections) {
    EXPECT_NE(page.find("\\e" + section + "{...}"), std::string::npos) << section;
  }
  for (const std::string& key : keys) {
    EXPECT_NE(page.find("\n\\fB" + key + "\\fR = "), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace quarto
