// The real bibliography files the tests read: the corpus in the test data and the example the
// program ships, and the entry types they use.
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

}  // namespace quarto::testing
