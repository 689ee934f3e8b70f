// Helpers for the screen tests: a background in which every cell differs, so that a misplaced
// save or restore shows, a readable report of the first differing cell, and attribute maps
// drawn as text.
#pragma once

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace quarto::screen::pictures {

using Cells = std::vector<Cell>;

inline Cell& CellOf(Cells& cells, int row, int column) {
  return cells[(row - 1) * kMinColumns + (column - 1)];
}
inline const Cell& CellOf(const Cells& cells, int row, int column) {
  return cells[(row - 1) * kMinColumns + (column - 1)];
}

// Letters only, so that no background cell looks like a frame character.
inline void FillWithPattern(Screen& screen) {
  for (int r = 1; r <= kMinRows; ++r) {
    for (int c = 1; c <= kMinColumns; ++c) {
      screen.PutCell(r, c, static_cast<char32_t>('a' + (r * 7 + c) % 26),
                     static_cast<Attr>((r * kMinColumns + c) % 256));
    }
  }
}

// Empty when the two screens are equal, otherwise where and how they first differ.
inline std::string FirstDifference(const Cells& actual, const Cells& expected) {
  if (actual.size() != expected.size())
    return std::to_string(actual.size()) + " cells, expected " + std::to_string(expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    const Cell& got = actual[i];
    const Cell& wanted = expected[i];
    char text[200];
    std::snprintf(text, sizeof text,
                  "row %zu col %zu: char U+%04X attr 0x%02X width %d marks %04X %04X, "
                  "expected U+%04X/0x%02X/%d/%04X %04X",
                  i / kMinColumns + 1, i % kMinColumns + 1, static_cast<unsigned>(got.character),
                  got.attr, got.width, static_cast<unsigned>(got.marks[0]),
                  static_cast<unsigned>(got.marks[1]), static_cast<unsigned>(wanted.character),
                  wanted.attr, wanted.width, static_cast<unsigned>(wanted.marks[0]),
                  static_cast<unsigned>(wanted.marks[1]));
    return text;
  }
  return {};
}

// Rows top..bottom, columns left..right, one character per cell: the legend's letter for the
// cell's attribute, '.' for any other.
inline std::vector<std::string> AttrPicture(const Screen& screen, int top, int left, int bottom,
                                            int right, const std::map<Attr, char>& legend) {
  std::vector<std::string> picture;
  for (int r = top; r <= bottom; ++r) {
    std::string line;
    for (int c = left; c <= right; ++c) {
      auto found = legend.find(screen.CellAttrAt(c, r));
      line += found == legend.end() ? '.' : found->second;
    }
    picture.push_back(line);
  }
  return picture;
}

}  // namespace quarto::screen::pictures
