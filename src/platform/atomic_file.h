// Replacing a file so that its name always holds a complete text: the new text goes into a file in
// the same directory, reaches the disk, and is renamed over the old name. Backup copies are made
// the same way, so a backup is never half written either.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_steps.h"

namespace quarto::platform {

// How a replacement or copy ended: `error` is the errno of the step that failed (0 when all went
// well) and `step` names that step ("stat target", "open source", "create", "read", "write",
// "chmod", "fsync", "close", "rename", "space").
struct FileStepResult {
  int error = 0;
  std::string step;

  bool Succeeded() const { return error == 0; }
};

// Puts the finished text of `sourcePath` under `targetPath`, atomically: at every moment the
// target's name holds either its old text or the whole new one.
//
// A source that is a plain file in the target's own directory is renamed over the target (it is
// gone afterwards); any other source is first copied into a new file in the target's directory and
// left where it is.
// The new file takes the old one's permission bits, its owner and group where the process may
// set them, and its extended attributes (its POSIX ACL among them); a target that does not exist
// yet gets the bits a newly created file would have. A target that is a symbolic link has the file
// it points to replaced, so the link stays.
//
// On failure the target is untouched, a file this call created is removed again, and a source in
// the target's directory is left in place: it is then the only copy of the new text.
//
// Every write, sync, close and rename goes through `steps`.
//
// A source `synced` by its writer after it took the target's attributes (GiveTargetAttributes)
// is not synced a second time, unless the attributes it must take have changed meanwhile.
FileStepResult ReplaceFileAtomically(const std::string& targetPath, const std::string& sourcePath,
                                     FileSteps& steps = SystemFileSteps(), bool synced = false);

// Gives the file `filePath` the attributes ReplaceFileAtomically gives a new text of
// `targetPath`, so that its writer syncs it once with them. As far as the process may: what is
// not given here is given by the replacement.
void GiveTargetAttributes(const std::string& targetPath, const std::string& filePath);

// The same for a new text held in memory (a working copy kept in a memory store): it is written to
// a new file in the target's directory, which then takes the target's name.
FileStepResult ReplaceFileWithText(const std::string& targetPath, std::string_view text,
                                   FileSteps& steps = SystemFileSteps());

// The name of the backup of `filePath`: its extension (the part of the last name component from
// its last ".", unless that "." is the component's first character) replaced by ".bak", or ".bak"
// appended when it has none. "refs.bib" gives "refs.bak", "notes" gives "notes.bak".
std::string BackupNameFor(const std::string& filePath);

struct BackupResult {
  std::string name;  // the backup's name, also when making it failed
  FileStepResult result;
};

// Keeps the text of `filePath` under its backup name, replacing an older backup atomically: as a
// second name (hard link) of the file, so the backup costs no copy. The caller must then change
// the file only by replacing it (ReplaceFileAtomically), never by writing into it, or the backup
// would change too. Where no link can be made (the file lies on another file system than its
// backup name, or on one without links) the file is copied byte for byte, with its permission
// bits and extended attributes; the copy fails (step "space") without touching anything when the
// free space where the file lies is not greater than its size. A symbolic link under the backup
// name is replaced by the backup, its target left alone.
BackupResult MakeBackup(const std::string& filePath, FileSteps& steps = SystemFileSteps());

}  // namespace quarto::platform
