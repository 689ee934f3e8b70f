// An update takes out or rewrites exactly an entry's extent, however its text is malformed: an
// entry whose closer is missing ends at the next entry's header, a header without its comma keeps
// its fields, and text that is not a field stays inside the entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "update/update_fixture.h"

namespace quarto::update {
namespace {

class UpdateExtentTest : public UpdateFixture {
 protected:
  // The keys a walk through the file meets, as Count and the browse loop meet them.
  // The walk ends wrapped around onto the first entry, its fields unread: it starts again.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const store::Arrival& arrival : Walk(/*readFields=*/false, everyEntry))
      keys.push_back(arrival.key);
    scanner.RewindFiles(entry);
    return keys;
  }
};

const std::string kUnclosed =
    "@misc{a,\n"
    "  title = {A is {unclosed},\n"
    "  year = 1990\n"
    "\n"
    "@misc{b, title = {B}}\n"
    "@misc{c, title = {C}}\n";

const std::string kNoComma =
    "@article{knuth84\n"
    "  author = {Donald E. Knuth},\n"
    "  title = {The {\\TeX}book},\n"
    "  journal = {J},\n"
    "  year = 1984\n"
    "}\n"
    "@misc{next, title = {N}}\n";

const std::string kCommented =
    "@BOOK{gxd1,\n"
    "  AUTHOR = {Simon Smith and xdata=gxd2-author-1}, % Picks name 1\n"
    "  TITLE = {Some title},\n"
    "  NOTE = {n},\n"
    "  YEAR = 2000\n"
    "}\n"
    "@misc{next, title = {N}}\n";

struct ExtentCase {
  const char* name;
  std::string content;
  std::vector<std::string> keys;  // the entries the file holds
  // The edit of the first entry that is stored in its place; none deletes the entry (Cut).
  std::function<void(store::Entry&, const store::FieldTable&)> edit;
  std::string expected;
  // The writer shows the value read up to the missing closer as unbalanced, then repairs it.
  bool unbalancedShown = false;
};

void PrintTo(const ExtentCase& c, std::ostream* out) {
  *out << c.name;
}

class UpdateExtentCases : public UpdateExtentTest,
                          public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(UpdateExtentCases, ChangesTheFirstEntryAndNothingAfterIt) {
  const ExtentCase& c = GetParam();
  Open(c.content);
  EXPECT_EQ(Keys(), c.keys);
  StandAt(1);
  buttonAnswers = {true};
  if (c.edit) {
    store::Entry edited = entry;
    c.edit(edited, fields);
    ASSERT_TRUE(Update(UpdateOperation::kReplace, &edited));
  } else {
    ASSERT_TRUE(Update(UpdateOperation::kDelete));
  }
  EXPECT_EQ(Text(), c.expected);
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_EQ(questions.size(), c.unbalancedShown ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    UpdateExtent, UpdateExtentCases,
    ::testing::Values(
        ExtentCase{"CutOfAnEntryWithoutItsCloser",
                   kUnclosed,
                   {"a", "b", "c"},
                   nullptr,
                   "@misc{b, title = {B}}\n@misc{c, title = {C}}\n"},
        ExtentCase{"ReplaceOfAnEntryWithoutItsCloser",
                   kUnclosed,
                   {"a", "b", "c"},
                   [](store::Entry&, const store::FieldTable&) {},
                   "@MISC{a,\n  title = {A is {unclosed}}\n}\n\n@misc{b, title = {B}}\n"
                   "@misc{c, title = {C}}\n",
                   /*unbalancedShown=*/true},
        ExtentCase{"RenameOfAnEntryWhoseHeaderHasNoComma",
                   kNoComma,
                   {"knuth84", "next"},
                   [](store::Entry& e, const store::FieldTable&) { e.key = "knuth1984"; },
                   "@ARTICLE{knuth1984,\n  author = {Donald E. Knuth},\n"
                   "  title = {The {\\TeX}book},\n  year = 1984,\n  journal = {J}\n}\n"
                   "@misc{next, title = {N}}\n"},
        ExtentCase{"EditOfAnEntryWithACommentBetweenFields",
                   kCommented,
                   {"gxd1", "next"},
                   [](store::Entry& e, const store::FieldTable& fields) {
                     e.slots[static_cast<std::size_t>(e.slotOf[fields.Find("author")] - 1)].value =
                         "Simon Smith";
                   },
                   "@BOOK{gxd1,\n  author = {Simon Smith},\n  % Picks name 1\n"
                   "  title = {Some title},\n  year = 2000,\n  note = {n}\n}\n"
                   "@misc{next, title = {N}}\n"},
        ExtentCase{"CutOfAnEntryWithACommentBetweenFields",
                   kCommented,
                   {"gxd1", "next"},
                   nullptr,
                   "@misc{next, title = {N}}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarto::update
