// "[xms]" and "[ems]" stand for memory only when spelled exactly so; any other spelling names a
// file, which is treated as one.
#include "store/memory_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/working_copy.h"
#include "support/current_directory.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

TEST(MemoryLocationTest, OnlyTheExactNamesAreMemory) {
  const struct {
    const char* location;
    bool memory;
  } cases[] = {
      {"[xms]", true}, {"[ems]", true},   {"[XMS]", false}, {"[Ems]", false},
      {"xms", false},  {"[xms]/", false}, {"", false},      {"[bibdir]", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMemoryLocation(c.location), c.memory) << '"' << c.location << '"';
  }
}

TEST(MemoryLocationTest, AFileThatIsNamedLikeMemoryIsAFile) {
  testing::TempDir dir;
  testing::CurrentDirectory inDir(dir.Path());
  for (const char* name : {"[xms]", "[ems]", "[XMS]"}) {
    dir.Write(name, "text\n");
  }
  // Memory has no file to delete: a file of the same name in the current directory stays.
  DeleteFileQuiet("[xms]");
  DeleteFileQuiet("[ems]");
  EXPECT_TRUE(fs::exists(dir.Path() / "[xms]"));
  EXPECT_TRUE(fs::exists(dir.Path() / "[ems]"));
  DeleteFileQuiet("[XMS]");
  EXPECT_FALSE(fs::exists(dir.Path() / "[XMS]"));
}

}  // namespace
}  // namespace quarto::store
