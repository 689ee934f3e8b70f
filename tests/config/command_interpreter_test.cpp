/*
 * Tests FindCommandInterpreter. It takes a non-empty SHELL as it stands; otherwise it walks PATH
 * for the first executable sh that is not a directory, and it returns "" when there is none. The
 * fixture builds one directory per situation: none holds nothing, plain holds a non-executable sh,
 * exec and other hold executable ones, and dir holds a directory named sh.
 */
#include "config/command_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace quarto::config {
namespace {

namespace fs = std::filesystem;

class CommandInterpreterTest : public ::testing::Test {
 protected:
  CommandInterpreterTest() {
    fs::create_directories(Root() / "none");
    fs::create_directories(Root() / "plain");
    fs::create_directories(Root() / "exec");
    fs::create_directories(Root() / "other");
    fs::create_directories(Root() / "dir" / "sh");  // a directory named sh is no program
    MakeSh("plain", fs::perms::owner_read | fs::perms::owner_write);
    MakeSh("exec", fs::perms::owner_all);
    MakeSh("other", fs::perms::owner_all);
  }
  fs::path Root() const { return dir.Path(); }
  std::string In(const char* name) const { return (Root() / name).string(); }
  void MakeSh(const char* where, fs::perms perms) const {
    const fs::path sh = dir.Write(std::string(where) + "/sh", "#!/bin/sh\n");
    fs::permissions(sh, perms);
  }

  testing::TempDir dir;
};

TEST_F(CommandInterpreterTest, ShellVariableFirstThenShAlongPath) {
  // The search order puts none, dir, an empty "::" entry and plain before exec, so getting exec's
  // sh proves that each of those is passed over.
  const std::string path =
      In("none") + ":" + In("dir") + "::" + In("plain") + ":" + In("exec") + ":" + In("other");
  const struct {
    const char* name;
    std::string shell;
    std::string path;
    std::string expected;
  } cases[] = {
      {"SHELL wins", "/usr/local/bin/fish", path, "/usr/local/bin/fish"},
      {"SHELL is taken as it is", "zsh", path, "zsh"},
      {"first executable sh", "", path, In("exec") + "/sh"},
      {"semicolons separate too", "", In("none") + ";" + In("other"), In("other") + "/sh"},
      {"only a non-executable sh", "", In("plain"), ""},
      {"no sh at all", "", In("none") + ":" + In("dir"), ""},
      {"no PATH", "", "", ""},
  };
  for (const auto& c : cases) {
    Environment environment;
    // A shell is set only when the case has one, so SHELL is absent in the other cases.
    if (!c.shell.empty()) environment.Set("SHELL", c.shell);
    environment.Set("PATH", c.path);
    EXPECT_EQ(FindCommandInterpreter(environment), c.expected) << c.name;
  }
}

// An empty SHELL counts as unset.
TEST_F(CommandInterpreterTest, EmptyShellVariableIsPassedOver) {
  const Environment environment({{"SHELL", ""}, {"PATH", In("exec")}});
  EXPECT_EQ(FindCommandInterpreter(environment), In("exec") + "/sh");
}

}  // namespace
}  // namespace quarto::config
