// Working copies: the scratch files and memory stores an update is assembled in.
#pragma once

#include <string_view>

namespace quarto::store {

// Removes a working file and reports nothing; the memory stores "[xms]" and "[ems]" and an
// empty name are left alone.
void DeleteFileQuiet(std::string_view name);

}  // namespace quarto::store
