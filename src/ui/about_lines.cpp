// The About box's lines.
#include "ui/about_lines.h"

#include <algorithm>
#include <string_view>

#include "ui/browse_context.h"

namespace quarto::ui {
namespace {

constexpr int kMinimumWidth = 48;
constexpr std::string_view kCredit = "Quarto contributors";

// Right-aligned in `width` columns, never cut.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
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
  const std::string title = kAboutTitle;
  AboutText about;
  about.width = std::max(kMinimumWidth, static_cast<int>(title.size()) + 4);
  about.rows = {title,
                "",
                std::string("Version ") + kAboutVersion + ", " + kAboutDate,
                "",
                std::string(kCredit),
                "",
                MemoryLine(availableBytes)};
  return about;
}

}  // namespace quarto::ui
