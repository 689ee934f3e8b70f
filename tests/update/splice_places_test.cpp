/*
 * Checks that SpliceFileAtPlaces, which fills several places in one pass into a sink, gives the
 * same text as the reference SpliceOnePlaceAtATime, which fills one place per copy of the file.
 * Each place is found by the first occurrence of a marker, and its writer puts a fixed text into
 * the sink. The expected texts show several rules. A place moves back to the start of its line. A
 * line end is added where a header shares a line or the file has none at its end. An empty line
 * between entries is repeated, and the end of the text stops at Ctrl-Z. The other tests fix the
 * order the writers run in and the ways a splice fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/splice_reference.h"
#include "store/text_splice.h"
#include "store/writer.h"
#include "support/temp_dir.h"

namespace quarto::update {
namespace {

// A place by the text it stands before (its first occurrence), or the end of the file.
struct Place {
  std::string before;  // empty: the end of the file's text
  std::string text;    // what is put in there; empty writes nothing
};

struct PlacesCase {
  const char* name;
  std::string content;
  std::vector<Place> places;
  std::string expected;  // the whole text afterwards
  // The line end that both the reference and the sink write; only the CrLf case passes "\r\n".
  std::string lineEnd = "\n";
};

// Turns each Place into a SplicePlace. A Place with no marker keeps the default insertAt, which
// stands for the end of the file, as std::nullopt does in CallsTheWritersInFileOrder.
std::vector<store::SplicePlace> PlacesIn(const std::string& content,
                                         const std::vector<Place>& places) {
  std::vector<store::SplicePlace> made;
  for (const Place& place : places) {
    store::SplicePlace splice;
    if (!place.before.empty()) {
      const std::size_t at = content.find(place.before);
      // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
      // value; a missing marker still fails the test.
      EXPECT_NE(at, std::string::npos) << place.before;
      splice.insertAt = at;
    }
    const std::string text = place.text;
    // The text is captured by value, so the writer does not refer back to the Place it was made
    // from.
    splice.writeNewEntries = [text](store::TextSink& sink) { return sink.Write(text); };
    made.push_back(std::move(splice));
  }
  return made;
}

// One copy of the file with every place filled gives the text expected, which is exactly the text
// that filling the places one copy at a time gives, whatever stands around the places.
TEST(SpliceFileAtPlacesTest, GivesTheTextOfOneCopyPerPlace) {
  // Three entries, each but the last followed by an empty line; the expected texts show that gap
  // repeated after a text put before b or c.
  const std::string two = "@book{a, title={A}}\n\n@book{b, title={B}}\n\n@book{c, title={C}}\n";
  const std::vector<PlacesCase> cases = {
      {"EntriesApartByEmptyLines",
       two,
       {{"@book{b", "@new{x,\n}\n"}, {"@book{c", "@new{y,\n}\n"}, {"", "@new{z,\n}\n"}},
       "@book{a, title={A}}\n\n@new{x,\n}\n\n@book{b, title={B}}\n\n@new{y,\n}\n\n"
       "@book{c, title={C}}\n@new{z,\n}\n"},
      {"FirstEntryAndEnd",
       two,
       {{"@book{a", "@new{x,\n}\n"}, {"", "@new{z,\n}\n"}},
       "@new{x,\n}\n@book{a, title={A}}\n\n@book{b, title={B}}\n\n@book{c, title={C}}\n"
       "@new{z,\n}\n"},
      {"PlacesGivenOutOfOrder",
       two,
       {{"", "@new{z,\n}\n"}, {"@book{c", "@new{y,\n}\n"}, {"@book{a", "@new{x,\n}\n"}},
       "@new{x,\n}\n@book{a, title={A}}\n\n@book{b, title={B}}\n\n@new{y,\n}\n\n"
       "@book{c, title={C}}\n@new{z,\n}\n"},
      {"HeadersSharingLines",
       "@book{a, title={A}\n} @book{b, title={B}} @book{c,\n title={C}}\n",
       {{"@book{b", "@new{x,\n}\n"}, {"@book{c", "@new{y,\n}"}, {"", "@new{z,\n}"}},
       "@book{a, title={A}\n} \n@new{x,\n}\n@book{b, title={B}} \n@new{y,\n}\n"
       "@book{c,\n title={C}}\n@new{z,\n}\n"},
      {"IndentedHeadersAndComments",
       "% head\n  @book{a, title={A}}\n% between\n\t@book{b, title={B}}\n",
       {{"@book{a", "@new{x}\n"}, {"@book{b", "@new{y}\n"}},
       "% head\n@new{x}\n  @book{a, title={A}}\n% between\n@new{y}\n\t@book{b, title={B}}\n"},
      {"CrLfFile",
       "@book{a, title={A}}\r\n\r\n@book{b, title={B}}\r\n@book{c, title={C}}\r\n",
       {{"@book{b", "@new{x,\r\n}\r\n"}, {"@book{c", "@new{y,\r\n}\r\n"}, {"", "@new{z}"}},
       "@book{a, title={A}}\r\n\r\n@new{x,\r\n}\r\n\r\n@book{b, title={B}}\r\n@new{y,\r\n}\r\n"
       "@book{c, title={C}}\r\n@new{z}\r\n",
       "\r\n"},
      {"NoLineEndAtTheEnd",
       "@book{a, title={A}}\n@book{b, title={B}}",
       {{"@book{b", "@new{x}"}, {"", "@new{z}"}},
       "@book{a, title={A}}\n@new{x}\n@book{b, title={B}}\n@new{z}\n"},
      {"CtrlZEndsTheText",
       "@book{a, title={A}}\n@book{b, title={B}}\n\x1a junk",
       {{"@book{b", "@new{x}\n"}, {"", "@new{z}\n"}},
       "@book{a, title={A}}\n@new{x}\n@book{b, title={B}}\n@new{z}\n\x1a junk"},
      {"AWriterThatWritesNothing",
       two,
       {{"@book{b", ""}, {"@book{c", "@new{y,\n}\n"}, {"", ""}},
       "@book{a, title={A}}\n\n@book{b, title={B}}\n\n@new{y,\n}\n\n@book{c, title={C}}\n"},
  };
  // Each case writes its file into its own temporary directory, and the reference is handed that
  // directory as well.
  for (const PlacesCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path = dir.Write("refs.bib", c.content);
    const std::vector<store::SplicePlace> places = PlacesIn(c.content, c.places);
    // The reference result is checked against the expected text too, so a wrong expectation fails
    // for both ways of splicing.
    const std::optional<std::string> expected =
        store::SpliceOnePlaceAtATime(dir, path, places, c.lineEnd);
    ASSERT_TRUE(expected.has_value());
    store::StringSink sink(c.lineEnd);
    ASSERT_TRUE(store::SpliceFileAtPlaces(path, places, sink));
    EXPECT_EQ(*expected, c.expected) << "one copy per place";
    EXPECT_EQ(sink.Text(), c.expected);
  }
}

TEST(SpliceFileAtPlacesTest, CallsTheWritersInFileOrder) {
  testing::TempDir dir;
  const std::string content = "@book{a, title={A}}\n@book{b, title={B}}\n";
  const std::string path = dir.Write("refs.bib", content);
  std::string order;
  // Each writer appends its name to order when it is called, so order records the sequence the
  // splice calls them in.
  const auto writer = [&order](char name) {
    return [&order, name](store::TextSink& sink) {
      order += name;
      return sink.Write(std::string("@new{") + name + "}\n");
    };
  };
  const std::vector<store::SplicePlace> places = {
      {std::nullopt, writer('z')}, {content.find("@book{b"), writer('b')}, {0, writer('a')}};
  store::StringSink sink;
  ASSERT_TRUE(store::SpliceFileAtPlaces(path, places, sink));
  // The writers run by their position in the file, not by their order in the vector.
  EXPECT_EQ(order, "abz");
  EXPECT_EQ(sink.Text(), "@new{a}\n@book{a, title={A}}\n@new{b}\n@book{b, title={B}}\n@new{z}\n");
}

TEST(SpliceFileAtPlacesTest, FailsOnAPlaceBeyondTheFileOrAFailedWriter) {
  testing::TempDir dir;
  const std::string path = dir.Write("refs.bib", "@book{a, title={A}}\n");
  store::StringSink sink;
  // The file holds 20 bytes, so offset 500 lies past its end.
  const std::vector<store::SplicePlace> beyond = {{500, [](store::TextSink&) { return true; }}};
  EXPECT_FALSE(store::SpliceFileAtPlaces(path, beyond, sink));
  const std::vector<store::SplicePlace> failing = {{0, [](store::TextSink&) { return false; }}};
  EXPECT_FALSE(store::SpliceFileAtPlaces(path, failing, sink));
  // A path with no file behind it fails as well.
  EXPECT_FALSE(store::SpliceFileAtPlaces((dir.Path() / "missing.bib").string(), failing, sink));
}

}  // namespace
}  // namespace quarto::update
