// The year of an entry as the lists show it: its `year` field, or, for entries that give a
// `date` instead (biblatex files, reference-manager exports: date = {2020-05-01}), the year that
// date begins with.
#pragma once

#include <string_view>

#include "store/entry.h"

namespace quarto::store {

// The four-digit year `date` begins with ("2020-05-01", "2020/2021", "1874"), blanks and opening
// braces before it passed over; empty when the text does not begin with exactly four digits
// ("20", "12345", "-0044", "circa 1850").
std::string_view LeadingYear(std::string_view date);

// The value of the entry's field named `name`, whether the configuration declares it or not
// (when the name repeats, the last one, which is also the one a field number reaches); empty
// when the entry has no such field.
std::string_view ValueNamed(const Entry& entry, std::string_view name);

}  // namespace quarto::store
