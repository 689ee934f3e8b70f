/*
 * Checks how errno values map to DOS error codes and which number each code shows in messages.
 * Among the cases listed, only ENOENT depends on MissingPart, becoming file-not-found or
 * path-not-found. Values with no code of their own, such as EIO, EISDIR and EINVAL, fall to
 * general failure.
 */
#include "store/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quarto::store {
namespace {

struct ErrnoCase {
  int errnoValue;
  MissingPart missing;
  DosError dosError;
};

TEST(DosErrorsTest, MapsErrnoToTheDosCodes) {
  // Zero maps to kNone, so a call made when no error is set reports none.
  const ErrnoCase cases[] = {
      {0, MissingPart::kFile, DosError::kNone},
      {ENOENT, MissingPart::kFile, DosError::kFileNotFound},
      {ENOENT, MissingPart::kPath, DosError::kPathNotFound},
      {ENOTDIR, MissingPart::kFile, DosError::kPathNotFound},
      {ENOTDIR, MissingPart::kPath, DosError::kPathNotFound},
      {EACCES, MissingPart::kFile, DosError::kAccessDenied},
      {EPERM, MissingPart::kFile, DosError::kAccessDenied},
      {EROFS, MissingPart::kFile, DosError::kAccessDenied},
      {EEXIST, MissingPart::kFile, DosError::kFileExists},
      {EXDEV, MissingPart::kFile, DosError::kNotSameDevice},
      {ENOSPC, MissingPart::kFile, DosError::kDiskFull},
      {EMFILE, MissingPart::kFile, DosError::kTooManyOpenFiles},
      {ENFILE, MissingPart::kFile, DosError::kTooManyOpenFiles},
      {EIO, MissingPart::kFile, DosError::kGeneralFailure},
      {EISDIR, MissingPart::kPath, DosError::kGeneralFailure},
      {EINVAL, MissingPart::kFile, DosError::kGeneralFailure},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.errnoValue, c.missing), c.dosError)
        << "errno " << c.errnoValue << (c.missing == MissingPart::kFile ? " (file)" : " (path)");
  }
}

// The numbers in messages are the DOS ones.
TEST(DosErrorsTest, NumbersAreTheDosCodes) {
  // kInvalidName has no errno in the table above and is checked only here, for its number 255.
  const struct {
    DosError error;
    int number;
  } cases[] = {
      {DosError::kNone, 0},
      {DosError::kFileNotFound, 2},
      {DosError::kPathNotFound, 3},
      {DosError::kTooManyOpenFiles, 4},
      {DosError::kAccessDenied, 5},
      {DosError::kNotSameDevice, 17},
      {DosError::kGeneralFailure, 31},
      {DosError::kDiskFull, 39},
      {DosError::kFileExists, 80},
      {DosError::kInvalidName, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorNumber(c.error), c.number);
  }
}

}  // namespace
}  // namespace quarto::store
