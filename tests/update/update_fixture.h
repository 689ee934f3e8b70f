// A bibliography file in a fresh directory with everything an update works on: the scanner, the
// active pattern, the settings and sort parameters, and the user's answers given in advance.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "config/settings.h"
#include "search/pattern.h"
#include "search/pattern_filter.h"
#include "search/sort_parameters.h"
#include "store/file_names.h"
#include "store/scanner_fixture.h"
#include "store/writer.h"
#include "update/update_transaction.h"

namespace quarto::update {

// A question box as the update asked it.
struct Question {
  std::string text;
  std::string label1;
  std::string label2;
  bool operator==(const Question&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Question& q) {
  return out << "{" << q.text << " [" << q.label1 << "|" << q.label2 << "]}";
}

class UpdateFixture : public store::ScannerFixture {
 protected:
  UpdateFixture() { settings.CheckDuplicate = false; }

  // Writes `content` as the open file, as start-up opens it: before its first entry, a file
  // shorter than 4 bytes needing no backup.
  void Open(const std::string& content) {
    UseFile(content);
    files.Current().backupDone = store::FileSizeOf(Path()) < 4;
  }
  const std::string& Path() const { return files.Current().fileName; }
  std::string Text() const { return testing::TempDir::Read(Path()); }

  // Moves to entry `number`, reading its fields, as the browse loop leaves it.
  void StandAt(std::uint32_t number) {
    ASSERT_TRUE(scanner.LocateEntry(entry, number, true, "", filter));
    ASSERT_EQ(entry.number, number);
  }

  store::Entry Make(std::string type, std::string key,
                    const std::vector<std::pair<std::string, std::string>>& slots) {
    store::Entry made;
    made.entryType = std::move(type);
    made.key = std::move(key);
    for (const auto& [name, value] : slots) {
      made.slots.push_back(store::EntrySlot{.name = name, .value = value});
      const int field = fields.Find(name);
      if (field > 0) made.slotOf[field] = made.SlotCount();
    }
    return made;
  }

  bool Update(UpdateOperation operation, const store::Entry* newEntry = nullptr,
              bool equivalent = false, NewEntrySource* source = nullptr) {
    return Run({.operation = operation,
                .newEntries =
                    newEntry != nullptr ? std::span(newEntry, 1) : std::span<const store::Entry>(),
                .equivalent = equivalent,
                .source = source,
                .keepTypedEntries = keepTypedEntries});
  }

  bool Run(const UpdateRequest& request) {
    UpdateContext context{
        .files = files,
        .scanner = scanner,
        .reading = state,
        .pattern = pattern,
        .filter = filter,
        .fields = fields,
        .settings = settings,
        .sortParameters = sortParameters,
        .addToNewFiles = sortParameters.addToNewFiles,
        .auxDir = auxDir,
        .auxFileName = auxFileName,
        .debugMessages = debugMessages,
        .dialogs = {.messages = messages,
                    .askButtons =
                        [this](std::string_view text, std::string_view, std::string_view label1,
                               std::string_view label2) {
                          questions.push_back(
                              {std::string(text), std::string(label1), std::string(label2)});
                          if (onQuestion) onQuestion();
                          if (buttonAnswers.empty()) {
                            ADD_FAILURE() << "unexpected question" << text;
                            return false;
                          }
                          const bool first = buttonAnswers.front();
                          buttonAnswers.pop_front();
                          return first;
                        },
                    .pleaseWait =
                        [this](bool on) {
                          waits.push_back(on);
                          boxesAtWaits.push_back(messages.errors.size() + messages.messages.size());
                        },
                    .askNewName =
                        [this](const std::string& name) {
                          namesAsked.push_back(name);
                          if (nameAnswers.empty()) return std::string();
                          std::string answer = nameAnswers.front();
                          nameAnswers.pop_front();
                          return answer;
                        },
                    .keepEntries = [this](std::vector<store::Entry> entries) { kept = entries; }},
        .translateOut = {},
        .texFallback = texFallback,
        .fileSteps = fileSteps,
        .patternNotice = &patternNotice,
        .journal = journal,
        .wholeFileReads = &wholeFileReads};
    return UpdateFile(context, entry, request);
  }

  // The entry as the writer lays it out in `lineEnd`, in the open file's encoding.
  std::string Written(const store::Entry& written, std::string lineEnd = "\n") {
    store::StringSink sink(std::move(lineEnd));
    std::int64_t bytes = 0;
    store::WriteContext context(fields);
    context.encoding = files.Current().encoding;
    EXPECT_TRUE(store::WriteEntry(sink, written, store::FieldSelection::All(),
                                  store::EntryForm::kBibTeX, context, bytes));
    return sink.Text();
  }

  search::Pattern pattern;
  search::PatternFilter filter{pattern, fields};
  config::Settings settings;
  search::SortParameters sortParameters;
  search::PatternFileNotice patternNotice;
  std::string auxDir = "[bibdir]";
  std::string auxFileName = "[xms]";
  bool debugMessages = false;
  // How the update writes and renames its files; a test may record or fail the steps.
  platform::FileSteps* fileSteps = &platform::SystemFileSteps();
  UndoJournal* journal = nullptr;  // where changes are recorded; none records nothing
  WholeFileReads wholeFileReads;   // what the updates so far read of the whole file

  std::deque<bool> buttonAnswers;    // true: the first button
  std::function<void()> onQuestion;  // what happens elsewhere while a question is open
  std::deque<std::string> nameAnswers;
  std::vector<Question> questions;
  std::vector<std::string> namesAsked;
  std::vector<bool> waits;
  std::vector<std::size_t> boxesAtWaits;  // how many boxes had been shown at each of `waits`
  text::TexFallback texFallback;          // what a character the file lacks is written as
  bool keepTypedEntries = false;          // the entries stored were typed by the user
  std::vector<store::Entry> kept;         // what a refusal kept of them
};

}  // namespace quarto::update
