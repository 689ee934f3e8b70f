// An update killed at any moment leaves the file complete: a child process replaces an entry of
// a large file over and over and is killed without warning; afterwards the file is exactly one
// of the texts the updates produce, and a backup made in that run, linked or copied, is the
// original text.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "support/file_faults.h"
#include "update/update_fixture.h"
#include "update/update_transaction.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;

class UpdateCrashTest : public UpdateFixture {
 protected:
  // Leaves only the bibliography file in the directory: backups and working files of a killed
  // run go.
  void ClearDirectory() {
    for (const auto& item : fs::directory_iterator(dir.Path())) {
      if (item.path().filename() != "refs1.bib") fs::remove(item.path());
    }
  }

  static constexpr std::uint32_t kTargetNumber = 2500;
};

TEST_F(UpdateCrashTest, AKilledUpdateLeavesTheOldOrTheNewTextAndAWholeBackup) {
  // About 2 MB: entries with long values, comments between them, the target in the middle.
  std::string prefix;
  std::string suffix;
  const std::string filler(300, 'f');
  for (std::uint32_t n = 1; n <= 2 * kTargetNumber; ++n) {
    std::string& part = n < kTargetNumber ? prefix : suffix;
    if (n == kTargetNumber) continue;
    part += "% comment " + std::to_string(n) + "\n@article{key" + std::to_string(n) +
            ",\n  title = {Title " + std::to_string(n) + "},\n  note = {" + filler + "}\n}\n";
  }
  const std::string target = "@book{target, title = {Original}}\n";
  const std::string original = prefix + target + suffix;
  const store::Entry first = Make("book", "target", {{"title", "First"}, {"note", filler}});
  const store::Entry second = Make("book", "target", {{"title", "Second"}});
  const std::set<std::string> complete = {original, prefix + Written(first) + suffix,
                                          prefix + Written(second) + suffix};

  // How long one update takes here, so that kills fall before, inside and after updates.
  Open(original);
  StandAt(kTargetNumber);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &first));
  const auto once = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();

  std::mt19937 random(20260707);
  std::uniform_int_distribution<long> delay(0, 3 * once);
  // The backup a second name of the file, or (where links cannot be made) a copy.
  testing::NoHardLinks noLinks;
  int changedRuns = 0;
  for (int run = 0; run < 100; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + (run % 2 == 0 ? ", linked" : ", copied"));
    fileSteps = run % 2 == 0 ? &platform::SystemFileSteps() : &noLinks;
    ClearDirectory();
    Open(original);
    StandAt(kTargetNumber);
    const auto replace = [&](long round) {
      return Update(UpdateOperation::kReplace, round % 2 == 0 ? &first : &second);
    };
    ASSERT_TRUE(testing::KillWhileRepeating(replace, delay(random)));

    const std::string text = Text();
    EXPECT_EQ(complete.count(text), 1u) << "a file of " << text.size() << " bytes is no whole text";
    if (text != original) ++changedRuns;
    const fs::path backup = dir.Path() / "refs1.bak";
    if (fs::exists(backup)) {
      EXPECT_TRUE(testing::TempDir::Read(backup) == original) << "the backup is not the original";
    }
  }
  fileSteps = &platform::SystemFileSteps();
  // The kills fell while updates were running, not only before the first one.
  EXPECT_GT(changedRuns, 0);
}

}  // namespace
}  // namespace quarto::update
