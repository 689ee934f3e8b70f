// The 7355-byte record of a pattern, which is also the whole content of a pattern file, and the
// loaders that read such files: the general one for the pattern editor and start-up, and the one
// the sort uses for its pattern criterion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/message_sink.h"
#include "search/pattern.h"

namespace quarto::search {

// Byte offsets inside the record.
struct PatternRecordLayout {
  static constexpr std::size_t kProgram = 0;       // 25 signed bytes
  static constexpr std::size_t kFieldCounts = 25;  // 25 bytes, term n at 24 + n
  static constexpr std::size_t kTexts = 50;        // 25 strings of 256 bytes: length, text
  static constexpr std::size_t kTextSize = 256;
  static constexpr std::size_t kFieldLists = 6450;  // 25 lists of 36 field codes
  static constexpr std::size_t kProgramLength = 7350;
  static constexpr std::size_t kTermCount = 7351;
  static constexpr std::size_t kDepth = 7352;
  static constexpr std::size_t kActive = 7353;
  static constexpr std::size_t kIgnoreCase = 7354;
  static constexpr std::size_t kSize = 7355;
};

using PatternRecord = std::array<std::uint8_t, PatternRecordLayout::kSize>;

// The record's bytes. Unused bytes (after a text, after the program) are zero; a text longer
// than 255 characters, which only a pattern built in memory can have, keeps its first 255.
PatternRecord EncodePattern(const Pattern& pattern);

enum class PatternFileError {
  kNone,
  kNotFound,    // no such file
  kCannotOpen,  // it exists but cannot be opened for reading (or is a directory)
  kWrongSize,   // less than one whole record (DecodePattern: not exactly one record)
  kInvalid,     // one record, but CheckPattern refuses it
};

struct LoadedPattern {
  Pattern pattern;  // as read; a default pattern when the record was refused
  PatternFileError error = PatternFileError::kNone;
  std::string reason;  // why it was refused, as a sentence; empty when it was not

  bool Ok() const { return error == PatternFileError::kNone; }
};

// Fields a term names rather than numbers (they are not declared) have no room in the record:
// they follow it in the file as lines of text, after a line that says what they are, e.g.
//   "quarto pattern field names\n" "1 urldate langid\n" "3 date\n"
// (term number, then its names). A reader that takes only the record skips them; the term then
// searches only its declared fields, and a term that names no declared field finds nothing.
inline constexpr std::string_view kFieldNamesHeading = "quarto pattern field names\n";
// The most text after the record that is read for them: 25 terms of 36 names each fit in far
// less; more is not ours.
inline constexpr std::size_t kMaxFieldNamesText = 64 * 1024;

// The lines that follow the record for the pattern's named fields; empty when no term names one.
std::string EncodeFieldNames(const Pattern& pattern);

// The named fields of the text after a record, taken into `loaded` (which DecodePattern made).
// Text that does not begin with kFieldNamesHeading is ignored, as older writers left nothing
// there; after the heading, a line that is no term of the pattern followed by field names
// refuses the pattern, and so do names that make a term search more than 36 fields.
void DecodeFieldNames(std::string_view text, LoadedPattern& loaded);

// Reads a record of exactly 7355 bytes. A record that CheckPattern refuses is refused here too,
// so a decoded pattern is always safe to run and to go on editing. Booleans are any non-zero
// byte.
LoadedPattern DecodePattern(std::span<const std::uint8_t> record);

// Reads the first record of the pattern file `path` and the field names that follow it; other
// bytes after it are ignored.
LoadedPattern LoadPatternFile(const std::string& path);

inline constexpr std::string_view kPatternFileUnreadable = " Couldn't open pattern file! ";

// Loads the sort's pattern file into `pattern`. Returns true when `path` is empty (there is
// nothing to load and `pattern` stays as it is) or the record was read; otherwise shows
// " Couldn't open pattern file! ", leaves `pattern` alone and returns false, and the caller
// clears the sort's pattern path so that the sort stops using a pattern. A file that opens but
// holds less than a record, or a record that is refused, counts as one that cannot be opened.
bool LoadSortPatternFile(const std::string& path, Pattern& pattern, MessageSink& messages);

}  // namespace quarto::search
