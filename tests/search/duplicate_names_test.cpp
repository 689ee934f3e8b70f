/*
 * Tests CheckDuplicateName, which takes the blanks out of a proposed name and then compares it
 * with the keys of a list of SortKeyRecord entries, either record by record or through a
 * DuplicateNameIndex built over the same vector. ScriptedUser feeds canned button answers and
 * typed names through the DuplicateNameQuestions callbacks and records every question, prompt and
 * error, so each case checks the final name and the whole dialogue. The table test runs every case
 * on both paths. A later test grows the list as names pass and demands that both paths give
 * identical outcomes and end with identical lists.
 */
#include "search/duplicate_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/recording_messages.h"

namespace quarto::search {
namespace {

// The user's side of the test: the answers to give, and what was asked.
struct ScriptedUser {
  // Consumed in order, one per question: the n-th question gets buttonAnswers[n-1].
  std::vector<bool> buttonAnswers{};  // true = "Accept"
  std::vector<std::string> typedNames{};
  std::vector<std::string> questions{};
  // Recorded before the answer is looked up, so an unexpected prompt still shows in the
  // comparison.
  std::vector<std::string> prompted{};  // the name each new-name prompt started from
  testing::RecordingMessages messages{};

  // Both lambdas capture this, so the ScriptedUser must stay alive and in place for as long as the
  // returned DuplicateNameQuestions is used.
  DuplicateNameQuestions Questions() {
    return {messages,
            [this](std::string_view text, std::string_view title, std::string_view label1,
                   std::string_view label2) {
              // Every similarity question is expected to have an empty title and the buttons
              // "Accept" and "Reject", in that order.
              EXPECT_EQ(title, "");
              EXPECT_EQ(label1, "Accept");
              EXPECT_EQ(label2, "Reject");
              questions.emplace_back(text);
              // Running out of scripted answers fails the test, but it answers "Accept" so the
              // check under test can still finish and the rest of the case can be compared.
              if (questions.size() > buttonAnswers.size()) {
                ADD_FAILURE() << "unexpected question: " << text;
                return true;
              }
              // vector<bool> hands back a proxy reference, and the cast gives this return the same
              // bool type as the `return true` above, so the lambda's return type can be deduced.
              return static_cast<bool>(buttonAnswers[questions.size() - 1]);
            },
            [this](const std::string& name) {
              prompted.push_back(name);
              if (prompted.size() > typedNames.size()) {
                ADD_FAILURE() << "unexpected prompt for " << name;
                // An empty typed name is how the user gives up: EmptyAnswerGivesUp expects the
                // name to end up empty.
                return std::string();
              }
              return typedNames[prompted.size() - 1];
            }};
  }
};

// One row of the table: the keys listed, the name proposed, the record's own current name
// (oldName), and whether questions are passed at all. The row also holds the answers to script and
// everything expected back.
struct DuplicateCase {
  std::string label{};
  std::vector<std::string> listed{};
  std::string name{};
  std::string oldName{};
  bool interactive = true;
  std::vector<bool> buttonAnswers{};
  std::vector<std::string> typedNames{};
  std::string expected{};
  std::vector<std::string> errors{};
  std::vector<std::string> questions{};
  std::vector<std::string> prompted{};
};

// Numbers the records 1, 2, 3… in order, none of them marked as passing, with an empty key field
// value. Only the key matters to the duplicate check.
std::vector<SortKeyRecord> ListOf(const std::vector<std::string>& keys) {
  std::vector<SortKeyRecord> list;
  // Line numbers start at 1, so for {"Adams","Baker","Cole"} the lines are 1, 2, 3.
  std::int32_t line = 1;
  for (const std::string& key : keys)
    list.push_back({false, line++, key, ""});
  return list;
}

// The exact error text, leading and trailing spaces included, because the recorded messages are
// compared for equality.
std::string Exists(const std::string& name) {
  return " The name \"" + name + "\" already exists! ";
}
// The exact question text for a name found similar to a listed key.
std::string Similar(const std::string& name, const std::string& key) {
  return " \"" + name + "\" is similar to \"" + key + "\"! ";
}

TEST(CheckDuplicateNameTest, RefusesTakenNamesAndAsksAboutSimilarOnes) {
  const std::vector<std::string> abc = {"Adams", "Baker", "Cole"};
  // Notable rows: a retyped name is tested again from the first record, so "Adams" is refused
  // after "Cole". Accepting a similar name does not end the search, so a later exact duplicate is
  // still refused, and each further similar record asks again. oldName excludes only an exact
  // match of itself. Without questions an exact duplicate is emptied and a similar name passes. An
  // accented letter, upper-case or written as a brace accent command, is similar to the listed
  // accented name, while a different vowel is not.
  const std::vector<DuplicateCase> cases = {
      {.label = "UniqueNamePasses", .listed = abc, .name = "Dyer", .expected = "Dyer"},
      {.label = "BlanksRemoved", .listed = abc, .name = " Dy er ", .expected = "Dyer"},
      {.label = "EmptyListPassesAll", .listed = {}, .name = "Adams", .expected = "Adams"},
      {.label = "BlankNameComesBackEmpty", .listed = abc, .name = "   ", .expected = ""},
      {.label = "DuplicateRenamed",
       .listed = abc,
       .name = "Baker",
       .typedNames = {"Baker2"},
       .expected = "Baker2",
       .errors = {Exists("Baker")},
       .prompted = {"Baker"}},
      {.label = "RetypedNameTestedFromTheFirstRecord",
       .listed = abc,
       .name = "Cole",
       .typedNames = {"Adams", "Dyer"},
       .expected = "Dyer",
       .errors = {Exists("Cole"), Exists("Adams")},
       .prompted = {"Cole", "Adams"}},
      {.label = "EmptyAnswerGivesUp",
       .listed = abc,
       .name = "Baker",
       .typedNames = {""},
       .expected = "",
       .errors = {Exists("Baker")},
       .prompted = {"Baker"}},
      {.label = "SimilarAccepted",
       .listed = abc,
       .name = "baker",
       .buttonAnswers = {true},
       .expected = "baker",
       .questions = {Similar("baker", "Baker")}},
      {.label = "SimilarRejected",
       .listed = abc,
       .name = "BAKER",
       .buttonAnswers = {false},
       .typedNames = {"Baker2"},
       .expected = "Baker2",
       .questions = {Similar("BAKER", "Baker")},
       .prompted = {"BAKER"}},
      {.label = "AcceptedThenExactDuplicateLater",
       .listed = {"SMITH", "smith"},
       .name = "smith",
       .buttonAnswers = {true},
       .typedNames = {""},
       .expected = "",
       .errors = {Exists("smith")},
       .questions = {Similar("smith", "SMITH")},
       .prompted = {"smith"}},
      {.label = "SecondSimilarAsksAgain",
       .listed = {"SMITH", "Adams", "Smith"},
       .name = "smith",
       .buttonAnswers = {true, true},
       .expected = "smith",
       .questions = {Similar("smith", "SMITH"), Similar("smith", "Smith")}},
      {.label = "OwnNameIsNoDuplicate",
       .listed = abc,
       .name = "Baker",
       .oldName = "Baker",
       .expected = "Baker"},
      {.label = "OwnNameInOtherCaseAsksNothing",
       .listed = abc,
       .name = "BAKER",
       .oldName = "Baker",
       .expected = "BAKER"},
      {.label = "OldNameExcludesOnlyItself",
       .listed = abc,
       .name = "Cole",
       .oldName = "Baker",
       .typedNames = {""},
       .expected = "",
       .errors = {Exists("Cole")},
       .prompted = {"Cole"}},
      {.label = "SilentDuplicateEmptied",
       .listed = abc,
       .name = "Baker",
       .interactive = false,
       .expected = ""},
      {.label = "SilentSimilarPasses",
       .listed = abc,
       .name = "baker",
       .interactive = false,
       .expected = "baker"},
      {.label = "UpperCaseUmlautIsLikeTheName",
       .listed = {"Miller2020", "M\u00fcller2020"},
       .name = "M\u00dcLLER2020",
       .buttonAnswers = {true},
       .expected = "M\u00dcLLER2020",
       .questions = {Similar("M\u00dcLLER2020", "M\u00fcller2020")}},
      {.label = "PlainLettersAreLikeTheName",
       .listed = {"Miller2020", "M\u00fcller2020"},
       .name = "Muller2020",
       .buttonAnswers = {false},
       .typedNames = {"Miller2020", ""},
       .expected = "",
       .errors = {Exists("Miller2020")},
       .questions = {Similar("Muller2020", "M\u00fcller2020")},
       .prompted = {"Muller2020", "Miller2020"}},
      {.label = "AccentCommandIsLikeTheName",
       .listed = {"M\u00fcller2020"},
       .name = "M{\\\"u}ller2020",
       .buttonAnswers = {true},
       .expected = "M{\\\"u}ller2020",
       .questions = {Similar("M{\\\"u}ller2020", "M\u00fcller2020")}},
      {.label = "AnotherVowelIsNotLike",
       .listed = {"M\u00fcller2020"},
       .name = "Miller2020",
       .expected = "Miller2020"},
      {.label = "SilentFoldedNamePasses",
       .listed = {"M\u00fcller2020"},
       .name = "Muller2020",
       .interactive = false,
       .expected = "Muller2020"},
      {.label = "SilentOwnName",
       .listed = abc,
       .name = "Baker",
       .oldName = "Baker",
       .interactive = false,
       .expected = "Baker"},
  };
  // The test record by record and the test through an index give the same answers.
  for (const bool indexed : {false, true}) {
    // Each case runs once on the records directly and once through the index, with a fresh user so
    // that answers and records do not carry over.
    for (const DuplicateCase& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (indexed ? " indexed" : ""));
      ScriptedUser user{.buttonAnswers = c.buttonAnswers, .typedNames = c.typedNames};
      const DuplicateNameQuestions questions = user.Questions();
      const std::vector<SortKeyRecord> list = ListOf(c.listed);
      // Built on every run, even when the record-by-record path is taken, so both passes set up
      // the same state.
      DuplicateNameIndex index(list);
      std::string name = c.name;
      // A null questions pointer is the silent mode, in which nothing is asked or prompted.
      const DuplicateNameQuestions* asking = c.interactive ? &questions : nullptr;
      if (indexed) {
        // The fourth argument switches the check on; TestsNothingWithoutAListOrWithTheCheckOff
        // shows what false does.
        CheckDuplicateName(&index, name, c.oldName, true, asking);
      } else {
        CheckDuplicateName(&list, name, c.oldName, true, asking);
      }
      // The final name and all three recordings must match exactly, so an extra or missing
      // question fails the case as surely as a wrong name.
      EXPECT_EQ(name, c.expected);
      EXPECT_EQ(user.messages.errors, c.errors);
      EXPECT_EQ(user.questions, c.questions);
      EXPECT_EQ(user.prompted, c.prompted);
    }
  }
}

// With the check off the blanks are still removed. With a null list or a null index the name is
// left untouched, inner blanks included, and no dialogue happens.
TEST(CheckDuplicateNameTest, TestsNothingWithoutAListOrWithTheCheckOff) {
  ScriptedUser user;
  const DuplicateNameQuestions questions = user.Questions();
  const std::vector<SortKeyRecord> list = ListOf({"Baker", "baker2"});

  // The check switched off: the blanks still go, nothing is compared.
  std::string name = " Ba ker ";
  CheckDuplicateName(&list, name, "", false, &questions);
  EXPECT_EQ(name, "Baker");

  // No list at all: the name stays exactly as given.
  name = " Ba ker ";
  // Typed null pointers pick the record-list and the index overloads in turn.
  const std::vector<SortKeyRecord>* noList = nullptr;
  CheckDuplicateName(noList, name, "", true, &questions);
  EXPECT_EQ(name, " Ba ker ");
  DuplicateNameIndex* noIndex = nullptr;
  CheckDuplicateName(noIndex, name, "", true, &questions);
  EXPECT_EQ(name, " Ba ker ");

  EXPECT_TRUE(user.messages.errors.empty());
  EXPECT_TRUE(user.questions.empty());
  EXPECT_TRUE(user.prompted.empty());
}

// A record with an empty key is passed over, and the records after it are still compared. Without
// questions, an exact duplicate comes back empty.
TEST(CheckDuplicateNameTest, SkipsARecordWithoutAKey) {
  // An entry without a name is passed over; the names after it count as much as those before.
  std::vector<SortKeyRecord> list = ListOf({"Adams", "", "Baker"});
  std::string name = "Baker";
  CheckDuplicateName(&list, name, "", true, nullptr);
  EXPECT_EQ(name, "");

  // The index is built after the list is complete. It must find "Baker" beyond the empty-key
  // record as well as "Adams" before it.
  DuplicateNameIndex index(list);
  name = "Baker";
  CheckDuplicateName(&index, name, "", true, nullptr);
  EXPECT_EQ(name, "");
  name = "Adams";
  CheckDuplicateName(&index, name, "", true, nullptr);
  EXPECT_EQ(name, "");
  // Records added later are taken in too.
  list.push_back({false, 9, "Cole", ""});
  name = "Cole";
  CheckDuplicateName(&index, name, "", true, nullptr);
  EXPECT_EQ(name, "");
  name = "Dyer";
  CheckDuplicateName(&index, name, "", true, nullptr);
  EXPECT_EQ(name, "Dyer");
}

// What one test told the user and gave back.
struct Outcome {
  std::string name;
  std::vector<std::string> errors;
  std::vector<std::string> questions;
  std::vector<std::string> prompted;
  bool operator==(const Outcome&) const = default;
};

// "Accept" twice, then "Reject", over and over.
std::vector<bool> Rhythm() {
  std::vector<bool> answers;
  for (int i = 1; i <= 60; ++i)
    answers.push_back(i % 3 != 0);
  return answers;
}

// Names an import and an edit meet: exact and case variants, blanks inside, own names, numbers,
// names queued a moment before. Each is tested against a list that grows as names pass, the way
// an import queues its entries, record by record and through an index: the same answers, the
// same questions in the same order.
TEST(CheckDuplicateNameTest, AnIndexAnswersAsTheRecordByRecordTest) {
  // Case pairs, a numeric key, an accented name and "{}" give exact, case-only and folded matches
  // to meet.
  const std::vector<std::string> listed = {"Smith",  "SMITH",   "jones",       "Jones2",
                                           "O'Hara", "knuth84", "Knuth84",     "a",
                                           "B",      "007",     "M\u00fcller", "{}"};
  const std::vector<std::string> names = {"Smith",
                                          "smith",
                                          "SMITH",
                                          " Smi th ",
                                          "sMiTh",
                                          "JONES",
                                          "jones",
                                          "Jones2",
                                          "jones2",
                                          "o'hara",
                                          "KNUTH84",
                                          "knuth 84",
                                          "A",
                                          "b",
                                          "7",
                                          "007",
                                          "Lamport",
                                          "lamport",
                                          "LAMPORT",
                                          "Lamport",
                                          "x",
                                          "X",
                                          "MULLER",
                                          "M\u00dcller",
                                          "M{\\\"u}ller",
                                          "Miller",
                                          "{}",
                                          "{\\}",
                                          "\u00c5ngstr\u00f6m",
                                          "Angstrom"};
  // "" excludes nothing; the others are the record's own name, two of them listed and "Lamport"
  // only once it has been queued.
  const std::vector<std::string> oldNames = {"", "Smith", "jones", "Lamport"};
  for (const bool interactive : {false, true}) {
    for (const std::string& oldName : oldNames) {
      // Every third similar name is rejected; the names typed are built from the one refused.
      std::vector<SortKeyRecord> plainList = ListOf(listed);
      std::vector<SortKeyRecord> indexedList = plainList;
      DuplicateNameIndex index(indexedList);
      for (const std::string& tested : names) {
        SCOPED_TRACE(tested + " old " + oldName + (interactive ? " interactive" : " silent"));
        Outcome outcomes[2];
        for (const bool indexed : {false, true}) {
          ScriptedUser user{.buttonAnswers = Rhythm(),
                            .typedNames = {tested + "1", "Smith", tested + "2", ""}};
          const DuplicateNameQuestions questions = user.Questions();
          std::string name = tested;
          if (indexed) {
            CheckDuplicateName(&index, name, oldName, true, interactive ? &questions : nullptr);
          } else {
            CheckDuplicateName(&plainList, name, oldName, true, interactive ? &questions : nullptr);
          }
          // indexed converts to 0 or 1, so outcomes[0] is the record-by-record result and
          // outcomes[1] the indexed one.
          outcomes[indexed] = {name, user.messages.errors, user.questions, user.prompted};
          // A name that passed is queued: the next names are tested against it too.
          std::vector<SortKeyRecord>& list = indexed ? indexedList : plainList;
          // Queued with the list size as its line, the same on both lists as long as both paths
          // agree, which the final list comparison relies on.
          if (!name.empty()) list.push_back({false, static_cast<int>(list.size()), name, ""});
        }
        EXPECT_EQ(outcomes[1], outcomes[0]);
      }
      // Both lists must have grown by the same names in the same order.
      EXPECT_EQ(indexedList, plainList);
    }
  }
}

// SimilarRecords gives the list positions of records whose keys equal the name but for case or
// folding, in list order. A prefix such as "smit" and the empty name match nothing.
TEST(DuplicateNameIndexTest, ListsNamesEqualButForCaseInListOrderAndFollowsTheList) {
  std::vector<SortKeyRecord> list = ListOf({"Smith", "jones", "SMITH", "smith2", "smith"});
  DuplicateNameIndex index(list);
  index.Update();
  EXPECT_EQ(index.SimilarRecords("sMITH"), (std::vector<std::uint32_t>{0, 2, 4}));
  EXPECT_EQ(index.SimilarRecords("JONES"), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(index.SimilarRecords("smit").empty());
  EXPECT_TRUE(index.SimilarRecords("").empty());

  // After a record is appended and Update is called, the new position 5 joins the earlier matches.
  list.push_back({false, 6, "SmItH", ""});
  index.Update();
  EXPECT_EQ(index.SimilarRecords("smith"), (std::vector<std::uint32_t>{0, 2, 4, 5}));

  // Names alike once folded are found together; a name that folds to nothing only as itself.
  list = ListOf({"M\u00fcller", "Miller", "M{\\\"u}ller", "MULLER", "{}"});
  index.Update();
  // "muller" finds the accented name, the brace accent command and the upper-case form (positions
  // 0, 2, 3), but not "Miller" or "{}".
  EXPECT_EQ(index.SimilarRecords("muller"), (std::vector<std::uint32_t>{0, 2, 3}));
  // A u followed by a combining diaeresis folds the same as the precomposed letter.
  EXPECT_EQ(index.SimilarRecords("M\u0075\u0308ller"), (std::vector<std::uint32_t>{0, 2, 3}));
  // "{}" folds to nothing, so it is found only by itself.
  EXPECT_EQ(index.SimilarRecords("{}"), (std::vector<std::uint32_t>{4}));

  // A list emptied and filled again is indexed anew.
  list = ListOf({"jones"});
  // A shorter list replaces the old one and nothing of the earlier keys remains found.
  index.Update();
  EXPECT_TRUE(index.SimilarRecords("smith").empty());
  EXPECT_EQ(index.SimilarRecords("Jones"), (std::vector<std::uint32_t>{0}));
}

}  // namespace
}  // namespace quarto::search
