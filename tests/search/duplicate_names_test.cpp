#include "search/duplicate_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_messages.h"

namespace quarto::search {
namespace {

// The user's side of the test: the answers to give, and what was asked.
struct ScriptedUser {
  std::vector<bool> buttonAnswers{};  // true = "Accept"
  std::vector<std::string> typedNames{};
  std::vector<std::string> questions{};
  std::vector<std::string> prompted{};  // the name each new-name prompt started from
  testing::RecordingMessages messages{};

  DuplicateNameQuestions Questions() {
    return {messages,
            [this](std::string_view text, std::string_view title, std::string_view label1,
                   std::string_view label2) {
              EXPECT_EQ(title, "");
              EXPECT_EQ(label1, "Accept");
              EXPECT_EQ(label2, "Reject");
              questions.emplace_back(text);
              if (questions.size() > buttonAnswers.size()) {
                ADD_FAILURE() << "unexpected question: " << text;
                return true;
              }
              return static_cast<bool>(buttonAnswers[questions.size() - 1]);
            },
            [this](const std::string& name) {
              prompted.push_back(name);
              if (prompted.size() > typedNames.size()) {
                ADD_FAILURE() << "unexpected prompt for " << name;
                return std::string();
              }
              return typedNames[prompted.size() - 1];
            }};
  }
};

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

std::vector<SortKeyRecord> ListOf(const std::vector<std::string>& keys) {
  std::vector<SortKeyRecord> list;
  std::int32_t line = 1;
  for (const std::string& key : keys)
    list.push_back({false, line++, key, ""});
  return list;
}

std::string Exists(const std::string& name) {
  return " The name \"" + name + "\" already exists! ";
}
std::string Similar(const std::string& name, const std::string& key) {
  return " \"" + name + "\" is similar to \"" + key + "\"! ";
}

TEST(CheckDuplicateNameTest, RefusesTakenNamesAndAsksAboutSimilarOnes) {
  const std::vector<std::string> abc = {"Adams", "Baker", "Cole"};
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
      {.label = "SilentOwnName",
       .listed = abc,
       .name = "Baker",
       .oldName = "Baker",
       .interactive = false,
       .expected = "Baker"},
  };
  for (const DuplicateCase& c : cases) {
    ScriptedUser user{.buttonAnswers = c.buttonAnswers, .typedNames = c.typedNames};
    const DuplicateNameQuestions questions = user.Questions();
    const std::vector<SortKeyRecord> list = ListOf(c.listed);
    std::string name = c.name;
    CheckDuplicateName(&list, name, c.oldName, true, c.interactive ? &questions : nullptr);
    EXPECT_EQ(name, c.expected) << c.label;
    EXPECT_EQ(user.messages.errors, c.errors) << c.label;
    EXPECT_EQ(user.questions, c.questions) << c.label;
    EXPECT_EQ(user.prompted, c.prompted) << c.label;
  }
}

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
  CheckDuplicateName(nullptr, name, "", true, &questions);
  EXPECT_EQ(name, " Ba ker ");

  EXPECT_TRUE(user.messages.errors.empty());
  EXPECT_TRUE(user.questions.empty());
  EXPECT_TRUE(user.prompted.empty());
}

TEST(CheckDuplicateNameTest, StopsAtARecordWithoutAKey) {
  // A list read back from a file ends at its first empty key.
  std::vector<SortKeyRecord> list = ListOf({"Adams", "", "Baker"});
  std::string name = "Baker";
  CheckDuplicateName(&list, name, "", true, nullptr);
  EXPECT_EQ(name, "Baker");
}

}  // namespace
}  // namespace quarto::search
