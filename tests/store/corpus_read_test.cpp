// Reads every entry of real bibliography files, walking each file with a small loop that finds
// headers the way the scanner does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "store/corpus_files.h"
#include "store/reader.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

using Slots = std::vector<std::pair<std::string, std::string>>;

const fs::path& kCorpus = testing::kCorpusDir;
const std::set<std::string>& kEntryTypes = testing::kCorpusEntryTypes;

// The parts of one read entry a test compares: type, key, the line counter at its header, and its
// fields as name/value pairs in the order read.
struct ReadResult {
  std::string type;
  std::string key;
  std::int32_t lineNumber = 0;
  Slots slots;
};

// Reads every entry of `file` with its fields.
std::vector<ReadResult> ReadAllEntries(const fs::path& file) {
  // Only these seven fields are declared in advance, those whose names start with "author" being
  // marked as author fields; other fields such as volume or note still come back in the slots, as
  // the xampl test expects.
  ReadingState state;
  FieldTable fields;
  for (const char* name : {"author", "editor", "title", "booktitle", "journal", "year", "month"}) {
    fields.Append(FieldDefinition{.name = name, .author = text::StartsWith(name, "author")});
  }
  fields.MarkAllDeclared();
  ReadContext context{state, fields};

  std::vector<ReadResult> results;
  // A file that cannot be opened is a failure and gives no entries, which EveryFileReadsToItsEnd
  // also flags as an empty result.
  if (!state.Open(file.string())) {
    ADD_FAILURE() << "cannot open " << file;
    return results;
  }
  std::string line;
  // NextCorpusHeader leaves the header line in `line`, and lineNumber is taken before ReadEntry
  // runs, so it is the line counter at the header.
  while (testing::NextCorpusHeader(state, line)) {
    fields.CutToDeclared();
    Entry entry;
    entry.lineNumber = state.lineCounter;
    ReadEntry(entry, line, /*readFields=*/true, context);
    ReadResult result{entry.entryType, entry.key, entry.lineNumber, {}};
    for (const EntrySlot& slot : entry.slots)
      result.slots.emplace_back(slot.name, slot.value);
    results.push_back(std::move(result));
    // A cap of 100000 entries keeps a reader that never reaches the file's end from looping
    // forever.
    if (results.size() > 100000) {
      ADD_FAILURE() << "no end in sight while reading " << file;
      break;
    }
  }
  // After the last header the reader must have consumed the whole file without a read error.
  EXPECT_TRUE(state.bibText.AtEnd()) << file;
  EXPECT_FALSE(state.bibText.Failed()) << file;
  return results;
}

// Keys of the header lines, found independently of the reader: the text between the delimiter
// and the comma of every line that starts a known entry.
std::vector<std::string> HeaderKeys(const fs::path& file) {
  // Reads the raw lines itself, apart from ReadEntry, so a header the reader missed or one it made
  // up makes the key lists differ. The key runs from just after the first "{" or "(" to the next
  // comma, blanks removed: "@Book{ knuth84 ," gives "knuth84".
  ReadingState state;
  EXPECT_TRUE(state.Open(file.string()));
  std::vector<std::string> keys;
  std::string raw;
  while (state.bibText.ReadLine(raw)) {
    const std::string line(text::TrimLeft(text::TabsToBlanks(raw)));
    if (line.empty() || line[0] != '@' || kEntryTypes.count(testing::HeaderType(line)) == 0)
      continue;
    const std::size_t open = line.find_first_of("{(");
    const std::size_t comma = line.find(',', open);
    keys.push_back(text::RemoveBlanks(line.substr(open + 1, comma - open - 1)));
  }
  return keys;
}

std::vector<std::string> KeysOf(const std::vector<ReadResult>& results) {
  std::vector<std::string> keys;
  for (const ReadResult& result : results)
    keys.push_back(result.key);
  return keys;
}

// Walks the corpus directory directly, so the shipped example is not included. Each file must give
// entries, all of known types with positive line numbers, and at least ten files must be found so
// that a wrong data path cannot pass.
TEST(CorpusReadTest, EveryFileReadsToItsEnd) {
  int files = 0;
  for (const auto& item : fs::directory_iterator(kCorpus)) {
    if (item.path().extension() != ".bib") continue;
    SCOPED_TRACE(item.path().filename().string());
    ++files;
    const std::vector<ReadResult> results = ReadAllEntries(item.path());
    EXPECT_FALSE(results.empty());
    for (const ReadResult& result : results) {
      EXPECT_TRUE(kEntryTypes.count(result.type) == 1) << result.type;
      EXPECT_GT(result.lineNumber, 0);
    }
  }
  EXPECT_GE(files, 10);
}

