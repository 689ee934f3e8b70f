#include "store/working_copy.h"

#include <filesystem>

namespace quarto::store {

void DeleteFileQuiet(std::string_view name) {
  if (name.empty() || name == "[xms]" || name == "[ems]") return;
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(name), ignored);
}

}  // namespace quarto::store
