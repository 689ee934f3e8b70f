// The bibliography files named at start-up (up to eight), where the user last stood in each, and
// in link mode the order that joins them into one sequence of entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "store/file_encoding.h"

namespace quarto::store {

struct BibFile {
  std::string fileName;  // full path; empty when this place of the set holds no file
  // What the file's bytes are read and written in, decided when the file is first opened under
  // its name (`encodingDecidedFor`); a file named anew is looked at again.
  text::Encoding encoding = text::Encoding::kUtf8;
  std::string encodingDecidedFor;
  // Where the current entry was when the user last left this file: the line of its header, its
  // numbers (relative to the file in link mode), and how long its header is, counted from its
  // "@" to the end of that line, which tells which header of a shared line it was.
  std::int32_t savedLine = 0;
  std::uint32_t savedNumber = 0;
  std::uint32_t savedPosition = 0;
  std::size_t savedHeaderTail = 0;
  // Link mode: the number and position reached before this file's first entry.
  std::uint32_t numberStart = 0;
  std::uint32_t positionStart = 0;
  // A backup copy has been made during this run, or none is needed.
  bool backupDone = false;
  // The user was told once that the file's other hard links keep the old text after an update.
  bool hardLinksTold = false;
};

struct BibFileSet {
  static constexpr int kMaxFiles = 8;
  // A numberStart that cannot be trusted: the file was entered while every entry was counted
  // although a pattern restricts them. Being above any target, it sends a backward move to an
  // earlier file whose start is known.
  static constexpr std::uint32_t kUnknownStart = std::numeric_limits<std::uint32_t>::max();

  std::array<BibFile, kMaxFiles> files;
  bool linkMode = false;
  std::vector<int> linkOrder;  // indexes (1..8) of the linked files, ascending
  int linkIndex = 1;           // 1-based place in linkOrder of the open file
  int currentFile = 1;         // index (1..8) of the open file
  // The open file may not be changed: the user may not write it or create files beside it.
  bool openReadOnly = false;
  // How the files' encodings are decided.
  EncodingSetting encodingSetting;

  BibFile& File(int index) { return files.at(static_cast<std::size_t>(index - 1)); }
  const BibFile& File(int index) const { return files.at(static_cast<std::size_t>(index - 1)); }
  BibFile& Current() { return File(currentFile); }
  const BibFile& Current() const { return File(currentFile); }

  int LinkCount() const { return static_cast<int>(linkOrder.size()); }
  // True when moving past the end of one file continues in the next.
  bool Linked() const { return linkMode && !linkOrder.empty(); }

  // Decides the encoding of file `index` (1..8) unless it was decided for its name.
  void SettleEncoding(int index);

  // In link mode, lists every named file that exists, in index order, and makes the first of
  // them current; link mode is switched off when fewer than two exist.
  void BuildLinkOrder();
};

}  // namespace quarto::store
