// The generated bibliography the benchmarks run on, and the scanner set up over it.
#pragma once

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/message_sink.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"

namespace quarto::bench {

namespace fs = std::filesystem;
using quarto::store::Entry;

// The large file of the benchmarks: 100 000 entries, about 80 MB.
constexpr std::uint32_t kLargeEntries = 100000;

inline const std::array<const char*, 7> kTypes = {
    "article", "book", "inproceedings", "techreport", "misc", "phdthesis", "incollection"};

// What to generate. Keys are `keyPrefix` and the entry's index, zero-padded to six digits so
// that the order of the indexes is the order of the keys; `sortEnvironment` is written first,
// for a file that is to be kept sorted.
struct GeneratedFileShape {
  std::uint32_t entries = kLargeEntries;
  std::string keyPrefix = "key";
  std::string sortEnvironment{};
  std::string fileName = "large.bib";
  // Names and words written in UTF-8 instead of with TeX accent commands.
  bool utf8Text = false;
  // Entries shaped like those of large real bibliographies (see RealShapedEntry) instead of the
  // short ones.
  bool realShaped = false;
};

// The key of the entry at `index` in a file of this shape.
inline std::string GeneratedKey(const GeneratedFileShape& shape, std::uint32_t index) {
  std::string digits = std::to_string(index);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return shape.keyPrefix + digits;
}

// The entry type of the entry at `index` (from 0).
inline const char* GeneratedType(std::uint32_t index) {
  return kTypes[index % kTypes.size()];
}

// Writes a realistic bibliography, the same bytes on every run: entries of several types,
// names and words with TeX accents and a few in UTF-8 (or, with `utf8Text`, all in UTF-8), an
// abstract over several lines on a third of the entries, comments and @string definitions between
// entries, and now and then a header on the line of the previous entry's closing brace.
class GeneratedFile {
 public:
  explicit GeneratedFile(GeneratedFileShape shape = {}) : shape_(std::move(shape)) {
    std::string pattern = (fs::temp_directory_path() / "quarto-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    directory_ = pattern;
    path_ = (directory_ / shape_.fileName).string();
    Generate();
  }
  ~GeneratedFile() {
    std::error_code ignored;
    if (!directory_.empty()) fs::remove_all(directory_, ignored);
  }
  GeneratedFile(const GeneratedFile&) = delete;
  GeneratedFile& operator=(const GeneratedFile&) = delete;

  const std::string& Path() const { return path_; }
  const fs::path& Directory() const { return directory_; }
  // 0 when the file could not be written.
  std::uint64_t Bytes() const { return bytes_; }
  std::uint32_t Entries() const { return entries_; }
  const GeneratedFileShape& Shape() const { return shape_; }

 private:
  void Generate() {
    static const std::vector<std::string> kSurnames = {
        "M{\\\"u}ller", "Fran{\\c{c}}ois", "G{\\'o}mez",         "{\\AA}ngstr{\\\"o}m",
        "Knuth",        "Lamport",         "Dvo{\\v{r}}{\\'a}k", "Erd{\\H{o}}s",
        "Smith",        "Nakamura",        "Sch{\\\"o}n",        "{\\O}stergaard",
        "Brontë",       "Pe{\\~n}a",       "Wei{\\ss}",          "Schäfer"};
    static const std::vector<std::string> kGiven = {"Anna",         "J.",    "Pierre",
                                                    "Mar{\\'\\i}a", "D. E.", "Leslie",
                                                    "Yuki",         "Ole",   "Ji{\\v{r}}{\\'\\i}"};
    static const std::vector<std::string> kWords = {
        "analysis", "of",          "the",     "{TeX}",     "typesetting", "algorithms",
        "for",      "large",       "scale",   "systems",   "with",        "$O(n \\log n)$",
        "bounds",   "and",         "a",       "survey",    "evaluation",  "in",
        "practice", "\\emph{new}", "methods", "Übersicht", "für"};
    static const std::vector<std::string> kUtf8Surnames = {
        "Müller", "François", "Gómez", "Ångström",   "Knuth",  "Lamport", "Dvořák", "Erdős",
        "Smith",  "Nakamura", "Schön", "Østergaard", "Brontë", "Peña",    "Weiß",   "中村"};
    static const std::vector<std::string> kUtf8Given = {"Anna",   "J.",  "Pierre", "María", "D. E.",
                                                        "Jürgen", "Zoë", "Ole",    "Jiří"};
    static const std::vector<std::string> kUtf8Words = {
        "analysis", "of",     "the",        "Übersicht", "typesetting",    "algorithms", "für",
        "large",    "scale",  "systèmes",   "with",      "$O(n \\log n)$", "bounds",     "and",
        "a",        "survey", "évaluation", "in",        "pratique",       "排版",       "methods"};
    const std::vector<std::string>& surnames = shape_.utf8Text ? kUtf8Surnames : kSurnames;
    const std::vector<std::string>& given = shape_.utf8Text ? kUtf8Given : kGiven;
    const std::vector<std::string>& wordList = shape_.utf8Text ? kUtf8Words : kWords;
    std::mt19937 random(1994);
    const auto pick = [&random](const std::vector<std::string>& list) -> const std::string& {
      return list[random() % list.size()];
    };
    const auto words = [&](int count) {
      std::string text;
      for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += pick(wordList);
      }
      return text;
    };

    std::ofstream out(path_, std::ios::binary);
    std::string text = shape_.sortEnvironment;
    text += "% Generated bibliography for the benchmarks.\n";
    text += "@preamble{\"\\newcommand{\\noopsort}[1]{}\"}\n\n";
    if (shape_.realShaped) {
      for (int j = 0; j < kRealJournals; ++j) {
        text += "@String{j-" + std::to_string(j) + " = \"Journal of " + words(3) + "\"}\n";
      }
      text += "\n";
    }
    for (std::uint32_t n = 0; shape_.realShaped && n < shape_.entries; ++n) {
      text += RealShapedEntry(n, random, words);
      out << text;
      bytes_ += text.size();
      text.clear();
    }
    for (std::uint32_t n = 0; !shape_.realShaped && n < shape_.entries; ++n) {
      if (n % 50 == 0) {
        text += "@string{j" + std::to_string(n) + " = \"Journal of " + words(3) + "\"}\n\n";
      }
      if (n % 17 == 0) text += "% " + words(8) + "\n";
      // Every tenth entry starts on the line where the previous one closed.
      const bool shareLine = n % 10 == 5;
      text += shareLine ? " @" : "@";
      text += std::string(GeneratedType(n)) + "{" + GeneratedKey(shape_, n) + ",\n";
      text += "  author = {";
      const int authors = 1 + static_cast<int>(random() % 4);
      for (int a = 0; a < authors; ++a) {
        if (a > 0) text += " and ";
        text += pick(given) + " " + pick(surnames);
      }
      text += "},\n";
      text += "  title = {" + words(6 + static_cast<int>(random() % 8)) + "},\n";
      text += "  year = " + std::to_string(1960 + random() % 65) + ",\n";
      text += "  pages = \"" + std::to_string(random() % 500) + "--" +
              std::to_string(500 + random() % 500) + "\",\n";
      if (n % 50 != 0) text += "  journal = j" + std::to_string(n - n % 50) + ",\n";
      text += "  keywords = {" + words(3) + "},\n";
      text += "  doi = {10." + std::to_string(1000 + random() % 9000) + "/b" + std::to_string(n) +
              "},\n";
      text += "  url = {https://example.org/papers/b" + std::to_string(n) + ".pdf},\n";
      if (n % 3 == 0) {
        text += "  abstract = {";
        const int lines = 9 + static_cast<int>(random() % 12);
        for (int l = 0; l < lines; ++l) {
          text += (l > 0 ? "\n    " : "") + words(12);
        }
        text += "},\n";
      }
      text += "  note = {" + words(4) + " \\{not a group\\}}\n}";
      // The next entry may follow on this line.
      text += ((n + 1) % 10 == 5 && n + 1 < shape_.entries) ? "" : "\n\n";
      out << text;
      bytes_ += text.size();
      text.clear();
    }
    entries_ = shape_.entries;
    out << "\n";
    bytes_ += 1;
    out.close();
    if (!out) bytes_ = 0;
  }

