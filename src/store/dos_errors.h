// The DOS error codes the program reports for a failed file service, and their mapping from the
// errno values of this system. The codes are what the user sees in messages ("DOS error 5"), so
// they keep their DOS numbers.
#pragma once

namespace quarto::store {

enum class DosError {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kNotSameDevice = 17,
  kGeneralFailure = 31,
  // DOS calls this "handle disk full": the code a write gets when the disk has no room left.
  kDiskFull = 39,
  kFileExists = 80,
  // Not from the system: a name the program refuses before asking it.
  kInvalidName = 255,
};

// The number shown in a message.
constexpr int DosErrorNumber(DosError error) {
  return static_cast<int>(error);
}

// ENOENT does not say what was missing; the caller knows whether it was the file itself (DOS
// "file not found") or a directory on the way to it (DOS "path not found").
enum class MissingPart { kFile, kPath };

// The DOS error code for a failed call's errno; 0 gives kNone. Codes without a DOS counterpart
// give the general failure.
DosError DosErrorFromErrno(int errnoValue, MissingPart missing = MissingPart::kFile);

}  // namespace quarto::store
