/*
 * Tests the two tables derived from the configuration: overview field numbers resolved from names,
 * and the default edit-field lists per entry type for each edit-fields mode. The fixture declares
 * five fields and two types, and stores optional fields as negative numbers.
 */
#include "config/derived_tables.h"

#include <gtest/gtest.h>

namespace quarto::config {
namespace {

class DerivedTablesTest : public ::testing::Test {
 protected:
  DerivedTablesTest() {
    for (const char* name : {"author", "title", "journal", "year", "note"}) {
      fields.Append({name});
    }
    // article: author, title, journal required; year, note optional (declared in this order).
    types.Append({"article", {1, 2, -4, 3, -5}});
    types.Append({"misc", {}});
  }
  store::FieldTable fields;
  store::EntryTypeTable types;
};

// Names match in any letter case, unknown ones are dropped, and the given order is kept.
TEST_F(DerivedTablesTest, OverviewNamesBecomeFieldNumbersAndUnknownNamesDrop) {
  EXPECT_EQ(ResolveOverviewFields({"Author", "nosuch", "year", "title"}, fields),
            (std::vector<int>{1, 4, 2}));
  EXPECT_TRUE(ResolveOverviewFields({}, fields).empty());
}

// The table has one list per entry type, in type order. Mode 1 keeps the required fields and mode
// 2 the optional ones made positive, both in list order. Mode 3 keeps the whole list, mode 4 every
// declared field for every type (misc included), and modes 0 and 5 nothing.
TEST_F(DerivedTablesTest, DefaultEditFieldsFollowTheMode) {
  const struct {
    int mode;
    std::vector<int> article;
    std::vector<int> misc;
  } cases[] = {
      {0, {}, {}},
      {1, {1, 2, 3}, {}},
      {2, {4, 5}, {}},
      {3, {1, 2, 4, 3, 5}, {}},
      {4, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {5, {}, {}},
  };
  for (const auto& c : cases) {
    const auto table = DefaultEditFields(c.mode, types, fields);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], c.article) << "mode " << c.mode;
    EXPECT_EQ(table[1], c.misc) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace quarto::config
