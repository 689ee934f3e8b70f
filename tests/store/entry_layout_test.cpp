/*
 * Checks ParseEntryLayout, which maps one entry's text to the spans of its type, key, fields and
 * closer, and to the style an added field should copy. Each table case turns the parsed layout
 * into one line through Told and compares it with the expected line, so a single string fixes
 * every span and flag at once. A second test reads the line ending, indent, '=' column, usual
 * delimiter and name case from sample entries.
 */
#include "store/entry_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace quarto::store {
namespace {

// The layout told in one line: header parts, then each slot: a field as name, its value's bytes
// (its inner part in brackets when it differs), "," when a comma follows it, "<" when it begins
// its line, ">" when it ends it, "+" over several lines, "#" when concatenated; unparsed text as
// "?" and its bytes. Last the closer and the trailing comma.
std::string Told(std::string_view text, const EntryLayout& layout) {
  // A repaired header leaves no spans worth telling, so the whole layout becomes one word, as the
  // KeyOnTheNextLine case expects.
  if (layout.headerRepaired) return "repaired";
  std::string told = std::string(layout.type.Of(text)) + "|" + std::string(layout.key.Of(text));
  for (const FieldLayout& field : layout.fields) {
    told += " ";
    // Unparsed text, such as a comment line or stray words, has no name, inner part or flags, so
    // only its bytes follow the '?'.
    if (field.unparsed) {
      told += "?" + std::string(field.value.Of(text));
      continue;
    }
    told += std::string(field.name.Of(text)) + "=" + std::string(field.value.Of(text));
    // The spans are compared, not their text. In title = {A} the value {A} and its inner A differ,
    // which gives [A]. A bare 1990 has no delimiters and gets no brackets.
    if (field.inner != field.value) told += "[" + std::string(field.inner.Of(text)) + "]";
    if (field.comma != kNoPosition) told += ",";
    if (field.firstOnLine) told += "<";
    if (field.lastOnLine) told += ">";
    if (field.multiLine) told += "+";
    if (field.concatenated) told += "#";
  }
  // closer is an offset into text, so the character printed is the '}' or ')' the entry used.
  // kNoPosition marks text that ends before any closer.
  told += layout.closer == kNoPosition ? " no closer" : " " + std::string(1, text[layout.closer]);
  if (layout.trailingComma) told += " trailing";
  return told;
}

struct LayoutCase {
  const char* name;
  std::string text;
  std::string told;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name;
}

class EntryLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EntryLayoutCases, MapsEveryPartWhereItStands) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(Told(c.text, ParseEntryLayout(c.text)), c.told);
}

const LayoutCase kLayoutCases[] = {
    {"OneFieldPerLine", "@Article{key,\n  title = {A},\n  year = 1990\n}",
     "Article|key title={A}[A],<> year=1990<> }"},
    {"SharedLine", "@misc{k, title = {A}, year = 1994,note=\"n\"}",
     "misc|k title={A}[A], year=1994, note=\"n\"[n] }"},
    {"BlanksInTheHeader", "@ article  { k ,\n\ttitle\t= {A} ,\n}",
     "article|k title={A}[A],<> } trailing"},
    {"Concatenation", "@misc{k,\n  title = \"A\" # b,\n  note = {x} y\n}",
     "misc|k title=\"A\" # b[A],<># note={x} y[x]<># }"},
    {"CommentsAndStrayWords", "@misc{k,\n  % one\n  title = {A},\n  stray words\n}",
     "misc|k ?% one title={A}[A],<> ?stray words } trailing"},
    {"MultiLineValue", "@misc{k,\n  title = {A\n    {B}\n  C},\n}",
     "misc|k title={A\n    {B}\n  C}[A\n    {B}\n  C],<>+ } trailing"},
    {"CommaForgotten", "@misc{k,\n  title = {A}\n  year = 1990\n}",
     "misc|k title={A}[A]<> year=1990<> }"},
    {"Parentheses", "@misc(k,\n  title = {(A)}\n)", "misc|k title={(A)}[(A)]<> )"},
    {"NoFields", "@misc{k}", "misc|k }"},
    {"NoCloser", "@misc{k,\n  title = {A},\n", "misc|k title={A}[A],<> no closer trailing"},
    {"KeyOnTheNextLine", "@misc{\n  k,\n  title = {A}\n}", "repaired"},
};

INSTANTIATE_TEST_SUITE_P(Entries, EntryLayoutCases, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryLayoutTest, FindsTheStyleAnAddedFieldFollows) {
  const EntryLayout aligned = ParseEntryLayout(
      "@book{k,\r\n\tauthor    = \"A\",\r\n\ttitle     = \"T\",\r\n\tyear      = {1990},\r\n}");
  EXPECT_EQ(aligned.lineEnd, "\r\n");
  EXPECT_EQ(aligned.indent, "\t");
  // 11 is the offset of '=' from the start of the line, with the tab counted as one byte: one tab,
  // the six letters of author, then four blanks.
  EXPECT_EQ(aligned.equalsColumn, 11U);
  EXPECT_EQ(aligned.usualDelimiter, '"');
  EXPECT_EQ(aligned.nameCase, NameCase::kLower);

  const EntryLayout loose = ParseEntryLayout("@BOOK{k,\n    AUTHOR= {A},\n    TITLE= {T}\n}");
  EXPECT_EQ(loose.lineEnd, "\n");
  EXPECT_EQ(loose.indent, "    ");
  // AUTHOR= and TITLE= put '=' at different offsets, and the expected column is 0. The blanks
  // before and after '=' are given instead.
  EXPECT_EQ(loose.equalsColumn, 0U);
  EXPECT_EQ(loose.beforeEquals, "");
  EXPECT_EQ(loose.afterEquals, " ");
  EXPECT_EQ(loose.usualDelimiter, '{');
  EXPECT_EQ(loose.nameCase, NameCase::kUpper);
  EXPECT_EQ(ParseEntryLayout("@book{k, Title = {T}, Year = 1}").nameCase, NameCase::kCapitalised);
  // One capitalised name and one lower-case name give kLower, so mixed names count as lower case
  // here.
  EXPECT_EQ(ParseEntryLayout("@book{k, Title = {T}, year = 1}").nameCase, NameCase::kLower);
}

}  // namespace
}  // namespace quarto::store
