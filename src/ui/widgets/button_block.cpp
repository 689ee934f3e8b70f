/*
 * Builds the three text lines of a row of framed buttons once, in the constructor, and records
 * each button's cell offset and width so that ButtonAt can map an offset back to a button.
 */
#include "ui/widgets/button_block.h"

#include <string_view>

#include "common/unicode.h"
#include "screen/frame_glyphs.h"

namespace quarto::ui {

namespace {
namespace glyph = screen::glyph;
constexpr const char* kGap = "   ";
}  // namespace

ButtonBlock::ButtonBlock(std::vector<std::string> labels) : labels_(std::move(labels)) {
  for (const std::string& label : labels_) {
    // Before every button but the first, a three-blank gap goes onto all three lines and into the
    // width.
    if (!offsets_.empty()) {
      for (std::string& line : lines_)
        line += kGap;
      width_ += static_cast<int>(std::string_view(kGap).size());
    }
    offsets_.push_back(width_);
    const int labelCells = text::CellsOf(label);
    const std::string bar = screen::Repeated(glyph::text::kHorizontal, labelCells + 2);
    lines_[0] += std::string(glyph::text::kTopLeft) + bar + std::string(glyph::text::kTopRight);
    lines_[1] += std::string(glyph::text::kVertical) + " " + label + " " +
                 std::string(glyph::text::kVertical);
    lines_[2] +=
        std::string(glyph::text::kBottomLeft) + bar + std::string(glyph::text::kBottomRight);
    // Label cells plus two blanks plus two frame cells; e.g. "OK" takes 6 cells.
    widths_.push_back(labelCells + 4);
    width_ += widths_.back();
  }
}

int ButtonBlock::ButtonAt(int offset) const {
  for (int button = 1; button <= Count(); ++button) {
    // Offsets in the gaps between buttons, or past the last one, belong to no button and give 0.
    if (offset >= Offset(button) && offset < Offset(button) + ButtonWidth(button)) return button;
  }
  return 0;
}

}  // namespace quarto::ui
