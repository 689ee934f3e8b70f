#include "ui/widgets/button_block.h"

#include "screen/frame_glyphs.h"

namespace quarto::ui {

namespace {
namespace glyph = screen::glyph;
constexpr const char* kGap = "   ";
}  // namespace

ButtonBlock::ButtonBlock(std::vector<std::string> labels) : labels_(std::move(labels)) {
  for (const std::string& label : labels_) {
    if (!offsets_.empty()) {
      for (std::string& line : lines_)
        line += kGap;
    }
    offsets_.push_back(static_cast<int>(lines_[0].size()));
    const std::string bar(label.size() + 2, glyph::kHorizontal);
    lines_[0] += glyph::kTopLeft + bar + glyph::kTopRight;
    lines_[1] += glyph::kVertical + (" " + label + " ") + glyph::kVertical;
    lines_[2] += glyph::kBottomLeft + bar + glyph::kBottomRight;
  }
}

int ButtonBlock::ButtonAt(int offset) const {
  for (int button = 1; button <= Count(); ++button) {
    if (offset >= Offset(button) && offset < Offset(button) + ButtonWidth(button)) return button;
  }
  return 0;
}

}  // namespace quarto::ui
