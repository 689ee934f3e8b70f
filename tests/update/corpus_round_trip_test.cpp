// Real bibliography files through the update transaction: every entry (of a big file, an even
// sample of them) replaced by itself, as saving an entry unchanged in the editor does. The bytes
// outside the entry must come back exactly and the entry must read back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "store/corpus_files.h"
#include "store/entry_span.h"
#include "store/writer.h"
#include "update/update_fixture.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;

using Slots = std::vector<std::pair<std::string, std::string>>;

// Entries of a file with more than this many are sampled evenly, the last one always included,
// to keep the run short.
constexpr std::size_t kMostEntriesReplaced = 60;

// What must read back equal: type, key, and every field with its value. The writer puts the
// declared fields first, in the table's order, so the fields are compared in name order; and it
// re-flows a value's words into lines, so runs of blanks count as one blank.
struct EntryText {
  std::string type;
  std::string key;
  Slots slots;
  bool operator==(const EntryText&) const = default;
};

std::ostream& operator<<(std::ostream& out, const EntryText& e) {
  out << e.type << "{" << e.key;
  for (const auto& [name, value] : e.slots)
    out << ", " << name << "={" << value << "}";
  return out << "}";
}

std::string Words(std::string_view value) {
  std::string words;
  for (const char c : value) {
    if (c == ' ' || c == '\t') {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += c;
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

EntryText TextOf(const store::Entry& entry) {
  EntryText text{entry.entryType, entry.key, {}};
  for (const store::EntrySlot& slot : entry.slots)
    text.slots.emplace_back(slot.name, Words(slot.value));
  std::sort(text.slots.begin(), text.slots.end());
  return text;
}

std::string_view TrimBlanksAndLineEnds(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// The numbers of the entries replaced: all of them, or an even sample.
std::vector<std::uint32_t> Sample(std::uint32_t count) {
  std::vector<std::uint32_t> numbers;
  const std::uint32_t step =
      std::max<std::uint32_t>(1, (count + kMostEntriesReplaced - 1) / kMostEntriesReplaced);
  for (std::uint32_t n = 1; n <= count; n += step)
    numbers.push_back(n);
  if (!numbers.empty() && numbers.back() != count) numbers.push_back(count);
  return numbers;
}

class CorpusRoundTripTest : public UpdateFixture {
 protected:
  CorpusRoundTripTest() {
    for (const std::string& type : testing::kCorpusEntryTypes) {
      if (entryTypes.Find(type) == 0) {
        entryTypes.Append(store::EntryTypeDefinition{.name = type, .fields = {}});
      }
    }
  }

  // Replaces entry `number` by itself and checks the file around it and the entry read back.
  void ReplaceBySelf(std::uint32_t number) {
    SCOPED_TRACE("entry " + std::to_string(number));
    StandAt(number);
    const store::Entry read = entry;
    const EntryText expected = TextOf(read);
    const std::string before = Text();
    const std::optional<store::EntrySpan> span = store::LocateEntrySpan(
        Path(), entryTypes, read.lineNumber, text::TrimRight(scanner.HeaderLine()).size(),
        text::RemoveBlanks(read.key));
    ASSERT_TRUE(span.has_value()) << read.key;
    const std::string lineEnd = before.find("\r\n") < before.find('\n') ? "\r\n" : "\n";

    ASSERT_TRUE(Update(UpdateOperation::kReplace, &read)) << read.key;
    const std::string after = Text();

    // The text before the entry, but for the blanks that indented its "@", and the text after
    // it, but for the blanks and the one line end that ended its last line, are unchanged; in
    // between stands the entry as the writer lays it out.
    const std::string_view head = text::TrimRight(std::string_view(before).substr(0, span->begin));
    std::string_view tail = text::TrimLeft(std::string_view(before).substr(span->end));
    if (tail.starts_with("\r\n")) {
      tail.remove_prefix(2);
    } else if (tail.starts_with("\n")) {
      tail.remove_prefix(1);
    }
    ASSERT_GE(after.size(), head.size() + tail.size());
    EXPECT_EQ(std::string_view(after).substr(0, head.size()), head);
    EXPECT_EQ(std::string_view(after).substr(after.size() - tail.size()), tail);
    const std::string_view middle =
        std::string_view(after).substr(head.size(), after.size() - head.size() - tail.size());
    EXPECT_EQ(TrimBlanksAndLineEnds(middle), TrimBlanksAndLineEnds(Written(read, lineEnd)));

    // Read afresh from the changed file, the entry is the one that was there.
    scanner.RewindFiles(entry);
    StandAt(number);
    EXPECT_EQ(TextOf(entry), expected);
  }
};

TEST_F(CorpusRoundTripTest, ReplacingEntriesByThemselvesKeepsEveryOtherByte) {
  for (const fs::path& file : testing::CorpusBibFiles()) {
    SCOPED_TRACE(file.filename().string());
    const std::string original = testing::TempDir::Read(file);
    Open(original);
    const std::vector<store::Arrival> arrivals = Walk(/*readFields=*/false, everyEntry);
    ASSERT_FALSE(arrivals.empty());
    for (const std::uint32_t number : Sample(static_cast<std::uint32_t>(arrivals.size()))) {
      ReplaceBySelf(number);
      if (HasFatalFailure()) return;
    }
    // The same entries, in the same order, are there to step through.
    EXPECT_EQ(Walk(false, everyEntry).size(), arrivals.size());
    // One backup with the text the run started from, and no working file left behind.
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.Path()))
      names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"refs1.bak", "refs1.bib"}));
    EXPECT_EQ(testing::TempDir::Read(dir.Path() / "refs1.bak"), original);
    EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
    fs::remove(dir.Path() / "refs1.bak");
    messages.errors.clear();
  }
}

}  // namespace
}  // namespace quarto::update
