// Keys and clicks written as readable text ("ab<Down><Enter>", "<Click 12,5>"), turned into the
// events a terminal delivers, so input sequences read like what the user types.
#pragma once

#include <string_view>
#include <vector>

#include "screen/terminal.h"

namespace quarto::screen {

// Plain text is typed as its characters: ASCII as its own code, a UTF-8 character beyond it as
// 128 with the character, a byte that is not UTF-8 as its Latin-1 character. Names in angle
// brackets (case-insensitive):
//   <Enter> <Esc> <Tab> <Shift-Tab> <Backspace> <Space> <Up> <Down> <Left> <Right> <PgUp> <PgDn>
//   <Home> <End> <Ins> <Del> <F1> <Ctrl-A>..<Ctrl-Z> <Ctrl-Left> <Ctrl-Right> <Ctrl-Home>
//   <Ctrl-End> <Ctrl-PgUp> <Ctrl-PgDn> <Alt-A>..<Alt-Z> <Alt-0>..<Alt-9>
//   <lt> a literal "<"; <Char N> the key code N (1-255) as it is; <Scan N> extended key 0, N
//   <Click C,R> left press and release at column C, row R; <RightClick C,R> the same with the
//   right button; <Press C,R> and <Release C,R> the left button alone; <Move C,R> the pointer
//   moves with the buttons held so far.
//   <Resize C,R> the terminal changes to C columns and R rows.
// Throws std::invalid_argument naming the first thing it does not know.
std::vector<TerminalEvent> ParseKeyScript(std::string_view script);
// The same for a script that goes on from an earlier one: `heldButtons` (bit 0 left, bit 1
// right) comes in as that script left the buttons and goes out as this one leaves them.
std::vector<TerminalEvent> ParseKeyScript(std::string_view script, int& heldButtons);

}  // namespace quarto::screen
