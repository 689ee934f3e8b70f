// The one way this program includes ncurses: the wide-character interface, and real functions
// instead of the pseudo-function macros (a macro named `move` or `timeout` breaks C++ code
// that merely uses those words).
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS
#endif

#include <ncurses.h>
