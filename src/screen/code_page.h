// The code pages the screen's characters are bytes of (437 and 850), mapped to Unicode for the
// terminal and back for typed characters.
#pragma once

#include <cstdint>
#include <optional>

namespace quarto::screen {

// The Unicode character that shows `byte` in `codePage` (437 or 850; any other value reads
// as 437), the glyphs of codes 1-31 and 127 included; code 0 shows as a blank.
char32_t CodePageToUnicode(std::uint8_t byte, int codePage);
// The byte that shows `character` in `codePage`, or nothing when the code page has none.
std::optional<std::uint8_t> UnicodeToCodePage(char32_t character, int codePage);

}  // namespace quarto::screen
