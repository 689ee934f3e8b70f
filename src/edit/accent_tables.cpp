/*
 * Builds the accent and capitalisation tables for a code page by copying constant arrays into an
 * AccentTables value. The code page 437 and 850 entries are copied first, and the code page 850
 * additions are appended after them, so a lookup that takes the first match meets the common
 * entries first. Small-letter bits are set in ranges from the same branches. The two predicates
 * classify bytes while an accent command is read.
 */
#include "edit/accent_tables.h"

#include <array>
#include <string_view>

namespace quarto::edit {
namespace {

// Both code pages have these 34; the dotless i comes in braces first and with a blank second,
// so the 7-bit direction writes the braced form and the 8-bit direction finds the blank form.
constexpr std::array<AccentEntry, 34> kCommonAccents = {{
    {"c C", 128},     {"\"u", 129},    {"'e", 130},     {"^a", 131},    {"\"a", 132},
    {"`a", 133},      {"c c", 135},    {"^e", 136},     {"\"e", 137},   {"`e", 138},
    {"\"{\\i}", 139}, {"\"\\i ", 139}, {"^{\\i}", 140}, {"^\\i ", 140}, {"`{\\i}", 141},
    {"`\\i ", 141},   {"\"A", 142},    {"'E", 144},     {"^o", 147},    {"\"o", 148},
    {"`o", 149},      {"^u", 150},     {"`u", 151},     {"\"y", 152},   {"\"O", 153},
    {"\"U", 154},     {"'a", 160},     {"'{\\i}", 161}, {"'\\i ", 161}, {"'o", 162},
    {"'u", 163},      {"~n", 164},     {"~N", 165},     {"ss ", 225},
}};

// Code page 850 adds these after the common ones ("ss " again, never the first match).
constexpr std::array<AccentEntry, 23> kMultilingualAccents = {{
    {"'A", 181},  {"^A", 182},  {"`A", 183}, {"~a", 198}, {"~A", 199},  {"^E", 210},
    {"\"E", 211}, {"`E", 212},  {"'I", 214}, {"^I", 215}, {"\"I", 216}, {"`I", 222},
    {"'O", 224},  {"ss ", 225}, {"^O", 226}, {"`O", 227}, {"~o", 228},  {"~O", 229},
    {"'U", 233},  {"^U", 234},  {"`U", 235}, {"'y", 236}, {"'Y", 237},
}};

// Small and capital pairs for both code pages; they are copied before any code page 850 pairs.
constexpr std::array<CasePair, 8> kCommonCasePairs = {{
    {129, 154},
    {130, 144},
    {132, 142},
    {134, 143},
    {135, 128},
    {145, 146},
    {148, 153},
    {164, 165},
}};

// Appended only for code page 850. The pair {164, 165} is also in the common list, so a
// first-match lookup finds the common copy.
constexpr std::array<CasePair, 21> kMultilingualCasePairs = {{
    {164, 165}, {160, 181}, {131, 182}, {133, 183}, {198, 199}, {136, 210}, {137, 211},
    {138, 212}, {161, 214}, {140, 215}, {139, 216}, {141, 222}, {162, 224}, {147, 226},
    {149, 227}, {228, 229}, {163, 233}, {150, 234}, {151, 235}, {236, 237}, {231, 232},
}};

// Sets each bit from first to last inclusive; when first exceeds last, nothing is set.
void SetRange(std::bitset<256>& set, int first, int last) {
  for (int code = first; code <= last; ++code)
    set.set(code);
}

}  // namespace

AccentTables MakeAccentTables(int codePage) {
  AccentTables tables;
  // Any other code page gets default tables: empty vectors and no small-letter bits.
  if (codePage != 437 && codePage != 850) return tables;
  tables.accents.assign(kCommonAccents.begin(), kCommonAccents.end());
  tables.casePairs.assign(kCommonCasePairs.begin(), kCommonCasePairs.end());
  // For example, 129 to 141 sets thirteen bits.
  SetRange(tables.smallLetters, 129, 141);
  tables.smallLetters.set(145);
  SetRange(tables.smallLetters, 147, 152);
  SetRange(tables.smallLetters, 160, 164);
  // Code page 850 only appends, so the common entries keep their place.
  if (codePage == 850) {
    tables.accents.insert(tables.accents.end(), kMultilingualAccents.begin(),
                          kMultilingualAccents.end());
    tables.casePairs.insert(tables.casePairs.end(), kMultilingualCasePairs.begin(),
                            kMultilingualCasePairs.end());
    tables.smallLetters.set(228);
    tables.smallLetters.set(236);
  }
  return tables;
}

bool IsAccentLetter(unsigned char c) {
  return c == 21 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 254);
}

// The view holds the seven literal characters without a terminator, so a zero byte is never found.
bool IsAccentCharacter(unsigned char c) {
  return std::string_view("\"'^`cs~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace quarto::edit
