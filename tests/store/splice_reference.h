// New text put in at several places of a file the plain way: one copy of the whole text per
// place, the end of the file first and then the places from the highest offset down, each copy
// made from the one before. What the single-copy splice must give byte for byte.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "store/text_splice.h"
#include "store/writer.h"
#include "support/temp_dir.h"

namespace quarto::store {

inline std::optional<std::string> SpliceOnePlaceAtATime(const testing::TempDir& dir,
                                                        const std::string& path,
                                                        std::vector<SplicePlace> places,
                                                        const std::string& lineEnd) {
  std::stable_sort(places.begin(), places.end(), [](const SplicePlace& a, const SplicePlace& b) {
    if (!a.insertAt || !b.insertAt) return !a.insertAt && b.insertAt;
    return *a.insertAt > *b.insertAt;
  });
  std::string source = path;
  std::string text = testing::TempDir::Read(path);
  for (std::size_t i = 0; i < places.size(); ++i) {
    StringSink sink(lineEnd);
    if (!SpliceFile(source, {{}, places[i].insertAt}, sink, places[i].writeNewEntries)) {
      return std::nullopt;
    }
    text = sink.Text();
    source = dir.Write("pass" + std::to_string(i) + ".txt", text);
  }
  return text;
}

}  // namespace quarto::store
