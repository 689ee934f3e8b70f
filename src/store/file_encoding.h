// The encoding a bibliography file is read and written in, decided once when the file joins the
// set, from its first bytes and the settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace quarto::store {

// What the settings say: an encoding every file is taken to be in, or (none) one detected per
// file, with `legacy` the code page of files that are not UTF-8.
struct EncodingSetting {
  std::optional<text::Encoding> forced{};
  text::Encoding legacy = text::Encoding::kCp1252;
};

// The encoding of the file at `path`, looking at no more than its first kDetectionBytes. A file
// that does not exist yet, or cannot be read, is UTF-8 (a new file is written in UTF-8).
text::Encoding DetectFileEncoding(const std::string& path, const EncodingSetting& setting);

// A key as a file in `encoding` holds it, to be compared with keys read from the file's header
// lines as they stand; the key itself when the file could not hold it.
std::string KeyInFile(std::string_view key, text::Encoding encoding);

}  // namespace quarto::store