  static constexpr int kRealJournals = 40;

  // One entry as large real bibliographies hold them (the proportions are those of the beebe-*
  // files of the test corpus, about 1 kB, 15 fields and 25 lines an entry, and of the denser
  // braces of dtk-bibliography): every other entry is written with quoted values aligned at
  // column 17 and wrapped there, the others with braced values; authors' names in UTF-8, titles
  // and abstracts with TeX accents, braced words and nested groups; an abstract of 5 to 20
  // wrapped lines on two entries in five; bare macros for the month and the journal.
  template <class Words>
  std::string RealShapedEntry(std::uint32_t n, std::mt19937& random, const Words& words) const {
    static const std::vector<std::string> kNames = {
        "Müller, Jürgen", "Ångström, Zoë",    "Dvořák, Jiří",    "Erdős, Pál",
        "Knuth, D. E.",   "Nakamura, Yuki",   "Østergaard, Ole", "Peña, María",
        "Schäfer, Anna",  "François, Pierre", "Lamport, Leslie", "中村, 裕"};
    static const std::vector<std::string> kTexWords = {
        "typesetting", "of",   "{\\TeX}",        "the",        "fonts",  "M{\\\"u}ller's",
        "and",         "a",    "{\\em new}",     "algorithms", "for",    "{PostScript}",
        "design",      "in",   "{\\'e}tude",     "digital",    "with",   "{{\\sc Unicode}}",
        "systems",     "page", "$O(n \\log n)$", "layout",     "survey", "{\\v{C}}ech"};
    static const std::vector<std::string> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};
    const auto pick = [&random](const std::vector<std::string>& list) -> const std::string& {
      return list[random() % list.size()];
    };
    const auto texWords = [&](int count) {
      std::string text;
      for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += pick(kTexWords);
      }
      return text;
    };
    const bool quoted = n % 2 == 0;
    const std::string open = quoted ? "\"" : "{";
    const std::string close = quoted ? "\"" : "}";
    const std::string indent = quoted ? std::string(17, ' ') : std::string(4, ' ');
    // A field, its value wrapped at about 72 columns.
    const auto field = [&](const std::string& name, const std::string& value) {
      std::string line = "  " + name + " =";
      line.append(quoted && line.size() < 17 ? 17 - line.size() : 1, ' ');
      line += open;
      std::string text;
      std::size_t start = 0;
      while (start < value.size()) {
        std::size_t end = value.find(' ', start);
        if (end == std::string::npos) end = value.size();
        if (line.size() + (end - start) > 72 && line.size() > indent.size() + 1) {
          text += line + "\n";
          line = indent;
        } else if (start > 0) {
          line += ' ';
        }
        line.append(value, start, end - start);
        start = end + 1;
      }
      return text + line + close + ",\n";
    };

