#include "store/entry_year.h"

#include <gtest/gtest.h>

#include <string>

namespace quarto::store {
namespace {

TEST(LeadingYearTest, TheFourDigitsADateBeginsWith) {
  const struct {
    const char* date;
    const char* year;
  } cases[] = {
      {"1874", "1874"},
      {"2020-05-01", "2020"},
      {"2020-05", "2020"},
      {"2020/2021", "2020"},
      {"1998-07-01/1999-03", "1998"},
      {"1850~", "1850"},
      {"  2001", "2001"},
      {"{2003}", "2003"},
      {"", ""},
      {"   ", ""},
      {"20", ""},
      {"202", ""},
      {"12345", ""},
      {"-0044", ""},
      {"19XX", ""},
      {"circa 1850", ""},
      {"May 2020", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LeadingYear(c.date), c.year) << '"' << c.date << '"';
}

TEST(ValueNamedTest, FindsDeclaredAndUndeclaredFieldsByName) {
  Entry entry;
  entry.slots = {{"title", "Old"},
                 {"", "% a remark between the fields", true},
                 {"date", "2020-05-01"},
                 {"title", "New"}};
  EXPECT_EQ(ValueNamed(entry, "date"), "2020-05-01");
  // A repeated name gives the last value, the one its field number reaches.
  EXPECT_EQ(ValueNamed(entry, "title"), "New");
  EXPECT_EQ(ValueNamed(entry, "year"), "");
  // Text that is no field is never taken for one.
  EXPECT_EQ(ValueNamed(entry, ""), "");
}

}  // namespace
}  // namespace quarto::store
