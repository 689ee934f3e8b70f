/*
 * Checks FindStaleWorkingFiles on a temporary directory that mixes working files with decoys: a
 * directory, names too long or too short, and a name without the leading dot. Two working files
 * are held open, one by a forked child and one by this process. The scan runs again after this
 * process closes its descriptor, and the file it held must appear only then.
 */
#include "store/stale_working_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A child process that has `path` open until it is ended.
class ProcessHolding {
 public:
  // The pipe makes the parent wait until the child has tried to open the file, so the file is open
  // before any scan runs. holds_ becomes true only when the fork worked and the child sent 'y'.
  explicit ProcessHolding(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      const char opened = fd >= 0 ? 'y' : 'n';
      if (::write(ready[1], &opened, 1) != 1) ::_exit(1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char opened = 'n';
    holds_ = child_ > 0 && ::read(ready[0], &opened, 1) == 1 && opened == 'y';
    ::close(ready[0]);
  }
  // SIGKILL ends the child, which is paused, and waitpid reaps it.
  ~ProcessHolding() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  ProcessHolding(const ProcessHolding&) = delete;
  ProcessHolding& operator=(const ProcessHolding&) = delete;
  bool Holds() const { return holds_; }

 private:
  pid_t child_ = -1;
  bool holds_ = false;
};

// Only working files that nobody has open count: not those a running session holds, nor names
// that merely look alike, nor directories.
TEST(FindStaleWorkingFilesTest, FindsTheWorkingFilesNoProcessHasOpen) {
  TempDir dir;
  const std::string left = dir.Write(".quarto-Ab3xYz", "@misc{kept, title={New text}}\n");
  const std::string empty = dir.Write(".quarto-000000", "");
  const std::string heldHere = dir.Write(".quarto-here01", "");
  const std::string heldElsewhere = dir.Write(".quarto-other1", "");
  dir.Write("refs.bib", "@misc{a}\n");
  dir.Write(".quarto-toolongname", "");
  dir.Write(".quarto-short", "");
  dir.Write("quarto-Ab3xYz", "");
  fs::create_directory(dir.Path() / ".quarto-dir123");
  const ProcessHolding other(heldElsewhere);
  ASSERT_TRUE(other.Holds());
  const int fd = ::open(heldHere.c_str(), O_RDONLY | O_CLOEXEC);  // after the fork: not shared
  ASSERT_GE(fd, 0);

  // One file is open here and one in the child, so only the two unopened working files are stale.
  // The expected names are in byte order.
  EXPECT_EQ(FindStaleWorkingFiles(dir.Path().string()), (std::vector<std::string>{empty, left}));
  ::close(fd);
  EXPECT_EQ(FindStaleWorkingFiles(dir.Path().string()),
            (std::vector<std::string>{empty, left, heldHere}));
}

}  // namespace
}  // namespace quarto::store
