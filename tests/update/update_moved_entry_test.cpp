// Another program changes the file while the user works on it: a line put in above the entry, an
// entry cut or pasted before it, a line appended while entries are typed. The change still lands
// on the entry the user meant; when it cannot, what the user typed is kept.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "update/update_fixture.h"
#include "update/update_transaction.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;

const std::string kTwo = "@article{two, title={Second}}\n";
const std::string kThree = "@book{one, title={First}}\n" + kTwo + "@misc{three, title={Third}}\n";
const std::string kSorted =
    "@book{alpha, title={A}}\n@book{charlie, title={C}}\n@book{echo, title={E}}\n";

// The user's literal texts: the refusal and, after it, where the typing went.
const std::string kChangedRefusal =
    " File was changed by another program - nothing changed, please try again! ";
const std::string kOneKept = " Your entry is on the clipboard - Paste brings it back. ";

class UpdateMovedEntryTest : public UpdateFixture {
 protected:
  store::Entry NewEntry(std::string key = "new", std::string title = "N") {
    return Make("book", std::move(key), {{"title", std::move(title)}});
  }
  // `text` with its one `from` made `to`.
  static std::string Swapped(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.rfind(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
};

// Entries typed one by one while another program changes the file, as Add hands them over.
class TypedEntries : public NewEntrySource {
 public:
  TypedEntries(InsertionPoint place, std::vector<store::Entry> entries,
               std::function<void()> meanwhile)
      : place_(std::move(place)), entries_(std::move(entries)), meanwhile_(std::move(meanwhile)) {}
  std::optional<InsertionPoint> ChooseInsertion() override { return place_; }
  void QueueEntries(NewEntryQueue& queue) override {
    for (store::Entry typed : entries_) {
      queue.CheckName(typed.key, /*interactive=*/true);
      if (typed.key.empty() || !queue.Queue(typed)) return;
      // The other program writes while the next entry is typed.
      if (meanwhile_) std::exchange(meanwhile_, nullptr)();
    }
  }

 private:
  InsertionPoint place_;
  std::vector<store::Entry> entries_;
  std::function<void()> meanwhile_;
};

// The entry stood on line 2 as entry 2 when it was read; the file now holds it elsewhere. It is
// found by its key and its unchanged text, and only it is replaced, cut or pasted before.
TEST_F(UpdateMovedEntryTest, AnEntryMovedByAnotherProgramIsFoundByItsKeyAndText) {
  const struct {
    const char* name;
    std::string changed;  // the file as the other program left it, entry two in it once unchanged
  } changes[] = {
      {"LinePutInAbove", "% a line added by another program\n" + kThree},
      {"EarlierEntryCut", kTwo + "@misc{three, title={Third}}\n"},
      {"EntryPastedBefore", "@book{zero, title={Zero}}\n" + kThree},
      {"MovedBelowAnother", "@book{one, title={First}}\n@misc{three, title={Third}}\n" + kTwo},
      // The same name on another entry whose text differs: not the one the user saw.
      {"SameNameWithOtherTextAbove", "@article{two, title={Other}}\n% x\n" + kThree},
  };
  const struct {
    UpdateOperation operation;
    std::string replacement;  // what stands where entry two stood
    const char* currentKey;   // afterwards
  } operations[] = {
      {UpdateOperation::kReplace, Written(NewEntry()), "new"},
      {UpdateOperation::kDelete, "", nullptr},
      {UpdateOperation::kInsert, Written(NewEntry()) + kTwo, "new"},
  };
  for (const auto& change : changes) {
    for (const auto& op : operations) {
      SCOPED_TRACE(std::string(change.name) + " " + std::to_string(static_cast<int>(op.operation)));
      Open(kThree);
      StandAt(2);
      dir.Write("refs1.bib", change.changed);
      messages.errors.clear();
      const store::Entry stored = NewEntry();
      EXPECT_TRUE(Update(op.operation, &stored));
      EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
      EXPECT_EQ(Text(), Swapped(change.changed, kTwo, op.replacement));
      if (op.currentKey != nullptr) {
        EXPECT_EQ(entry.key, op.currentKey);
      }
    }
  }
}

// The entry itself was changed or taken away underneath: the change is refused and the file left
// as the other program left it. An edit the user typed is kept for Paste, and the box says so.
TEST_F(UpdateMovedEntryTest, AnEntryChangedUnderneathIsRefusedAndTheTypedEntryKept) {
  const struct {
    const char* name;
    std::string changed;
    UpdateOperation operation;
    bool typed;  // an edit (kept when refused), not the clipboard's entry or a cut
    std::string message;
  } cases[] = {
      {"EditOfARewrittenEntry", Swapped(kThree, "Second", "Second, as another program left it"),
       UpdateOperation::kReplace, true, kChangedRefusal + kOneKept},
      {"EditOfAnEntryGone", "% the entry was cut elsewhere\n@book{one, title={First}}\n",
       UpdateOperation::kReplace, true, kChangedRefusal + kOneKept},
      {"CutOfARewrittenEntry", Swapped(kThree, "Second", "Second, as another program left it"),
       UpdateOperation::kDelete, false, kChangedRefusal},
      {"PasteBeforeAnEntryGone", "% the entry was cut elsewhere\n@book{one, title={First}}\n",
       UpdateOperation::kInsert, false, kChangedRefusal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kThree);
    StandAt(2);
    dir.Write("refs1.bib", c.changed);
    messages.errors.clear();
    kept.clear();
    keepTypedEntries = c.typed;
    const store::Entry edited = NewEntry("two", "Second, as the user typed it");
    EXPECT_FALSE(Update(c.operation, &edited));
    EXPECT_EQ(messages.errors, std::vector<std::string>{c.message});
    EXPECT_EQ(Text(), c.changed);
    EXPECT_FALSE(fs::exists(dir.Path() / "refs1.bak"));
    if (c.typed) {
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(Written(kept.front()), Written(edited));
    } else {
      EXPECT_TRUE(kept.empty());
    }
  }
}

// Add: the file is read for the change only once the entries are typed, so a line another
// program writes meanwhile is kept and the entries go where the user chose, or, in a sorted file,
// to their sorted places among the entries as they are now.
TEST_F(UpdateMovedEntryTest, EntriesTypedWhileTheFileChangesAreStored) {
  const std::string typed = Written(NewEntry("bravo")) + Written(NewEntry("delta"));
  const InsertionPoint beforeTwo{InsertionPlace::kBefore, 2, 0, "two"};
  const InsertionPoint afterTwo{InsertionPlace::kAfter, 2, 0, "two"};
  const struct {
    const char* name;
    std::string content;
    InsertionPoint place;
    int sortMode;
    std::string changed;
    std::string expected;
  } cases[] = {
      {"LineAppendedAddAtTheEnd", kThree, InsertionPoint{}, search::kSortModeOff,
       kThree + "% appended meanwhile\n", kThree + "% appended meanwhile\n" + typed},
      {"LinePutInAboveAddBefore", kThree, beforeTwo, search::kSortModeOff, "% above\n" + kThree,
       "% above\n" + Swapped(kThree, kTwo, typed + kTwo)},
      {"EntryCutAboveAddAfter", kThree, afterTwo, search::kSortModeOff,
       kTwo + "@misc{three, title={Third}}\n", kTwo + typed + "@misc{three, title={Third}}\n"},
      {"EntryAddedToASortedFile", kSorted, InsertionPoint{}, search::kSortModeOn,
       "@book{aaron, title={A0}}\n" + kSorted,
       "@book{aaron, title={A0}}\n@book{alpha, title={A}}\n" + Written(NewEntry("bravo")) +
           "@book{charlie, title={C}}\n" + Written(NewEntry("delta")) + "@book{echo, title={E}}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.content);
    sortParameters.mode = c.sortMode;
    messages.errors.clear();
    TypedEntries source(c.place, {NewEntry("bravo"), NewEntry("delta")},
                        [&] { dir.Write("refs1.bib", c.changed); });
    EXPECT_TRUE(Update(UpdateOperation::kAdd, nullptr, false, &source));
    EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
    EXPECT_EQ(Text(), c.expected);
  }
}

// An Add that must still be refused (a name the other program took meanwhile, or the entry the
// user chose to add before is gone) keeps every entry typed in it, in order.
TEST_F(UpdateMovedEntryTest, ARefusedAddKeepsEveryEntryTyped) {
  settings.CheckDuplicate = true;
  const struct {
    const char* name;
    InsertionPoint place;
    std::string changed;
  } cases[] = {
      {"NameTakenMeanwhile", InsertionPoint{}, kThree + "@book{delta, title={Theirs}}\n"},
      {"ChosenEntryGone", InsertionPoint{InsertionPlace::kBefore, 2, 0, "two"},
       "@book{one, title={First}}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kThree);
    messages.errors.clear();
    kept.clear();
    keepTypedEntries = true;
    TypedEntries source(c.place, {NewEntry("bravo"), NewEntry("delta")},
                        [&] { dir.Write("refs1.bib", c.changed); });
    EXPECT_FALSE(Update(UpdateOperation::kAdd, nullptr, false, &source));
    EXPECT_EQ(messages.errors,
              std::vector<std::string>{kChangedRefusal +
                                       " Your 2 entries are on the clipboard - Paste brings them "
                                       "back. "});
    EXPECT_EQ(Text(), c.changed);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key, "bravo");
    EXPECT_EQ(kept[1].key, "delta");
  }
}

// The backup cannot be made and the user aborts the Add: nothing is stored, and what was typed
// is kept all the same, with a word where it went.
TEST_F(UpdateMovedEntryTest, AnAddAbortedAtTheBackupKeepsTheEntriesTyped) {
  Open(kThree);
  fs::create_directory(dir.Path() / "refs1.bak");
  keepTypedEntries = true;
  buttonAnswers = {true};  // Abort
  TypedEntries source(InsertionPoint{}, {NewEntry("bravo")}, nullptr);
  EXPECT_FALSE(Update(UpdateOperation::kAdd, nullptr, false, &source));
  EXPECT_EQ(
      questions,
      (std::vector<Question>{{" Backup failed - possible full disk. ", "Abort", "Continue"}}));
  EXPECT_EQ(messages.messages, std::vector<std::string>{kOneKept});
  EXPECT_EQ(Text(), kThree);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].key, "bravo");
}

// Several entries (kept from one Add) stored in the place of one in a sorted file: each goes to
// its sorted place, and the entry replaced is taken out wherever it stands among them.
TEST_F(UpdateMovedEntryTest, SeveralEntriesReplaceOneInASortedFile) {
  Open(kSorted);
  sortParameters.mode = search::kSortModeOn;
  StandAt(1);
  const std::vector<store::Entry> stored = {NewEntry("delta"), NewEntry("zulu")};
  ASSERT_TRUE(Run({.operation = UpdateOperation::kReplace, .newEntries = stored}));
  EXPECT_EQ(Text(), "@book{charlie, title={C}}\n" + Written(stored[0]) +
                        "@book{echo, title={E}}\n" + Written(stored[1]));
  EXPECT_EQ(entry.key, "zulu");
}

}  // namespace
}  // namespace quarto::update
