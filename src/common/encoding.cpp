#include "common/encoding.h"

#include <algorithm>
#include <array>

#include "common/unicode.h"
#include "common/utf8.h"

namespace quarto::text {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct EncodingName {
  Encoding encoding;
  std::string_view label;
  std::string_view number;
};

constexpr std::array<EncodingName, 7> kEncodings = {{
    {Encoding::kUtf8, "UTF-8", ""},
    {Encoding::kCp437, "CP437", "437"},
    {Encoding::kCp850, "CP850", "850"},
    {Encoding::kCp852, "CP852", "852"},
    {Encoding::kCp1250, "CP1250", "1250"},
    {Encoding::kCp1251, "CP1251", "1251"},
    {Encoding::kCp1252, "CP1252", "1252"},
}};

std::string LowerTrimmed(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
    name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    name.remove_suffix(1);
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Whether `tail`, the last bytes of a head, is the beginning of a well-formed sequence that the
// bytes after the head would complete.
bool IsCutSequence(std::string_view tail) {
  const auto lead = static_cast<unsigned char>(tail.front());
  if (lead < 0xC2 || lead > 0xF4) return false;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (tail.size() >= length) return false;
  // Only the second byte has rules of its own (no overlong form, surrogate or value above
  // U+10FFFF), so a lone lead byte is a beginning; otherwise continuation bytes 0x80 complete it.
  if (tail.size() == 1) return true;
  std::string completed(tail);
  completed.append(length - tail.size(), '\x80');
  return DecodeUtf8At(completed, 0).valid;
}

// The well-formed part of a full head: without a sequence cut at its end.
std::string_view WithoutCutSequence(std::string_view head) {
  for (std::size_t back = 1; back <= 3 && back <= head.size(); ++back) {
    const auto byte = static_cast<unsigned char>(head[head.size() - back]);
    if ((byte & 0xC0) != 0x80) {
      if (byte >= 0xC0 && IsCutSequence(head.substr(head.size() - back))) {
        return head.substr(0, head.size() - back);
      }
      break;
    }
  }
  return head;
}

std::optional<std::uint8_t> ByteOf(char32_t character, Encoding encoding) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  const HighHalf& high = HighHalfOf(encoding);
  const auto found = std::find(high.begin(), high.end(), character);
  if (found == high.end()) return std::nullopt;
  return static_cast<std::uint8_t>(0x80 + (found - high.begin()));
}

// Appends `text` (ASCII or UTF-8) encoded without a fallback; false when it cannot be.
bool AppendEncoded(std::string& out, std::string_view text, Encoding encoding) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Unit unit = DecodeUtf8At(text, i);
    const std::optional<std::uint8_t> byte =
        unit.valid ? ByteOf(unit.character, encoding) : std::nullopt;
    if (!byte) return false;
    out += static_cast<char>(*byte);
    i += unit.length;
  }
  return true;
}

// Appends one well-formed grapheme cluster. Its characters go as they stand when the encoding
// holds them all, so that text read from the file goes back byte for byte. Otherwise the cluster
// is composed first: a letter stored as base and combining mark (as text copied from some
// systems is) is one character the file may hold, or one with a TeX command. What the composed
// form still cannot hold is the failure.
std::optional<Unencodable> AppendCluster(std::string& out, std::string_view cluster,
                                         Encoding encoding, const TexFallback& fallback) {
  const std::size_t before = out.size();
  if (AppendEncoded(out, cluster, encoding)) return std::nullopt;
  out.resize(before);
  for (const char32_t character : ComposedCharacters(cluster)) {
    if (const std::optional<std::uint8_t> byte = ByteOf(character, encoding)) {
      out += static_cast<char>(*byte);
      continue;
    }
    const std::optional<std::string> command =
        fallback ? fallback(character) : std::optional<std::string>();
    if (!command || !AppendEncoded(out, *command, encoding)) {
      out.resize(before);
      return Unencodable{.character = character};
    }
  }
  return std::nullopt;
}

}  // namespace

