#include "store/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quarto::store {
namespace {

struct ErrnoCase {
  int errnoValue;
  MissingPart missing;
  int dosCode;
};

TEST(DosErrorsTest, MapsErrnoToTheDosCodes) {
  const ErrnoCase cases[] = {
      {0, MissingPart::kFile, 0},       {ENOENT, MissingPart::kFile, 2},
      {ENOENT, MissingPart::kPath, 3},  {ENOTDIR, MissingPart::kFile, 3},
      {ENOTDIR, MissingPart::kPath, 3}, {EACCES, MissingPart::kFile, 5},
      {EPERM, MissingPart::kFile, 5},   {EROFS, MissingPart::kFile, 5},
      {EEXIST, MissingPart::kFile, 80}, {EXDEV, MissingPart::kFile, 17},
      {ENOSPC, MissingPart::kFile, 39}, {EMFILE, MissingPart::kFile, 4},
      {ENFILE, MissingPart::kFile, 4},  {EIO, MissingPart::kFile, 31},
      {EISDIR, MissingPart::kPath, 31}, {EINVAL, MissingPart::kFile, 31},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.errnoValue, c.missing), c.dosCode)
        << "errno " << c.errnoValue << (c.missing == MissingPart::kFile ? " (file)" : " (path)");
  }
}

}  // namespace
}  // namespace quarto::store
