/*
 * Tests whether a line opens an entry, which depends on the declared types and on whether
 * undeclared types are shown. BeginsWithEntryHeader consults the table. DefinitionOf gives a
 * definition even for an undeclared type, while Find still reports it as undeclared. OpensEntry
 * accepts any declared name.
 */
#include "store/entry_type_table.h"

#include <gtest/gtest.h>

#include <string>

#include "store/header_line.h"

namespace quarto::store {
namespace {

// Declares three types with the same fields list, then sets whether undeclared types count as
// entries.
EntryTypeTable Declaring(bool undeclaredShown) {
  EntryTypeTable types;
  for (const char* type : {"article", "book", "misc"}) {
    types.Append(EntryTypeDefinition{.name = type, .fields = {1, -2}});
  }
  types.SetUndeclaredShown(undeclaredShown);
  return types;
}

TEST(EntryTypeTableTest, WhichHeadersOpenAnEntry) {
  struct Case {
    const char* line;
    bool whenSkipped;
    bool whenShown;
  };
  // Blanks before "@" and inside the type name are accepted ("@ mi sc" finds misc). Any text
  // before "@" refuses the line. Declared or not, string, preamble and comment never open an
  // entry.
  const Case cases[] = {
      {"@article{a1,", true, true},
      {"  @Article {a1,", true, true},
      {"\t@ mi sc(m1, note = x)", true, true},
      {"@online{o1,", false, true},
      {"@MVBook{b1,", false, true},
      {"@ on line (o2,", false, true},
      {"@x-type.2{k,", false, true},
      // Text that is no entry, whatever is shown.
      {"@string{acm = \"ACM\"}", false, false},
      {"@String (acm = \"ACM\")", false, false},
      {"@ pre amble{\"x\"}", false, false},
      {"@COMMENT{ a comment }", false, false},
      // No delimiter on the line, no name before it, or a first "{" after a "(" and ",".
      {"@online", false, false},
      {"@{k,", false, false},
      {"@ (k,", false, false},
      {"@online(o3, title = {T})", false, false},
      {"@misc(m2, title = {T})", false, false},
      {"@me=you{k,", false, false},
      {"text @online{o4,", false, false},
      {"", false, false},
  };
  const EntryTypeTable skipping = Declaring(false);
  const EntryTypeTable showing = Declaring(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(BeginsWithEntryHeader(c.line, &skipping), c.whenSkipped);
    EXPECT_EQ(BeginsWithEntryHeader(c.line, &showing), c.whenShown);
  }
  // With no table, an undeclared type opens nothing.
  EXPECT_FALSE(BeginsWithEntryHeader("@online{o1,", nullptr));
}

// An undeclared type gets its own name and an empty fields list. Find returns 0 for it, and
// declared types have positions from 1, so book is 2.
TEST(EntryTypeTableTest, AnUndeclaredTypeIsDefinedWithoutRequiredOrOptionalFields) {
  const EntryTypeTable types = Declaring(true);
  const EntryTypeDefinition book = types.DefinitionOf("book");
  EXPECT_EQ(book.name, "book");
  EXPECT_EQ(book.fields, (std::vector<int>{1, -2}));
  const EntryTypeDefinition online = types.DefinitionOf("online");
  EXPECT_EQ(online.name, "online");
  EXPECT_TRUE(online.fields.empty());
  // Declared or not stays a question of its own.
  EXPECT_EQ(types.Find("online"), 0);
  EXPECT_EQ(types.Find("book"), 2);
}

// A declared name opens an entry even if it is "string". An undeclared "comment" stays refused
// even when undeclared types are shown.
TEST(EntryTypeTableTest, ADeclaredNameOpensAnEntryWhateverItIs) {
  // A configuration may declare any name, string included, as before.
  EntryTypeTable types = Declaring(false);
  types.Append(EntryTypeDefinition{.name = "string", .fields = {}});
  EXPECT_TRUE(types.OpensEntry("string"));
  types.SetUndeclaredShown(true);
  EXPECT_TRUE(types.OpensEntry("string"));
  EXPECT_FALSE(types.OpensEntry("comment"));
}

}  // namespace
}  // namespace quarto::store
