/*
 * Tests the colour configuration: the lookups from name to colour number and from name to role,
 * the colour and monochrome schemes installed by InstallColourScheme, and ReadColoursSection. That
 * reader takes "role {colours}" lines and colour-mode keys up to the section's closing brace. Each
 * test Colours starts with every slot set to kUntouched, so a check can tell a slot that a scheme
 * or a line wrote from one that was left alone.
 */
#include "config/colours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/colours_section.h"
#include "config/section_fixture.h"

namespace quarto::config {
namespace {

using screen::MakeAttr;
using testing::SectionFixture;

// Sentinel for unwritten slots; it must differ from every attribute the tests expect to be
// written.
constexpr screen::Attr kUntouched = 0x5A;

// Fills every slot of every role with kUntouched; colourDisplay keeps its default value.
Colours AllUntouched() {
  Colours colours;
  for (auto& role : colours.roles)
    role.fill(kUntouched);
  return colours;
}

TEST(ConfigColourNamesTest, SixteenColoursAndNineRoles) {
  const std::vector<std::string> names = {"black",    "blue",         "green",      "cyan",
                                          "red",      "magenta",      "brown",      "lightgray",
                                          "darkgray", "lightblue",    "lightgreen", "lightcyan",
                                          "lightred", "lightmagenta", "yellow",     "white"};
  // A name's position in this list is its colour number, from 0 to 15.
  for (int number = 0; number < 16; ++number) {
    EXPECT_EQ(ColourNumber(names[number]), number) << names[number];
  }
  EXPECT_EQ(ColourNumber("grey"), std::nullopt);
  EXPECT_EQ(ColourNumber("White"), std::nullopt);  // section lines are lower-cased first

  const std::vector<std::pair<std::string, ColourRole>> roles = {
      {"topmenu", ColourRole::kTopMenu}, {"menu", ColourRole::kMenu},
      {"entry", ColourRole::kEntry},     {"edit", ColourRole::kEdit},
      {"message", ColourRole::kMessage}, {"error", ColourRole::kError},
      {"list", ColourRole::kList},       {"dialog", ColourRole::kDialog},
      {"pattern", ColourRole::kPattern}};
  for (const auto& [name, role] : roles)
    EXPECT_EQ(ColourRoleNamed(name), role) << name;
  EXPECT_EQ(ColourRoleNamed("colour"), std::nullopt);
}

struct SchemeRow {
  ColourRole role;
  std::vector<screen::Attr> colours;  // two for the error role
};

// Checks slots 1 to 3 of each listed role. Slots past the row's list must still hold kUntouched,
// so the error row's two entries also prove that its third slot is never written.
void ExpectScheme(const Colours& colours, const std::vector<SchemeRow>& rows) {
  for (const SchemeRow& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.role));
    for (int c = 1; c <= 3; ++c) {
      const screen::Attr expected =
          c <= static_cast<int>(row.colours.size()) ? row.colours[c - 1] : kUntouched;
      EXPECT_EQ(colours.Get(row.role, c), expected) << "colour " << c;
    }
  }
}

TEST(ConfigColourSchemeTest, ColourScheme) {
  // black 0, blue 1, cyan 3, red 4, brown 6, lightgray 7, darkgray 8, yellow 14, white 15
  Colours colours = AllUntouched();
  InstallColourScheme(colours, true);
  ExpectScheme(colours,
               {
                   {ColourRole::kTopMenu, {MakeAttr(15, 1), MakeAttr(15, 4), MakeAttr(14, 4)}},
                   {ColourRole::kMenu, {MakeAttr(15, 6), MakeAttr(0, 7), MakeAttr(14, 6)}},
                   {ColourRole::kEntry, {MakeAttr(0, 7), MakeAttr(1, 7), MakeAttr(15, 4)}},
                   {ColourRole::kEdit, {MakeAttr(15, 1), MakeAttr(15, 6), MakeAttr(14, 1)}},
                   {ColourRole::kMessage, {MakeAttr(15, 3), MakeAttr(15, 0), MakeAttr(14, 3)}},
                   {ColourRole::kError, {MakeAttr(15, 4), MakeAttr(8, 7)}},
                   {ColourRole::kList, {MakeAttr(14, 0), MakeAttr(0, 7), MakeAttr(15, 0)}},
                   {ColourRole::kDialog, {MakeAttr(15, 1), MakeAttr(0, 7), MakeAttr(14, 1)}},
                   {ColourRole::kPattern, {MakeAttr(14, 0), MakeAttr(0, 7), MakeAttr(15, 1)}},
               });
  EXPECT_TRUE(colours.colourDisplay);  // the scheme does not decide the display flag
}

