#include "search/pattern_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/pattern_program.h"
#include "store/bib_file_set.h"
#include "store/reader.h"
#include "store/scanner.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::search {
namespace {

TEST(PatternFilterTest, TheScannerCountsWhatTheActivePatternLetsPass) {
  testing::TempDir dir;
  store::FieldTable fields;
  fields.Append(store::FieldDefinition{.name = "note"});
  fields.MarkAllDeclared();
  store::EntryTypeTable types;
  types.Append(store::EntryTypeDefinition{.name = "misc", .fields = {}});
  store::BibFileSet files;
  files.File(1).fileName = dir.Write(
      "refs.bib", "@misc{a, note = {Keep}}\n@misc{b, note = {drop}} @misc{c, note = {keep it}}\n");
  store::ReadingState state;
  store::ReadContext context{state, fields};
  testing::RecordingMessages messages;
  store::Scanner scanner(files, context, types, messages);

  // One term: the note contains "keep".
  Pattern pattern;
  pattern.termCount = 1;
  pattern.texts[0] = "keep";
  pattern.fieldCounts[0] = 1;
  pattern.fieldLists[0][0] = static_cast<std::uint8_t>(fields.Find("note"));
  pattern.program[0] = 1;
  pattern.programLength = 1;
  pattern.depth = 1;
  pattern.active = true;
  const PatternFilter filter(pattern, fields);

  store::Entry entry;
  scanner.RewindFiles(entry);
  std::vector<std::string> keys;
  for (std::uint32_t number = 1; number <= 3; ++number) {
    if (!scanner.LocateEntry(entry, number, false, "", filter) || entry.number != number) break;
    keys.push_back(entry.key + "@" + std::to_string(entry.position));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a@1", "c@3"}));

  // Switched off, the pattern lets every entry count.
  pattern.active = false;
  EXPECT_FALSE(filter.Restricts());
  scanner.RewindFiles(entry);
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", filter));
  EXPECT_EQ(entry.key, "b");
  EXPECT_EQ(entry.number, 2u);
}

// A term that names a field the configuration does not declare finds the entries that hold it,
// also where the field table had no row left for the name (entry c holds 40 other names first),
// and only there: the same text in another field does not count.
TEST(PatternFilterTest, TermOnAnUndeclaredFieldFindsTheEntriesThatHaveIt) {
  testing::TempDir dir;
  store::FieldTable fields;
  fields.Append(store::FieldDefinition{.name = "note"});
  fields.MarkAllDeclared();
  store::EntryTypeTable types;
  types.Append(store::EntryTypeDefinition{.name = "misc", .fields = {}});
  std::string many;
  for (int n = 1; n <= 40; ++n)
    many += "f" + std::to_string(n) + " = {x}, ";
  store::BibFileSet files;
  files.File(1).fileName = dir.Write("refs.bib",
                                     "@misc{a, urldate = {2020-05-01}}\n@misc{b, note = {2020}}\n"
                                     "@misc{c, " +
                                         many + "urldate = {2021-01-01}}\n@misc{d, note = {x}}\n");
  store::ReadingState state;
  store::ReadContext context{state, fields};
  testing::RecordingMessages messages;
  store::Scanner scanner(files, context, types, messages);

  Pattern pattern;
  ASSERT_EQ(AddTerm(pattern, {}, "20", {"urldate"}), ProgramStep::kDone);
  const PatternFilter filter(pattern, fields);
  store::FieldNumbers looks;
  EXPECT_FALSE(filter.LooksOnlyAt(looks));  // every field is read to decide

  store::Entry entry;
  scanner.RewindFiles(entry);
  std::vector<std::string> keys;
  for (std::uint32_t number = 1; number <= 4; ++number) {
    if (!scanner.LocateEntry(entry, number, false, "", filter) || entry.number != number) break;
    keys.push_back(entry.key + "@" + std::to_string(entry.position));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a@1", "c@3"}));
}

}  // namespace
}  // namespace quarto::search
