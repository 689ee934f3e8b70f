// The undo journal on its own: the window of a change between two texts, its bound, and its
// sharing between programs.
#include "update/undo_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "update/change_window.h"

namespace quarto::update {
namespace {

// The window is the one stretch where the texts differ, and the files' window is the texts'.
TEST(ChangeWindowTest, TheWindowIsTheStretchWhereTheTextsDiffer) {
  const std::string context(100, 'c');
  const struct {
    const char* name;
    std::string oldText;
    std::string newText;
    std::uint64_t offset;
    std::string removed;
    std::string inserted;
  } cases[] = {
      {"removed in the middle", "abcXYdef", "abcdef", 3, "XY", ""},
      {"inserted at the start", "abc", "Zabc", 0, "", "Z"},
      {"inserted at the end", "abc", "abcZ", 3, "", "Z"},
      {"replaced", "abXc", "abYYc", 2, "X", "YY"},
      {"a repeated letter is taken once", "aaaa", "aaa", 3, "a", ""},
      {"into an empty text", "", "new", 0, "", "new"},
      {"the same", "same", "same", 4, "", ""},
      {"long context", context + "old" + context, context + "new" + context, 100, "old", "new"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChangeWindow window = ChangeWindowOfTexts(c.oldText, c.newText);
    EXPECT_EQ(window.offset, c.offset);
    EXPECT_EQ(window.removed, c.removed);
    EXPECT_EQ(window.inserted, c.inserted);
    // The context is the text on either side, at most its limit long.
    const std::string oldAfter = c.oldText.substr(c.offset + c.removed.size());
    EXPECT_EQ(window.before,
              c.oldText.substr(c.offset - std::min<std::size_t>(c.offset, kChangeContextBytes),
                               std::min<std::size_t>(c.offset, kChangeContextBytes)));
    EXPECT_EQ(window.after, oldAfter.substr(0, kChangeContextBytes));

    const std::string oldPath = dir.Write("old", c.oldText);
    const std::string newPath = dir.Write("new", c.newText);
    // Known alike or not, the start and the end come to the same window.
    const std::uint64_t suffix = c.oldText.size() - c.offset - c.removed.size();
    for (const auto& [knownPrefix, knownSuffix] : {std::pair<std::uint64_t, std::uint64_t>{0, 0},
                                                   {c.offset, 0},
                                                   {0, suffix},
                                                   {c.offset, suffix}}) {
      const std::optional<ChangeWindow> files =
          ChangeWindowOfFiles(oldPath, newPath, knownPrefix, knownSuffix, 1 << 20);
      ASSERT_TRUE(files.has_value());
      EXPECT_EQ(files->offset, window.offset);
      EXPECT_EQ(files->removed, window.removed);
      EXPECT_EQ(files->inserted, window.inserted);
      EXPECT_EQ(files->before, window.before);
      EXPECT_EQ(files->after, window.after);
    }
  }
  // A window larger than asked for is not read.
  const std::string oldPath = dir.Write("old", "a" + std::string(5000, 'x') + "b");
  const std::string newPath = dir.Write("new", "ab");
  EXPECT_FALSE(ChangeWindowOfFiles(oldPath, newPath, 0, 0, 4000).has_value());
  EXPECT_TRUE(ChangeWindowOfFiles(oldPath, newPath, 0, 0, 6000).has_value());
}

ChangeWindow Change(std::uint64_t offset, std::size_t bytes) {
  return {.offset = offset,
          .removed = std::string(bytes, 'r'),
          .inserted = "",
          .before = "b",
          .after = "a"};
}

platform::FileIdentity Stamp(std::uint64_t size) {
  return {.exists = true, .device = 1, .inode = 2, .size = size, .modifiedNs = 3};
}

std::uint64_t Total(const std::vector<JournalStep>& steps) {
  std::uint64_t total = 0;
  for (const JournalStep& step : steps)
    total += step.Bytes();
  return total;
}

// The journal stays within its bound, dropping its oldest steps first; a change larger than the
// bound is not kept and takes the file's older steps with it, which could no longer be undone in
// order, while other files keep theirs.
TEST(UndoJournalTest, TheJournalKeepsWithinItsBoundOldestFirst) {
  testing::TempDir dir;
  const std::uint64_t limit = 4000;
  UndoJournal journal((dir.Path() / "quarto").string(), limit);
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(journal.Record("/a.bib", Stamp(i), Change(i, 1000)));
  std::vector<JournalStep> steps = journal.Steps();
  EXPECT_LE(Total(steps), limit);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps.front().offset, 7u);  // the three newest
  EXPECT_EQ(steps.back().offset, 9u);
  std::size_t stepFiles = 0;
  for (const auto& file : std::filesystem::directory_iterator(journal.Directory())) {
    stepFiles += file.path().filename().string().starts_with("step-") ? 1 : 0;
  }
  EXPECT_EQ(stepFiles, 3u);  // the dropped steps' bytes went with them

  ASSERT_TRUE(journal.Record("/b.bib", Stamp(1), Change(0, 10)));
  EXPECT_FALSE(journal.Record("/a.bib", Stamp(1), Change(0, 5000)));
  steps = journal.Steps();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].path, "/b.bib");
  EXPECT_FALSE(journal.NextStep("/a.bib", UndoDirection::kUndo).has_value());

