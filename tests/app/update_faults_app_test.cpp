// The whole program, headless, on real files: the user cuts or edits an entry and, between
// reading it and saving, the machine or another program gets in the way (a full disk, a limit on
// file sizes, a file made read-only, a directory that may not be written, the file changed or
// deleted). The user is told in a box, the file stays as it was, and after Quit no working file
// is left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.h"
#include "screen/terminal.h"
#include "support/current_directory.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/recording_file_steps.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"
#include "update/update_transaction.h"

namespace quarto::app {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::Listed;
using testing::NamesIn;
using testing::SmallDisk;
using testing::TempDir;
using testing::WriteLock;

// A scripted terminal at which the test acts at chosen moments of the user's session: an action
// runs when the program first asks for input with only the keys after that moment still to come.
class FaultingTerminal : public testing::ScriptedTerminal {
 public:
  // The user's keys are `before`, then `after`; `action` runs between the two.
  void At(std::string_view after, std::function<void()> action) {
    actions_.push_back({testing::ScriptedTerminal(after).Remaining(), std::move(action)});
  }
  std::size_t ActionsLeft() const { return actions_.size(); }

  std::optional<screen::TerminalEvent> NextEvent(std::optional<int> timeoutMilliseconds) override {
    // Every action due now, in the order planned; each runs once.
    std::vector<std::function<void()>> due;
    for (auto step = actions_.begin(); step != actions_.end();) {
      if (step->remaining == Remaining()) {
        due.push_back(std::move(step->action));
        step = actions_.erase(step);
      } else {
        ++step;
      }
    }
    for (const std::function<void()>& action : due)
      action();
    return ScriptedTerminal::NextEvent(timeoutMilliseconds);
  }

 private:
  struct Action {
    std::size_t remaining;
    std::function<void()> action;
  };
  std::vector<Action> actions_;
};

std::string LongComment() {
  std::string comment;
  for (int line = 0; comment.size() < 100 * 1024; ++line)
    comment += "% line " + std::to_string(line) + " of a long note that belongs to no entry\n";
  return comment;
}

// Big enough that a copy of it needs room.
const std::string kOriginal =
    "% refs for the fault tests\n\n"
    "@article{knuth:1984,\n  author = {Donald E. Knuth},\n  title = {Literate Programming},\n"
    "  journal = {The Computer Journal},\n  year = 1984\n}\n\n"
    "@book{lamport:1994,\n  author = {Leslie Lamport},\n  title = {A Document Preparation "
    "System},\n  publisher = {Addison-Wesley},\n  year = 1994\n}\n\n" +
    LongComment();

// The keys that stand on the first entry and then cut it or save an edit of its title; the
// fault comes just before the last key, which asks for the change.
struct Command {
  const char* name;
  std::string before;
  std::string save;
};
const Command kCut{"Cut", "nec", "y"};
const Command kEdit{"Edit", "neefe<Down><Space><Enter><End> Revisited<Enter>", "s"};

enum class Fault { kDiskFull, kSizeLimit, kReadOnlyFile, kReadOnlyDirectory, kChanged, kDeleted };

struct FaultCase {
  const char* name;
  Fault fault;
  Command command;
  std::string answers;  // the keys that answer and close the boxes the fault brings
  std::vector<std::string> boxes;
};

class UpdateFaultsAppTest : public ::testing::Test {
 protected:
  // Runs the program on `file` (relative to the test's directory) with the user's `keys`; each
  // action runs when the program first asks for input with only its keys still to come.
  // Returns the exit code.
  int Run(const std::string& file, const std::string& keys,
          std::vector<std::pair<std::string, std::function<void()>>> actions,
          platform::FileSteps& steps = platform::SystemFileSteps()) {
    const testing::CurrentDirectory here(dir.Path());
    platform::ProcessContext process;
    process.arguments = {"quarto", "/c", QUARTO_DESIGNED_START_CONFIG, file};
    process.environment.Set("PATH", "/usr/bin:/bin");
    process.environment.Set("HOME", dir.Path().string());
    process.executablePath = QUARTO_BINARY;
    terminal = std::make_unique<FaultingTerminal>();
    terminal->Append(keys);
    for (auto& [after, action] : actions)
      terminal->At(after, std::move(action));
    App app(std::move(process), *terminal, clock, out, err, steps);
    int code = -1;
    try {
      code = app.Run();
    } catch (const testing::ScriptExhausted& exhausted) {
      ADD_FAILURE() << "the keys ran out: " << exhausted.what();
    }
    EXPECT_EQ(terminal->ActionsLeft(), 0u) << "the session ended before the fault";
    EXPECT_EQ(terminal->Remaining(), 0u) << "keys left over; last screen:\n" << LastScreen();
    return code;
  }

