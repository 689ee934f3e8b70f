/*
 * Builds lookup lists from the field and entry type tables that the configuration has filled. The
 * overview fields become up to three field numbers matched by name. Each entry type gets the field
 * numbers the editor offers, chosen by mode from its signed field list or from every declared
 * field.
 */
#include "config/derived_tables.h"

#include <cstdlib>

#include "common/text.h"

namespace quarto::config {

namespace {
constexpr std::size_t kMaxOverviewFields = 3;
constexpr std::size_t kMaxEditFields = 36;
}  // namespace

std::vector<int> ResolveOverviewFields(const std::vector<std::string>& names,
                                       const store::FieldTable& fields) {
  std::vector<int> numbers;
  for (const std::string& name : names) {
    const std::string lower = text::Lower(name);
    // Every row whose name equals the lower-cased name is taken, in the order of names, up to
    // three in all. For example, {"Author","Year"} with author = 2 and year = 5 gives {2, 5}.
    for (int f = 1; f <= fields.Length() && numbers.size() < kMaxOverviewFields; ++f) {
      if (fields.Row(f).name == lower) numbers.push_back(f);
    }
  }
  return numbers;
}

std::vector<std::vector<int>> DefaultEditFields(int editFieldsMode,
                                                const store::EntryTypeTable& types,
                                                const store::FieldTable& fields) {
  std::vector<std::vector<int>> result(types.Length());
  for (int t = 1; t <= types.Length(); ++t) {
    std::vector<int>& offered = result[t - 1];
    // Mode 4 ignores the type: fields 1 to Length(), at most 36.
    if (editFieldsMode == 4) {
      for (int f = 1; f <= fields.Length() && offered.size() < kMaxEditFields; ++f) {
        offered.push_back(f);
      }
      continue;
    }
    for (int signedField : types.Row(t).fields) {
      // Optional fields are stored negated, so the sign picks them and abs restores the number.
      // Modes outside 1 to 4 leave every list empty.
      const bool required = signedField > 0;
      const bool wanted = (editFieldsMode == 1 && required) || (editFieldsMode == 2 && !required) ||
                          editFieldsMode == 3;
      if (wanted && offered.size() < kMaxEditFields) offered.push_back(std::abs(signedField));
    }
  }
  return result;
}

}  // namespace quarto::config
