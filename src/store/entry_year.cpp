/*
 * Finds the year an entry shows. LeadingYear takes the four digits a date text opens with, and
 * ValueNamed takes a field's value by its name from the entry's slots.
 */
#include "store/entry_year.h"

namespace quarto::store {

namespace {
constexpr std::size_t kYearDigits = 4;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

std::string_view LeadingYear(std::string_view date) {
  const std::size_t start = date.find_first_not_of(" \t{");
  if (start == std::string_view::npos) return {};
  date.remove_prefix(start);
  for (std::size_t i = 0; i < kYearDigits; ++i) {
    if (i >= date.size() || !IsDigit(date[i])) return {};
  }
  // A fifth digit means the text is no year: "12345" gives empty, while "2020-05" gives "2020".
  if (date.size() > kYearDigits && IsDigit(date[kYearDigits])) return {};
  return date.substr(0, kYearDigits);
}

std::string_view ValueNamed(const Entry& entry, std::string_view name) {
  // Walks backwards so that a repeated name yields its last slot; unparsed slots are passed over.
  for (auto slot = entry.slots.rbegin(); slot != entry.slots.rend(); ++slot) {
    if (!slot->unparsed && slot->name == name) return slot->value;
  }
  return {};
}

}  // namespace quarto::store
