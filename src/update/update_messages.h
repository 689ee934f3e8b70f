// The texts an update shows: its refusals, its notices and the notes of its debug mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarto::update {

inline constexpr std::string_view kLinkModeRefusal = " File changes disabled while in LINK mode! ";
inline constexpr std::string_view kNoAuxFile = " No valid aux file defined! ";
inline constexpr std::string_view kImproperlySorted = " File is improperly sorted! ";
inline constexpr std::string_view kOutOfSpace = " Out of memory/disk space! ";
inline constexpr std::string_view kBackupFailed = " Backup failed - possible full disk. ";
inline constexpr std::string_view kNoAuxiliaryFile = " Can't create auxilliary file! ";
inline constexpr std::string_view kCopyBackFailed = " Error in copying AUX file to BIB file. ";
inline constexpr std::string_view kEntriesEquivalent = " Entries are equivalent ";
inline constexpr std::string_view kEntriesNotEquivalent = " Entries are not equivalent ";
inline constexpr std::string_view kFileSorted = " File is sorted ";
inline constexpr std::string_view kFileUnsorted = " File is unsorted ";
// The file no longer holds the entry where it was read: another program changed it. Nothing is
// changed; the user finds the entry again and repeats the command.
inline constexpr std::string_view kFileChangedOnDisk =
    " File was changed by another program - nothing changed, please try again! ";
// Told after a refusal when the entries the user typed were kept on the clipboard instead.
std::string KeptEntriesNote(std::size_t count);
// Writing the new text failed (full disk, I/O error): the file itself was not touched.
inline constexpr std::string_view kNewTextFailed =
    " Error writing the new file contents - the file was not changed! ";
// The file has more names than the one it was opened by: an update puts a new file under that
// name, and the others go on naming the old one. Told once per file.
inline constexpr std::string_view kOtherHardLinks =
    " File has other hard links - they keep the old text ";

// The debug note of an edited entry written in the writer's layout instead of its own text:
// why (and, when one is concerned, which field or part).
std::string WritersLayoutNote(std::string_view reason, std::string_view detail);

// " " + the file + " is Read Only! ": the file may no longer be written.
std::string ReadOnlyRefusal(std::string_view fileName);

// " Latest BIB contents can be found in file " + the working file + ". "
std::string LatestContentsMessage(std::string_view workingFile);

}  // namespace quarto::update
