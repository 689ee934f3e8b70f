#include "search/file_sort_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quarto::search {
namespace {

// Defaults that differ from what the environments below set, so that both the values read and
// the values left alone are visible.
SortParameters Defaults() {
  SortParameters defaults;
  defaults.keyField = "year";
  defaults.mode = 0;
  defaults.collation = 1;
  return defaults;
}

// `before` lines of text, then the opening line, then an environment that sets mode and collation.
std::string FileWith(int before, const std::string& opening) {
  std::string text;
  for (int i = 0; i < before; ++i)
    text += "% comment line " + std::to_string(i + 1) + "\n";
  return text + opening + "\nmode{on}\ncollation{ascii}\n}\n@book{a,\n  title = {T}\n}\n";
}

struct FileCase {
  const char* label;
  std::string content;
  bool environmentSeen;
};

TEST(FileSortEnvironmentTest, LooksAtTheFirstSixLinesOnly) {
  const std::vector<FileCase> cases = {
      {"first line", FileWith(0, "\\sort{"), true},
      {"sixth line", FileWith(5, "\\sort{"), true},
      {"seventh line", FileWith(6, "\\sort{"), false},
      {"capitals and blanks", FileWith(2, "  \\SORT {  "), true},
      {"CRLF line endings", "\\sort{\r\nmode{on}\r\ncollation{ascii}\r\n}\r\n", true},
      {"more text after the brace", FileWith(0, "\\sort{mode"), false},
      {"a different command", FileWith(0, "\\sorted{"), false},
      {"empty file", "", false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempDir temp;
    const SortParameters result =
        ReadFileSortEnvironment(temp.Write("refs.bib", c.content), Defaults());
    EXPECT_EQ(result.mode, c.environmentSeen ? 1 : 0);
    EXPECT_EQ(result.collation, c.environmentSeen ? 0 : 1);
    // What the environment does not name keeps its default.
    EXPECT_EQ(result.keyField, "year");
  }
}

TEST(FileSortEnvironmentTest, MissingFileGivesTheDefaults) {
  testing::TempDir temp;
  const SortParameters result =
      ReadFileSortEnvironment((temp.Path() / "absent.bib").string(), Defaults());
  EXPECT_EQ(result.mode, 0);
  EXPECT_EQ(result.collation, 1);
  EXPECT_EQ(result.keyField, "year");
}

TEST(FileSortEnvironmentTest, OnlyTheFirstEnvironmentIsRead) {
  testing::TempDir temp;
  const std::string path =
      temp.Write("refs.bib", "\\sort{\nmode{auto}\n}\n\\sort{\nmode{on}\ncollation{ascii}\n}\n");
  const SortParameters result = ReadFileSortEnvironment(path, Defaults());
  EXPECT_EQ(result.mode, 2);
  EXPECT_EQ(result.collation, 1);
}

}  // namespace
}  // namespace quarto::search
