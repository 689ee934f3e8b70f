/*
 * Tests for the prompt box: each test paints the screen with a background, feeds keystrokes to the
 * scripted terminal, runs a prompt, then checks the answer, the screens shown and the cells left
 * behind. The fixture's observer counts the steps of the growing animation, so a test can tell
 * whether the box exploded open.
 */
#include "ui/widgets/prompt_box.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/attributes.h"
#include "screen/screen.h"
#include "support/browse_world.h"

namespace quarto::ui {
namespace {

// A background no dialog colour uses, so that the shadow and the restored cells show.
constexpr screen::Attr kBackground = screen::MakeAttr(14, 1);

// Counts each animation step the screen reports; zero means the box appeared at once.
class CountingObserver : public screen::ExplodeObserver {
 public:
  void ExplodeStep(const screen::Screen&) override { ++steps; }
  int steps = 0;
};

class PromptBoxTest : public ::testing::Test {
 protected:
  PromptBoxTest() {
    // Dots in kBackground cover the whole minimum screen, so any cell the box failed to restore
    // shows up.
    world.screen.FillArea(1, 1, screen::kMinRows, screen::kMinColumns, '.', kBackground);
    world.screen.SetExplodeObserver(&observer);
  }

  testing::BrowseWorld world;
  CountingObserver observer;
};

TEST_F(PromptBoxTest, BoxShowsItsTitleShadowAndGrowthAsAsked) {
  const struct {
    const char* title;
    bool shadow;
    bool explode;
  } cases[] = {
      {"Goto Label", true, true},
      {"", false, true},
      {"", true, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("title \"") + c.title + "\" shadow " + std::to_string(c.shadow) +
                 " explode " + std::to_string(c.explode));
    // The observer lives across all cases, so its count is reset for each one.
    observer.steps = 0;
    const PromptBox box{.row = 6,
                        .column = 10,
                        .width = 30,
                        .title = c.title,
                        .prompt = " Name: ",
                        .maxLength = 20,
                        .fieldWidth = 28,
                        .shadow = c.shadow,
                        .explode = c.explode};
    std::string answer = "x";
    const std::size_t mark = world.Script("ab<Enter>");
    AskInBox(world.context.Prompts(), box, answer, EntryNameExcluded());

    EXPECT_EQ(answer, "abx");  // typing starts before the given text
    // Every scripted key must be used up; a key left over means the prompt returned early.
    EXPECT_EQ(world.terminal.Remaining(), 0u);
    EXPECT_EQ(observer.steps > 0, c.explode);
    const testing::PresentedScreen& asked = world.terminal.LastScreen();
    // Row 7 is the first row inside the box, whose top edge is row 6. substr(9, 11) starts at
    // column 10, the left frame character, followed by the prompt and the answer.
    EXPECT_EQ(asked.RowText(7).substr(9, 11), "\xBA Name: abx") << world.ScreensSince(mark);
    EXPECT_EQ(asked.RowText(6).find("Goto Label") != std::string::npos, c.title[0] != '\0');
    // Column 40 is column 10 plus width 30, the first cell right of the box, where the shadow
    // falls on row 7.
    EXPECT_EQ(asked.CellAt(40, 7).attr == screen::kShadowAttr, c.shadow);
    // Closed again: the background is back where the box and its shadow stood.
    EXPECT_EQ(world.screen.GetCellWord(10, 6), (screen::Cell{'.', kBackground}));
    EXPECT_EQ(world.screen.GetCellWord(40, 7), (screen::Cell{'.', kBackground}));
  }
}

TEST_F(PromptBoxTest, OpenBoxTakesOneQuestionAfterAnother) {
  const PromptBox box{
      .row = 11, .column = 43, .width = 20, .maxLength = 9, .fieldWidth = 18, .explode = false};
  OpenPromptBox(world.context.Prompts(), box);
  std::string from;
  std::string to;
  world.Script("12<Enter>");
  AskInOpenBox(world.context.Prompts(), box, " From: ", from, edit::DigitsOnly());
  // The mark is taken after the first answer, so it indexes the first screen shown for the second
  // question.
  const std::size_t mark = world.Script("34<Enter>");
  AskInOpenBox(world.context.Prompts(), box, " To: ", to, edit::DigitsOnly());

  EXPECT_EQ(from, "12");
  EXPECT_EQ(to, "34");
  // The second question stands over the first in the box that stayed open.
  const std::string row = world.terminal.Presented()[mark].RowText(12);
  // The box spans columns 43 to 62. " To: " (5) plus 13 blanks plus two frame characters make 20,
  // so nothing of " From: 12" remains.
  EXPECT_EQ(row.substr(42, 20), "\xBA To: " + std::string(13, ' ') + "\xBA")
      << world.ScreensSince(mark);
  // The box is still open one level above the base; closing it is left to the caller.
  EXPECT_EQ(world.screen.Level(), 2);
  world.screen.CloseWindow();
  EXPECT_EQ(world.screen.GetCellWord(43, 11), (screen::Cell{'.', kBackground}));
}

TEST(PromptBoxCharsTest, NamesRefuseMoreThanValues) {
  const struct {
    int code;
    bool inValue;
    bool inName;
  } cases[] = {
      {0, false, false},  {20, false, false},  {21, true, true},    {31, false, false},
      {' ', true, false}, {',', true, false},  {'\\', true, false}, {'%', true, true},
      {'{', true, false}, {'}', true, false},  {'a', true, true},   {128, true, true},
      {254, true, true},  {255, false, false},
  };
  const edit::ExcludedChars value = ValueExcluded();
  const edit::ExcludedChars name = EntryNameExcluded();
  for (const auto& c : cases) {
    const auto code = static_cast<std::size_t>(c.code);
    // A set bit means excluded, so its negation says whether the character is accepted.
    EXPECT_EQ(!value.test(code), c.inValue) << c.code;
    EXPECT_EQ(!name.test(code), c.inName) << c.code;
  }
}

}  // namespace
}  // namespace quarto::ui
