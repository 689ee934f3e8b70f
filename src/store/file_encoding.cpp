/*
 * Decides a file's encoding from its first bytes, unless the settings force one. Also converts a
 * key into a file's encoding, so that it can be compared with the file's header lines.
 */
#include "store/file_encoding.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace quarto::store {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

text::Encoding DetectFileEncoding(const std::string& path, const EncodingSetting& setting) {
  if (setting.forced) return *setting.forced;
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return text::Encoding::kUtf8;
  std::string head(text::kDetectionBytes, '\0');
  // The string is cut to the bytes fread returned, so a short file is judged by what it holds.
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  if (std::ferror(file.get()) != 0) return text::Encoding::kUtf8;
  return text::DetectEncoding(head, setting.legacy);
}

std::string KeyInFile(std::string_view key, text::Encoding encoding) {
  text::EncodeResult encoded = text::EncodeFromUtf8(key, encoding);
  // A key the encoding cannot represent is kept as given.
  return encoded.failure ? std::string(key) : std::move(encoded.bytes);
}

}  // namespace quarto::store
