// Real bibliography files edited through the real update with `rewriteentries` off: one field of
// every 7th entry gets a new value, and the file must differ from the text before only within
// that field's lines; an entry the writer had to lay out instead is counted by the reason -debug
// gives. Directories named in QUARTO_EXTRA_CORPUS (separated by ":") are walked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "store/corpus_files.h"
#include "store/entry_layout.h"
#include "store/entry_span.h"
#include "support/temp_dir.h"
#include "update/update_fixture.h"
#include "update/update_placement.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kEveryNth = 7;
constexpr std::string_view kFallbackNote = " Entry written in the writer's layout: ";

struct Tally {
  int edited = 0;   // entries saved
  int inPlace = 0;  // of which the file changed only within the field's lines
  int skipped = 0;  // no field with a value that is text
  std::map<std::string, int> fallbacks;

  std::string Report() const {
    std::ostringstream out;
    out << edited << " entries edited, " << inPlace << " in place, " << skipped << " skipped";
    for (const auto& [reason, count] : fallbacks)
      out << "; " << reason << ": " << count;
    return out.str();
  }
};

class EditInPlaceCorpusTest : public UpdateFixture {
 protected:
  EditInPlaceCorpusTest() {
    settings.RewriteEntries = false;
    debugMessages = true;
    for (const char* name : {"editor", "booktitle"}) {
      fields.Append(store::FieldDefinition{.name = name});
    }
    fields.MarkAllDeclared();
    for (const std::string& type : testing::kCorpusEntryTypes) {
      if (entryTypes.Find(type) == 0) {
        entryTypes.Append(store::EntryTypeDefinition{.name = type, .fields = {}});
      }
    }
  }

  void EditFile(const fs::path& file, Tally& tally) {
    Open(testing::TempDir::Read(file.string()));
    for (std::uint32_t number = 1;; number += kEveryNth) {
      if (!scanner.LocateEntry(entry, number, true, "", filter) || entry.number != number) return;
      EditOneField(file.filename().string() + ":" + std::to_string(entry.lineNumber), tally);
    }
  }

 private:
  // The field the edit changes: the title, else the first field whose value is text.
  const store::EntrySlot* FieldToChange() const {
    const store::EntrySlot* chosen = nullptr;
    for (const store::EntrySlot& slot : entry.slots) {
      if (slot.unparsed || slot.value.starts_with('@')) continue;
      if (slot.name == "title") return &slot;
      if (chosen == nullptr) chosen = &slot;
    }
    return chosen;
  }

  // The bytes of the lines that hold field `name` of the current entry: from the start of the
  // line of its name to the end of the line its value (and comma) ends on. None when the entry
  // is not found or holds no such field once.
  std::optional<store::ByteRange> FieldLines(const std::string& text, const std::string& name) {
    const std::optional<store::Scanner::HeaderLinePlace> place = scanner.CurrentHeaderLinePlace();
    const std::optional<store::EntrySpan> span = store::LocateEntrySpan(
        Path(), entryTypes, entry.lineNumber, CurrentHeaderTail(scanner, entry),
        entry.key == store::kUnNamedKey ? std::string_view() : std::string_view(entry.key),
        place ? std::optional(place->lineOffset) : std::nullopt);
    if (!span) return std::nullopt;
    const std::string_view own = std::string_view(text).substr(span->begin, span->Size());
    const store::EntryLayout layout = store::ParseEntryLayout(own);
    std::optional<store::ByteRange> lines;
    for (std::size_t i = 0; i < layout.fields.size() && i < entry.slots.size(); ++i) {
      if (entry.slots[i].unparsed || entry.slots[i].name != name) continue;
      if (lines) return std::nullopt;
      const std::size_t end = text.find('\n', span->begin + layout.fields[i].End());
      lines = store::ByteRange{span->begin + layout.fields[i].lineStart,
                               end == std::string::npos ? text.size() : end + 1};
    }
    return lines;
  }

  void EditOneField(const std::string& where, Tally& tally) {
    const store::EntrySlot* slot = FieldToChange();
    if (slot == nullptr) {
      ++tally.skipped;
      return;
    }
    const std::string name = slot->name;
    const std::string value = slot->value + " (changed)";
    store::Entry edited = entry;
    edited.slots[static_cast<std::size_t>(slot - entry.slots.data())].value = value;
    const std::string before = Text();
    const std::optional<store::ByteRange> lines = FieldLines(before, name);
    messages.messages.clear();
    ASSERT_TRUE(Run({.operation = UpdateOperation::kReplace,
                     .newEntries = std::span(&edited, 1),
                     .equivalent = true,
                     .editedEntry = true}))
        << where;
    ++tally.edited;
    ASSERT_TRUE(messages.errors.empty()) << where << " " << messages.errors.front();
    // The scan stands at the stored entry, read back from the file.
    const auto stored = std::ranges::find(entry.slots, name, &store::EntrySlot::name);
    ASSERT_NE(stored, entry.slots.end()) << where;
    EXPECT_EQ(stored->value, value) << where;

    const auto note = std::ranges::find_if(messages.messages, [](const std::string& message) {
      return message.starts_with(kFallbackNote);
    });
    if (note != messages.messages.end()) {
      ++tally.fallbacks[note->substr(kFallbackNote.size())];
      return;
    }
    ASSERT_TRUE(lines) << where << " " << name;
    const std::string after = Text();
    // Outside the field's lines every byte stays.
    const std::size_t same =
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first -
        before.begin();
    const std::size_t sameAtEnd =
        std::mismatch(before.rbegin(), before.rend(), after.rbegin(), after.rend()).first -
        before.rbegin();
    EXPECT_GE(same, lines->begin) << where << " " << name;
    EXPECT_GE(sameAtEnd, before.size() - lines->end) << where << " " << name;
    if (same >= lines->begin && sameAtEnd >= before.size() - lines->end) ++tally.inPlace;
  }
};

TEST_F(EditInPlaceCorpusTest, AnEditedFieldChangesOnlyItsOwnLines) {
  Tally tally;
  for (const fs::path& file : testing::CorpusAndExtraBibFiles()) {
    SCOPED_TRACE(file.string());
    Tally ofFile;
    EditFile(file, ofFile);
    std::cout << "[ measure ] " << file.filename().string() << ": " << ofFile.Report() << "\n";
    tally.edited += ofFile.edited;
    tally.inPlace += ofFile.inPlace;
    tally.skipped += ofFile.skipped;
    for (const auto& [reason, count] : ofFile.fallbacks)
      tally.fallbacks[reason] += count;
  }
  std::cout << "[ measure ] all: " << tally.Report() << "\n";
  EXPECT_GT(tally.edited, 250);
  // Real files fall back only for a field named twice or a header the reader repairs.
  EXPECT_GT(tally.inPlace, tally.edited * 95 / 100);
}

}  // namespace
}  // namespace quarto::update
