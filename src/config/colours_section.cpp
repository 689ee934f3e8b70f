#include "config/colours_section.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "config/section_lines.h"

namespace quarto::config {

namespace {

// A decimal integer, sign allowed; nothing when the piece is anything else.
std::optional<long long> DecimalInteger(std::string_view piece) {
  if (piece.size() > 1 && piece.front() == '+') piece.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) {
    return std::nullopt;
  }
  return value;
}

// The colour numbers of a list such as "black on lightgray, blue on lightgray": numbers and
// colour names count, the word "on" and anything else unknown is passed over.
std::vector<int> ColourList(std::string_view value) {
  std::vector<int> numbers;
  const std::vector<std::string> pieces = text::Split(value, "{},;. ()<>", true);
  for (const std::string& piece : pieces) {
    if (const auto number = DecimalInteger(piece)) {
      numbers.push_back(static_cast<int>(static_cast<unsigned long long>(*number) & 0xFF));
    } else if (const auto named = ColourNumber(piece)) {
      numbers.push_back(*named);
    }
  }
  return numbers;
}

}  // namespace

void ReadColoursSection(store::LineReader& file, Colours& colours) {
  SectionLines lines(file);
  std::string raw;
  while (lines.Next(raw)) {
    const std::string line(text::TrimLeft(text::Lower(raw)));
    // Comment lines begin with one of "!#$%;@", never with a letter.
    if (line.empty() || !text::IsAsciiLetter(line.front())) continue;
    std::size_t pos = 0;
    const std::string key = text::RemoveBlanks(NextRun(line, pos, "{}"));
    if (key == "monochrome") {
      colours.colourDisplay = false;
      continue;
    }
    if (key == "color" || key == "colour") {
      colours.colourDisplay = true;
      continue;
    }
    const std::string_view value = NextRun(line, pos, "{}");
    const std::optional<ColourRole> role = ColourRoleNamed(key);
    if (value.empty() || !role) continue;
    const std::vector<int> numbers = ColourList(value);
    const int roleColours = *role == ColourRole::kError ? 2 : 3;
    for (int c = 1; c <= roleColours && 2 * c <= static_cast<int>(numbers.size()); ++c) {
      colours.Get(*role, c) = screen::MakeAttr(numbers[2 * c - 2], numbers[2 * c - 1]);
    }
  }
}

}  // namespace quarto::config
