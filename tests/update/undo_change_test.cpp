// Undo and Redo of the changes recorded in the journal: each kind of update taken back to the
// very bytes it started from and made again to the very bytes it made; refused when another
// program changed the file at that place, carried out when it changed the file elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/private_files.h"
#include "update/undo_fixture.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;

const std::string kFile =
    "% My references\n"
    "@article{alpha,\n  author = {Ann Alpha},\n  title  = {First},\n  year   = 2001\n}\n\n"
    "@string{jx = {Journal X}}\n\n"
    "@book{beta,\n  author = {Bob Beta},\n  title  = {Second},\n  year   = 2002\n}\n\n"
    "@misc{gamma,\n  title = {Third},\n  year = 2003\n}\n";

class Entries : public NewEntrySource {
 public:
  explicit Entries(std::vector<store::Entry> entries) : entries_(std::move(entries)) {}
  std::optional<InsertionPoint> ChooseInsertion() override { return InsertionPoint{}; }
  void QueueEntries(NewEntryQueue& queue) override {
    for (const store::Entry& queued : entries_)
      queue.Queue(queued);
  }

 private:
  std::vector<store::Entry> entries_;
};

class UndoChangeTest : public UndoFixture {
 protected:
  store::Entry NewEntry(std::string key, std::string title) {
    return Make("book", std::move(key), {{"title", std::move(title)}});
  }
  // The file opened afresh, with no steps of an earlier case in the journal.
  void OpenFresh(const std::string& content) {
    Open(content);
    journal->Forget(JournalKey(Path()));
    files.Current().backupDone = true;
  }
  // Writes the file as another program would: in place, under the same name.
  void ChangeOutside(const std::string& content) {
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << content;
  }
};

struct UpdateKind {
  const char* name;
  std::function<bool()> run;
};

// Each kind of change, undone back to the saved copy of the file before it and redone to the
// saved copy after it, twice over, every byte compared.
TEST_F(UndoChangeTest, EachKindOfUpdateIsUndoneAndRedoneByteForByte) {
  const UpdateKind kinds[] = {
      {"Cut",
       [this] {
         StandAt(2);
         return Update(UpdateOperation::kDelete);
       }},
      {"Paste",
       [this] {
         StandAt(2);
         const store::Entry pasted = NewEntry("delta", "Pasted");
         return Update(UpdateOperation::kInsert, &pasted);
       }},
      {"Replace",
       [this] {
         StandAt(3);
         const store::Entry replacing = NewEntry("epsilon", "Replacing");
         return Update(UpdateOperation::kReplace, &replacing);
       }},
      {"Edit in place",
       [this] {
         settings.RewriteEntries = false;
         StandAt(1);
         store::Entry edited = entry;
         edited.slots[static_cast<std::size_t>(edited.slotOf[fields.Find("title")]) - 1].value =
             "Premier";
         return Run({.operation = UpdateOperation::kReplace,
                     .newEntries = std::span(&edited, 1),
                     .equivalent = true,
                     .editedEntry = true});
       }},
      {"Add",
       [this] {
         Entries added({NewEntry("zeta", "Added")});
         return Update(UpdateOperation::kAdd, nullptr, false, &added);
       }},
      {"Import",
       [this] {
         Entries imported({NewEntry("eta", "One"), NewEntry("theta", "Two")});
         return Update(UpdateOperation::kImport, nullptr, false, &imported);
       }},
      {"Whole text saved (sort environment)",
       [this] {
         const std::string old = Text();
         const std::string saved = "@comment{sort environment}\n" + old;
         if (!platform::ReplaceFileWithText(Path(), saved).Succeeded()) return false;
         return journal->Record(JournalKey(Path()), platform::IdentityOf(Path()),
                                ChangeWindowOfTexts(old, saved));
       }},
  };
  for (const UpdateKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    OpenFresh(kFile);
    settings.RewriteEntries = true;
    const std::string before = Text();
    ASSERT_TRUE(kind.run());
    const std::string after = Text();
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(Undo()) << LastError();
      EXPECT_EQ(Text(), before);
      ASSERT_TRUE(Redo()) << LastError();
      EXPECT_EQ(Text(), after);
    }
    EXPECT_TRUE(messages.errors.empty()) << LastError();
  }
}

// Several changes go back one by one, latest first, and forward again in the order made; a new
// change after an undo leaves nothing to redo.
TEST_F(UndoChangeTest, StepsGoBackAndForwardInOrder) {
  OpenFresh(kFile);
  std::vector<std::string> versions{Text()};
  StandAt(1);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  versions.push_back(Text());
  StandAt(2);
  const store::Entry pasted = NewEntry("delta", "Pasted");
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &pasted));
  versions.push_back(Text());
  StandAt(1);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  versions.push_back(Text());

  for (std::size_t i = versions.size() - 1; i > 0; --i) {
    ASSERT_TRUE(Undo()) << LastError();
    EXPECT_EQ(Text(), versions[i - 1]);
  }
  EXPECT_FALSE(Undo());
  EXPECT_EQ(LastError(), kNothingToUndo);
  for (std::size_t i = 1; i < versions.size(); ++i) {
    ASSERT_TRUE(Redo()) << LastError();
    EXPECT_EQ(Text(), versions[i]);
  }
  EXPECT_FALSE(Redo());
  EXPECT_EQ(LastError(), kNothingToRedo);

  ASSERT_TRUE(Undo());
  StandAt(1);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  const std::string afterNewChange = Text();
  EXPECT_FALSE(Redo());
  EXPECT_EQ(LastError(), kNothingToRedo);
  EXPECT_EQ(Text(), afterNewChange);
}

