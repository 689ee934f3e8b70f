// The active pattern as the scanner's entry filter.
#pragma once

#include "search/pattern.h"
#include "store/entry_filter.h"

namespace quarto::search {

class PatternFilter : public store::EntryFilter {
 public:
  PatternFilter(const Pattern& pattern, const store::FieldTable& fields)
      : pattern_(pattern), fields_(fields) {}

  bool Restricts() const override { return pattern_.Restricts(); }
  bool Passes(const store::Entry& entry) const override {
    return MatchPattern(entry, pattern_, fields_);
  }

 private:
  const Pattern& pattern_;
  const store::FieldTable& fields_;
};

}  // namespace quarto::search
