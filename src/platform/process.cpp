#include "platform/process.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include <filesystem>
#include <string_view>

extern char** environ;

namespace quarto::platform {

namespace {

Environment ProcessEnvironment() {
  Environment environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const auto equals = variable.find('=');
    if (equals == std::string_view::npos) continue;
    environment.Set(std::string(variable.substr(0, equals)),
                    std::string(variable.substr(equals + 1)));
  }
  return environment;
}

// The kernel knows where the executable is even when it was found along PATH.
std::string ExecutablePath(const char* argv0) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return std::filesystem::absolute(argv0 != nullptr ? argv0 : "quarto").lexically_normal().string();
}

}  // namespace

ProcessContext ReadProcessContext(int argc, char** argv) {
  ProcessContext context;
  context.arguments.assign(argv, argv + argc);
  if (context.arguments.empty()) context.arguments.emplace_back("quarto");
  context.environment = ProcessEnvironment();
  context.executablePath = ExecutablePath(argc > 0 ? argv[0] : nullptr);
  context.stdoutIsTerminal = isatty(STDOUT_FILENO) == 1;
  // Only the character type: the decimal point of numbers stays the C one.
  std::setlocale(LC_CTYPE, "");
  context.utf8Locale = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return context;
}

}  // namespace quarto::platform
