#include "store/dos_errors.h"

#include <cerrno>

namespace quarto::store {

int DosErrorFromErrno(int errnoValue, MissingPart missing) {
  switch (errnoValue) {
    case 0:
      return 0;
    case ENOENT:
      return missing == MissingPart::kFile ? kDosFileNotFound : kDosPathNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kDosAccessDenied;
    case EEXIST:
      return kDosFileExists;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
      return kDosDiskFull;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace quarto::store
