#include "store/raw_text_search.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fold.h"
#include "common/text.h"
#include "store/line_reader.h"

namespace quarto::store {

namespace {

constexpr std::size_t kChunk = 1 << 20;
// Bytes a candidate is looked at with on either side: a candidate near a chunk's end waits for
// the next chunk, which is read after what stood before it.
constexpr std::size_t kCarry = 4096;

bool IsPassedOver(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A key stands after its entry's opening delimiter: "{" and "(" are one symbol here.
char Folded(char c) {
  return c == '(' ? '{' : text::AsciiLower(c);
}

// A character that folding drops or reads as part of an accent command: where one stands in a
// key, the key may fold to the text although its bytes differ.
bool MayFoldAway(char c) {
  return c == '\\' || c == '{' || c == '}';
}

// What may follow a key on its line, blanks passed over: a comma, the entry's closer, or the end
// of the line or the text.
bool EndsKey(char c) {
  return c == ',' || c == '}' || c == ')' || c == '\r' || c == '\n' || c == LineReader::kCtrlZ;
}

// Whether the "@" at `at` opens a string definition, a preamble or a comment, which hold no key:
// "@string{jfr = "Journal für ..."}" has no comma, yet its bytes stand in no key.
bool OpensNoEntry(const char* data, std::size_t at, std::size_t end) {
  std::size_t p = at + 1;
  while (p < end && (data[p] == ' ' || data[p] == '\t'))
    ++p;
  std::string word;
  while (p < end && word.size() <= 8 && std::isalpha(static_cast<unsigned char>(data[p])) != 0)
    word += text::AsciiLower(data[p++]);
  while (p < end && (data[p] == ' ' || data[p] == '\t'))
    ++p;
  const bool delimited = p < end && (data[p] == '{' || data[p] == '(');
  return delimited && (word == "string" || word == "preamble" || word == "comment");
}

// Whether the line [start, end) may hold an entry's key up to its end: it holds an "@" that may
// open an entry with no comma after it (a header's key ends at the first comma of its line).
bool KeyMayRunTo(const char* data, std::size_t start, std::size_t end) {
  // Most lines hold no "@": they are ruled out at memchr's speed.
  const void* firstAt = std::memchr(data + start, '@', end - start);
  if (firstAt == nullptr) return false;
  bool open = false;
  for (auto p = static_cast<std::size_t>(static_cast<const char*>(firstAt) - data); p < end; ++p) {
    if (data[p] == '@') open = !OpensNoEntry(data, p, end);
    if (data[p] == ',') open = false;
  }
  return open;
}

bool IsBlankLine(const char* data, std::size_t start, std::size_t end) {
  for (std::size_t p = start; p < end; ++p) {
    if (!IsPassedOver(data[p])) return false;
  }
  return true;
}

// The start of the line that ends just before `end` (at a line feed or the buffer's start).
std::size_t LineStartBefore(const char* data, std::size_t end) {
  const void* lineFeed = memrchr(data, '\n', end);
  return lineFeed == nullptr
             ? 0
             : static_cast<std::size_t>(static_cast<const char*>(lineFeed) - data) + 1;
}

// Whether the byte at `at` may stand in a key the reader takes: on a header's line before its
// first comma, or before the first comma of the first line that is not blank after a header
// line holding neither comma nor key (the key then stands on that line). `startsFile` tells
// whether the buffer begins at the file's start; a line that reaches past the buffer's start
// may hold anything.
bool MayStandInKey(const char* data, std::size_t at, bool startsFile) {
  const std::size_t lineStart = LineStartBefore(data, at);
  if (lineStart == 0 && !startsFile) return true;
  if (KeyMayRunTo(data, lineStart, at)) return true;
  if (std::memchr(data + lineStart, ',', at - lineStart) != nullptr) return false;
  for (std::size_t end = lineStart; end > 0;) {
    const std::size_t start = LineStartBefore(data, end - 1);
    if (start == 0 && !startsFile) return true;
    if (!IsBlankLine(data, start, end - 1)) return KeyMayRunTo(data, start, end - 1);
    end = start;
  }
  return false;
}

// The place of the first byte of 0x80 or above in [from, to), or `to`; eight bytes at a time.
std::size_t NextHighByte(const char* data, std::size_t from, std::size_t to) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  for (; from + sizeof(std::uint64_t) <= to; from += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, data + from, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (from < to && static_cast<unsigned char>(data[from]) < 0x80)
    ++from;
  return from;
}

// Whether a byte of 0x80 or above in [from, to) may stand in a key: such a key may fold to a
// plain text in other bytes ("Müller" to "muller"). The bytes of names, titles and the like,
// which stand elsewhere, rule nothing out. One byte decides for the rest of its line.
bool MayHoldForeignKey(const char* data, std::size_t from, std::size_t to, bool startsFile) {
  for (std::size_t at = NextHighByte(data, from, to); at < to;
       at = NextHighByte(data, at + 1, to)) {
    if (MayStandInKey(data, at, startsFile)) return true;
    const void* lineEnd = std::memchr(data + at, '\n', to - at);
    if (lineEnd == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - data);
  }
  return false;
}

// How often a character turns up in bibliographies, roughly: the search starts from the rarest
// character of the text.
double Frequency(char c) {
  static constexpr std::string_view kLetters = "etaoinsrhldcumwfgypbvkjxqz";
  if (c >= 'a' && c <= 'z') {
    return 1.0 + static_cast<double>(kLetters.size() - kLetters.find(c));
  }
  if (c >= '0' && c <= '9') return c <= '2' ? 12.0 : 6.0;
  if (c == '{') return 30.0;
  return 3.0;
}

// An opening delimiter, the text and what may end a key, blanks and line ends within passed
// over and A-Z read as a-z, looked for around the places where its rarest character stands.
class KeySearch {
 public:
  explicit KeySearch(std::string_view text) {
    pattern_.push_back('{');
    for (const char c : text) {
      if (!IsPassedOver(c)) pattern_.push_back(Folded(c));
    }
    if (pattern_.size() < 2) return;
    anchor_ = 1;
    for (std::size_t i = 2; i < pattern_.size(); ++i) {
      if (Frequency(pattern_[i]) < Frequency(pattern_[anchor_])) anchor_ = i;
    }
    const char a = pattern_[anchor_];
    forms_.push_back(a);
    if (a >= 'a' && a <= 'z') forms_.push_back(static_cast<char>(a - 'a' + 'A'));
    if (a == '{') forms_.push_back('(');
  }

  bool Empty() const { return pattern_.size() < 2; }

  // True when the text may stand around a place of its rarest character in [from, to) of
  // `data`, of which `size` bytes are there to look at.
  bool Look(const char* data, std::size_t size, std::size_t from, std::size_t to,
            bool startsFile) const {
    for (const char form : forms_) {
      for (std::size_t i = from; i < to;) {
        const void* found = std::memchr(data + i, form, to - i);
        if (found == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        if (MatchesAround(data, size, i, startsFile)) return true;
        ++i;
      }
    }
    return false;
  }

 private:
  // Running out of bytes on either side (the end of the text, or of what is there to look at)
  // gives perhaps.
  bool MatchesAround(const char* data, std::size_t size, std::size_t at, bool startsFile) const {
    // A character that folding drops or reads as an accent command stands in the way: the bytes
    // may still fold to the text if they stand where a key may.
    const auto foldable = [&](bool mayFold) {
      return mayFold && MayStandInKey(data, at, startsFile);
    };
    std::size_t k = anchor_;
    for (std::size_t p = at; k > 0;) {
      if (p == 0) return true;
      const char c = data[--p];
      if (IsPassedOver(c)) continue;
      // Met from behind, an accent command shows its name first ("\"u", "\c c").
      if (Folded(c) != pattern_[--k]) {
        return foldable(MayFoldAway(c) || p == 0 || data[p - 1] == '\\');
      }
    }
    std::size_t q = at + 1;
    for (k = anchor_ + 1; k < pattern_.size(); ++q) {
      if (q >= size) return true;
      const char c = data[q];
      if (IsPassedOver(c)) continue;
      if (Folded(c) != pattern_[k++]) return foldable(MayFoldAway(c));
    }
    for (; q < size; ++q) {
      const char c = data[q];
      if (c != ' ' && c != '\t') return EndsKey(c) || foldable(MayFoldAway(c));
    }
    return true;
  }

  std::string pattern_;
  std::size_t anchor_ = 0;
  std::vector<char> forms_;  // the bytes the rarest character stands as
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A stretch [from, to) of the buffer.
struct Stretch {
  std::size_t from = 0;
  std::size_t to = 0;
};

// The places [from, to) of a buffer whose first byte is the file's byte `bufferStart`, less those
// within `passedOver`: the stretch before it and the stretch after it, either perhaps empty.
std::array<Stretch, 2> OutsidePassedOver(std::size_t from, std::size_t to,
                                         std::uint64_t bufferStart, ByteRange passedOver) {
  if (passedOver.Empty()) return {Stretch{from, to}, Stretch{to, to}};
  const auto local = [&](std::uint64_t offset) {
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(offset, bufferStart + from, bufferStart + to) - bufferStart);
  };
  return {Stretch{from, local(passedOver.begin)}, Stretch{local(passedOver.end), to}};
}

}  // namespace

bool MayHoldText(const std::string& path, std::string_view text, std::uint64_t end,
                 ByteRange passedOver) {
  // Only a plain ASCII text can be looked for byte by byte; a key that folds to it may spell a
  // letter otherwise ("u" as "ü", or "{\"u}"), so keys with other bytes give perhaps.
  if (text::NeedsFullFold(text)) return true;
  const KeySearch search(text);
  if (search.Empty()) return true;
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return true;
  // The chunks are large: the stream's own buffer would only copy them once more.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  std::vector<char> buffer(2 * kCarry + kChunk);
  std::size_t carried = 0;  // bytes at the buffer's start kept from the chunk before
  std::size_t from = 0;     // where places not yet looked at begin
  bool startsFile = true;   // the buffer begins at the file's start
  for (std::uint64_t read = 0;;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - read));
    const std::size_t got =
        wanted == 0 ? 0 : std::fread(buffer.data() + carried, 1, wanted, file.get());
    if (got == 0 && wanted > 0 && std::ferror(file.get()) != 0) return true;
    read += got;
    const std::size_t size = carried + got;
    const bool atEnd = got == 0 || read >= end;
    // Places near the end are looked at with the next chunk, which brings what follows them.
    const std::size_t to = atEnd ? size : size - std::min(size, kCarry);
    // Only the places where a key's rarest character or a foreign byte stands are passed over:
    // what is around them is looked at as before.
    for (const Stretch& stretch :
         OutsidePassedOver(std::min(from, to), to, read - size, passedOver)) {
      if (stretch.from < stretch.to &&
          (search.Look(buffer.data(), size, stretch.from, stretch.to, startsFile) ||
           MayHoldForeignKey(buffer.data(), stretch.from, stretch.to, startsFile))) {
        return true;
      }
    }
    if (atEnd) return false;
    const std::size_t keepFrom = to - std::min(to, kCarry);
    std::memmove(buffer.data(), buffer.data() + keepFrom, size - keepFrom);
    carried = size - keepFrom;
    startsFile = startsFile && keepFrom == 0;
    from = to - keepFrom;
  }
}

}  // namespace quarto::store
