// The Memory Registers screen: all 36 registers at a glance, one key or click to pick one for
// storing the edited text or recalling it.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "common/message_sink.h"
#include "config/colours.h"
#include "config/memory_registers.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::edit {

enum class RegisterMode { kStore, kRecall };

// The help page of the register screen.
inline constexpr std::string_view kRegisterScreenHelpTopic = "Memory Registers";

// Shows the help page of a topic ("Memory Registers", "Edit String", ...).
using ShowHelpFunction = std::function<void(std::string_view topic)>;

// What the register screen needs from the running program.
struct RegisterScreenContext {
  screen::Screen& screen;
  screen::Keyboard& keyboard;
  MessageSink& messages;
  const config::Colours& colours;
  const ShowHelpFunction& showHelp;  // may be empty: F1 then does nothing
};

// The register character chosen ("0"-"9", "A"-"Z"), or nothing for Esc or the close button.
// Recall refuses empty registers, and does not open the screen at all when every register is
// empty.
std::optional<char> ChooseRegister(RegisterMode mode, const config::MemoryRegisters& registers,
                                   const RegisterScreenContext& context);

}  // namespace quarto::edit
