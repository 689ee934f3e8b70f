#include "ui/widgets/button_block.h"

namespace quarto::ui {

namespace {
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr const char* kGap = "   ";
}  // namespace

ButtonBlock::ButtonBlock(std::vector<std::string> labels) : labels_(std::move(labels)) {
  for (const std::string& label : labels_) {
    if (!offsets_.empty()) {
      for (std::string& line : lines_)
        line += kGap;
    }
    offsets_.push_back(static_cast<int>(lines_[0].size()));
    const std::string bar(label.size() + 2, kHorizontal);
    lines_[0] += kTopLeft + bar + kTopRight;
    lines_[1] += kVertical + (" " + label + " ") + kVertical;
    lines_[2] += kBottomLeft + bar + kBottomRight;
  }
}

int ButtonBlock::ButtonAt(int offset) const {
  for (int button = 1; button <= Count(); ++button) {
    if (offset >= Offset(button) && offset < Offset(button) + ButtonWidth(button)) return button;
  }
  return 0;
}

}  // namespace quarto::ui