TEST(CorpusReadTest, WellFormedFilesGiveEveryEntryWithItsKey) {
  // In these files every entry starts on a line of its own with its key and comma, and every
  // entry is closed, so the reader must find each header and no more.
  for (const char* name :
       {"xampl.bib", "IEEEexample.bib", "biblatex-examples.bib", "dtk-bibliography.bib",
        "texjourn.bib", "tipa-de-latin1.bib", "gost-ex24-cp1251.bib", "psycho-dipl-latin1.bib"}) {
    SCOPED_TRACE(name);
    const std::vector<ReadResult> results = ReadAllEntries(kCorpus / name);
    const std::vector<std::string> expected = HeaderKeys(kCorpus / name);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(KeysOf(results), expected);
    for (const ReadResult& result : results) {
      EXPECT_FALSE(result.slots.empty()) << result.key;
      for (const auto& [field, value] : result.slots) {
        // A name with "=" or a brace in it would mean a value ran into the next field.
        EXPECT_EQ(field.find_first_of("={}\""), std::string::npos) << result.key << ": " << field;
      }
    }
  }
}

// Points into results, or is null when no entry has the key; the first match wins if a key
// repeats.
const ReadResult* Find(const std::vector<ReadResult>& results, std::string_view key) {
  const auto found = std::find_if(results.begin(), results.end(),
                                  [key](const ReadResult& r) { return r.key == key; });
  return found == results.end() ? nullptr : &*found;
}

// Values come back with their outer delimiters removed and everything inside kept: inner braces
// stay, as in "{\\noopsort{1973b}}1973", and a concatenation keeps its quoted parts in quotes,
// with each macro name marked by "@", as in "@\"10~\" # jan".
TEST(CorpusReadTest, XamplEntriesReadBackExactly) {
  const std::vector<ReadResult> results = ReadAllEntries(kCorpus / "xampl.bib");
  ASSERT_EQ(results.size(), 36u);

  const ReadResult* inbook = Find(results, "inbook-full");
  ASSERT_NE(inbook, nullptr);
  EXPECT_EQ(inbook->type, "inbook");
  EXPECT_EQ(inbook->lineNumber, 62);
  EXPECT_EQ(inbook->slots, (Slots{{"author", "Donald E. Knuth"},
                                  {"title", "Fundamental Algorithms"},
                                  {"volume", "1"},
                                  {"series", "The Art of Computer Programming"},
                                  {"publisher", "Addison-Wesley"},
                                  {"address", "Reading, Massachusetts"},
                                  {"edition", "Second"},
                                  {"month", "@\"10~\" # jan"},
                                  {"year", "{\\noopsort{1973b}}1973"},
                                  {"type", "Section"},
                                  {"chapter", "1.2"},
                                  {"pages", "10--119"},
                                  {"note", "This is a full INBOOK entry"}}));

  const ReadResult* journal = Find(results, "whole-journal");
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(journal->slots,
            (Slots{{"key", "GAJ"},
                   {"journal", "\\mbox{G-Animal's} Journal"},
                   {"year", "1986"},
                   {"volume", "41"},
                   {"number", "7"},
                   {"month", "@jul"},
                   {"note",
                    "The entire issue is devoted to gnats and gnus (this entry is a "
                    "cross-referenced ARTICLE (journal))"}}));

  const ReadResult* unpublished = Find(results, "unpublished-full");
  ASSERT_NE(unpublished, nullptr);
  EXPECT_EQ(unpublished->slots,
            (Slots{{"author", "Ulrich {\\\"{U}}nderwood and Ned {\\~N}et and Paul {\\={P}}ot"},
                   {"title", "Lower Bounds for Wishful Research Results"},
                   {"month", "@nov # \", \" # dec"},
                   {"year", "1988"},
                   {"note", "Talk at Fanstord University (this is a full UNPUBLISHED entry)"}}));

  // The last entry: its last field has no comma before the closing brace.
  EXPECT_EQ(results.back().key, "random-note-crossref");
  EXPECT_EQ(
      results.back().slots,
      (Slots{{"key", "Volume-2"}, {"note", "Volume~2 is listed under Knuth \\cite{book-full}"}}));
}

}  // namespace
}  // namespace quarto::store
