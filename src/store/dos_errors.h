// The DOS error codes the program reports for a failed file service, and their mapping from the
// errno values of this system.
#pragma once

namespace quarto::store {

inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosNotSameDevice = 17;
inline constexpr int kDosGeneralFailure = 31;
// DOS calls this "handle disk full": the code a write gets when the disk has no room left.
inline constexpr int kDosDiskFull = 39;
inline constexpr int kDosFileExists = 80;

// ENOENT does not say what was missing; the caller knows whether it was the file itself (DOS
// "file not found") or a directory on the way to it (DOS "path not found").
enum class MissingPart { kFile, kPath };

// The DOS error code for a failed call's errno; 0 stays 0. Codes without a DOS counterpart give
// the general failure.
int DosErrorFromErrno(int errnoValue, MissingPart missing = MissingPart::kFile);

}  // namespace quarto::store