Encoding DetectEncoding(std::string_view head, Encoding legacy) {
  if (head.starts_with(kByteOrderMark)) return Encoding::kUtf8;
  if (IsAscii(head)) return Encoding::kUtf8;
  const std::string_view whole = head.size() >= kDetectionBytes ? WithoutCutSequence(head) : head;
  return IsValidUtf8(whole) ? Encoding::kUtf8 : legacy;
}

std::string_view EncodingLabel(Encoding encoding) {
  for (const EncodingName& name : kEncodings) {
    if (name.encoding == encoding) return name.label;
  }
  return "UTF-8";
}

std::optional<Encoding> ParseEncodingName(std::string_view name) {
  std::string lower = LowerTrimmed(name);
  if (lower == "utf-8" || lower == "utf8") return Encoding::kUtf8;
  if (lower == "latin1" || lower == "latin-1" || lower == "iso-8859-1" || lower == "iso8859-1") {
    return Encoding::kCp1252;
  }
  for (const std::string_view prefix : {"cp", "ibm", "windows-", "windows"}) {
    if (lower.starts_with(prefix)) {
      lower.erase(0, prefix.size());
      break;
    }
  }
  for (const EncodingName& known : kEncodings) {
    if (!known.number.empty() && lower == known.number) return known.encoding;
  }
  return std::nullopt;
}

std::string DecodeToUtf8(std::string_view bytes, Encoding encoding) {
  std::string text(bytes);
  DecodeInPlace(text, encoding);
  return text;
}

void DecodeInPlace(std::string& text, Encoding encoding) {
  if (encoding == Encoding::kUtf8 || IsAscii(text)) return;
  const HighHalf& high = HighHalfOf(encoding);
  std::string decoded;
  decoded.reserve(text.size() + text.size() / 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      decoded += c;
    } else {
      AppendUtf8(decoded, high[byte - 0x80]);
    }
  }
  text = std::move(decoded);
}

bool CanEncode(char32_t character, Encoding encoding) {
  if (encoding == Encoding::kUtf8) {
    return character <= kLastCharacter && !(character >= 0xD800 && character <= 0xDFFF);
  }
  return ByteOf(character, encoding).has_value();
}

EncodeResult EncodeFromUtf8(std::string_view text, Encoding encoding, const TexFallback& fallback) {
  EncodeResult result;
  if (encoding == Encoding::kUtf8 || IsAscii(text)) {
    result.bytes.assign(text);
    return result;
  }
  result.bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Cluster cluster = ClusterAt(text, at);
    std::optional<Unencodable> failure;
    if (!cluster.valid) {
      failure = Unencodable{.character = kReplacementCharacter,
                            .valid = false,
                            .byte = static_cast<std::uint8_t>(text[at])};
    } else {
      failure = AppendCluster(result.bytes, text.substr(at, cluster.length), encoding, fallback);
    }
    if (failure) {
      result.bytes.clear();
      failure->offset = at;
      result.failure = failure;
      return result;
    }
    at = cluster.end();
  }
  return result;
}

std::string DescribeUnencodable(const Unencodable& failure) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  if (!failure.valid) {
    return std::string("the byte 0x") + kDigits[failure.byte >> 4] + kDigits[failure.byte & 0xF];
  }
  std::string hex;
  for (char32_t rest = failure.character; rest != 0 || hex.size() < 4; rest >>= 4) {
    hex.insert(hex.begin(), kDigits[rest & 0xF]);
  }
  std::string described = "U+" + hex;
  // A control character would disturb the message; its number says enough.
  if (failure.character >= 0xA0) {
    described += ' ';
    AppendUtf8(described, failure.character);
  }
  return described;
}

std::string UnencodableMessage(const Unencodable& failure, Encoding encoding,
                               std::string_view key) {
  std::string message = " A " + std::string(EncodingLabel(encoding)) + " file cannot hold " +
                        DescribeUnencodable(failure);
  if (!key.empty()) {
    constexpr std::string_view kCut = "...";
    message += " (entry ";
    if (CellsOf(key) <= kMessageKeyCells) {
      message += key;
    } else {
      message +=
          key.substr(0, PrefixFittingCells(key, kMessageKeyCells - static_cast<int>(kCut.size())));
      message += kCut;
    }
    message += ')';
  }
  return message + "! ";
}

}  // namespace quarto::text
