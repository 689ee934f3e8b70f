// The real bibliography files the tests read: the corpus in the test data and the example the
// program ships, and the entry types they use.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "store/reading_state.h"
#include "support/temp_dir.h"

namespace quarto::testing {

inline const std::filesystem::path kCorpusDir =
    std::filesystem::path(QUARTO_TEST_DATA_DIR) / "corpus";

// The standard BibTeX types and the biblatex ones the corpus uses.
inline const std::set<std::string> kCorpusEntryTypes = {
    "article",      "book",          "booklet",    "conference",    "inbook",
    "incollection", "inproceedings", "manual",     "mastersthesis", "misc",
    "phdthesis",    "proceedings",   "techreport", "unpublished",   "periodical",
    "electronic",   "patent",        "online",     "mvbook",        "standard",
    "collection",   "thesis",        "set",        "report",        "mvcollection"};

// Every .bib file of the corpus and the shipped example, in a fixed order.
inline std::vector<std::filesystem::path> CorpusBibFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(kCorpusDir)) {
    if (item.path().extension() == ".bib") files.push_back(item.path());
  }
  std::sort(files.begin(), files.end());
  files.push_back(std::filesystem::path(QUARTO_SHIPPED_DATA_DIR).parent_path() / "examples" /
                  "sample.bib");
  return files;
}

// The corpus files and, after them, the .bib files of the directories named in
// QUARTO_EXTRA_CORPUS (separated by ":"), a copy of a file already listed left out.
inline std::vector<std::filesystem::path> CorpusAndExtraBibFiles() {
  std::vector<std::filesystem::path> files = CorpusBibFiles();
  const char* extra = std::getenv("QUARTO_EXTRA_CORPUS");
  if (extra == nullptr) return files;
  for (const std::string& dir : text::Split(extra, ":", /*skipEmpty=*/true)) {
    std::vector<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(dir)) {
      const bool listed =
          std::any_of(files.begin(), files.end(), [&item](const std::filesystem::path& file) {
            return file.filename() == item.path().filename();
          });
      if (item.path().extension() == ".bib" && !listed) found.push_back(item.path());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// The entry type of an "@" line as the reader takes it, or "" when the line has no delimiter.
inline std::string HeaderType(std::string_view line) {
  std::size_t open = line.find('{');
  if (open == std::string_view::npos) open = line.find('(');
  if (open == std::string_view::npos) return "";
  return text::Lower(text::RemoveBlanks(line.substr(1, open - 1)));
}

// The next header of a corpus entry type, found independently of the scanner: the pending line
// first, then whole lines. False at the end of the file.
inline bool NextCorpusHeader(store::ReadingState& state, std::string& line) {
  std::string raw;
  for (;;) {
    line = state.pendingLine;
    state.pendingLine.clear();
    while ((line.empty() || line[0] != '@') && state.bibText.ReadLine(raw)) {
      ++state.lineCounter;
      line = text::TrimLeft(text::TabsToBlanks(raw));
    }
    if (line.empty() || line[0] != '@') return false;
    if (kCorpusEntryTypes.count(HeaderType(line)) == 1) return true;
  }
}

// How many entries `file` holds when every named type is an entry, counted by a plain scan of
// its lines, apart from the program's readers: a line that begins, after blanks and tabs, with
// "@", then a name of letters (blanks in it dropped, letter case aside), then the line's first
// "{" (or, without one, its first "("), opens an entry unless the name is "string", "preamble"
// or "comment". Its limits: it does not see a header that follows another entry's end on the same
// line, nor a type named with other characters than letters, and it takes a line end to be a
// line feed, a Ctrl-Z to be text; none of the corpus files has such a header or a Ctrl-Z.
inline std::size_t CountHeaderLines(const std::filesystem::path& file) {
  std::size_t count = 0;
  std::istringstream lines(TempDir::Read(file));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '@') continue;
    std::size_t open = line.find('{', at);
    if (open == std::string::npos) open = line.find('(', at);
    if (open == std::string::npos) continue;
    const std::string name =
        text::Lower(text::RemoveChars(line.substr(at + 1, open - at - 1), " \t"));
    const bool letters = !name.empty() && std::all_of(name.begin(), name.end(),
                                                      [](char c) { return c >= 'a' && c <= 'z'; });
    if (letters && name != "string" && name != "preamble" && name != "comment") ++count;
  }
  return count;
}

}  // namespace quarto::testing
