/*
 * Runs a program inside a detached tmux session on a server of its own, with every tmux call going
 * through RunProgram under a fixed PATH, TERM and locale. The constructor builds one shell line
 * that sets the environment, runs the program, prints "[exit N]" and then sleeps so the pane stays
 * open. Tests send keys, capture the pane and poll it for text, its absence or the exit line. The
 * destructor reads the program's pid before stopping the server, then waits and kills it.
 */
#include "support/tmux_session.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/run_program.h"

namespace quarto::testing {

namespace {

constexpr const char* kTmux = "/usr/bin/tmux";
constexpr const char* kSessionName = "quarto";

// Each embedded quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
// 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

TmuxSession::TmuxSession(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory,
                         const std::map<std::string, std::string>& environment, TerminalSize size) {
  // The process id plus a running count gives each session a distinct socket name, so sessions in
  // one run or in parallel test processes use separate tmux servers.
  static int counter = 0;
  socket_ = "quarto-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // The leak check a sanitizer build runs at exit stops the world with ptrace; a program whose
  // terminal was taken away can hang there for good, so it is left to the in-process tests.
  std::string command = "cd " + ShellQuote(workingDirectory) +
                        " && env LANG=C.UTF-8 LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0";
  for (const auto& [name, value] : environment)
    command += " " + ShellQuote(name + "=" + value);
  if (!environment.contains("QUARTOCFG") &&
      !std::filesystem::exists(std::filesystem::path(workingDirectory) / "quarto.cfg")) {
    command += " " + ShellQuote(std::string("QUARTOCFG=") + QUARTO_DESIGNED_START_CONFIG);
  }
  if (!environment.contains("XDG_STATE_HOME")) {
    command += " " + ShellQuote("XDG_STATE_HOME=" + stateDir_.Path().string());
  }
  command += " " + ShellQuote(program);
  for (const std::string& argument : arguments)
    command += " " + ShellQuote(argument);
  // The sleep keeps the shell, and with it the pane and its "[exit N]" line, alive after the
  // program ends so WaitForExit can read it.
  command += "; echo \"[exit $?]\"; sleep 3600";
  // "-f /dev/null" keeps a user's tmux configuration from changing the session.
  Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(size.columns), "-y",
        std::to_string(size.rows), "-s", kSessionName, command});
}

TmuxSession::~TmuxSession() {
  // The pid is read before kill-server, because afterwards the pane's shell can no longer be asked
  // for.
  const std::optional<pid_t> program = ProgramPid();
  Tmux({"kill-server"});
  if (!program) return;
  // The program gets SIGHUP with its terminal and should end at once; one that does not is
  // stopped here, so that no test leaves a process behind.
  for (int waited = 0; waited < 40 && kill(*program, 0) == 0; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(*program, SIGKILL);
}

std::optional<pid_t> TmuxSession::ProgramPid() {
  std::string shell = Tmux({"display-message", "-p", "-t", kSessionName, "#{pane_pid}"});
  // The pid printed by display-message ends in a newline, which must go before it is used in the
  // /proc path.
  while (!shell.empty() && (shell.back() == '\n' || shell.back() == ' '))
    shell.pop_back();
  if (shell.empty()) return std::nullopt;
  // The session's shell runs the program as its only child until the program has ended.
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t child = 0;
  // An empty or unreadable children file, as after the program has ended, gives no pid.
  if (!(children >> child) || child <= 0) return std::nullopt;
  return child;
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{"-L", socket_};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::map<std::string, std::string> environment{
      {"PATH", "/usr/bin:/bin"}, {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
  // The exit status of tmux is not checked; only its output is returned.
  const ProgramRun run = RunProgram(kTmux, all, environment, "/");
  return run.output;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments{"send-keys", "-t", kSessionName};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::SendText(const std::string& text) {
  // "-l" sends the text as literal characters, so a word such as "Enter" is typed and not taken as
  // a key name.
  Tmux({"send-keys", "-t", kSessionName, "-l", text});
}

void TmuxSession::SignalProgram(int signal) {
  const std::optional<pid_t> program = ProgramPid();
  if (!program) throw std::runtime_error("no program is running in the session");
  if (kill(*program, signal) != 0) throw std::runtime_error("cannot signal the program");
}

void TmuxSession::Resize(TerminalSize size) {
  Tmux({"resize-window", "-t", kSessionName, "-x", std::to_string(size.columns), "-y",
        std::to_string(size.rows)});
}

std::string TmuxSession::Capture() {
  return Tmux({"capture-pane", "-p", "-t", kSessionName});
}

std::string TmuxSession::CursorPlace() {
  return Tmux({"display-message", "-p", "-t", kSessionName, "#{cursor_x},#{cursor_y}"});
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // A limit of zero or less captures nothing and returns false.
    if (Capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool TmuxSession::WaitForGone(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Capture().find(text) == std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds limit) {
  const std::regex exitLine(R"(\[exit (\d+)\])");
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch match;
    const std::string screen = Capture();
    // Only the visible screen is searched, so the exit line must still be on it; "[exit 3]" gives
    // 3.
    if (std::regex_search(screen, match, exitLine)) return std::stoi(match[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

}  // namespace quarto::testing
