// The command interpreter: $SHELL, else "sh" along PATH.
#include "config/command_interpreter.h"

#include <filesystem>
#include <system_error>

#include "common/text.h"

namespace quarto::config {
namespace {

bool IsExecutableFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
         perms::none;
}

}  // namespace

std::string FindCommandInterpreter(const Environment& environment) {
  std::string shell = environment.Get("SHELL");
  if (!shell.empty()) return shell;
  // Lists from the environment are separated by ":" or ";". An empty item would mean the
  // current directory, which is no place to take a shell from.
  for (const std::string& directory : text::Split(environment.Get("PATH"), ":;", true)) {
    const std::filesystem::path candidate = std::filesystem::path(directory) / "sh";
    if (IsExecutableFile(candidate)) return candidate.string();
  }
  return {};
}

}  // namespace quarto::config
