// A table of named rows numbered from 1, with a fixed maximum: the shape of the field and
// entry-type tables, where a row's number is how the rest of the program names it.
#pragma once

#include <string_view>
#include <vector>

namespace quarto::store {

template <typename RowType, int kMaxRows>
class NamedTable {
 public:
  static constexpr int kCapacity = kMaxRows;

  int Length() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  bool Full() const { return Length() >= kMaxRows; }

  const RowType& Row(int number) const { return rows_.at(number - 1); }
  RowType& Row(int number) { return rows_.at(number - 1); }

  // The number of the row called `name` (exact comparison), 0 when there is none.
  int Find(std::string_view name) const {
    for (int n = 1; n <= Length(); ++n) {
      if (rows_[n - 1].name == name) return n;
    }
    return 0;
  }

  // Appends a row and returns its number; 0 when the table is full.
  int Append(RowType row) {
    if (Full()) return 0;
    rows_.push_back(std::move(row));
    return Length();
  }

  void Clear() { rows_.clear(); }

 protected:
  std::vector<RowType> rows_;
};

}  // namespace quarto::store
