// The file the fault tests of an update work on, about 100 KB with the entry "two" to cut or edit
// in the middle, and the boxes they expect, written out as the user reads them.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/temp_dir.h"
#include "update/update_fixture.h"

namespace quarto::update {

// About 100 KB: the entry replaced stands between a long comment and the last entry, so that a
// copy of the file needs room.
inline std::string LongComment() {
  std::string comment;
  for (int line = 0; comment.size() < 100 * 1024; ++line)
    comment += "% line " + std::to_string(line) + " of a long note that belongs to no entry\n";
  return comment;
}
inline const std::string kBefore = "@book{one, title={First}}\n" + LongComment();
inline const std::string kTarget = "@article{two, title={Second}}\n";
inline const std::string kAfter = "@misc{three, title={Third}}\n";
inline const std::string kOriginal = kBefore + kTarget + kAfter;
inline const std::string kOldBackup = "% the backup an earlier run left\n";

inline void WriteFile(const std::filesystem::path& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

class UpdateFaultsTest : public UpdateFixture {
 protected:
  // Steps under which a backup is copied, as on a file system without hard links.
  testing::NoHardLinks noHardLinks;

  // Writes the original text as "refs.bib" in `directory`, opens it and stands on the entry
  // "two", as the user does before cutting or editing it.
  void OpenIn(const std::filesystem::path& directory, bool backupDone = false) {
    std::filesystem::create_directories(directory);
    const std::filesystem::path file = directory / "refs.bib";
    WriteFile(file, kOriginal);
    files.Current().fileName = file.string();
    files.Current().backupDone = backupDone;
    scanner.RewindFiles(entry);
    StandAt(2);
    ASSERT_EQ(entry.key, "two");
    messages.errors.clear();
    questions.clear();
  }

  // Writes the original text as "real/refs.bib", opens it through the link "link.bib" beside
  // "real" and stands on the entry "two".
  void OpenThroughLink() {
    OpenIn(Real());
    std::filesystem::create_symlink(Real() / "refs.bib", Link());
    files.Current().fileName = Link().string();
    scanner.RewindFiles(entry);
    StandAt(2);
  }
  std::filesystem::path Real() const { return dir.Path() / "real"; }
  std::filesystem::path Link() const { return dir.Path() / "link.bib"; }

  store::Entry Edited() { return Make("article", "two", {{"title", "Second, edited"}}); }
  bool Replace() {
    const store::Entry edited = Edited();
    return Update(UpdateOperation::kReplace, &edited);
  }
  std::string Replaced() { return kBefore + Written(Edited()) + kAfter; }

  // The update refused: the user saw `errors` and `asked`, the file holds its original text, the
  // entry is current again, and the directory holds what it held before.
  void ExpectRefused(const std::vector<std::string>& errors, const std::vector<Question>& asked,
                     const std::filesystem::path& directory,
                     const std::set<std::string>& namesBefore) {
    EXPECT_EQ(messages.errors, errors);
    EXPECT_EQ(questions, asked);
    EXPECT_TRUE(testing::TempDir::Read(Path()) == kOriginal) << "the file changed";
    EXPECT_EQ(entry.key, "two");
    EXPECT_EQ(testing::NamesIn(directory), namesBefore)
        << "before: " << testing::Listed(namesBefore);
  }
};

// The boxes of an update's failures.
inline const Question kBackupQuestion{" Backup failed - possible full disk. ", "Abort", "Continue"};
inline const Question kCopyBackQuestion{" Error in copying AUX file to BIB file. ", "Abort",
                                        "Continue"};
inline const std::string kNewTextFailedBox =
    " Error writing the new file contents - the file was not changed! ";
inline const std::string kNoAuxiliaryFileBox = " Can't create auxilliary file! ";
inline const std::string kFileChangedBox =
    " File was changed by another program - nothing changed, please try again! ";
inline std::string ReadOnlyBox(const std::string& file) {
  return " " + file + " is Read Only! ";
}
inline std::string LatestContentsBox(const std::string& file) {
  return " Latest BIB contents can be found in file " + file + ". ";
}

}  // namespace quarto::update
