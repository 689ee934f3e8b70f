#include "platform/extended_attributes.h"

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string_view>

namespace quarto::platform {

namespace {

// Reads through `query` (called with a buffer and its size, as the xattr calls are) whatever
// size the answer has; false when the call fails for another reason than a buffer too small.
template <typename Query>
bool ReadSized(const Query& query, std::string& out) {
  for (;;) {
    const ssize_t needed = query(nullptr, 0);
    if (needed < 0) return false;
    out.resize(static_cast<std::size_t>(needed));
    if (needed == 0) return true;
    const ssize_t got = query(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    // The attribute grew between the two calls: ask again.
    if (errno != ERANGE) return false;
  }
}

}  // namespace

std::vector<ExtendedAttribute> ReadExtendedAttributes(const std::string& path) {
  std::vector<ExtendedAttribute> attributes;
  std::string names;
  const auto list = [&path](char* buffer, std::size_t size) {
    return ::listxattr(path.c_str(), buffer, size);
  };
  if (!ReadSized(list, names)) return attributes;
  // The names follow each other, each ended by a NUL.
  for (std::size_t start = 0; start < names.size();) {
    std::size_t end = names.find('\0', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    std::string value;
    const auto get = [&path, &name](char* buffer, std::size_t size) {
      return ::getxattr(path.c_str(), name.c_str(), buffer, size);
    };
    if (ReadSized(get, value)) attributes.push_back({name, std::move(value)});
  }
  return attributes;
}

void WriteExtendedAttributes(int fd, const std::vector<ExtendedAttribute>& attributes) {
  for (const ExtendedAttribute& attribute : attributes) {
    [[maybe_unused]] const int ignored =
        ::fsetxattr(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0);
  }
}

}  // namespace quarto::platform
