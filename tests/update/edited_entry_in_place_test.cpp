// An entry saved from the entry editor with `rewriteentries` off keeps its own text in the file:
// only the bytes of the value the user changed are new. Where that cannot be done safely the
// writer lays the entry out, and -debug says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "store/value_balance.h"
#include "update/update_fixture.h"

namespace quarto::update {
namespace {

class EditedEntryInPlaceTest : public UpdateFixture {
 protected:
  EditedEntryInPlaceTest() { settings.RewriteEntries = false; }

  // Saves `edited` as Edit Entry does: a replace of the current entry by its edited copy.
  bool SaveEdited(const store::Entry& edited, bool editedEntry = true) {
    return Run({.operation = UpdateOperation::kReplace,
                .newEntries = std::span(&edited, 1),
                .equivalent = true,
                .keepTypedEntries = true,
                .editedEntry = editedEntry});
  }

  // The current entry with the value of `name` set to `value`.
  store::Entry EditedCopy(const std::string& name, const std::string& value) {
    store::Entry edited = entry;
    const auto slot = std::ranges::find_if(
        edited.slots, [&](const store::EntrySlot& s) { return !s.unparsed && s.name == name; });
    EXPECT_NE(slot, edited.slots.end()) << name;
    if (slot != edited.slots.end()) slot->value = value;
    return edited;
  }