  // 0 keeps nothing and makes no directory.
  UndoJournal none((dir.Path() / "none").string(), 0);
  EXPECT_FALSE(none.Record("/a.bib", Stamp(1), Change(0, 1)));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "none"));
}

// Steps come back with their bytes and their state: the last done for an undo, the first undone
// for a redo.
TEST(UndoJournalTest, StepsComeBackWithTheirBytes) {
  testing::TempDir dir;
  UndoJournal journal((dir.Path() / "quarto").string(), 1 << 20);
  const ChangeWindow first{
      .offset = 5, .removed = "old\n", .inserted = "new\r\n", .before = "\x01", .after = "z"};
  const ChangeWindow second{.offset = 9, .removed = "", .inserted = "x", .before = "", .after = ""};
  ASSERT_TRUE(journal.Record("/dir with blanks\n/a.bib", Stamp(1), first));
  ASSERT_TRUE(journal.Record("/dir with blanks\n/a.bib", Stamp(2), second));

  std::optional<JournalEntry> undo =
      journal.NextStep("/dir with blanks\n/a.bib", UndoDirection::kUndo);
  ASSERT_TRUE(undo.has_value());
  EXPECT_EQ(undo->change.inserted, "x");
  ASSERT_TRUE(journal.MarkStep(undo->step.id, true, 11, Stamp(3)));
  undo = journal.NextStep("/dir with blanks\n/a.bib", UndoDirection::kUndo);
  ASSERT_TRUE(undo.has_value());
  EXPECT_EQ(undo->change.offset, first.offset);
  EXPECT_EQ(undo->change.removed, first.removed);
  EXPECT_EQ(undo->change.inserted, first.inserted);
  EXPECT_EQ(undo->change.before, first.before);
  EXPECT_EQ(undo->change.after, first.after);
  EXPECT_EQ(undo->step.stamp, Stamp(1));
  ASSERT_TRUE(journal.MarkStep(undo->step.id, true, 5, Stamp(4)));

  const std::optional<JournalEntry> redo =
      journal.NextStep("/dir with blanks\n/a.bib", UndoDirection::kRedo);
  ASSERT_TRUE(redo.has_value());
  EXPECT_EQ(redo->change.inserted, first.inserted);
  EXPECT_FALSE(journal.NextStep("/other.bib", UndoDirection::kUndo).has_value());
}

// Programs recording at once share the journal without losing a step.
TEST(UndoJournalTest, ProgramsRecordingAtOnceLoseNoStep) {
  testing::TempDir dir;
  const std::string directory = (dir.Path() / "quarto").string();
  constexpr int kEach = 25;
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 2; ++writer) {
    writers.emplace_back([&directory, writer] {
      UndoJournal own(directory, 1 << 20);
      const std::string path = "/file" + std::to_string(writer) + ".bib";
      for (int i = 0; i < kEach; ++i)
        own.Record(path, Stamp(i), Change(i, 10));
    });
  }
  for (std::thread& writer : writers)
    writer.join();
  const std::vector<JournalStep> steps = UndoJournal(directory, 1 << 20).Steps();
  ASSERT_EQ(steps.size(), 2u * kEach);
  for (std::size_t i = 1; i < steps.size(); ++i)
    EXPECT_LT(steps[i - 1].id, steps[i].id);
}

// Where the journal lives.
TEST(UndoJournalTest, TheStateDirectoryFollowsTheEnvironment) {
  const struct {
    const char* stateHome;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/s", "/h", "/s/quarto"},
      {"", "/h", "/h/.local/state/quarto"},
      {"relative", "/h", "/h/.local/state/quarto"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    Environment environment;
    if (*c.stateHome != '\0') environment.Set("XDG_STATE_HOME", c.stateHome);
    if (*c.home != '\0') environment.Set("HOME", c.home);
    EXPECT_EQ(UndoJournalDirectory(environment), c.expected) << c.stateHome << "|" << c.home;
  }
}

}  // namespace
}  // namespace quarto::update