    static const std::array<const char*, 7> kRealTypes = {
        "Article", "Book", "InProceedings", "TechReport", "Misc", "PhdThesis", "InCollection"};
    std::string text = "@" + std::string(kRealTypes[n % kRealTypes.size()]) + "{" +
                       GeneratedKey(shape_, n) + ",\n";
    std::string authors;
    for (int a = 0, count = 1 + static_cast<int>(random() % 4); a < count; ++a) {
      authors += (a > 0 ? " and " : "") + pick(kNames);
    }
    const std::string year = std::to_string(1960 + random() % 65);
    text += field("author", authors);
    text += field("title", texWords(6 + static_cast<int>(random() % 14)));
    text += "  journal =      j-" + std::to_string(random() % kRealJournals) + ",\n";
    text += field("volume", std::to_string(1 + random() % 60));
    text += field("number", std::to_string(1 + random() % 12));
    const std::uint32_t first = 1 + static_cast<std::uint32_t>(random() % 900);
    text += field("pages", std::to_string(first) + "--" + std::to_string(first + random() % 40));
    text += "  month =        " + pick(kMonths) + ",\n";
    text += field("year", year);
    text += field("DOI", "10." + std::to_string(1000 + random() % 9000) + "/r" + std::to_string(n));
    text += field("ISSN", std::to_string(1000 + random() % 9000) + "-" +
                              std::to_string(1000 + random() % 9000));
    text += field("bibdate", "Mon Dec 16 08:30:04 MST " + year);
    text += field("bibsource", "http://www.example.org/pub/tex/bib/r" + std::to_string(n % 97) +
                                   ".bib; " + words(4));
    text += field("URL", "https://example.org/papers/r" + std::to_string(n) + ".pdf");
    if (random() % 5 < 2) {
      std::string abstract;
      for (int s = 0, count = 3 + static_cast<int>(random() % 12); s < count; ++s) {
        abstract += (s > 0 ? " " : "") + texWords(9) + " {\\em " + words(2) + " {" + words(2) +
                    "}} " + words(3) + ".";
      }
      text += field("abstract", abstract);
    }
    text += "  acknowledgement = ack-nhfb,\n";
    text += field("keywords", words(3) + "; " + words(3) + "; " + words(2));
    text += "}\n\n";
    return text;
  }

  GeneratedFileShape shape_;
  fs::path directory_;
  std::string path_;
  std::uint64_t bytes_ = 0;
  std::uint32_t entries_ = 0;
};

// Made once for the whole run: writing 80 MB takes longer than the scans it serves.
inline const GeneratedFile& File() {
  static const GeneratedFile file;
  return file;
}

// The large file with entries shaped like real ones, in UTF-8, made once for the whole run.
inline const GeneratedFile& RealShapedFile() {
  static const GeneratedFile file(
      {.entries = kLargeEntries, .fileName = "real.bib", .utf8Text = true, .realShaped = true});
  return file;
}

class SilentMessages : public quarto::MessageSink {
 public:
  void ShowError(std::string_view) override {}
  void ShowMessage(std::string_view) override {}
};

// A filter that restricts (so every entry's fields are read) but lets every entry pass.
class ReadEveryEntry : public quarto::store::EntryFilter {
 public:
  bool Restricts() const override { return true; }
  bool Passes(const Entry&) const override { return true; }
};

// The scanner over a generated file with the vocabulary it uses.
struct ScanWorld {
  explicit ScanWorld(const GeneratedFile& file = File()) {
    for (const char* name : {"author", "title", "year", "pages", "journal", "abstract", "note"}) {
      fields.Append(quarto::store::FieldDefinition{.name = name});
    }
    fields.MarkAllDeclared();
    for (const char* type : kTypes) {
      types.Append(quarto::store::EntryTypeDefinition{.name = type, .fields = {}});
    }
    files.File(1).fileName = file.Path();
    scanner.RewindFiles(entry);
  }

  quarto::store::FieldTable fields;
  quarto::store::EntryTypeTable types;
  quarto::store::BibFileSet files;
  quarto::store::ReadingState reading;
  quarto::store::ReadContext context{reading, fields};
  SilentMessages messages;
  quarto::store::Scanner scanner{files, context, types, messages};
  Entry entry;
};

}  // namespace quarto::bench