TEST(ConfigColourSchemeTest, MonochromeSchemeReplacesEveryColour) {
  using screen::kBrightAttr;
  using screen::kNormalAttr;
  using screen::kReverseAttr;
  Colours colours = AllUntouched();
  InstallColourScheme(colours, true);
  // Installing monochrome over the colour scheme must overwrite every slot the colour scheme
  // wrote, not only the untouched ones.
  InstallColourScheme(colours, false);
  ExpectScheme(colours, {
                            {ColourRole::kTopMenu, {kReverseAttr, kNormalAttr, kReverseAttr}},
                            {ColourRole::kMenu, {kNormalAttr, kReverseAttr, kBrightAttr}},
                            {ColourRole::kEntry, {kNormalAttr, kBrightAttr, kReverseAttr}},
                            {ColourRole::kEdit, {kNormalAttr, kReverseAttr, kBrightAttr}},
                            {ColourRole::kMessage, {kNormalAttr, kReverseAttr, kBrightAttr}},
                            {ColourRole::kError, {kNormalAttr, kReverseAttr}},
                            {ColourRole::kList, {kNormalAttr, kReverseAttr, kBrightAttr}},
                            {ColourRole::kDialog, {kNormalAttr, kReverseAttr, kBrightAttr}},
                            {ColourRole::kPattern, {kNormalAttr, kReverseAttr, kNormalAttr}},
                        });
}

// The entry line sets all three slots and topmenu sets one. Menu's five bare numbers pair up as
// foreground and background, so the odd fifth number is dropped. Error keeps only two of its three
// colours. Case and extra blanks are ignored on the Dialog line. The unknown "grey" still leaves
// pattern at yellow on black. The empty list, the ";" line and the unknown role set nothing.
TEST(ConfigColoursSectionTest, SetsTheColoursEachLineGives) {
  SectionFixture cfg(
      "entry {black on lightgray, blue on lightgray, white on red}\n"
      "topmenu {white on blue}\n"
      "menu {1 2 3 4 5}\n"
      "error {white on red, black on white, yellow on blue}\n"
      "list {28 on 1}\n"
      "  Dialog { 263 ON Blue }\n"
      "pattern {yellow on grey on black}\n"
      "edit {}\n"
      "; message {white on black}\n"
      "unknownrole {white on black}\n"
      "}\n"
      "message {white on black}\n");
  Colours colours = AllUntouched();
  ReadColoursSection(cfg.File(), colours);
  ExpectScheme(colours, {
                            {ColourRole::kEntry, {MakeAttr(0, 7), MakeAttr(1, 7), MakeAttr(15, 4)}},
                            {ColourRole::kTopMenu, {MakeAttr(15, 1)}},
                            {ColourRole::kMenu, {MakeAttr(1, 2), MakeAttr(3, 4)}},  // 5 numbers
                            {ColourRole::kError, {MakeAttr(15, 4), MakeAttr(0, 15)}},
                            {ColourRole::kList, {156}},               // blinking lightred on blue
                            {ColourRole::kDialog, {MakeAttr(7, 1)}},  // low 8 bits of 263
                            {ColourRole::kPattern, {MakeAttr(14, 0)}},
                            {ColourRole::kEdit, {}},
                            {ColourRole::kMessage, {}},
                        });
  // The lone "}" ends the section, so the message line after it stays unread for the next reader.
  // The earlier message line sat behind ";", which is why message is untouched.
  EXPECT_EQ(cfg.Rest(), "message {white on black}\n");
}

TEST(ConfigColoursSectionTest, ColourModeKeys) {
  struct Case {
    std::string lines;
    bool colourDisplay;
  };
  // A later key wins, so "monochrome" then "color" gives colour. Both spellings of colour are
  // accepted, and the key matches in any case, even with a brace list after it.
  const std::vector<Case> cases = {
      {"monochrome\n", false},
      {"monochrome\ncolor\n", true},
      {"colour\n", true},
      {"Monochrome {}\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    SectionFixture cfg(c.lines + "}\n");
    Colours colours;
    // Starting from the opposite value shows that the key itself set the flag.
    colours.colourDisplay = !c.colourDisplay;
    ReadColoursSection(cfg.File(), colours);
    EXPECT_EQ(colours.colourDisplay, c.colourDisplay);
  }
}

}  // namespace
}  // namespace quarto::config
