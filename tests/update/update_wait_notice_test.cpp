// The "Please wait" notice of an update: shown once the questions are answered, and taken away on
// every way out before the box that tells how the update ended, so that no box stands under it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "support/recording_file_steps.h"
#include "update/update_faults_fixture.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;
using testing::RecordingFileSteps;
using Step = RecordingFileSteps::Step;

class UpdateWaitNoticeTest : public UpdateFaultsTest {};

TEST_F(UpdateWaitNoticeTest, IsTakenAwayBeforeTheBoxThatTellsTheEnding) {
  struct Case {
    const char* name;
    std::optional<Step> failing;  // which step fails (its first call), with EIO
    bool backupDone;
    bool abort;                // the answer to the question the failure asks, if it asks one
    bool otherLink;            // the file has a second name
    std::size_t closingBoxes;  // shown after the notice went away
    bool ends;                 // the program ends
  };
  const std::vector<Case> cases = {
      {"NewTextUnwritable", Step::kWrite, true, false, false, 1, false},
      {"RenameFailedAndContinue", Step::kRename, true, false, false, 1, false},
      {"RenameFailedAndAbort", Step::kRename, true, true, false, 0, true},
      {"BackupFailedAndAbort", Step::kSync, false, true, false, 1, false},
      {"ReplacedWithOtherLinks", std::nullopt, true, false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : testing::NamesIn(dir.Path()))
      fs::remove_all(dir.Path() / name);
    OpenIn(dir.Path(), c.backupDone);
    if (c.otherLink) fs::create_hard_link(Path(), dir.Path() / "other.bib");
    files.Current().hardLinksTold = false;
    RecordingFileSteps failing;
    if (c.failing) failing.Fail(*c.failing, 1, EIO);
    fileSteps = &failing;
    buttonAnswers = {c.abort};
    keepTypedEntries = true;
    messages.messages.clear();
    waits.clear();
    boxesAtWaits.clear();

    bool ended = false;
    try {
      (void)Replace();
    } catch (const Fatal&) {
      ended = true;
    }
    fileSteps = &platform::SystemFileSteps();

    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
    const std::size_t boxes = messages.errors.size() + messages.messages.size();
    ASSERT_EQ(boxesAtWaits.size(), 2u);
    EXPECT_GE(boxes, c.closingBoxes);
    EXPECT_EQ(boxesAtWaits[1], boxes - c.closingBoxes) << "boxes: " << boxes;
  }
}

}  // namespace
}  // namespace quarto::update
