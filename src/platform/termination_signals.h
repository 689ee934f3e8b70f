// SIGINT, SIGTERM and SIGHUP end the program in order. The handler only notes the signal; the
// program acts on it where it waits for input, so no file is ever left half replaced and the
// terminal and the working files are put right on the way out.
#pragma once

#include <string>

namespace quarto::platform {

// Installs the handlers. They do not restart an interrupted call, so a wait for input breaks off
// at once. A signal that was ignored when the program started (nohup) stays ignored. Install them
// before the terminal starts: ncurses puts in handlers of its own (which
// end the program on the spot) only for signals that are still at their default then.
void InstallTerminationHandlers();

// The signal that asked the program to end, 0 while none has.
int PendingTermination();

// "SIGINT", "SIGTERM", "SIGHUP"; "signal N" for any other.
std::string TerminationSignalName(int signal);

}  // namespace quarto::platform
