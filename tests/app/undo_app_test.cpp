// The whole program, headless: a change made in one run is taken back in the next, from the
// journal in the state directory, and made again; without a journal the Edit menu is as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/headless_app.h"
#include "support/temp_dir.h"

namespace quarto::app {
namespace {

using testing::TempDir;

const std::string kFile = "@misc{one, title={First}}\n\n@misc{two, title={Second}}\n";

TEST(UndoAppTest, AChangeOfOneRunIsUndoneAndRedoneInTheNext) {
  testing::HeadlessApp app;
  const std::string file = app.dir.Write("refs.bib", kFile);
  // Next, Edit, Cut, Yes; Quit, Yes.
  ASSERT_EQ(app.Run({"refs"}, "necyqy"), 0) << app.LastScreenText();
  const std::string cut = TempDir::Read(file);
  ASSERT_EQ(cut, "@misc{two, title={Second}}\n");

  ASSERT_EQ(app.Run({"refs"}, "euqy"), 0) << app.LastScreenText();
  EXPECT_TRUE(app.Showed("reDo"));
  EXPECT_EQ(TempDir::Read(file), kFile);
  ASSERT_EQ(app.Run({"refs"}, "edqy"), 0) << app.LastScreenText();
  EXPECT_EQ(TempDir::Read(file), cut);
  // Nothing more to make again.
  ASSERT_EQ(app.Run({"refs"}, "ed<Enter>qy"), 0) << app.LastScreenText();
  EXPECT_TRUE(app.Showed(" Nothing to redo! "));
  EXPECT_EQ(TempDir::Read(file), cut);
}

TEST(UndoAppTest, WithoutAJournalTheEditMenuHasNoUndoAndNothingIsKept) {
  testing::HeadlessApp app;
  std::string config = TempDir::Read(app.configFile);
  const std::size_t at = config.find("\nundojournal = 50\n");
  ASSERT_NE(at, std::string::npos);
  config.erase(at + 1, std::string("undojournal = 50\n").size());
  app.configFile = app.dir.Write("plain.cfg", config);
  const std::string file = app.dir.Write("refs.bib", kFile);
  ASSERT_EQ(app.Run({"refs"}, "necyqy"), 0) << app.LastScreenText();
  EXPECT_TRUE(app.Showed("Replace"));
  EXPECT_FALSE(app.Showed("reDo"));
  EXPECT_EQ(TempDir::Read(file), "@misc{two, title={Second}}\n");
  EXPECT_FALSE(std::filesystem::exists(app.stateDir.Path() / "quarto"));
}

}  // namespace
}  // namespace quarto::app
