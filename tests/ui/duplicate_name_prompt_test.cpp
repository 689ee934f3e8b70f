#include "ui/duplicate_name_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/duplicate_names.h"
#include "search/sort_key_record.h"
#include "support/browse_world.h"

namespace quarto::ui {
namespace {

class DuplicateNamePromptTest : public ::testing::Test {
 protected:
  // Runs the interactive test of `name` against the listed keys with the real boxes.
  std::string Check(std::string name, const std::vector<std::string>& listed) {
    std::vector<search::SortKeyRecord> list;
    for (const std::string& key : listed)
      list.push_back({false, 1, key, ""});
    const search::DuplicateNameQuestions questions{
        world.dialogs,
        [this](std::string_view text, std::string_view title, std::string_view label1,
               std::string_view label2) {
          return world.dialogs.AskButtons(text, title, label1, label2);
        },
        MakeNewNamePrompt(world.screen, world.colours, world.shadowKind, world.lineEditor)};
    search::CheckDuplicateName(&list, name, "", true, &questions);
    return name;
  }

  // True when some screen from `mark` on shows the prompt with `text` in its field, in the box
  // at row 4, column 13.
  bool PromptShowed(std::size_t mark, const std::string& text) const {
    const std::string expected = " Enter new entry name: " + text;
    for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
      if (world.terminal.Presented()[i].RowText(5).substr(13, expected.size()) == expected) {
        return true;
      }
    }
    return false;
  }

  testing::BrowseWorld world;
};

TEST_F(DuplicateNamePromptTest, TakenNameIsReportedAndRetyped) {
  // The error box, then the prompt: emptied and typed with characters a name may not hold.
  const std::size_t mark = world.Script("<Enter><Esc>New,Na me\\x<Enter>");
  EXPECT_EQ(Check("Baker", {"Adams", "Baker"}), "NewNamex");
  EXPECT_EQ(world.terminal.Remaining(), 0u);
  EXPECT_TRUE(world.Showed(mark, " The name \"Baker\" already exists! "));
  EXPECT_TRUE(PromptShowed(mark, "Baker")) << world.ScreensSince(mark);
  // The box is gone again.
  EXPECT_EQ(world.screen.RowText(5).find("Enter new entry name"), std::string::npos);
}

TEST_F(DuplicateNamePromptTest, RejectedSimilarNameAndEmptyAnswerGiveUpTheEntry) {
  const std::size_t mark = world.Script("r<Esc><Enter>");
  EXPECT_EQ(Check("baker", {"Baker"}), "");
  EXPECT_EQ(world.terminal.Remaining(), 0u);
  EXPECT_TRUE(world.Showed(mark, " \"baker\" is similar to \"Baker\"! "));
  EXPECT_TRUE(PromptShowed(mark, "baker")) << world.ScreensSince(mark);
}

}  // namespace
}  // namespace quarto::ui
