// Reading a captured terminal screen the way the program lays it out: rows and columns counted
// from 1, one character per cell, and the sample bibliography the journeys browse.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto::testing {

// The rows of a captured screen; row 1 is element 0. Rows past the captured text are empty.
inline std::vector<std::string> ScreenRows(const std::string& screen) {
  std::vector<std::string> rows;
  std::string::size_type start = 0;
  while (start <= screen.size()) {
    const std::string::size_type end = screen.find('\n', start);
    if (end == std::string::npos) {
      rows.push_back(screen.substr(start));
      break;
    }
    rows.push_back(screen.substr(start, end - start));
    start = end + 1;
  }
  while (rows.size() < 25)
    rows.emplace_back();
  return rows;
}

// Row `row` (from 1) of a captured screen.
inline std::string ScreenRow(const std::string& screen, int row) {
  return ScreenRows(screen)[static_cast<std::size_t>(row - 1)];
}

// `count` cells of `row` from `column` (from 1). Every UTF-8 character fills one cell, as the
// program's code-page characters do; cells past the end of the captured line are blanks (tmux
// drops trailing blanks).
inline std::string Cells(const std::string& row, int column, int count) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size();) {
    const unsigned char lead = static_cast<unsigned char>(row[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.push_back(row.substr(i, length));
    i += length;
  }
  std::string text;
  for (int c = column; c < column + count; ++c) {
    const std::size_t index = static_cast<std::size_t>(c - 1);
    text += index < cells.size() ? cells[index] : " ";
  }
  return text;
}

// The file name as the frame's bottom edge shows it: a name longer than 30 characters keeps its
// last 28, after "..".
inline std::string FrameTitle(const std::string& fileName) {
  if (fileName.size() <= 30) return fileName;
  return ".." + fileName.substr(fileName.size() - 28);
}

// The full name the program gives a file it was started on: absolute, as typed otherwise.
inline std::string FullName(const std::filesystem::path& directory, const std::string& name) {
  return (directory / name).lexically_normal().string();
}

// Where the entry with `key` stands in a file's text: from its "@" to the end of the line of its
// closing brace (a brace on a line of its own), both npos when it is not there.
struct EntryBytes {
  std::size_t begin = std::string::npos;
  std::size_t end = std::string::npos;
};
inline EntryBytes FindEntryBytes(const std::string& file, const std::string& key) {
  const std::size_t start = file.find("{" + key + ",");
  if (start == std::string::npos) return {};
  const std::size_t close = file.find("\n}", start);
  if (close == std::string::npos) return {};
  const std::size_t end = std::min(file.size(), close + 3);
  return {file.rfind('@', start), end};
}

// The bibliography shipped as an example, byte for byte.
inline std::string SampleBibliography() {
  const std::filesystem::path sample =
      std::filesystem::path(QUARTO_SHIPPED_DATA_DIR).parent_path() / "examples" / "sample.bib";
  const std::string text = TempDir::Read(sample);
  if (text.empty()) ADD_FAILURE() << "cannot read " << sample;
  return text;
}

// The keys of the sample bibliography's entries, in file order (the @string line is no entry).
inline const std::vector<std::string>& SampleKeys() {
  static const std::vector<std::string> keys = {"knuth:1984",      "lamport:1994", "patashnik:1988",
                                                "mittelbach:2005", "liang:1983",   "schrod:1991",
                                                "gerbes:1995",     "ctan"};
  return keys;
}

// The top menu on row 1: every item at the column it starts at.
inline bool ShowsTopMenu(const std::string& screen) {
  static const struct {
    std::string text;
    int column;
  } kItems[] = {{" Next ", 2},  {" Back ", 9},   {" Goto ", 16}, {" Edit ", 23},
                {" Add ", 30},  {" Imp. ", 36},  {" Dump ", 43}, {" Patt. ", 50},
                {" Misc ", 58}, {" Files ", 65}, {" Quit ", 74}};
  const std::string row = ScreenRow(screen, 1);
  for (const auto& item : kItems) {
    if (Cells(row, item.column, static_cast<int>(item.text.size())) != item.text) return false;
  }
  return true;
}

// Sends `keys` and waits until the screen shows `proof`; a failure carries the screen.
inline ::testing::AssertionResult Press(TmuxSession& session, const std::vector<std::string>& keys,
                                        const std::string& proof) {
  session.SendKeys(keys);
  if (session.WaitFor(proof)) return ::testing::AssertionSuccess();
  std::string sent;
  for (const std::string& key : keys)
    sent += " " + key;
  return ::testing::AssertionFailure()
         << "after" << sent << " the screen never showed \"" << proof << "\":\n"
         << session.Capture();
}

// Sends `keys` that only move the cursor, and sends them again until it has moved: the editors
// drop what was typed ahead of a command key, so text typed next must wait for the move, and a
// move typed before the editor waits for keys is dropped too. Only keys that land in the same
// place however often they are pressed (End, Home) may be sent this way.
inline ::testing::AssertionResult PressUntilCursorMoves(TmuxSession& session,
                                                        const std::vector<std::string>& keys) {
  const std::string before = session.CursorPlace();
  for (int tries = 0; tries < 10; ++tries) {
    session.SendKeys(keys);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < deadline) {
      if (session.CursorPlace() != before) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return ::testing::AssertionFailure() << "the cursor stayed at " << before << ":\n"
                                       << session.Capture();
}

// Sends `keys` and waits until `text` has left the screen (a box closed).
inline ::testing::AssertionResult PressUntilGone(TmuxSession& session,
                                                 const std::vector<std::string>& keys,
                                                 const std::string& text) {
  session.SendKeys(keys);
  if (session.WaitForGone(text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" stayed on the screen:\n"
                                       << session.Capture();
}

// Waits until `holds` is true of the screen; the last screen seen is left in `screen`.
inline bool WaitForScreen(TmuxSession& session,
                          const std::function<bool(const std::string&)>& holds, std::string& screen,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    screen = session.Capture();
    if (holds(screen)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The program started in `dir` with `arguments`, the way the journeys start it.
inline std::unique_ptr<TmuxSession> StartProgram(const TempDir& dir,
                                                 std::vector<std::string> arguments = {
                                                     "refs.bib"}) {
  return std::make_unique<TmuxSession>(QUARTO_BINARY, std::move(arguments), dir.Path().string());
}

// Waits until the top menu is on row 1.
inline ::testing::AssertionResult ShowsTopMenuSoon(TmuxSession& session) {
  std::string screen;
  if (WaitForScreen(session, ShowsTopMenu, screen)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the top menu never appeared:\n" << screen;
}

// A journey's start: refs.bib in `dir` holding `text`, the program started on it in `session`,
// and its top menu shown.
inline ::testing::AssertionResult StartOnRefs(const TempDir& dir, const std::string& text,
                                              std::unique_ptr<TmuxSession>& session) {
  dir.Write("refs.bib", text);
  session = StartProgram(dir);
  return ShowsTopMenuSoon(*session);
}

// The entry with `key` is the one in the view: its key stands on the frame's top edge (row 2).
inline ::testing::AssertionResult ShowsEntry(TmuxSession& session, const std::string& key) {
  std::string screen;
  const bool shown = WaitForScreen(
      session, [&](const std::string& s) { return ScreenRow(s, 2).find(key) != std::string::npos; },
      screen);
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the top edge never named " << key << ":\n" << screen;
}

// From the browse view: Edit Entry, Which? fields, the required ones, and the title chosen, so
// that the field editor shows `shown` ("title: " and the start of the value).
inline ::testing::AssertionResult EditRequiredTitle(TmuxSession& session,
                                                    const std::string& shown) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
      {{"e"}, "Edit Entry"},
      {{"e"}, " Which? "},
      {{"f"}, " Required"},
      {{"e", "Down", "Space", "Enter"}, shown}};
  for (const auto& [keys, expected] : steps) {
    if (::testing::AssertionResult pressed = Press(session, keys, expected); !pressed)
      return pressed;
  }
  return ::testing::AssertionSuccess();
}

// Sends `keys` and waits until the view shows the entry with `key`.
inline ::testing::AssertionResult PressToEntry(TmuxSession& session,
                                               const std::vector<std::string>& keys,
                                               const std::string& key) {
  session.SendKeys(keys);
  return ShowsEntry(session, key);
}

}  // namespace quarto::testing
