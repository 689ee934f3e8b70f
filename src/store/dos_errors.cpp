/*
 * Maps a failed call's errno to the DOS code shown in messages; any errno not listed falls to the
 * general failure (31).
 */
#include "store/dos_errors.h"

#include <cerrno>

namespace quarto::store {

DosError DosErrorFromErrno(int errnoValue, MissingPart missing) {
  switch (errnoValue) {
    case 0:
      return DosError::kNone;
    case ENOENT:
      // ENOENT is split by the caller's MissingPart: kFile gives file not found (2), kPath gives
      // path not found (3).
      return missing == MissingPart::kFile ? DosError::kFileNotFound : DosError::kPathNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return DosError::kAccessDenied;
    case EEXIST:
      return DosError::kFileExists;
    case EXDEV:
      return DosError::kNotSameDevice;
    case ENOSPC:
      return DosError::kDiskFull;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    default:
      return DosError::kGeneralFailure;
  }
}

}  // namespace quarto::store
