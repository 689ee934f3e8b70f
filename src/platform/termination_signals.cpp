#include "platform/termination_signals.h"

#include <signal.h>

#include <array>
#include <csignal>
#include <string>

namespace quarto::platform {

namespace {

constexpr std::array<int, 3> kTerminationSignals = {SIGINT, SIGTERM, SIGHUP};

// The one piece of process-wide state the program has: a signal handler can reach nothing else.
// The first signal wins; a second one changes nothing.
volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void NoteTermination(int signal) {
  if (pendingSignal == 0) pendingSignal = signal;
}

}  // namespace

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  // While one of them is handled, the others wait.
  for (const int signal : kTerminationSignals)
    sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns with EINTR
  for (const int signal : kTerminationSignals) {
    // A signal ignored from the start stays ignored: whoever started the program under nohup,
    // or in the background of a script, asked for that.
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int PendingTermination() {
  return pendingSignal;
}

std::string TerminationSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace quarto::platform
