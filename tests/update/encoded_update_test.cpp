// Updates of files in an 8-bit encoding: new text goes in in the file's bytes, and an entry the
// file cannot hold leaves the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/tex_accents.h"
#include "store/aux_location.h"
#include "update/update_fixture.h"

namespace quarto::update {
namespace {

// Latin-1 bytes before, in and after the entry that is replaced.
const std::string kLatin1 =
    "% Bibliographie f\xFCr Caf\xE9s\n"
    "@book{one, title={Le Ma\xEEtre}}\n"
    "@book{two, title={\xC4rger}}\n";

class EncodedUpdateTest : public UpdateFixture {
 protected:
  EncodedUpdateTest() {
    texFallback = [](char32_t character) -> std::optional<std::string> {
      if (character == U'ő') return "{\\H{o}}";
      return std::nullopt;
    };
  }
};

TEST_F(EncodedUpdateTest, ReplacedEntryIsWrittenInTheFilesCodePage) {
  Open(kLatin1);
  ASSERT_EQ(files.Current().encoding, text::Encoding::kCp1252);
  StandAt(1);
  EXPECT_EQ(entry.slots.at(0).value, "Le Maître");
  const store::Entry changed = Make("book", "one", {{"title", "Le Maître Erdős"}});
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &changed));
  EXPECT_EQ(Text(),
            "% Bibliographie f\xFCr Caf\xE9s\n"
            "@BOOK{one,\n  title = {Le Ma\xEEtre Erd{\\H{o}}s}\n}\n"
            "@book{two, title={\xC4rger}}\n");
  EXPECT_TRUE(messages.errors.empty());
}

// What add and import hand over: entries to go at the end of the file.
class EntriesAtTheEnd : public NewEntrySource {
 public:
  explicit EntriesAtTheEnd(std::vector<store::Entry> entries) : entries_(std::move(entries)) {}
  std::optional<InsertionPoint> ChooseInsertion() override { return InsertionPoint{}; }
  void QueueEntries(NewEntryQueue& queue) override {
    for (const store::Entry& entry : entries_)
      ASSERT_TRUE(queue.Queue(entry));
  }

 private:
  std::vector<store::Entry> entries_;
};

// The names in the file's directory besides the file and its backup: working files left behind.
std::vector<std::string> LeftBeside(const std::filesystem::path& directory,
                                    const std::string& file) {
  std::vector<std::string> left;
  for (const auto& found : std::filesystem::directory_iterator(directory)) {
    const std::filesystem::path& path = found.path();
    if (path != file && path.extension() != ".bak") left.push_back(path.filename().string());
  }
  return left;
}

// Every command that writes new text refuses an entry with a character the file cannot hold in
// one box that names it (and says where typed entries went), not as a failed write as well; the
// file and its directory stay as they were.
TEST_F(EncodedUpdateTest, AnEntryTheFileCannotHoldIsRefusedInOneBoxNamingTheCharacter) {
  // The entry is named: an import may bring many.
  const std::string refusal = " A CP1252 file cannot hold U+4E2D 中 (entry two)! ";
  const struct {
    const char* name;
    UpdateOperation operation;
    bool typed;           // the user typed the entries: they are kept
    std::size_t entries;  // the last of them holds the character
    std::vector<std::string> errors;
  } cases[] = {
      {"Edit",
       UpdateOperation::kReplace,
       true,
       1,
       {refusal + " Your entry is on the clipboard - Paste brings it back. "}},
      {"ReplaceByTheClipboard", UpdateOperation::kReplace, false, 1, {refusal}},
      {"Paste", UpdateOperation::kInsert, false, 2, {refusal}},
      {"Add",
       UpdateOperation::kAdd,
       true,
       2,
       {refusal + " Your 2 entries are on the clipboard - Paste brings them back. "}},
      {"Import", UpdateOperation::kImport, false, 2, {refusal}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kLatin1);
    messages.errors.clear();
    messages.messages.clear();
    kept.clear();
    keepTypedEntries = c.typed;
    StandAt(2);
    std::vector<store::Entry> entries;
    if (c.entries > 1) entries.push_back(Make("book", "three", {{"title", "Café"}}));
    entries.push_back(Make("book", "two", {{"title", "Ärger 中文"}}));
    EntriesAtTheEnd source(entries);
    const bool queued =
        c.operation == UpdateOperation::kAdd || c.operation == UpdateOperation::kImport;
    EXPECT_FALSE(Run({.operation = c.operation,
                      .newEntries = queued ? std::span<const store::Entry>() : entries,
                      .source = queued ? &source : nullptr,
                      .keepTypedEntries = c.typed}));
    EXPECT_EQ(Text(), kLatin1);
    EXPECT_EQ(LeftBeside(dir.Path(), Path()), std::vector<std::string>{});
    EXPECT_EQ(messages.errors, c.errors);
    EXPECT_EQ(messages.messages, std::vector<std::string>{});
    ASSERT_EQ(kept.size(), c.typed ? entries.size() : 0u);
    if (c.typed) {
      EXPECT_EQ(kept.back().slots.at(0).value, "Ärger 中文");
    }
    EXPECT_EQ(entry.key, "two") << "the current entry stands where it stood";
  }
}