  bool Told(const std::string& note) const {
    return std::ranges::find(messages.messages, note) != messages.messages.end();
  }
};

// `original` with its first `from` replaced by `to`.
std::string Replaced(std::string original, const std::string& from, const std::string& to) {
  const std::size_t at = original.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? original : original.replace(at, from.size(), to);
}

// The entry stands indented, shares its closing line with a comment and is followed by another
// entry: none of the bytes outside the changed value may move, whatever the line ends or the
// file's encoding.
TEST_F(EditedEntryInPlaceTest, OnlyTheChangedValuesBytesChange) {
  const struct {
    const char* name;
    std::string original;
    std::string field;
    std::string newValue;  // as the user typed it
    std::string oldBytes;  // the value's bytes in the file, and the new ones
    std::string newBytes;
  } cases[] = {
      {"aligned UTF-8",
       "% Before — the list\n"
       "  @Article {knuth84,\n"
       "    author  = {Donald Knuth},\n"
       "    title   = {Literate Programming},\n"
       "    year    = 1984,\n"
       "  }  % after the entry\n"
       "@book{two, title={Other}}\n",
       "title", "Literate Programming — Ünïcode", "{Literate Programming}",
       "{Literate Programming — Ünïcode}"},
      {"CR LF, quotes, a value over two lines",
       "@misc{a,\r\n"
       "  note = \"First line\r\n"
       "          second line\",\r\n"
       "  title = \"Kept\"\r\n"
       "}\r\n"
       "\r\n"
       "@misc{b, title = \"Other\"}\r\n",
       "title", "Kept too", "\"Kept\"", "\"Kept too\""},
      {"Latin-1", "% f\xFCr\n@book{one, title={Le Ma\xEEtre}, year={1999}} @book{two, year=1}\n",
       "title", "Le Maître d'hôtel", "{Le Ma\xEEtre}", "{Le Ma\xEEtre d'h\xF4tel}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.original);
    StandAt(1);
    ASSERT_TRUE(SaveEdited(EditedCopy(c.field, c.newValue)));
    EXPECT_EQ(Text(), Replaced(c.original, c.oldBytes, c.newBytes));
    EXPECT_TRUE(messages.errors.empty());
    // The scan stands at the stored entry, as after any replace.
    EXPECT_EQ(entry.number, 1u);
    EXPECT_EQ(entry.slots.size(), EditedCopy(c.field, c.newValue).slots.size());
  }
}

// An unbalanced value is shown once and repaired: in place the repaired value alone is new; when
// the splice falls back after asking, the writer lays the entry out without asking again.
TEST_F(EditedEntryInPlaceTest, AnUnbalancedValueIsToldOnceAndRepaired) {
  std::string repaired = "Open {brace";
  store::RepairFieldBraces(repaired);
  const std::string head = "@article{a,\n  title   = ";
  const std::string tail = ",\n  year    = 1999\n}\n";
  const std::string twice = "@article{a, note={x}, note={y}, title={Old}, year=1999}\n";
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "a name twice: the writer's layout");
    questions.clear();
    Open(inPlace ? head + "{Old}" + tail : twice);
    StandAt(1);
    buttonAnswers = {true};
    const store::Entry edited = EditedCopy("title", "Open {brace");
    ASSERT_TRUE(SaveEdited(edited));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Open {brace");
    EXPECT_EQ(Text(), inPlace ? head + "{" + repaired + "}" + tail : Written(edited));
  }
}

// In a sorted file an entry whose key the user changed moves to its sorted place with its own
// text: its layout, its comment and the other entries' bytes stay.
TEST_F(EditedEntryInPlaceTest, AnEntryTheSortMovesKeepsItsOwnText) {
  const std::string alpha = "@Book{alpha,\n    title   = {A},  % kept\n    year    = 1999,\n}\n";
  Open(alpha + "\n@book{charlie, title={C}}\n@book{echo, title={E}}\n");
  sortParameters.mode = search::kSortModeOn;
  StandAt(1);
  store::Entry edited = entry;
  edited.key = "delta";
  ASSERT_TRUE(Run({.operation = UpdateOperation::kReplace,
                   .newEntries = std::span(&edited, 1),
                   .equivalent = false,
                   .keepTypedEntries = true,
                   .editedEntry = true}));
  // The blank line after the entry went with it, as with any entry taken out.
  EXPECT_EQ(Text(), "@book{charlie, title={C}}\n" + Replaced(alpha, "alpha", "delta") +
                        "@book{echo, title={E}}\n");
  EXPECT_EQ(entry.key, "delta");
}

// With `rewriteentries` on (as when it is absent) an edited entry is laid out by the writer, and
// so is an entry that replaces another from the clipboard whatever the setting.
TEST_F(EditedEntryInPlaceTest, TheWriterLaysOutUnlessAnEditIsKeptInPlace) {
  const std::string original = "@article{a,\n  title   = {Old},\n  year    = 1999\n}\n";
  for (const bool rewrite : {true, false}) {
    for (const bool editedEntry : {true, false}) {
      if (!rewrite && editedEntry) continue;
      SCOPED_TRACE(std::string(rewrite ? "rewriteentries on" : "rewriteentries off") +
                   (editedEntry ? ", edited" : ", from the clipboard"));
      settings.RewriteEntries = rewrite;
      Open(original);
      StandAt(1);
      const store::Entry edited = EditedCopy("title", "New");
      ASSERT_TRUE(SaveEdited(edited, editedEntry));
      EXPECT_EQ(Text(), Written(edited));
    }
  }
}

// A field named twice cannot be told apart from its twin: the writer lays the entry out and
// -debug names the reason. Without -debug nothing is said.
TEST_F(EditedEntryInPlaceTest, AFallbackWritesTheWritersLayoutAndSaysWhy) {
  const std::string before = "% kept\n";
  const std::string after = "\n@misc{next, year=2}\n";
  for (const bool debug : {true, false}) {
    SCOPED_TRACE(debug ? "-debug" : "quiet");
    debugMessages = debug;
    messages.messages.clear();
    Open(before + "@article{a, title={One}, title={Two}, year={1999}}\n" + after);
    StandAt(1);
    const store::Entry edited = EditedCopy("year", "2000");
    ASSERT_TRUE(SaveEdited(edited));
    EXPECT_EQ(Text(), before + Written(edited) + after);
    EXPECT_EQ(Told(" Entry written in the writer's layout: a field's name stands twice (title) "),
              debug);
    EXPECT_TRUE(messages.errors.empty());
  }
}

// A character the file's encoding cannot hold refuses the save in one box that names it; the
// file is not touched and the edit waits on the clipboard.
TEST_F(EditedEntryInPlaceTest, AnUnencodableCharacterIsRefusedOnce) {
  debugMessages = true;
  const std::string original = "@book{one,\n  title = {Le Ma\xEEtre},\n}\n";
  Open(original);
  ASSERT_EQ(files.Current().encoding, text::Encoding::kCp1252);
  StandAt(1);
  EXPECT_FALSE(SaveEdited(EditedCopy("title", "Le Maître 中")));
  EXPECT_EQ(Text(), original);
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_NE(messages.errors[0].find("cannot hold U+4E2D"), std::string::npos) << messages.errors[0];
  EXPECT_FALSE(std::ranges::any_of(messages.messages, [](const std::string& m) {
    return m.find("writer's layout") != std::string::npos;
  }));
  EXPECT_EQ(kept.size(), 1u);
}

}  // namespace
}  // namespace quarto::update
