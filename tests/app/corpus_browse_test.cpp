// The whole program over real bibliography files: stepping through every entry and leaving
// changes nothing, and leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/environment.h"
#include "config/config_reader.h"
#include "store/bib_file_set.h"
#include "store/corpus_files.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/line_reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "support/headless_app.h"
#include "support/recording_messages.h"

namespace quarto::app {
namespace {

namespace fs = std::filesystem;

// The entry types of the shipped configuration.
store::EntryTypeTable ShippedTypes() {
  Environment environment;
  testing::RecordingMessages messages;
  store::LineReader file;
  EXPECT_TRUE(file.Open(std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg"));
  config::Config config;
  config::ReadConfigurationFirst(file, config, {environment, messages});
  EXPECT_GT(config.entryTypes.Length(), 0);
  return config.entryTypes;
}

// The keys of the entries of `file` the shipped configuration sees, in order: it shows the
// entries of types it does not declare.
std::vector<std::string> EntryKeys(const std::string& file) {
  store::FieldTable fields;
  const store::EntryTypeTable types = ShippedTypes();
  EXPECT_TRUE(types.UndeclaredShown());
  store::ReadingState state;
  store::ReadContext context{state, fields};
  store::BibFileSet files;
  files.File(1).fileName = file;
  files.currentFile = 1;
  files.BuildLinkOrder();
  testing::RecordingMessages messages;
  store::Scanner scanner{files, context, types, messages};
  const store::PassEveryEntry every;
  store::Entry entry;
  scanner.RewindFiles(entry);
  std::vector<std::string> keys;
  while (scanner.LocateEntry(entry, entry.number + 1, false, "", every) &&
         entry.number == keys.size() + 1) {
    keys.push_back(entry.key);
  }
  return keys;
}

TEST(CorpusBrowseTest, SteppingThroughEveryEntryAndLeavingChangesNothing) {
  for (const fs::path& file : testing::CorpusBibFiles()) {
    SCOPED_TRACE(file.filename().string());
    testing::HeadlessApp app;
    const std::string original = testing::TempDir::Read(file);
    const std::string name = file.filename().string();
    const std::string copy = app.dir.Write(name, original);
    const std::vector<std::string> keys = EntryKeys(copy);
    ASSERT_EQ(keys.size(), testing::CountHeaderLines(file));

    // Count the entries, step to the last one, leave. (A file of string definitions only has
    // no entries to step through.)
    const std::string count = keys.empty() ? " No entries found. "
                              : keys.size() == 1
                                  ? " One entry found. "
                                  : " " + std::to_string(keys.size()) + " entries found. ";
    EXPECT_EQ(app.Run({name}, "mc<Enter>" + std::string(keys.size(), 'n') + "qy"), 0);
    EXPECT_TRUE(app.Showed(count)) << count;
    EXPECT_FALSE(app.Showed(" No entry found. "));
    EXPECT_FALSE(app.Showed(" No additional entry found. "));
    // A screen for every step, the last one showing the last entry.
    EXPECT_GT(app.terminal.Presented().size(), keys.size());
    if (!keys.empty()) {
      EXPECT_TRUE(app.Showed(keys.back())) << keys.back();
    }

    EXPECT_EQ(testing::TempDir::Read(copy), original);
    EXPECT_EQ(app.FilesInDirectory(), std::vector<std::string>{name});
  }
}

}  // namespace
}  // namespace quarto::app
