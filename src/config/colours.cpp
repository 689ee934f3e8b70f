/*
 * Holds the name tables and the two built-in schemes of the colour roles, and looks names up.
 * Every role table is indexed by the ColourRole value, so kRoleNames and the rows of both schemes
 * must follow the enum's order. InstallColourScheme copies one scheme into Colours.roles, and the
 * two lookups return the index of the name they match.
 */
#include "config/colours.h"

#include <array>

namespace quarto::config {

namespace {

// A name's position is its colour number, so this order is the numbering from "black" 0 to "white"
// 15.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgray",    "darkgray", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white"};

// Names are compared exactly as given: a lookup of "Menu" finds nothing.
constexpr std::array<std::string_view, kColourRoleCount> kRoleNames = {
    "topmenu", "menu", "entry", "edit", "message", "error", "list", "dialog", "pattern"};

// These values must agree with the positions in kColourNames: cyan 3, red 4, brown 6, yellow 14.
enum ColourNumbers {
  kBlack = 0,
  kBlue = 1,
  kRed = 4,
  kCyan = 3,
  kBrown = 6,
  kLightGray = 7,
  kDarkGray = 8,
  kYellow = 14,
  kWhite = 15
};

using screen::MakeAttr;
using RoleColours = std::array<screen::Attr, 3>;

// Indexed like ColourRole. The error role has no colour 3: its slot is left alone.
constexpr std::array<RoleColours, kColourRoleCount> kColourScheme = {{
    {MakeAttr(kWhite, kBlue), MakeAttr(kWhite, kRed), MakeAttr(kYellow, kRed)},           // topmenu
    {MakeAttr(kWhite, kBrown), MakeAttr(kBlack, kLightGray), MakeAttr(kYellow, kBrown)},  // menu
    {MakeAttr(kBlack, kLightGray), MakeAttr(kBlue, kLightGray), MakeAttr(kWhite, kRed)},  // entry
    {MakeAttr(kWhite, kBlue), MakeAttr(kWhite, kBrown), MakeAttr(kYellow, kBlue)},        // edit
    {MakeAttr(kWhite, kCyan), MakeAttr(kWhite, kBlack), MakeAttr(kYellow, kCyan)},        // message
    {MakeAttr(kWhite, kRed), MakeAttr(kDarkGray, kLightGray), 0},                         // error
    {MakeAttr(kYellow, kBlack), MakeAttr(kBlack, kLightGray), MakeAttr(kWhite, kBlack)},  // list
    {MakeAttr(kWhite, kBlue), MakeAttr(kBlack, kLightGray), MakeAttr(kYellow, kBlue)},    // dialog
    {MakeAttr(kYellow, kBlack), MakeAttr(kBlack, kLightGray), MakeAttr(kWhite, kBlue)},   // pattern
}};

using screen::kBrightAttr;
using screen::kNormalAttr;
using screen::kReverseAttr;

// Uses only the normal, reverse and bright attributes, for displays without colour; the error
// row's third slot is 0 here too and is never copied.
constexpr std::array<RoleColours, kColourRoleCount> kMonochromeScheme = {{
    {kReverseAttr, kNormalAttr, kReverseAttr},  // topmenu
    {kNormalAttr, kReverseAttr, kBrightAttr},   // menu
    {kNormalAttr, kBrightAttr, kReverseAttr},   // entry
    {kNormalAttr, kReverseAttr, kBrightAttr},   // edit
    {kNormalAttr, kReverseAttr, kBrightAttr},   // message
    {kNormalAttr, kReverseAttr, 0},             // error
    {kNormalAttr, kReverseAttr, kBrightAttr},   // list
    {kNormalAttr, kReverseAttr, kBrightAttr},   // dialog
    {kNormalAttr, kReverseAttr, kNormalAttr},   // pattern
}};

}  // namespace

void InstallColourScheme(Colours& colours, bool colour) {
  // Both schemes have the same type, so one reference serves either.
  const auto& scheme = colour ? kColourScheme : kMonochromeScheme;
  for (int role = 0; role < kColourRoleCount; ++role) {
    const int count = static_cast<ColourRole>(role) == ColourRole::kError ? 2 : 3;
    for (int c = 0; c < count; ++c)
      colours.roles.at(role).at(c) = scheme.at(role).at(c);
  }
}

std::optional<ColourRole> ColourRoleNamed(std::string_view name) {
  for (int role = 0; role < kColourRoleCount; ++role) {
    if (kRoleNames.at(role) == name) return static_cast<ColourRole>(role);
  }
  // Any unknown name, the empty one included, gives nothing.
  return std::nullopt;
}

std::optional<int> ColourNumber(std::string_view name) {
  for (int number = 0; number < static_cast<int>(kColourNames.size()); ++number) {
    if (kColourNames.at(number) == name) return number;
  }
  return std::nullopt;
}

}  // namespace quarto::config