// Entries copied from some systems hold letters as base and combining mark. An 8-bit file gets
// the composed letter, or its TeX command where the code page lacks it.
TEST_F(EncodedUpdateTest, DecomposedLettersGoInComposed) {
  texFallback = [](char32_t character) { return text::TexCommandFor(character, true); };
  const std::vector<store::Entry> entries = {
      Make("article", "Go\u0308del31", {{"author", "Kurt Go\u0308del"}}),
      Make("book", "amelie", {{"title", "Ame\u0301lie in L\u00F3dz\u0301"}}),
  };
  const std::string written =
      "@ARTICLE{G\xF6"
      "del31,\n  author = {Kurt G\xF6"
      "del}\n}\n"
      "@BOOK{amelie,\n  title = {Am\xE9lie in L\xF3"
      "d{\\'z}}\n}\n";
  const std::size_t second = kLatin1.find("@book{two");
  const struct {
    const char* name;
    UpdateOperation operation;
    std::string text;
  } cases[] = {
      // Paste puts the entries before the current one, import at the end.
      {"paste", UpdateOperation::kInsert,
       kLatin1.substr(0, second) + written + kLatin1.substr(second)},
      {"import", UpdateOperation::kImport, kLatin1 + written},
  };
  for (const auto& [name, operation, text] : cases) {
    SCOPED_TRACE(name);
    Open(kLatin1);
    StandAt(2);
    EntriesAtTheEnd source(entries);
    const bool queued = operation == UpdateOperation::kImport;
    ASSERT_TRUE(Run({.operation = operation,
                     .newEntries = queued ? std::span<const store::Entry>() : entries,
                     .source = queued ? &source : nullptr}))
        << ::testing::PrintToString(messages.errors);
    EXPECT_EQ(Text(), text);
  }
}

// An import of many entries is refused as a whole for one it cannot write, and the box says
// which. Its queue lived in a working file beside the working copy: that goes with the refusal.
TEST_F(EncodedUpdateTest, ARefusedImportNamesTheEntryAndLeavesNoWorkingFile) {
  Open(kLatin1);
  auxFileName = store::CreateUniqueFile(dir.Path().string());
  ASSERT_FALSE(auxFileName.empty());
  const std::string workingCopy = std::filesystem::path(auxFileName).filename().string();
  StandAt(1);
  std::vector<store::Entry> entries;
  for (int i = 1; i <= 12; ++i) {
    const std::string title = i == 7 ? "Iq\u0301bal" : "Entry " + std::to_string(i);
    entries.push_back(Make("misc", "imported" + std::to_string(i), {{"title", title}}));
  }
  // The entries did wait in a working file of their own; none is left once the box is up.
  class WatchedImport : public EntriesAtTheEnd {
   public:
    WatchedImport(std::vector<store::Entry> entries, std::function<void()> queued)
        : EntriesAtTheEnd(std::move(entries)), queued_(std::move(queued)) {}
    void QueueEntries(NewEntryQueue& queue) override {
      EntriesAtTheEnd::QueueEntries(queue);
      queued_();
    }

   private:
    std::function<void()> queued_;
  };
  std::size_t namesWhileQueued = 0;
  WatchedImport source(entries, [&] { namesWhileQueued = LeftBeside(dir.Path(), Path()).size(); });
  std::vector<std::string> leftWhileTold;
  messages.whileShown = [&] { leftWhileTold = LeftBeside(dir.Path(), Path()); };
  EXPECT_FALSE(Run({.operation = UpdateOperation::kImport, .source = &source}));
  EXPECT_EQ(namesWhileQueued, 2u) << "the working copy and the queue";
  EXPECT_EQ(leftWhileTold, std::vector<std::string>{workingCopy});
  EXPECT_EQ(messages.errors, std::vector<std::string>{
                                 " A CP1252 file cannot hold U+0301 \u0301 (entry imported7)! "});
  EXPECT_EQ(Text(), kLatin1);
  EXPECT_EQ(LeftBeside(dir.Path(), Path()), std::vector<std::string>{workingCopy});
}

TEST_F(EncodedUpdateTest, AnEntryWhoseKeyIsNotAsciiIsFoundAndReplaced) {
  const std::string before = "@book{M\xFCller90, title={A}}\n@book{two, title={B}}\n";
  Open(before);
  StandAt(1);
  EXPECT_EQ(entry.key, "Müller90");
  const store::Entry changed = Make("book", "Müller90", {{"title", "Äpfel"}});
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &changed))
      << ::testing::PrintToString(messages.errors);
  EXPECT_EQ(Text(), "@BOOK{M\xFCller90,\n  title = {\xC4pfel}\n}\n@book{two, title={B}}\n");
}

TEST_F(EncodedUpdateTest, AUtf8FileTakesAnyCharacterAsItIs) {
  Open("@book{one, title={Gr\xC3\xBCndung}}\n");
  ASSERT_EQ(files.Current().encoding, text::Encoding::kUtf8);
  StandAt(1);
  const store::Entry changed = Make("book", "one", {{"title", "Gründung 中文 Erdős"}});
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &changed));
  EXPECT_EQ(Text(), "@BOOK{one,\n  title = {Gründung 中文 Erdős}\n}\n");
}

}  // namespace
}  // namespace quarto::update
