// The code-page tables that pair TeX accent commands with 8-bit letters, and the small/capital
// pairs the field editor's capitalisation uses.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quarto::edit {

// One TeX accent command (without its backslash) and the 8-bit letter it stands for.
struct AccentEntry {
  std::string_view form;
  std::uint8_t code = 0;
  bool operator==(const AccentEntry&) const = default;
};

struct CasePair {
  std::uint8_t small = 0;
  std::uint8_t capital = 0;
  bool operator==(const CasePair&) const = default;
};

// Order matters in `accents`: the first entry with a given form or code wins.
struct AccentTables {
  std::vector<AccentEntry> accents;
  std::vector<CasePair> casePairs;
  std::bitset<256> smallLetters;  // the small letters capitalisation changes
};

// Filled for code pages 437 and 850; every other value gives empty tables.
AccentTables MakeAccentTables(int codePage);

// The letters a TeX command may be built from: code 21, A-Z, a-z and 128-254.
bool IsAccentLetter(unsigned char c);

// The characters that may follow the backslash of an accent command.
bool IsAccentCharacter(unsigned char c);

}  // namespace quarto::edit
