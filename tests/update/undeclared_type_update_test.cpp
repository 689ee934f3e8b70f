// With undeclared types shown, an entry of such a type is changed, cut and pasted like any other,
// and an update finds it where it finds entries: it takes out that entry's bytes and nothing
// else, and puts new entries before it or, in a sorted file, in their sorted place among them.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "update/update_fixture.h"

namespace quarto::update {
namespace {

// The dataset entry's closer is missing: with every type shown its entry ends where the online
// one begins, as it would before a declared type.
const std::string kArticle = "@article{alpha,\n  title = {One}\n}\n";
const std::string kOnline =
    "@Online{beta,\n"
    "  title   = {A web page},\n"
    "  url     = {http://example.org/},\n"
    "  urldate = {2020-01-31}\n"
    "}\n";
const std::string kOpenMisc = "@misc{delta, note = {open,\n";
const std::string kDataset = "@dataset{gamma, title = {Data}}\n";
const std::string kFile = "% types of every kind\n" + kArticle + kOnline + kOpenMisc + kDataset;

class UndeclaredTypeUpdateTest : public UpdateFixture {
 protected:
  UndeclaredTypeUpdateTest() { entryTypes.SetUndeclaredShown(true); }

  // Saves `edited` as Edit Entry does: a replace of the current entry by its edited copy.
  bool SaveEdited(const store::Entry& edited) {
    return Run({.operation = UpdateOperation::kReplace,
                .newEntries = std::span(&edited, 1),
                .equivalent = true,
                .keepTypedEntries = true,
                .editedEntry = true});
  }
};

TEST_F(UndeclaredTypeUpdateTest, AnEditedEntryIsSavedInItsPlace) {
  const struct {
    const char* name;
    bool rewrite;
    std::string written;  // what the online entry becomes
  } cases[] = {
      {"its own text kept", false,
       "@Online{beta,\n"
       "  title   = {A changed page},\n"
       "  url     = {http://example.org/},\n"
       "  urldate = {2020-01-31}\n"
       "}\n"},
      // The writer lays it out: declared fields first, the others after them in their order.
      {"laid out again", true,
       "@ONLINE{beta,\n"
       "  title = {A changed page},\n"
       "  url = {http://example.org/},\n"
       "  urldate = {2020-01-31}\n"
       "}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.RewriteEntries = c.rewrite;
    Open(kFile);
    StandAt(2);
    ASSERT_EQ(entry.key, "beta");
    ASSERT_EQ(entry.entryType, "online");
    store::Entry edited = entry;
    ASSERT_EQ(edited.Value(fields.Find("title")), "A web page");
    edited.slots[static_cast<std::size_t>(edited.slotOf[fields.Find("title")] - 1)].value =
        "A changed page";
    ASSERT_TRUE(SaveEdited(edited));
    EXPECT_EQ(Text(), "% types of every kind\n" + kArticle + c.written + kOpenMisc + kDataset);
    EXPECT_EQ(entry.key, "beta");
    EXPECT_EQ(entry.number, 2u);
  }
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(UndeclaredTypeUpdateTest, CutAndPasteMoveOnlyTheEntrysOwnBytes) {
  Open(kFile);
  // Cut the online entry: the entries around it stay whole.
  StandAt(2);
  const store::Entry cut = entry;
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  EXPECT_EQ(Text(), "% types of every kind\n" + kArticle + kOpenMisc + kDataset);
  // Cut the open entry before the dataset: it ends where the dataset begins.
  StandAt(2);
  ASSERT_EQ(entry.key, "delta");
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  EXPECT_EQ(Text(), "% types of every kind\n" + kArticle + kDataset);
  // Paste the online entry before the dataset, which is current now.
  StandAt(2);
  ASSERT_EQ(entry.key, "gamma");
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &cut));
  EXPECT_EQ(Text(), "% types of every kind\n" + kArticle + Written(cut) + kDataset);
  EXPECT_EQ(entry.key, "beta");
  EXPECT_EQ(entry.number, 2u);
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(UndeclaredTypeUpdateTest, ASortedFilePlacesNewEntriesAmongThem) {
  sortParameters.mode = search::kSortModeOn;
  sortParameters.sortTypeOrder = {search::kNameCriterion, 0, 0};
  const std::string head = "% sorted by name\n" + kArticle + kOnline;
  const std::string tail = "@dataset{gamma, title = {Data}}\n@misc{omega}\n";
  const store::Entry pasted = Make("book", "delta", {{"title", "D"}});
  // Shown, the dataset sorts after the new entry; skipped, it is text between entries.
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "skipped");
    entryTypes.SetUndeclaredShown(shown);
    Open(head + tail);
    StandAt(1);
    ASSERT_TRUE(Update(UpdateOperation::kInsert, &pasted));
    EXPECT_EQ(Text(), shown ? head + Written(pasted) + tail
                            : head + "@dataset{gamma, title = {Data}}\n" + Written(pasted) +
                                  "@misc{omega}\n");
  }
  EXPECT_TRUE(messages.errors.empty());
}

}  // namespace
}  // namespace quarto::update
