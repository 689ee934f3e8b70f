// The scanner reads every file of the set in its own encoding, whether it reads an entry's
// fields or only its header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/scanner_fixture.h"

namespace quarto::store {
namespace {

class ScannerEncodingTest : public ScannerFixture {};

std::vector<std::string> KeysOf(const std::vector<Arrival>& arrivals) {
  std::vector<std::string> keys;
  for (const Arrival& arrival : arrivals)
    keys.push_back(arrival.key);
  return keys;
}

TEST_F(ScannerEncodingTest, EachLinkedFileIsReadInItsOwnEncoding) {
  UseFiles({"@book{M\xFCller90, title={Ma\xEEtre}}\n",  // Latin-1
            "@book{G\xC3\xB6"
            "del31, title={\xC3\x9C"
            "ber}}\n",  // UTF-8
            "@book{plain, title={ASCII}}\n"},
           /*link=*/true);
  EXPECT_EQ(files.File(1).encoding, text::Encoding::kCp1252);
  EXPECT_EQ(files.File(2).encoding, text::Encoding::kUtf8);
  EXPECT_EQ(files.File(3).encoding, text::Encoding::kUtf8);

  const std::vector<std::string> keys = {"Müller90", "Gödel31", "plain"};
  EXPECT_EQ(KeysOf(Walk(/*readFields=*/false, everyEntry)), keys);
  EXPECT_EQ(KeysOf(Walk(/*readFields=*/true, everyEntry)), keys);

  ASSERT_TRUE(scanner.LocateEntry(entry, 1, /*readFields=*/true, "", everyEntry));
  EXPECT_EQ(entry.slots.at(0).value, "Maître");
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, /*readFields=*/true, "", everyEntry));
  EXPECT_EQ(entry.slots.at(0).value, "Über");
}

TEST_F(ScannerEncodingTest, AFileNamedAnewIsLookedAtAgain) {
  UseFile("@book{k, title={Ma\xEEtre}}\n");
  ASSERT_TRUE(scanner.LocateEntry(entry, 1, /*readFields=*/true, "", everyEntry));
  EXPECT_EQ(files.Current().encoding, text::Encoding::kCp1252);

  // The same place of the set now names a UTF-8 file, as the Files screen leaves it.
  files.Current().fileName = dir.Write("other.bib", "@book{k, title={Ma\xC3\xAEtre}}\n");
  scanner.RewindFiles(entry);
  ASSERT_TRUE(scanner.LocateEntry(entry, 1, /*readFields=*/true, "", everyEntry));
  EXPECT_EQ(files.Current().encoding, text::Encoding::kUtf8);
  EXPECT_EQ(entry.slots.at(0).value, "Maître");
}

}  // namespace
}  // namespace quarto::store