  void RunCases(const std::vector<FaultCase>& cases,
                platform::FileSteps& steps = platform::SystemFileSteps());

  bool Showed(std::string_view text) const {
    for (const testing::PresentedScreen& screen : terminal->Presented()) {
      for (const std::string& row : screen.rows) {
        if (row.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
  // True when a box showed `text`, which may wrap onto the box's next lines: the text's first
  // line is found, and the lines below it read at its column through the box's width.
  bool ShowedInABox(std::string_view text) const {
    constexpr std::size_t kStart = 16;
    constexpr std::size_t kMostLines = 6;
    for (const testing::PresentedScreen& screen : terminal->Presented()) {
      for (std::size_t row = 0; row < screen.rows.size(); ++row) {
        const std::size_t column = screen.rows[row].find(text.substr(0, kStart));
        if (column == std::string::npos) continue;
        for (std::size_t width = kStart; column + width <= screen.rows[row].size(); ++width) {
          std::string joined;
          for (std::size_t line = row; line < screen.rows.size() && line < row + kMostLines;
               ++line) {
            joined += screen.rows[line].substr(column, width);
          }
          if (joined.rfind(text, 0) == 0) return true;
        }
      }
    }
    return false;
  }
  std::string LastScreen() const {
    return terminal->Presented().empty() ? "(none)" : terminal->LastScreen().Text();
  }

  TempDir dir;
  std::unique_ptr<FaultingTerminal> terminal;
  testing::FakeClock clock;
  std::ostringstream out;
  std::ostringstream err;
};

void WriteFile(const fs::path& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

const std::string kBackupQuestion = " Backup failed - possible full disk. ";
const std::string kNewTextFailed =
    " Error writing the new file contents - the file was not changed! ";
const std::string kChanged =
    " File was changed by another program - nothing changed, please try again! ";
const std::string kCopyBackFailed = " Error in copying AUX file to BIB file. ";
// The boxes name the file by its full path, which may be cut in the box.
const std::string kCannotOpen = "refs.bib\"! ";
const std::string kReadOnly = "refs.bib is Read Only! ";

// Runs each case in a directory of its own: the user cuts or edits the first entry, the fault
// comes just before the command's last key, the user answers the boxes, lifts a lock or limit
// again, and quits. Then the boxes were shown, the file is as the fault left it, and the
// directory holds nothing the program made.
void UpdateFaultsAppTest::RunCases(const std::vector<FaultCase>& cases,
                                   platform::FileSteps& steps) {
  // The entry the user works on, rewritten by another program (a line put in above it would
  // only move it, and the change would go ahead).
  std::string moved = kOriginal;
  moved.replace(moved.find("Literate Programming"), 20, "Literate Programming, 2nd ed.");
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path place = dir.Path() / c.name;
    std::optional<SmallDisk> disk;
    if (c.fault == Fault::kDiskFull) {
      disk.emplace(place, 1024 * 1024);
      ASSERT_TRUE(disk->Mounted()) << disk->Reason();
    }
    fs::create_directories(place);
    const fs::path file = place / "refs.bib";
    WriteFile(file, kOriginal);
    std::set<std::string> names = {"refs.bib"};

    std::optional<FileSizeLimit> limit;
    std::optional<WriteLock> lock;
    std::string expected = kOriginal;
    const std::function<void()> fault = [&] {
      switch (c.fault) {
        case Fault::kDiskFull:
          disk->FillLeaving(kOriginal.size() / 2);
          names.insert("filler");
          break;
        case Fault::kSizeLimit:
          limit.emplace(kOriginal.size() / 2);
          break;
        case Fault::kReadOnlyFile:
          lock.emplace(file);
          break;
        case Fault::kReadOnlyDirectory:
          lock.emplace(place);
          break;
        case Fault::kChanged:
          WriteFile(file, moved);
          expected = moved;
          break;
        case Fault::kDeleted:
          fs::remove(file);
          names.clear();
          expected.clear();
          break;
      }
    };
    // The user lifts the lock again before leaving, so the program can tidy up.
    bool locked = false;
    const std::function<void()> mend = [&] {
      limit.reset();
      locked = lock && lock->Holds();
      lock.reset();
    };
    const std::string quit = "qy";
    const std::string after = c.command.save + c.answers + quit;
    const int code = Run(std::string(c.name) + "/refs.bib", c.command.before + after,
                         {{after, fault}, {quit, mend}}, steps);
    if (c.fault == Fault::kReadOnlyFile || c.fault == Fault::kReadOnlyDirectory) {
      EXPECT_TRUE(locked) << "the lock did not hold";
    }
    EXPECT_EQ(code, 0);
    for (const std::string& box : c.boxes) {
      EXPECT_TRUE(Showed(box)) << "no box " << box << "; last screen:\n" << LastScreen();
    }
    if (expected.empty()) {
      EXPECT_FALSE(fs::exists(file)) << "the deleted file was made again";
    } else {
      EXPECT_TRUE(TempDir::Read(file) == expected) << "the file changed";
    }
    EXPECT_EQ(NamesIn(place), names) << "left: " << Listed(NamesIn(place));
  }
}

TEST_F(UpdateFaultsAppTest, AFullDiskIsToldAndLeavesTheFileAndNoWorkingFile) {
  if (const SmallDisk probe(dir.Path() / "probe", 64 * 1024); !probe.Mounted()) {
    GTEST_SKIP() << "no full disk to be had: " << probe.Reason();
  }
  // Where the backup can be a hard link it needs no room (the update tests show that case).
  testing::NoHardLinks copiedBackups;
  RunCases(
      {
          {"DiskFullCut", Fault::kDiskFull, kCut, "c<Enter>", {kBackupQuestion, kNewTextFailed}},
          {"DiskFullEdit", Fault::kDiskFull, kEdit, "c<Enter>", {kBackupQuestion, kNewTextFailed}},
      },
      copiedBackups);
}

// Without privileges: the process may not write files beyond a size, which fails a copied backup
// and the new text as a full disk would.
TEST_F(UpdateFaultsAppTest, AFileSizeLimitIsToldLikeAFullDisk) {
  testing::NoHardLinks copiedBackups;
  RunCases(
      {
          {"SizeLimitCut", Fault::kSizeLimit, kCut, "c<Enter>", {kBackupQuestion, kNewTextFailed}},
          {"SizeLimitEdit",
           Fault::kSizeLimit,
           kEdit,
           "c<Enter>",
           {kBackupQuestion, kNewTextFailed}},
      },
      copiedBackups);
}

TEST_F(UpdateFaultsAppTest, AFileOrDirectoryMadeReadOnlyIsToldAndLeftAlone) {
  if (const WriteLock probe(dir.Path()); !probe.Holds()) {
    GTEST_SKIP() << "this system lets a locked directory be written anyway";
  }
  RunCases({
      {"ReadOnlyFileCut", Fault::kReadOnlyFile, kCut, "<Enter>", {kReadOnly}},
      {"ReadOnlyFileEdit", Fault::kReadOnlyFile, kEdit, "<Enter>", {kReadOnly}},
      // The new text could not take the file's name there: the file is read-only for the update.
      {"ReadOnlyDirectoryCut", Fault::kReadOnlyDirectory, kCut, "<Enter>", {kReadOnly}},
  });
}

TEST_F(UpdateFaultsAppTest, AFileChangedOrDeletedByAnotherProgramIsNotWrittenOver) {
  RunCases({
      {"ChangedCut", Fault::kChanged, kCut, "<Enter>", {kChanged}},
      {"ChangedEdit", Fault::kChanged, kEdit, "<Enter>", {kChanged}},
      // The file is gone: putting the entry back finds nothing to open, and says so once.
      {"DeletedCut", Fault::kDeleted, kCut, "<Enter><Enter>", {kChanged, kCannotOpen}},
      {"DeletedEdit", Fault::kDeleted, kEdit, "<Enter><Enter>", {kChanged, kCannotOpen}},
  });
}

// SIGTERM or SIGHUP while the user is asked something in the middle of a change: the program
// ends in order (exit code 1, the terminal given back), the file stays as it was, a backup made
// is whole, and neither the working copy nor a new text waiting to take the file's place is left.
TEST_F(UpdateFaultsAppTest, AnEndAskedForWhileAChangeWaitsLeavesTheFileAndNoWorkingFile) {
  const struct {
    const char* name;
    Command command;
    bool failRename;  // the rename that puts the new text in the file's place fails
    std::set<std::string> names;
  } cases[] = {
      // The backup cannot take its name, so the update asks whether to go on without one.
      {"WhileTheBackupQuestionWaits", kCut, false, {"refs.bak", "refs.bib"}},
      // The new text is written but cannot take the file's place: the update asks what to do.
      {"WhileTheCopyBackQuestionWaits", kEdit, true, {"refs.bak", "refs.bib"}},
      {"WhileTheEditorHoldsChanges", {"Editing", kEdit.before, ""}, false, {"refs.bib"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path place = dir.Path() / ("end" + std::to_string(i));
    fs::create_directories(place);
    WriteFile(place / "refs.bib", kOriginal);
    testing::RecordingFileSteps steps;
    // The first rename is the backup's.
    if (c.failRename) steps.Fail(testing::RecordingFileSteps::Step::kRename, 2, EIO);
    const std::function<void()> fault = [&] {
      if (!c.failRename && c.names.count("refs.bak") > 0) {
        fs::create_directory(place / "refs.bak");
      }
    };
    const std::function<void()> end = [] { throw screen::TerminationRequested("SIGTERM"); };
    const std::string save = c.command.save;
    const int code = Run(place.filename().string() + "/refs.bib", c.command.before + save,
                         {{save, fault}, {"", end}}, steps);
    EXPECT_EQ(code, 1);
    EXPECT_GE(terminal->RestoreCount(), 1) << "the terminal was not given back";
    EXPECT_NE(err.str().find("Quarto ended by SIGTERM"), std::string::npos) << err.str();
    if (c.failRename) {
      EXPECT_TRUE(Showed(kCopyBackFailed)) << LastScreen();
      EXPECT_TRUE(TempDir::Read(place / "refs.bak") == kOriginal) << "the backup is not whole";
    } else if (!save.empty()) {
      EXPECT_TRUE(Showed(kBackupQuestion)) << LastScreen();
    }
    EXPECT_TRUE(TempDir::Read(place / "refs.bib") == kOriginal) << "the file changed";
    EXPECT_EQ(NamesIn(place), c.names) << "left: " << Listed(NamesIn(place));
  }
}

// The new text of an edit cannot take the file's place (its rename fails). Whether the user goes
// on or ends the program, the file keeps its old text, and the new text stays in the working file
// that the box names, until the user deals with it.
TEST_F(UpdateFaultsAppTest, AFailedCopyBackKeepsTheNewTextInTheFileTheBoxNames) {
  const struct {
    const char* name;
    std::string answer;  // to the copy-back question
    int code;
  } cases[] = {
      {"Continue", "c", 0},
      {"Abort", "a", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path place = dir.Path() / c.name;
    fs::create_directories(place);
    WriteFile(place / "refs.bib", kOriginal);
    testing::RecordingFileSteps steps;
    steps.Fail(testing::RecordingFileSteps::Step::kRename, 2, EIO);  // the first is the backup's
    const std::string keys =
        kEdit.before + kEdit.save + c.answer + "<Enter>" + (c.code == 0 ? "qy" : "");
    const int code = Run(std::string(c.name) + "/refs.bib", keys, {}, steps);
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(Showed(kCopyBackFailed)) << LastScreen();
    EXPECT_TRUE(TempDir::Read(place / "refs.bib") == kOriginal) << "the file changed";
    std::vector<std::string> kept;
    for (const std::string& name : NamesIn(place)) {
      if (name != "refs.bib" && name != "refs.bak") kept.push_back(name);
    }
    ASSERT_EQ(kept.size(), 1u) << "left: " << Listed(NamesIn(place));
    const std::string named =
        " Latest BIB contents can be found in file " + (place / kept[0]).string() + ". ";
    EXPECT_TRUE(ShowedInABox(named)) << "no box" << named << "\n" << LastScreen();
    const std::string text = TempDir::Read(place / kept[0]);
    EXPECT_NE(text.find("Literate Programming Revisited"), std::string::npos)
        << "the kept file does not hold the edit";
  }
}

// Earlier runs left working files beside the file: empty ones of a run killed in the middle of an
// update, and one holding a new text that could not take the file's place. The next run names the
// empty ones in one question at start-up and removes them when the user says Yes; the one holding
// text is never removed, only named in a note of its own. Its own working copy is among neither.
TEST_F(UpdateFaultsAppTest, OldWorkingFilesAreNamedOnceAtStartUpAndOnlyEmptyOnesRemoved) {
  const struct {
    const char* name;
    std::string answer;
    std::set<std::string> left;
  } cases[] = {
      {"Yes", "y", {"refs.bib", ".quarto-Ab3xYz"}},
      {"No", "n", {"refs.bib", ".quarto-Ab3xYz", ".quarto-Cd4wVu", ".quarto-Ef5tSr"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path place = dir.Path() / c.name;
    fs::create_directories(place);
    WriteFile(place / "refs.bib", kOriginal);
    WriteFile(place / ".quarto-Ab3xYz", "% the new text a failed copy-back kept\n");
    WriteFile(place / ".quarto-Cd4wVu", "");
    WriteFile(place / ".quarto-Ef5tSr", "");
    const int code = Run(std::string(c.name) + "/refs.bib", c.answer + "<Enter>qy", {});
    EXPECT_EQ(code, 0);
    const std::string question =
        " Working files left by an earlier run: " + (place / ".quarto-Cd4wVu").string() + ", " +
        (place / ".quarto-Ef5tSr").string() + ". Remove them? ";
    EXPECT_TRUE(ShowedInABox(question)) << "no question" << question << "\n" << LastScreen();
    const std::string note =
        " Working files left by an earlier run may hold the text of an earlier change and are "
        "kept: " +
        (place / ".quarto-Ab3xYz").string() + ". ";
    EXPECT_TRUE(ShowedInABox(note)) << "no note" << note << "\n" << LastScreen();
    EXPECT_EQ(NamesIn(place), c.left) << "left: " << Listed(NamesIn(place));
    EXPECT_EQ(TempDir::Read(place / ".quarto-Ab3xYz"), "% the new text a failed copy-back kept\n");
  }
}

}  // namespace
}  // namespace quarto::app
