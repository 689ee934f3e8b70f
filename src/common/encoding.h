// The encodings a bibliography file can be in. Text in memory is always UTF-8; a file's bytes are
// decoded when read and encoded when written, so only the store's reader and writer see them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarto::text {

// UTF-8, or one of the 8-bit code pages: the DOS ones for old files (437, 850, 852) and the
// Windows ones (1250, 1251, 1252; 1252 also stands for Latin-1).
enum class Encoding { kUtf8, kCp437, kCp850, kCp852, kCp1250, kCp1251, kCp1252 };

// How much of a file's beginning decides its encoding.
inline constexpr std::size_t kDetectionBytes = 64 * 1024;

// The encoding of a file whose first bytes (at most kDetectionBytes) are `head`: UTF-8 after a
// byte-order mark, for ASCII only, or for well-formed UTF-8 (a sequence cut by the end of a full
// head counts as well-formed, the file goes on); `legacy` otherwise.
Encoding DetectEncoding(std::string_view head, Encoding legacy);

// "UTF-8", "CP437", ..., "CP1252".
std::string_view EncodingLabel(Encoding encoding);
// An encoding by one of its names, letters in either case: "utf-8"/"utf8", the code page's number
// alone or after "cp", "ibm" or "windows-", and "latin1"/"iso-8859-1" for 1252.
std::optional<Encoding> ParseEncodingName(std::string_view name);

// The characters of bytes 0x80-0xFF of an 8-bit encoding (bytes below are ASCII). Bytes a
// code page leaves undefined stand for the C1 control of the same number, so that every byte
// is a character of its own and goes back as itself.
using HighHalf = std::array<char32_t, 128>;
const HighHalf& HighHalfOf(Encoding encoding);

// The UTF-8 form of a file's bytes. UTF-8 is taken as it is, invalid bytes included.
std::string DecodeToUtf8(std::string_view bytes, Encoding encoding);
// Decodes `text` in place; does nothing (and copies nothing) for UTF-8 or ASCII text.
void DecodeInPlace(std::string& text, Encoding encoding);

// Whether a file in `encoding` can hold `character` as it is.
bool CanEncode(char32_t character, Encoding encoding);

// The text to write for a character the encoding cannot hold (a TeX accent command), or nothing.
using TexFallback = std::function<std::optional<std::string>(char32_t)>;

// What could not be encoded: a character, or (`valid` false) a byte of the text in memory that
// is not UTF-8 at all; `offset` is where it stands in that text.
struct Unencodable {
  char32_t character = 0;
  bool valid = true;
  std::uint8_t byte = 0;
  std::size_t offset = 0;
};

struct EncodeResult {
  std::string bytes;
  std::optional<Unencodable> failure;  // set when nothing may be written
};

// The bytes of UTF-8 `text` in `encoding`. For UTF-8 that is the text itself, invalid bytes
// included. An 8-bit encoding takes the text a grapheme cluster at a time: as it stands when the
// encoding holds all of it, else composed ("e" + U+0301 is "é"), a composed character the
// encoding lacks becoming what `fallback` gives (if given and the encoding can hold that).
// Failing that, or at a byte that is not UTF-8, the result is the failure and no bytes.
EncodeResult EncodeFromUtf8(std::string_view text, Encoding encoding,
                            const TexFallback& fallback = {});

// How a message names what could not be encoded: "U+4E2D 中", or "the byte 0xFF".
std::string DescribeUnencodable(const Unencodable& failure);
// The message that tells the user an entry was not written: " A CP1252 file cannot hold ... ! ",
// naming the entry by `key` when one is given (" ... (entry Li2020)! "); a long key is cut to
// kMessageKeyCells cells of whole characters, so that the message fits a line of a box.
inline constexpr int kMessageKeyCells = 24;
std::string UnencodableMessage(const Unencodable& failure, Encoding encoding,
                               std::string_view key = {});

}  // namespace quarto::text
