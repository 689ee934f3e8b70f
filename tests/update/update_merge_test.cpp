#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "search/duplicate_names.h"
#include "search/entry_list.h"
#include "search/pattern.h"
#include "search/sort_key_record.h"
#include "search/sort_state.h"
#include "store/splice_reference.h"
#include "store/writer.h"
#include "update/merge_reference.h"
#include "update/update_fixture.h"
#include "update/update_new_text.h"

namespace quarto::update {
namespace {

// Imports its entries as the Imp. command does when every duplicate is answered "Ignore".
class ImportedEntries : public NewEntrySource {
 public:
  explicit ImportedEntries(std::vector<store::Entry> entries) : entries_(std::move(entries)) {}
  std::optional<InsertionPoint> ChooseInsertion() override { return InsertionPoint{}; }
  void QueueEntries(NewEntryQueue& queue) override {
    for (store::Entry imported : entries_) {
      std::string name = imported.key;
      queue.CheckName(name, /*interactive=*/false);
      if (name.empty()) continue;
      imported.key = name;
      queue.Queue(imported);
    }
  }

 private:
  std::vector<store::Entry> entries_;
};

struct SortCase {
  const char* name;
  std::string keyField;
  bool nameAscending;
  std::array<int, 3> order;
};

class SortedImportTest : public UpdateFixture {
 protected:
  // The file and the import after the plain design: every name tested against every record of
  // the file's list and then of the names queued, the entries taken into their places one by
  // one, and one copy of the file made per place.
  std::optional<std::string> PlainImport(const std::vector<store::Entry>& imported,
                                         std::string& lastKey) {
    search::SortState state =
        search::ApplySortParameters(sortParameters, fields, settings.TexInputs);
    search::Pattern noPattern;
    const std::vector<search::SortKeyRecord> existing =
        search::BuildEntryList(scanner, state, fields, messages);
    std::vector<store::Entry> queued;
    std::vector<search::SortKeyRecord> queuedRecords;
    for (const store::Entry& candidate : imported) {
      std::string name = candidate.key;
      search::CheckDuplicateName(&existing, name, "", true, nullptr);
      if (!name.empty() && !queuedRecords.empty()) {
        search::CheckDuplicateName(&queuedRecords, name, "", true, nullptr);
      }
      if (name.empty()) continue;
      queued.push_back(candidate);
      queued.back().key = name;
      queuedRecords.push_back(
          search::MakeSortKeyRecord(queued.back(), static_cast<std::int32_t>(queuedRecords.size()),
                                    state, noPattern, fields));
    }
    const auto groups = MergeOneByOne(Path(), existing, queuedRecords, state);
    if (!groups || groups->empty()) return std::nullopt;
    lastKey = queued[groups->back().entries.back()].key;

    store::WriteContext write(fields);
    write.fieldDelimit = settings.FieldDelimit;
    std::vector<store::SplicePlace> places;
    for (const InsertionGroup& group : *groups) {
      places.push_back({group.at, [&queued, &write, group](store::TextSink& sink) {
                          for (const std::size_t index : group.entries) {
                            std::int64_t bytes = 0;
                            if (!store::WriteEntry(sink, queued[index],
                                                   store::FieldSelection::All(),
                                                   store::EntryForm::kBibTeX, write, bytes)) {
                              return false;
                            }
                          }
                          return true;
                        }});
    }
    return store::SpliceOnePlaceAtATime(passes, Path(), places, store::FileLineEnding(Path()));
  }

  testing::TempDir passes;
};

// A few hundred imported entries with duplicates of the file's names, of each other, names that
// differ only in letter case and names that sort alike, merged into a sorted file: the update
// leaves the file byte for byte as the plain design does and stands on the entry it wrote last.
TEST_F(SortedImportTest, GivesTheFileOfThePlainDuplicateTestAndMerge) {
  const std::vector<SortCase> cases = {
      {"NameAscending", "", true, {search::kNameCriterion, 0, 0}},
      {"NameDescending", "", false, {search::kNameCriterion, 0, 0}},
      {"YearThenName", "year", true, {search::kKeyCriterion, search::kNameCriterion, 0}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.CheckDuplicate = true;
    sortParameters = {};
    sortParameters.mode = search::kSortModeOn;
    sortParameters.keyField = c.keyField;
    sortParameters.nameAscending = c.nameAscending;
    sortParameters.sortTypeOrder = c.order;
    const search::SortState state =
        search::ApplySortParameters(sortParameters, fields, settings.TexInputs);

    std::mt19937 random(42);
    const auto year = [&random] { return std::to_string(1990 + random() % 6); };
    // The file: 150 entries in sorted order, with comments and shared lines between them.
    std::vector<search::SortKeyRecord> existing;
    for (int i = 0; i < 150; ++i) {
      const std::string key = (i % 15 == 0 ? "Ka" : "ka") + std::to_string(i * 3);
      existing.push_back({false, 0, key, year()});
    }
    existing.push_back({false, 0, "007", year()});
    std::stable_sort(existing.begin(), existing.end(), [&](const auto& a, const auto& b) {
      return search::CompareEntries(state, a, b) < 0;
    });
    std::string content = "% a sorted file\n@string{j = {Journal}}\n\n";
    for (std::size_t i = 0; i < existing.size(); ++i) {
      const search::SortKeyRecord& r = existing[i];
      if (i % 7 == 3) content += "% comment " + std::to_string(i) + "\n";
      content += "@book{" + r.key + ",\n  year = {" + r.keyValue + "},\n  title = {T" +
                 std::to_string(i) + "}";
      content += i % 10 == 4 ? "} " : "}\n\n";
    }
    Open(content);

    // The import: new names, the file's names, their case variants, its own repeats, numbers.
    std::vector<store::Entry> imported;
    for (int i = 0; i < 300; ++i) {
      std::string key;
      switch (i % 6) {
        case 0:
          key = "ka" + std::to_string(random() % 450);
          break;
        case 1:
          key = "KA" + std::to_string((random() % 150) * 3);
          break;
        case 2:
          key = "ka" + std::to_string(random() % 450) + "x";
          break;
        case 3:
          key = "imp" + std::to_string(random() % 40);
          break;
        case 4:
          key = std::string(random() % 2 ? "7" : "07");
          break;
        default:
          key = "Z" + std::to_string(random() % 30);
          break;
      }
      imported.push_back(
          Make("article", key, {{"year", year()}, {"title", "I" + std::to_string(i)}}));
    }

    std::string lastKey;
    const std::optional<std::string> expected = PlainImport(imported, lastKey);
    ASSERT_TRUE(expected.has_value());
    ImportedEntries source(imported);
    ASSERT_TRUE(Update(UpdateOperation::kImport, nullptr, false, &source));
    EXPECT_EQ(Text(), *expected);
    EXPECT_EQ(entry.key, lastKey);
    EXPECT_TRUE(messages.errors.empty());
  }
}

}  // namespace
}  // namespace quarto::update
