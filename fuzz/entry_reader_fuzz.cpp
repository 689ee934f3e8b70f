// The bytes as a bibliography file: the scanner steps through every entry reading headers only and
// reading fields, goes back and forth with LocateEntry, and an update replaces entries by
// themselves, in the encoding the first byte chooses. Checked: both walks meet the same entries, a
// move to an entry arrives where the walk did, and a replacement leaves every byte outside the
// entry as it was.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "config/settings.h"
#include "fuzz_support.h"
#include "search/pattern.h"
#include "search/pattern_filter.h"
#include "search/sort_parameters.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/file_encoding.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "support/recording_messages.h"
#include "update/update_placement.h"
#include "update/update_transaction.h"

namespace quarto::fuzz {
namespace {

using store::Entry;

// The standard BibTeX vocabulary, leaving a few rows of the field table for undeclared names.
constexpr std::string_view kFields[] = {
    "address", "annote",       "author",      "booktitle", "chapter", "crossref", "edition",
    "editor",  "howpublished", "institution", "journal",   "key",     "month",    "note",
    "number",  "organization", "pages",       "publisher", "school",  "series",   "title",
    "type",    "volume",       "year",        "doi",       "url"};
// The shipped entry types: "@string" and "@preamble" are not among them, so their blocks are
// text between entries that every update keeps byte for byte.
constexpr std::string_view kTypes[] = {
    "article",      "book",          "booklet",    "conference",    "inbook",
    "incollection", "inproceedings", "manual",     "mastersthesis", "misc",
    "phdthesis",    "proceedings",   "techreport", "unpublished"};

// The most entries whose places are remembered and moved to again; a longer file is still read
// whole.
constexpr std::size_t kMaxVisits = 4096;

struct Arrival {
  std::uint32_t number = 0;
  std::int32_t lineNumber = 0;
  std::string key;
  std::string type;
  bool operator==(const Arrival&) const = default;
};

// Everything the scanner and an update work on, fresh for each input.
struct World {
  World() {
    for (std::string_view name : kFields)
      fields.Append({.name = std::string(name)});
    fields.MarkAllDeclared();
    for (std::string_view name : kTypes)
      entryTypes.Append({.name = std::string(name), .fields = {}});
    settings.CheckDuplicate = false;
  }

  void Open(const std::string& path, text::Encoding encoding) {
    files.encodingSetting.forced = encoding;
    files.File(1).fileName = path;
    files.currentFile = 1;
    // A backup would only copy the file once more.
    files.Current().backupDone = true;
    scanner.RewindFiles(entry);
  }

  // Steps from the start to number + 1 as Next does, until the scan wraps around.
  std::vector<Arrival> Walk(bool readFields) {
    scanner.RewindFiles(entry);
    std::vector<Arrival> arrivals;
    for (;;) {
      const std::uint32_t before = entry.number;
      if (!scanner.LocateEntry(entry, before + 1, readFields, "", everyEntry)) break;
      if (entry.number != before + 1) break;
      if (arrivals.size() < kMaxVisits) {
        arrivals.push_back({entry.number, entry.lineNumber, entry.key, entry.entryType});
      }
    }
    return arrivals;
  }

  bool Replace(const Entry& stored) {
    std::string auxDir = "[bibdir]";
    std::string auxFileName = "[xms]";
    update::UpdateContext context{.files = files,
                                  .scanner = scanner,
                                  .reading = state,
                                  .pattern = pattern,
                                  .filter = filter,
                                  .fields = fields,
                                  .settings = settings,
                                  .sortParameters = sortParameters,
                                  .addToNewFiles = 0,
                                  .auxDir = auxDir,
                                  .auxFileName = auxFileName,
                                  .debugMessages = false,
                                  .dialogs = {.messages = messages,
                                              .askButtons =
                                                  [this](std::string_view, std::string_view,
                                                         std::string_view, std::string_view) {
                                                    ++questions;
                                                    return false;
                                                  },
                                              .pleaseWait = {},
                                              .askNewName = {},
                                              .keepEntries = {}},
                                  .translateOut = {}};
    return update::UpdateFile(context, entry,
                              {.operation = update::UpdateOperation::kReplace,
                               .newEntries = std::span<const Entry>(&stored, 1),
                               .equivalent = true,
                               .source = nullptr});
  }

