// Entries of files in an 8-bit encoding: read into UTF-8, written back in the file's bytes, and
// refused whole when they hold what the file cannot.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "store/file_encoding.h"
#include "store/reader.h"
#include "store/writer.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

using Slots = std::vector<std::pair<std::string, std::string>>;
using text::Encoding;

Slots SlotsOf(const Entry& entry) {
  Slots slots;
  for (const EntrySlot& slot : entry.slots) {
    slots.emplace_back(slot.unparsed ? "(unparsed)" : slot.name, slot.value);
  }
  return slots;
}

// A stand-in for the accent table: knows ő and Ő only.
std::optional<std::string> HungarianO(char32_t character) {
  if (character == U'ő') return std::string("{\\H{o}}");
  if (character == U'Ő') return std::string("{\\H{O}}");
  return std::nullopt;
}

class EncodedEntryTest : public ::testing::Test {
 protected:
  EncodedEntryTest() {
    for (const char* name : {"author", "title", "note"}) {
      fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
    }
    fields.MarkAllDeclared();
    write.texFallback = HungarianO;
    write.tellUnencodable = [this](const text::Unencodable& failure, std::string_view key) {
      told.push_back(failure);
      toldKeys.emplace_back(key);
    };
  }

  // Reads the one entry of `bytes`, a file in `encoding`.
  Entry Read(std::string_view bytes, Encoding encoding) {
    ReadingState state;
    EXPECT_TRUE(state.Open(dir.Write("refs.bib", bytes)));
    std::string header;
    EXPECT_TRUE(state.bibText.ReadLine(header));
    ReadContext read{state, fields};
    read.encoding = encoding;
    read.translateIn = [this](std::string& value, bool) { translated.push_back(value); };
    Entry entry;
    ReadEntry(entry, header, /*readFields=*/true, read);
    return entry;
  }

  // Writes `entry` for a file in `encoding`; nothing when the writer refused it.
  std::optional<std::string> Write(const Entry& entry, Encoding encoding) {
    write.encoding = encoding;
    StringSink sink;
    std::int64_t bytes = -1;
    const bool written =
        WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, write, bytes);
    EXPECT_EQ(bytes, static_cast<std::int64_t>(sink.Text().size()));
    if (!written) {
      EXPECT_TRUE(sink.Text().empty()) << "a refused entry wrote " << sink.Text();
      return std::nullopt;
    }
    return sink.Text();
  }

  testing::TempDir dir;
  FieldTable fields;
  WriteContext write{fields};
  std::vector<std::string> translated;
  std::vector<text::Unencodable> told;
  std::vector<std::string> toldKeys;  // the entry each refusal was for
};

