// Tables derived from the settings once the configuration has been read: the overview fields
// of the entry lists and the fields offered for a new entry of each type.
#pragma once

#include <vector>

#include "config/settings.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"

namespace quarto::config {

// Up to three field numbers for the overview names that match a declared field.
std::vector<int> ResolveOverviewFields(const std::vector<std::string>& names,
                                       const store::FieldTable& fields);

// For every entry type (indexed by type number - 1), the fields the entry editor offers for a
// new entry: 1 required, 2 optional, 3 both (declaration order), 4 every declared field.
std::vector<std::vector<int>> DefaultEditFields(int editFieldsMode,
                                                const store::EntryTypeTable& types,
                                                const store::FieldTable& fields);

}  // namespace quarto::config