  store::FieldTable fields;
  store::EntryTypeTable entryTypes;
  store::ReadingState state;
  store::ReadContext context{state, fields};
  store::BibFileSet files;
  testing::RecordingMessages messages;
  store::Scanner scanner{files, context, entryTypes, messages};
  Entry entry;
  const store::PassEveryEntry everyEntry;
  search::Pattern pattern;
  search::PatternFilter filter{pattern, fields};
  config::Settings settings;
  search::SortParameters sortParameters;
  // The boxes an update showed (an unbalanced value is shown before it is repaired).
  int questions = 0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The text before an entry that a replacement keeps: blanks just before its "@" may go with it.
std::string_view KeptBefore(std::string_view text, std::uint64_t begin) {
  std::string_view before = text.substr(0, begin);
  while (!before.empty() && IsBlank(before.back()))
    before.remove_suffix(1);
  return before;
}

// The text after an entry that a replacement keeps: the blanks after it and the end of its line
// may go with it.
std::string_view KeptAfter(std::string_view text, std::uint64_t end) {
  std::string_view after = text.substr(std::min<std::uint64_t>(end, text.size()));
  while (!after.empty() && IsBlank(after.front()))
    after.remove_prefix(1);
  if (after.starts_with("\r\n")) {
    after.remove_prefix(2);
  } else if (after.starts_with("\n")) {
    after.remove_prefix(1);
  }
  return after;
}

// The entry as text, for the report of a finding.
std::string Describe(const Entry& entry) {
  std::string text = entry.entryType + "{" + entry.key;
  for (const store::EntrySlot& slot : entry.slots)
    text += ", " + slot.name + "=[" + slot.value + "]";
  return text + "}";
}

// A value with every run of blanks and line ends as one blank: the writer flows long values over
// lines, and the reader joins the lines again with one blank.
std::string Flowed(std::string_view value) {
  std::string flowed;
  bool blank = false;
  for (char c : value) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !flowed.empty()) flowed += ' ';
    blank = false;
    flowed += c;
  }
  // A raw value of blanks alone ("@" first) is written as nothing and reads back empty.
  if (flowed == "@") flowed.clear();
  return flowed;
}

// The same type, key and fields; the writer puts declared fields in the table's order.
bool SameFields(const Entry& a, const Entry& b) {
  const auto sortedSlots = [](const Entry& entry) {
    std::vector<std::pair<std::string, std::string>> slots;
    for (const store::EntrySlot& slot : entry.slots) {
      slots.emplace_back(slot.name, Flowed(slot.value));
    }
    std::sort(slots.begin(), slots.end());
    return slots;
  };
  return a.key == b.key && a.entryType == b.entryType && sortedSlots(a) == sortedSlots(b);
}

// True when the entry's text begins with a plain header: "@type{key," (or "(") on its first line,
// the key free of delimiters and blanks. Only such an entry is expected to read back as it was:
// a header without its comma, or a key holding braces or "=", is written in the writer's own form,
// which a later read may divide differently. Its neighbours' bytes are still checked.
bool PlainHeader(std::string_view text, std::string_view key) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos || text[i] != '@') return false;
  ++i;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) != 0))
    ++i;
  while (i < text.size() && text[i] == ' ')
    ++i;
  if (i >= text.size() || (text[i] != '{' && text[i] != '(')) return false;
  ++i;
  while (i < text.size() && text[i] == ' ')
    ++i;
  if (key.empty() || text.compare(i, key.size(), key) != 0) return false;
  constexpr std::string_view kNotInKey = "{}()=,\"#%@\\ \t\r\n";
  if (key.find_first_of(kNotInKey) != std::string_view::npos) return false;
  i += key.size();
  while (i < text.size() && text[i] == ' ')
    ++i;
  return i < text.size() && text[i] == ',';
}

// Every piece of the entry is a field, and no bare value holds an "=": text that is not a field,
// and a bare value read over a line end ("year = 2011" then "= 2011"), are kept inside the entry
// but written in the writer's layout, which a later read may divide differently (BibTeX reads
// neither).
bool PlainValues(const Entry& entry) {
  return std::ranges::none_of(entry.slots, [](const store::EntrySlot& slot) {
    return slot.unparsed ||
           (slot.value.starts_with('@') && slot.value.find('=') != std::string::npos);
  });
}

// The encoding the file is read and written in, chosen by the input's first byte: in every one
// the bytes outside a replaced entry must stay and the entry must read back alike.
text::Encoding EncodingChosenBy(const std::uint8_t* data, std::size_t size) {
  constexpr text::Encoding kEncodings[] = {text::Encoding::kUtf8,   text::Encoding::kCp437,
                                           text::Encoding::kCp850,  text::Encoding::kCp852,
                                           text::Encoding::kCp1250, text::Encoding::kCp1251,
                                           text::Encoding::kCp1252};
  return kEncodings[size == 0 ? 0 : data[0] % std::size(kEncodings)];
}

