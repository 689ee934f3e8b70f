// Reading only some fields of each entry ends every entry where reading all of them ends, grows
// the field table by the same names, and keeps the chosen values exactly as a whole read does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "store/corpus_files.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// Entries whose values cross lines, share lines with the next header, hold "@", escapes and
// tabs, and end in every way the reader knows, in LF, CR LF and Ctrl-Z files.
const std::vector<std::pair<std::string, std::string>> kFixtures = {
    {"mixed.bib",
     "% text before\n"
     "@article{a1,\n  author = {Anna M{\\\"u}ller and\n    Ole {\\O}stergaard},\n"
     "  title = \"A {\"}quoted{\"} @title\",\n  year = 1994, url = {x@y.org},\n"
     "  note = {open \\{ not a group \\}}}@book{b2, title = {B}, author = {Knuth}}\n"
     "@misc{c3,\n\tauthor\t=\t{Tab\tbed},\n  month = nov # \" 3\",\n  abstract = {one\n\n"
     "  {two\n  three}\n  @four},\n  year = 2001\n}\n"
     "@techreport{d4,\n  title = {No end},\n@misc{e5, author = {E}}\n"},
    {"crlf.bib",
     "@article{a1,\r\n  author = {Lamport},\r\n  title = {Over\r\n  lines},\r\n}\r\n"
     "@book{b2, author = {X}, year = 1999} @misc{c3,\r\n  note = {n}}\r\n"},
    {"ctrlz.bib",
     "@article{a1,\n  author = {Knuth},\n  title = {T}}\n@misc{b2,\n  title = {cut\x1a"
     "}\n@misc{c3, title = {never}}\n"},
    {"unclosed.bib",
     "@article{a1,\n  title = {open {group},\n  author = {A},\n}\n@misc{b2, author = {B}}\n"},
};

std::vector<std::string> RowNames(const FieldTable& fields) {
  std::vector<std::string> names;
  for (int row = 1; row <= fields.Length(); ++row)
    names.push_back(fields.Row(row).name);
  return names;
}

// One reading of a file: its state, its own field table, and the values translated on the way
// (upper case for person names, so that the name attribute is seen to reach the translation).
struct Reading {
  explicit Reading(const std::string& path) {
    EXPECT_TRUE(state.Open(path));
    for (const char* name : {"author", "title", "year", "note", "journal"}) {
      fields.Append(FieldDefinition{
          .name = name, .cap = false, .num = false, .author = std::string(name) == "author"});
    }
    fields.MarkAllDeclared();
    context.translateIn = [](std::string& value, bool author) {
      if (author) {
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      }
    };
  }

  ReadingState state;
  FieldTable fields;
  ReadContext context{state, fields};
  std::string header;
};

struct SelectionCase {
  const char* name;
  std::vector<int> fields;  // 6 and on: the rows undeclared names get while an entry is read
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
  *out << c.name;
}