// Another program's change at the place of the change refuses the undo and leaves its text
// alone; its change elsewhere (before the place, which moves it, and after it) is kept while the
// change is undone.
TEST_F(UndoChangeTest, AnOutsideChangeAtThePlaceRefusesOneElsewhereDoesNot) {
  OpenFresh(kFile);
  StandAt(2);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));  // beta goes
  const std::string afterCut = Text();
  const std::size_t place = afterCut.find("@misc{gamma");
  ASSERT_NE(place, std::string::npos);

  // Right where beta stood: the text after the cut changed.
  std::string there = afterCut;
  there.replace(place, 5, "@book");
  ChangeOutside(there);
  EXPECT_FALSE(Undo());
  EXPECT_EQ(LastError(), kUndoPlaceChanged);
  EXPECT_EQ(Text(), there);

  // Elsewhere: a comment before the place and one at the end of the file.
  const std::string elsewhere = "% added by hand\n" + afterCut + "% the end\n";
  ChangeOutside(elsewhere);
  ASSERT_TRUE(Undo()) << LastError();
  EXPECT_EQ(Text(), "% added by hand\n" + kFile + "% the end\n");
  // Redo finds the entry at its moved place too.
  ASSERT_TRUE(Redo()) << LastError();
  EXPECT_EQ(Text(), elsewhere);
}

// A redo after another program rewrote the restored entry is refused the same way.
TEST_F(UndoChangeTest, AnOutsideChangeOfTheRestoredTextRefusesTheRedo) {
  OpenFresh(kFile);
  StandAt(2);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  ASSERT_TRUE(Undo());
  std::string edited = Text();
  edited.replace(edited.find("Bob Beta"), 8, "Bo Beta");
  ChangeOutside(edited);
  EXPECT_FALSE(Redo());
  EXPECT_EQ(LastError(), kRedoPlaceChanged);
  EXPECT_EQ(Text(), edited);
}

// The journal outlives the run: a new journal over the same state directory (and a fresh
// scanner state) takes back what the last run did.
TEST_F(UndoChangeTest, ChangesAreUndoneAfterARestart) {
  OpenFresh(kFile);
  StandAt(3);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  StandAt(1);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  undoJournal.reset();

  UseJournal(kLimit);
  files.Current().backupDone = false;
  scanner.RewindFiles(entry);
  ASSERT_TRUE(Undo()) << LastError();
  ASSERT_TRUE(Undo()) << LastError();
  EXPECT_EQ(Text(), kFile);
  // The first change of the new run keeps a backup, as every change does.
  EXPECT_TRUE(fs::exists(platform::BackupNameFor(Path())));
}

// The journal's directory is the user's alone, its files too.
TEST_F(UndoChangeTest, TheJournalIsPrivate) {
  OpenFresh(kFile);
  StandAt(1);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  const auto mode = [](const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
  };
  EXPECT_EQ(mode(JournalDirectory()), fs::perms::owner_all);
  int files = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(JournalDirectory())) {
    SCOPED_TRACE(file.path().string());
    EXPECT_EQ(mode(file.path()), fs::perms::owner_read | fs::perms::owner_write);
    ++files;
  }
  EXPECT_EQ(files, 3);  // the index, its lock and the one step
}

// A change too large to hold in memory is not journalled, and the changes before it can no
// longer be taken back: they would be undone under it.
TEST_F(UndoChangeTest, AChangeTooLargeToKeepEndsTheWayBack) {
  OpenFresh(kFile);
  StandAt(1);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  ASSERT_EQ(journal->Steps().size(), 1u);
  Entries large({NewEntry("huge", std::string(kMaxJournalledChangeBytes, 'x'))});
  ASSERT_TRUE(Update(UpdateOperation::kAdd, nullptr, false, &large));
  EXPECT_TRUE(journal->Steps().empty());
  EXPECT_FALSE(Undo());
  EXPECT_EQ(LastError(), kNothingToUndo);
}

// A step whose bytes were damaged on the disk is not applied.
TEST_F(UndoChangeTest, ADamagedStepIsRefused) {
  OpenFresh(kFile);
  StandAt(2);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  const std::string afterCut = Text();
  const std::vector<JournalStep> steps = journal->Steps();
  ASSERT_EQ(steps.size(), 1u);
  const std::string stepFile = JournalDirectory() + "/step-" + std::to_string(steps[0].id);
  std::string bytes = testing::TempDir::Read(stepFile);
  bytes[bytes.size() / 2] ^= 1;
  std::ofstream(stepFile, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_FALSE(Undo());
  EXPECT_EQ(LastError(), kJournalDamaged);
  EXPECT_EQ(Text(), afterCut);
}

}  // namespace
}  // namespace quarto::update
