// A file set of real files in a fresh directory, with a small declared vocabulary, and the
// scanner over it; plus a way to list where every step of a walk through the set arrived.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {

// Where a move arrived.
struct Arrival {
  std::uint32_t number = 0;
  std::uint32_t position = 0;
  std::int32_t lineNumber = 0;
  std::string key;
  std::string type;
  int file = 0;

  bool operator==(const Arrival&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Arrival& a) {
  return out << "{#" << a.number << " @" << a.position << " line " << a.lineNumber << " " << a.type
             << ":" << a.key << " file " << a.file << "}";
}

// A filter for tests: restricts, and lets pass what `test` accepts.
class TestFilter : public EntryFilter {
 public:
  explicit TestFilter(std::function<bool(const Entry&)> test) : test_(std::move(test)) {}
  bool Restricts() const override { return true; }
  bool Passes(const Entry& entry) const override { return test_(entry); }

 private:
  std::function<bool(const Entry&)> test_;
};

class ScannerFixture : public ::testing::Test {
 protected:
  ScannerFixture() {
    for (const char* name : {"author", "title", "year", "note", "journal"}) {
      fields.Append(FieldDefinition{.name = name});
    }
    fields.MarkAllDeclared();
    for (const char* type : {"article", "book", "misc", "techreport", "inproceedings"}) {
      entryTypes.Append(EntryTypeDefinition{.name = type, .fields = {}});
    }
  }

  // Writes the files, names them as places 1, 2, ... of the set and opens the set at its start.
  // Each file's encoding is detected as when it joins the program's set.
  void UseFiles(const std::vector<std::string>& contents, bool link = false) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      files.File(index).fileName = dir.Write("refs" + std::to_string(i + 1) + ".bib", contents[i]);
      files.File(index).encodingDecidedFor.clear();
      files.SettleEncoding(index);
    }
    files.linkMode = link;
    files.currentFile = 1;
    files.BuildLinkOrder();
    scanner.RewindFiles(entry);
  }
  void UseFile(const std::string& content) { UseFiles({content}); }

  Arrival Here() const {
    return {entry.number, entry.position,  entry.lineNumber,
            entry.key,    entry.entryType, files.currentFile};
  }

  // Steps from the start with LocateEntry to number + 1, as the browse loop's Next does,
  // until the scan wraps around; lists every arrival.
  std::vector<Arrival> Walk(bool readFields, const EntryFilter& filter) {
    scanner.RewindFiles(entry);
    std::vector<Arrival> arrivals;
    for (;;) {
      const std::uint32_t before = entry.number;
      if (!scanner.LocateEntry(entry, before + 1, readFields, "", filter)) break;
      if (entry.number != before + 1) break;
      arrivals.push_back(Here());
      if (arrivals.size() > 200000) {
        ADD_FAILURE() << "the walk does not end";
        break;
      }
    }
    return arrivals;
  }

  testing::TempDir dir;
  FieldTable fields;
  EntryTypeTable entryTypes;
  ReadingState state;
  ReadContext context{state, fields};
  BibFileSet files;
  testing::RecordingMessages messages;
  Scanner scanner{files, context, entryTypes, messages};
  Entry entry;
  const PassEveryEntry everyEntry;
};

}  // namespace quarto::store
