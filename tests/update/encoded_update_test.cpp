// Updates of files in an 8-bit encoding: new text goes in in the file's bytes, and an entry the
// file cannot hold leaves the file as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

TEST_F(EncodedUpdateTest, AnEntryTheFileCannotHoldLeavesTheFileAsItWas) {
  Open(kLatin1);
  StandAt(2);
  const store::Entry changed = Make("book", "two", {{"title", "Ärger 中文"}});
  EXPECT_FALSE(Update(UpdateOperation::kReplace, &changed));
  EXPECT_EQ(Text(), kLatin1);
  // The character is named, and then that the file was not changed.
  EXPECT_EQ(messages.errors, (std::vector<std::string>{" A CP1252 file cannot hold U+4E2D 中! ",
                                                       std::string(kNewTextFailed)}));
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
