/*
 * Drives ChooseAuxLocation with an aux directory that does not exist, answers its error box and
 * retypes the directory list at the prompt. It then checks that the prompt offered the failing
 * directory, that the list was stored without its blank, and that the location was made in the bib
 * file's directory.
 */
#include "ui/aux_dir_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/aux_location.h"
#include "store/working_copy.h"
#include "support/browse_world.h"

namespace quarto::ui {
namespace {

namespace fs = std::filesystem;

TEST(AuxDirPromptTest, TypedListIsUsedAfterTheFailure) {
  testing::BrowseWorld world;
  fs::create_directory(world.dir.Path() / "bib");
  const std::string bibFile = world.dir.Write("bib/refs.bib", "");
  const std::string missing = (world.dir.Path() / "missing").string() + "/";
  std::string auxDir = missing;
  std::string location;
  const Environment environment;
  const store::AuxLocationContext context{
      auxDir,
      bibFile,
      false,
      environment,
      world.dialogs,
      MakeAuxDirPrompt(world.screen, world.colours, world.shadowKind, world.lineEditor)};

  // The error box, then the list: emptied, and typed with a blank the prompt does not take.
  const std::size_t mark = world.Script("<Enter><Esc>[bib dir]*<Enter>");
  store::ChooseAuxLocation(location, {.requiredBytes = 1}, context);

  EXPECT_EQ(world.terminal.Remaining(), 0u);
  EXPECT_TRUE(world.Showed(mark, " Can't find a good aux directory! "));
  bool prompted = false;
  for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
    const std::string& row = world.terminal.Presented()[i].RowText(11);
    // Row 11 from column 4 holds the 19-character prompt followed by the old list, so a match
    // shows the missing directory was offered for editing.
    if (row.substr(4, 19 + missing.size()) == " Enter new AuxDir: " + missing) prompted = true;
  }
  EXPECT_TRUE(prompted) << world.ScreensSince(mark);
  EXPECT_EQ(auxDir, "[bibdir]");
  EXPECT_EQ(fs::path(location).parent_path(), world.dir.Path() / "bib");
  store::DeleteFileQuiet(location);
}

}  // namespace
}  // namespace quarto::ui
