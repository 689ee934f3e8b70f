#include "store/working_copy.h"

#include <filesystem>

#include "store/dos_errors.h"
#include "store/memory_location.h"

namespace quarto::store {

void DeleteFileQuiet(std::string_view name) {
  if (name.empty() || IsMemoryLocation(name)) return;
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(name), ignored);
}

std::optional<platform::StreamFile> CreateWorkingFile(const std::string& path,
                                                      MessageSink& messages,
                                                      platform::FileSteps& steps) {
  platform::StreamFile file(steps);
  // A missing file is created, so ENOENT means that a directory on the way is missing.
  const DosError error = DosErrorFromErrno(file.Create(path), MissingPart::kPath);
  if (error != DosError::kNone) {
    messages.ShowError(" DOS error " + std::to_string(DosErrorNumber(error)) + " in MakeStream! ");
    return std::nullopt;
  }
  return file;
}

}  // namespace quarto::store
