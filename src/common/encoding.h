// The encodings a bibliography file can be in. Text in memory is always UTF-8; a file's bytes are
// decoded when read and encoded when written, so only the store's reader and writer see them.
#pragma once

namespace quarto::text {

// UTF-8, or one of the 8-bit code pages: the DOS ones for old files (437, 850, 852) and the
// Windows ones (1250, 1251, 1252; 1252 also stands for Latin-1).
enum class Encoding { kUtf8, kCp437, kCp850, kCp852, kCp1250, kCp1251, kCp1252 };

}  // namespace quarto::text