// The file's bytes already stand in the writer's layout, so what is read and written back must
// be the very same bytes.
TEST_F(EncodedEntryTest, EightBitEntriesReadAsUtf8AndWriteBackByteForByte) {
  struct Case {
    const char* name;
    Encoding encoding;
    std::string bytes;
    std::string key;
    Slots slots;
  };
  const Case cases[] = {
      {"latin-1",
       Encoding::kCp1252,
       "@ARTICLE{M\xFCller90,\n  author = {J\xFCrgen M\xFCller},\n"
       "  title = {Le Ma\xEEtre Phon\xE9tique},\n  % r\xE9sum\xE9 \x80 5\n}\n",
       "Müller90",
       {{"author", "Jürgen Müller"},
        {"title", "Le Maître Phonétique"},
        {"(unparsed)", "% résumé € 5"}}},
      {"code page 850",
       Encoding::kCp850,
       "@BOOK{k,\n  author = {J\x81rgen M\x81ller},\n  note = {\xC9 \x9B}\n}\n",
       "k",
       {{"author", "Jürgen Müller"}, {"note", "╔ ø"}}},
      {"windows-1251",
       Encoding::kCp1251,
       "@BOOK{k,\n  title = {\xCA\xED\xE8\xE3\xE0}\n}\n",
       "k",
       {{"title", "Книга"}}},
      {"utf-8 with a stray latin-1 byte",
       Encoding::kUtf8,
       "@BOOK{k,\n  title = {G\xC3\xB6"
       "del \xFC}\n}\n",
       "k",
       {{"title",
         "G\xC3\xB6"
         "del \xFC"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    translated.clear();
    const Entry entry = Read(c.bytes, c.encoding);
    EXPECT_EQ(entry.key, c.key);
    EXPECT_EQ(SlotsOf(entry), c.slots);
    // The accent translation is handed the decoded text.
    ASSERT_FALSE(translated.empty());
    EXPECT_EQ(translated.front(), c.slots.front().second);
    EXPECT_EQ(Write(entry, c.encoding), c.bytes);
  }
}

TEST_F(EncodedEntryTest, ACharacterTheFileLacksIsWrittenAsItsTexCommand) {
  Entry entry;
  entry.entryType = "article";
  entry.key = "erdos";
  entry.slots = {EntrySlot{.name = "author", .value = "Paul Erdős and Ő. Pál"}};
  entry.slotOf[1] = 1;
  EXPECT_EQ(Write(entry, Encoding::kCp1252),
            "@ARTICLE{erdos,\n  author = {Paul Erd{\\H{o}}s and {\\H{O}}. P\xE1l}\n}\n");
  // A code page that holds it, and UTF-8, take the character itself.
  EXPECT_EQ(Write(entry, Encoding::kCp852),
            "@ARTICLE{erdos,\n  author = {Paul Erd\x8Bs and \x8A. P\xA0l}\n}\n");
  EXPECT_EQ(Write(entry, Encoding::kUtf8),
            "@ARTICLE{erdos,\n  author = {Paul Erdős and Ő. Pál}\n}\n");
  EXPECT_TRUE(told.empty());
}

// Anything of the entry the file cannot hold stops it before a byte is written, and the
// writer says what it was.
TEST_F(EncodedEntryTest, AnEntryTheFileCannotHoldIsNotWrittenAtAll) {
  struct Case {
    const char* name;
    std::string key;
    Slots slots;
    std::string described;
  };
  const Case cases[] = {
      {"a character without a command in a late field",
       "li",
       {{"author", "Li Wei"}, {"title", "Über 中文 排版"}},
       "U+4E2D 中"},
      {"in text kept as it stood", "li", {{"title", "T"}, {"(unparsed)", "% 中"}}, "U+4E2D 中"},
      {"in the key, where no command may stand", "Erdős", {{"title", "T"}}, "U+0151 ő"},
      {"a byte that is not UTF-8", "k", {{"note", "M\xFCller"}}, "the byte 0xFC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    toldKeys.clear();
    Entry entry;
    entry.entryType = "misc";
    entry.key = c.key;
    for (const auto& [name, value] : c.slots) {
      const bool unparsed = name == "(unparsed)";
      entry.slots.push_back(
          EntrySlot{.name = unparsed ? "" : name, .value = value, .unparsed = unparsed});
      if (!unparsed) entry.slotOf[fields.Find(name)] = entry.SlotCount();
    }
    EXPECT_EQ(Write(entry, Encoding::kCp1252), std::nullopt);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(text::DescribeUnencodable(told.front()), c.described);
    EXPECT_EQ(toldKeys, std::vector<std::string>{c.key});
    // The same entry goes into a UTF-8 file as it is.
    EXPECT_TRUE(Write(entry, Encoding::kUtf8).has_value());
  }
}

TEST_F(EncodedEntryTest, AFileEncodingIsDetectedFromItsHeadOrForced) {
  const std::string latin1 = dir.Write("latin1.bib", "@book{k, title = {Ma\xEEtre}}\n");
  const std::string utf8 = dir.Write("utf8.bib", "@book{k, title = {Gr\xC3\xBCndung}}\n");
  const std::string ascii = dir.Write("ascii.bib", "@book{k, title = {T}}\n");
  // Latin-1 bytes only after the first 64 KiB: the head decides.
  const std::string late = dir.Write(
      "late.bib", "%" + std::string(text::kDetectionBytes, 'x') + "\n@book{k, title = {\xEE}}\n");
  const std::string missing = (dir.Path() / "new.bib").string();

  const EncodingSetting automatic{.forced = std::nullopt, .legacy = Encoding::kCp850};
  EXPECT_EQ(DetectFileEncoding(latin1, automatic), Encoding::kCp850);
  EXPECT_EQ(DetectFileEncoding(latin1, EncodingSetting{}), Encoding::kCp1252);
  EXPECT_EQ(DetectFileEncoding(utf8, automatic), Encoding::kUtf8);
  EXPECT_EQ(DetectFileEncoding(ascii, automatic), Encoding::kUtf8);
  EXPECT_EQ(DetectFileEncoding(late, automatic), Encoding::kUtf8);
  EXPECT_EQ(DetectFileEncoding(missing, automatic), Encoding::kUtf8);

  const EncodingSetting forced{.forced = Encoding::kCp1251, .legacy = Encoding::kCp850};
  EXPECT_EQ(DetectFileEncoding(utf8, forced), Encoding::kCp1251);
  EXPECT_EQ(DetectFileEncoding(missing, forced), Encoding::kCp1251);
}

}  // namespace
}  // namespace quarto::store
