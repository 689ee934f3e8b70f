// The About box's lines.
#include "ui/about_lines.h"

#include <algorithm>
#include <string_view>

#include "common/unicode.h"
#include "ui/browse_context.h"

namespace quarto::ui {
namespace {

constexpr int kMinimumWidth = 48;
constexpr std::string_view kCredit = "Quarto contributors";

// Right-aligned in `cells` cells, never cut.
std::string RightAligned(const std::string& text, int cells) {
  const int used = text::CellsOf(text);
  return used >= cells ? text : std::string(static_cast<std::size_t>(cells - used), ' ') + text;
}

// Memory on this system is one pool: the separate extended and expanded memory figures a PC
// showed would mean nothing here, so one line tells what is still to be had.
std::string MemoryLine(std::uint64_t availableBytes) {
  const std::string label = "Available memory: ";
  if (availableBytes == 0) return label + RightAligned("unknown", 6) + ".";
  return label + RightAligned(std::to_string(availableBytes / 1024), 6) + " K.";
}

}  // namespace

AboutText AboutLines(std::uint64_t availableBytes) {
  return AboutLines(kAboutTitle, availableBytes);
}

AboutText AboutLines(std::string_view title, std::uint64_t availableBytes) {
  AboutText about;
  about.width = std::max(kMinimumWidth, text::CellsOf(title) + 4);
  about.rows = {std::string(title),
                "",
                std::string("Version ") + kAboutVersion + ", " + kAboutDate,
                "",
                std::string(kCredit),
                "",
                MemoryLine(availableBytes)};
  return about;
}

}  // namespace quarto::ui
