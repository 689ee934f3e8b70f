// With `newentrystyle = file`, a pasted entry is written with the indentation, "=" alignment,
// name and type case and trailing comma of the file's first entry; with `design` (or the
// parameter absent) in the writer's own layout.
#include <gtest/gtest.h>

#include <string>

#include "update/update_fixture.h"

namespace quarto::update {
namespace {

class NewEntryStyleTest : public UpdateFixture {};

TEST_F(NewEntryStyleTest, APastedEntryTakesTheStyleOfTheFilesFirstEntry) {
  const struct {
    const char* name;
    config::NewEntryStyle style;
    std::string first;     // the file's first entry, then another in another style
    std::string expected;  // what the pasted entry is written as
  } cases[] = {
      {"four blanks, aligned, a trailing comma", config::NewEntryStyle::kFile,
       "@article{first,\n    author  = {A},\n    title   = {T},\n}\n",
       "@book{new,\n    title   = {A new title},\n    year    = 2001,\n}\n"},
      {"a tab, capitalised names and type", config::NewEntryStyle::kFile,
       "@Article{first,\n\tAuthor = {A},\n\tTitle = {T}\n}\n",
       "@Book{new,\n\tTitle = {A new title},\n\tYear = 2001\n}\n"},
      {"upper-case names and type, no blanks around =", config::NewEntryStyle::kFile,
       "@ARTICLE{first,\n  AUTHOR={A},\n  TITLE={T}}\n",
       "@BOOK{new,\n  TITLE={A new title},\n  YEAR=2001\n}\n"},
      {"the writer's layout", config::NewEntryStyle::kDesign,
       "@article{first,\n    author  = {A},\n    title   = {T},\n}\n",
       "@BOOK{new,\n  title = {A new title},\n  year = 2001\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.newEntryStyle = c.style;
    const std::string second = "@misc{second,\n  title = {S}\n}\n";
    Open(c.first + second);
    const store::Entry pasted = Make("book", "new", {{"title", "A new title"}, {"year", "2001"}});
    ASSERT_TRUE(Update(UpdateOperation::kInsert, &pasted));
    EXPECT_EQ(Text(), c.first + second + c.expected);
    // Looking at the first entry left the scan standing at the stored one, as after any paste.
    EXPECT_EQ(entry.key, "new");
    EXPECT_EQ(entry.number, 3u);
  }
}

}  // namespace
}  // namespace quarto::update
