// The colour roles of the screen and the two built-in schemes (colour and monochrome).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "screen/attributes.h"

namespace quarto::config {

enum class ColourRole {
  kTopMenu,
  kMenu,
  kEntry,
  kEdit,
  kMessage,
  kError,
  kList,
  kDialog,
  kPattern
};
inline constexpr int kColourRoleCount = 9;

struct Colours {
  bool colourDisplay = true;
  // Colours 1..3 of each role, indexed by role then colour - 1 (`error` uses only 1 and 2).
  std::array<std::array<screen::Attr, 3>, kColourRoleCount> roles{};

  screen::Attr Get(ColourRole role, int colour) const {
    return roles.at(static_cast<int>(role)).at(colour - 1);
  }
  screen::Attr& Get(ColourRole role, int colour) {
    return roles.at(static_cast<int>(role)).at(colour - 1);
  }
};

// Sets every role colour from the colour scheme or the monochrome scheme.
void InstallColourScheme(Colours& colours, bool colour);

// The role named `name` in the configuration ("topmenu", "menu", ...).
std::optional<ColourRole> ColourRoleNamed(std::string_view name);
// The number of one of the sixteen colour names ("black" 0 ... "white" 15).
std::optional<int> ColourNumber(std::string_view name);

}  // namespace quarto::config
