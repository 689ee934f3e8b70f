// TeX accent commands and the characters they stand for: the letters of Latin-1 Supplement and
// Latin Extended-A (and the dotless j), each with one command this program writes ("\"u",
// "\H{o}", "\c c", "\"{\i}", "\ss") and the spellings it reads ("\"{u}", "\" u", "\c{c}",
// "\"\i ", "\'i", "\ss{}", "{\"u}", ...).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarto::text {

// The command that writes `character`, or nothing when it has none. Bare, it is the command
// alone ("\"u", "\H{o}", "\c c", "\"{\i}"); a letter that is a control word of its own ("\ss",
// "\o", "\ae", "\i") then needs an ending before a letter or a blank, which the caller adds.
// Braced, it stands in a group of its own ("{\"u}", "{\H{o}}", "{\ss}") and needs no ending.
std::optional<std::string> TexCommandFor(char32_t character, bool braced);

struct TexDecoded {
  char32_t character = 0;
  std::size_t length = 0;  // the bytes the command takes, its ending included
};

// Reads the accent command that starts at `position`: a backslash command, or a group that holds
// just one ("{\"u}", "{\ss}"). The blanks or the empty group that end a control word ("\ss ",
// "\ss{}", "\"\i ") belong to the command; a blank after a complete command ("\'e x") does not.
// Nothing when no command of the table starts there ("\cite", "\'x", "\"{u" unclosed).
std::optional<TexDecoded> DecodeTexAccentAt(std::string_view text, std::size_t position);

// `text` with each accent command whose character `accepts` takes replaced by the character in
// UTF-8. With `dropWrappingBraces` a group that holds just the command goes with it ("M{\"u}ller"
// → "Müller"), unless the group is the argument of another command ("\emph{\"u}"). Escaped
// characters ("\\\"u", "\{") are left as they are.
std::string DecodeTexAccents(std::string_view text, bool dropWrappingBraces,
                             const std::function<bool(char32_t)>& accepts);

// The display form of a value: every accent command shown as its character, and the braces that
// only wrapped a command dropped.
std::string ShowAccents(std::string_view text);

// `text` as a reader of a list sees it: the braces that only group dropped, and the characters
// TeX has escaped (\& \% \$ \# \_ \{ \}) as themselves. Other commands stay as they are.
std::string WithoutTexGrouping(std::string_view text);

}  // namespace quarto::text
