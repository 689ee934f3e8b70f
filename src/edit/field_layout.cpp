#include "edit/field_layout.h"

#include <algorithm>

namespace quarto::edit {

FieldLayout::FieldLayout(int width, int rows, int titleCells)
    : width_(std::max(width, 1)), rows_(std::max(rows, 1)), titleCells_(std::max(titleCells, 0)) {
  Arrange({});
}

void FieldLayout::Arrange(std::span<const text::Cluster> clusters) {
  const int length = static_cast<int>(clusters.size());
  // A title as wide as a row (a very narrow window) pushes the value to the rows below it.
  int row = titleCells_ / width_;
  int used = titleCells_ % width_;
  rowStarts_.assign(static_cast<std::size_t>(row) + 1, 1);
  columns_.clear();
  cells_.clear();
  columns_.reserve(clusters.size() + 1);
  cells_.reserve(clusters.size() + 1);
  for (int p = 1; p <= length + 1; ++p) {
    const int cells = p <= length ? std::max<int>(clusters[p - 1].cells, 1) : 1;
    // What does not fit whole in the rest of the row starts the next one.
    if (used > 0 && used + cells > width_) {
      ++row;
      rowStarts_.push_back(p);
      used = 0;
    }
    columns_.push_back(used + 1);
    cells_.push_back(cells);
    used += cells;
  }
  firstIndex_ = CellIndex(RowOf(1), columns_.front());
  endIndex_ = CellIndex(row, columns_.back());
}

int FieldLayout::RowOf(int p) const {
  if (p < 1) return FloorDiv(firstIndex_ + p - 1, width_);
  if (p > Length() + 1) return (endIndex_ + p - Length() - 1) / width_;
  const auto after = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), p);
  return static_cast<int>(after - rowStarts_.begin()) - 1;
}

int FieldLayout::ColumnOf(int p) const {
  if (p >= 1 && p <= Length() + 1) return columns_[static_cast<std::size_t>(p - 1)];
  const int index = p < 1 ? firstIndex_ + p - 1 : endIndex_ + p - Length() - 1;
  return index - FloorDiv(index, width_) * width_ + 1;
}

int FieldLayout::PositionAtCell(int displayRow, int column) const {
  const int index = CellIndex(displayRow, column);
  if (index < firstIndex_) return BeforeValue(index);
  if (index >= endIndex_) return AfterValue(index);
  // A column beside the text area stands for a cell of the row before or after.
  const int row = FloorDiv(index, width_);
  const int inRow = index - row * width_ + 1;
  const int next = static_cast<std::size_t>(row) + 1 < rowStarts_.size()
                       ? rowStarts_[static_cast<std::size_t>(row) + 1]
                       : Length() + 2;
  for (int p = rowStarts_[static_cast<std::size_t>(row)]; p < next; ++p) {
    const auto at = static_cast<std::size_t>(p - 1);
    if (columns_[at] + cells_[at] > inRow) return p;
  }
  return next;
}

int FieldLayout::FirstPositionOfRow(int row) const {
  if (row <= RowOf(1)) return BeforeValue(CellIndex(row, 1));
  if (row >= static_cast<int>(rowStarts_.size())) return AfterValue(CellIndex(row, 1));
  return rowStarts_[static_cast<std::size_t>(row)];
}

}  // namespace quarto::edit