// Replaces entry `number` by itself and checks what the file became.
void ReplaceBySelf(const std::string& path, std::uint32_t number, text::Encoding encoding) {
  World world;
  world.Open(path, encoding);
  if (!world.scanner.LocateEntry(world.entry, number, true, "", world.everyEntry) ||
      world.entry.number != number) {
    return;
  }
  const std::string before = testing::TempDir::Read(path);
  const std::optional<store::EntrySpan> span =
      update::FindEntrySpan(path, world.scanner.EntryTypes(), world.entry.lineNumber,
                            update::CurrentHeaderTail(world.scanner, world.entry),
                            store::KeyInFile(world.entry.key, encoding));
  const Entry stored = world.entry;
  const bool replaced = world.Replace(stored);
  const std::string after = testing::TempDir::Read(path);
  if (!replaced) {
    Require(after == before, "a refused replacement changed the file");
    return;
  }
  Require(span.has_value(), "a replaced entry was not found in the file before");
  const std::string_view keptBefore = KeptBefore(before, span->begin);
  const std::string_view keptAfter = KeptAfter(before, span->end);
  Require(after.size() >= keptBefore.size() + keptAfter.size() && after.starts_with(keptBefore),
          "replacing an entry by itself changed the text before it");
  Require(after.ends_with(keptAfter), "replacing an entry by itself changed the text after it");
  // The entry that was written reads back as it was, unless the writer had to repair it (and
  // said so).
  const bool plain =
      PlainHeader(std::string_view(before).substr(span->begin), stored.key) && PlainValues(stored);
  if (plain && world.questions == 0 && world.messages.errors.empty() &&
      world.messages.messages.empty()) {
    World again;
    again.Open(path, encoding);
    const bool found = again.scanner.LocateEntry(again.entry, number, true, "", again.everyEntry);
    Require(found && again.entry.number == number, "an entry replaced by itself is gone");
    Require(SameFields(again.entry, stored),
            "an entry replaced by itself reads back different: " + Describe(stored) + " became " +
                Describe(again.entry) + "\nin:\n" + after.substr(0, 4000));
  }
}

}  // namespace
}  // namespace quarto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarto::fuzz;
  const std::string path = WriteInput("refs.bib", data, size);

  const quarto::text::Encoding encoding = EncodingChosenBy(data, size);
  World world;
  world.Open(path, encoding);
  const std::vector<Arrival> headersOnly = world.Walk(false);
  const std::vector<Arrival> withFields = world.Walk(true);
  Require(headersOnly == withFields, "reading fields meets other entries than reading headers");

  // Back and Goto: to the last entry, then back to earlier ones, each from where the last move
  // stopped; every move arrives where the walk did.
  const std::size_t count = headersOnly.size();
  if (count > 0) {
    std::vector<std::size_t> targets = {count - 1, count / 2, 0, count - 1};
    if (count > 1) targets.push_back(count - 2);
    targets.push_back(count / 3);
    for (std::size_t at : targets) {
      const Arrival& expected = headersOnly[at];
      const bool found = world.scanner.LocateEntry(world.entry, expected.number, at % 2 == 0, "",
                                                   world.everyEntry);
      Require(found && world.entry.number == expected.number, "a move did not arrive");
      Require(Arrival{world.entry.number, world.entry.lineNumber, world.entry.key,
                      world.entry.entryType} == expected,
              "a move arrived at another entry than the walk");
    }
    // Goto by name, from where the moves stopped: the entry found is numbered as the walk
    // numbered it.
    const std::string label = "<" + headersOnly[count / 2].key + ">";
    if (world.scanner.LocateEntry(world.entry, 0, true, label, world.everyEntry) &&
        world.entry.number >= 1 && world.entry.number <= count) {
      Require(Arrival{world.entry.number, world.entry.lineNumber, world.entry.key,
                      world.entry.entryType} == headersOnly[world.entry.number - 1],
              "a move by name arrived at an entry the walk numbered otherwise");
    }
    ReplaceBySelf(path, 1, encoding);
    if (count > 2) ReplaceBySelf(path, static_cast<std::uint32_t>(count / 2 + 1), encoding);
    if (count > 1) ReplaceBySelf(path, static_cast<std::uint32_t>(count), encoding);
  }
  return 0;
}
