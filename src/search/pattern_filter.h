// The active pattern as the scanner's entry filter.
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/pattern.h"
#include "store/entry_filter.h"

namespace quarto::search {

class PatternFilter : public store::EntryFilter {
 public:
  PatternFilter(const Pattern& pattern, const store::FieldTable& fields)
      : pattern_(pattern), fields_(fields) {}

  bool Restricts() const override { return pattern_.Restricts(); }
  bool Passes(const store::Entry& entry) const override {
    return MatchPattern(entry, pattern_, fields_, scratch_);
  }
  // The fields the terms search; the entry name and type come with every header.
  bool LooksOnlyAt(store::FieldNumbers& fields) const override {
    fields.reset();
    for (int term = 0; term < pattern_.termCount && term < Pattern::kMaxTerms; ++term) {
      // A field named rather than numbered needs every field read.
      if (!pattern_.fieldNames[term].empty()) return false;
      const int count = std::min<int>(pattern_.fieldCounts[term], Pattern::kMaxFieldsPerTerm);
      for (int j = 0; j < count; ++j) {
        const std::uint8_t code = pattern_.fieldLists[term][j];
        if (code == Pattern::kKeyField || code == Pattern::kTypeField) continue;
        if (code >= fields.size()) return false;
        fields.set(code);
      }
    }
    return true;
  }

 private:
  const Pattern& pattern_;
  const store::FieldTable& fields_;
  // Kept from entry to entry, so that a scan folds without allocating.
  mutable MatchScratch scratch_;
};

}  // namespace quarto::search