// Reads every entry of `path` whole and with only `selected`, side by side, and compares. With
// `passLines` other than line by line, `selected` holds declared fields only, told to the reader,
// which then passes the lines of the other fields many at once; the field table then does not
// grow by their names. With the entry types known, a header ends an entry left open, and the
// part read may pass the rest of an entry up to the next header: the two then agree at headers.
void CompareReadings(const std::string& path, const FieldNumbers& selected,
                     LinePass passLines = LinePass::kLineByLine,
                     const EntryTypeTable* types = nullptr) {
  Reading whole(path);
  Reading part(path);
  whole.state.entryTypes = types;
  part.state.entryTypes = types;
  part.context.onlyFields = &selected;
  const bool declaredOnly = passLines != LinePass::kLineByLine;
  part.context.onlyDeclaredNames = declaredOnly;
  part.context.unchosenLines = passLines;
  int entries = 0;
  for (;;) {
    const bool found = testing::NextCorpusHeader(whole.state, whole.header);
    ASSERT_EQ(testing::NextCorpusHeader(part.state, part.header), found)
        << "after entry " << entries;
    if (!found) break;
    ++entries;
    ASSERT_EQ(part.header, whole.header);
    ASSERT_EQ(part.state.lineCounter, whole.state.lineCounter);
    SCOPED_TRACE(whole.header);

    whole.fields.CutToDeclared();
    part.fields.CutToDeclared();
    Entry wholeEntry;
    Entry partEntry;
    ReadEntry(wholeEntry, whole.header, /*readFields=*/true, whole.context);
    ReadEntry(partEntry, part.header, /*readFields=*/true, part.context);

    if (types == nullptr) {
      ASSERT_EQ(part.state.lineCounter, whole.state.lineCounter);
      ASSERT_EQ(part.state.pendingLine, whole.state.pendingLine);
    }
    EXPECT_EQ(partEntry.key, wholeEntry.key);
    EXPECT_EQ(partEntry.entryType, wholeEntry.entryType);
    if (!declaredOnly) {
      EXPECT_EQ(RowNames(part.fields), RowNames(whole.fields));
    }
    int kept = 0;
    for (int f = 1; f <= FieldTable::kMaxFields; ++f) {
      if (selected.test(static_cast<std::size_t>(f))) {
        EXPECT_EQ(partEntry.Has(f), wholeEntry.Has(f)) << "field " << f;
        EXPECT_EQ(partEntry.Value(f), wholeEntry.Value(f)) << "field " << f;
        kept += wholeEntry.Has(f) ? 1 : 0;
      } else {
        EXPECT_FALSE(partEntry.Has(f)) << "field " << f;
      }
    }
    // Only chosen fields take slots (one per occurrence of a chosen name).
    EXPECT_GE(partEntry.SlotCount(), kept);
    for (const EntrySlot& slot : partEntry.slots) {
      const int row = part.fields.Find(slot.name);
      EXPECT_TRUE(row > 0 && selected.test(static_cast<std::size_t>(row))) << slot.name;
    }
  }
  EXPECT_GT(entries, 0);
  EXPECT_EQ(part.state.bibText.AtEnd(), whole.state.bibText.AtEnd());
}

class ReaderSelectedFieldsCases : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ReaderSelectedFieldsCases, EndsAndValuesAreThoseOfTheWholeRead) {
  FieldNumbers selected;
  for (const int f : GetParam().fields)
    selected.set(static_cast<std::size_t>(f));

  testing::TempDir dir;
  for (const auto& [name, content] : kFixtures) {
    SCOPED_TRACE(name);
    CompareReadings(dir.Write(name, content), selected);
  }
  int files = 0;
  for (const fs::path& path : testing::CorpusBibFiles()) {
    SCOPED_TRACE(path.filename().string());
    ++files;
    CompareReadings(path.string(), selected);
  }
  EXPECT_GE(files, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, ReaderSelectedFieldsCases,
    ::testing::Values(SelectionCase{"Nothing", {}}, SelectionCase{"Author", {1}},
                      SelectionCase{"TitleAndYear", {2, 3}},
                      SelectionCase{"UndeclaredRows", {6, 7, 9}},
                      SelectionCase{"Everything", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// Declared fields chosen by name: the lines of the other fields are passed many at once.
class ReaderPassedLinesCases : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ReaderPassedLinesCases, EndsAndValuesAreThoseOfTheWholeRead) {
  FieldNumbers selected;
  for (const int f : GetParam().fields)
    selected.set(static_cast<std::size_t>(f));
  EntryTypeTable corpusTypes;
  for (const std::string& type : testing::kCorpusEntryTypes) {
    corpusTypes.Append(EntryTypeDefinition{.name = type, .fields = {}});
  }
  testing::TempDir dir;
  for (const LinePass how : {LinePass::kPortable, LinePass::kSse2}) {
    for (const EntryTypeTable* types :
         std::array<const EntryTypeTable*, 2>{nullptr, &corpusTypes}) {
      SCOPED_TRACE(types == nullptr ? "types unknown" : "types known");
      for (const auto& [name, content] : kFixtures) {
        SCOPED_TRACE(name);
        CompareReadings(dir.Write(name, content), selected, how, types);
      }
      for (const fs::path& path : testing::CorpusBibFiles()) {
        SCOPED_TRACE(path.filename().string());
        CompareReadings(path.string(), selected, how, types);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DeclaredSelections, ReaderPassedLinesCases,
                         ::testing::Values(SelectionCase{"Nothing", {}},
                                           SelectionCase{"Author", {1}},
                                           SelectionCase{"TitleAndYear", {2, 3}},
                                           SelectionCase{"AllDeclared", {1, 2, 3, 4, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarto::store
