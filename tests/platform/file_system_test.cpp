#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace quarto::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteLock;

// In a directory with the sticky bit (as /tmp has), only the file's owner, the directory's owner
// or root may rename a new file over a file; elsewhere write permission on the directory is all.
TEST(StickyDirectoryAllowsTest, OnlyTheOwnersOrRootReplaceAFileInAStickyDirectory) {
  constexpr mode_t kSticky = S_IFDIR | S_ISVTX | 0777;
  constexpr mode_t kPlain = S_IFDIR | 0777;
  const struct {
    const char* name;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t fileOwner;
    uid_t user;
    bool allowed;
  } cases[] = {
      {"PlainDirectoryAnotherUsersFile", kPlain, 0, 1001, 1000, true},
      {"StickyAnotherUsersFile", kSticky, 0, 1001, 1000, false},
      {"StickyOwnFile", kSticky, 0, 1000, 1000, true},
      {"StickyOwnDirectory", kSticky, 1000, 1001, 1000, true},
      {"StickyRoot", kSticky, 1001, 1002, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StickyDirectoryAllows(c.directoryMode, c.directoryOwner, c.fileOwner, c.user),
              c.allowed);
  }
}

// A file may be replaced when the user may write it and the directory it lies in; for a link,
// that is the directory of the file it points to.
TEST(MayReplaceTest, TheFileAndTheDirectoryItLiesInMustBeWritable) {
  TempDir dir;
  fs::create_directory(dir.Path() / "real");
  const std::string file = dir.Write("real/refs.bib", "@misc{a}\n");
  const fs::path link = dir.Path() / "link.bib";
  fs::create_symlink(file, link);
  EXPECT_TRUE(MayReplace(file));
  EXPECT_TRUE(MayReplace(link.string()));
  {
    WriteLock lock(file);
    if (!lock.Holds()) GTEST_SKIP() << "this system lets the file be written anyway";
    EXPECT_FALSE(MayReplace(file));
  }
  {
    WriteLock lock(dir.Path() / "real");
    if (!lock.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
    EXPECT_TRUE(MayWrite(link.string())) << "the file itself stays writable";
    EXPECT_FALSE(MayReplace(file));
    EXPECT_FALSE(MayReplace(link.string()));
  }
  EXPECT_TRUE(MayReplace(link.string()));
}

}  // namespace
}  // namespace quarto::platform
