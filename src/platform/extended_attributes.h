// A file's extended attributes (its POSIX ACL among them, as "system.posix_acl_access"), read
// from one file and given to another, so that a file replaced by a new one keeps them.
#pragma once

#include <string>
#include <vector>

namespace quarto::platform {

struct ExtendedAttribute {
  std::string name;
  std::string value;
  bool operator==(const ExtendedAttribute&) const = default;
};

// Every extended attribute of the file at `path` that the process may read; none where the file
// system keeps none.
std::vector<ExtendedAttribute> ReadExtendedAttributes(const std::string& path);

// Gives the open file `fd` each attribute. One the process may not set (a "trusted." attribute
// of an unprivileged process, say) is passed over, as the owner is when it may not be kept.
void WriteExtendedAttributes(int fd, const std::vector<ExtendedAttribute>& attributes);

}  // namespace quarto::platform
