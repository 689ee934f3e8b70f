#include "store/aux_location.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/file_system.h"
#include "store/dir_list.h"
#include "store/dos_errors.h"
#include "store/file_names.h"
#include "store/free_space.h"
#include "store/memory_location.h"
#include "store/working_copy.h"

namespace quarto::store {

namespace {

constexpr std::string_view kBibDir = "[bibdir]";
constexpr std::string_view kItemSeparators = "{} ;";

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string ReduceDoubledSlashes(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  return out;
}

class ListWalk {
 public:
  ListWalk(const AuxLocationRequest& request, const AuxLocationContext& context)
      : request_(request), context_(context) {}

  // The first location of the list that qualifies, or empty.
  std::string FirstLocation() const {
    // The list is split before "[bibdir]" is replaced, so that a directory whose name holds a
    // blank or a brace still counts as one item.
    for (const std::string& item : text::Split(context_.auxDir, kItemSeparators, true)) {
      std::string location = TryItem(item);
      if (!location.empty()) return location;
    }
    return {};
  }

 private:
  std::string TryItem(const std::string& item) const {
    const std::string lowered = text::Lower(item);
    if (IsMemoryLocation(lowered)) {
      // A working copy is always a file here: the memory items of older lists are passed over.
      Debug(" Auxdir: Couldn't write to " + Quoted(item) + ". ");
      return {};
    }

    std::string directory;
    if (text::StartsWith(lowered, kBibDir)) {
      // The directory of the open file needs no check: it exists, whatever its name holds.
      const std::string rest = item.substr(kBibDir.size());
      if (!IsValidPath(rest)) return InvalidPath(item);
      if (context_.bibFileName.empty()) return CouldNotWrite(item);
      directory = SplitFileName(ExpandPath(context_.bibFileName)).directory + rest;
    } else if (item == ".") {
      directory.clear();  // the current directory
    } else {
      if (!IsValidPath(item)) return InvalidPath(item);
      directory = item;
    }
    if (!directory.empty() && directory.back() != '/') directory.push_back('/');

    const std::string created = CreateUniqueFile(directory);
    if (created.empty()) return CouldNotWrite(item);
    return CheckSpace(ReduceDoubledSlashes(created), item);
  }

  // Gives a location up when it has less room than the caller needs; a file made for it goes.
  std::string CheckSpace(const std::string& location, const std::string& item) const {
    if (FreeSpace(location) >= request_.requiredBytes) return location;
    DeleteFileQuiet(location);
    Debug(" Auxdir: Not enough free space in " + Quoted(item) + ". ");
    return {};
  }

  std::string InvalidPath(const std::string& item) const {
    Debug(" Auxdir: " + Quoted(item) + " is not a valid path string. ");
    return {};
  }

  std::string CouldNotWrite(const std::string& item) const {
    Debug(" Auxdir: Couldn't write to " + Quoted(item) + ". ");
    return {};
  }

  void Debug(const std::string& text) const {
    if (context_.debugMessages) context_.messages.ShowMessage(text);
  }

  const AuxLocationRequest& request_;
  const AuxLocationContext& context_;
};

// Opens the new working file for writing once, as the update will; false (and the file gone)
// when that fails.
bool WorkingFileWritable(const std::string& name, MessageSink& messages) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file != nullptr) {
    std::fclose(file);
    return true;
  }
  const DosError error = DosErrorFromErrno(errno);
  messages.ShowError(" Can't write to auxfile " + Quoted(name) + " - DOS error " +
                     std::to_string(DosErrorNumber(error)) + "! ");
  DeleteFileQuiet(name);
  return false;
}

}  // namespace

std::string CreateUniqueFile(std::string_view directory) {
  std::string prefix(directory);
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  const platform::CreatedFile created = platform::CreateUniqueFileIn(prefix);
  if (created.name.empty()) return {};
  return ExpandPath(created.name);
}

void ChooseAuxLocation(std::string& location, const AuxLocationRequest& request,
                       const AuxLocationContext& context) {
  // The old file goes even when the list is empty: its name is about to be forgotten, and a
  // file nobody knows of would never be removed.
  if (!request.keepOld) DeleteFileQuiet(location);
  location.clear();
  if (context.auxDir.empty()) return;

  const ListWalk walk(request, context);
  while (true) {
    location = walk.FirstLocation();
    if (location.empty()) context.messages.ShowError(" Can't find a good aux directory! ");
    if (!location.empty() && !WorkingFileWritable(location, context.messages)) location.clear();
    if (!location.empty() || !context.prompt) break;
    const std::string typed = context.prompt(context.auxDir);
    context.auxDir = NormalizeDirList(typed, "AuxDir", context.environment, context.messages);
    if (context.auxDir.empty()) break;
  }
  if (context.debugMessages) context.messages.ShowMessage(" Aux file is " + Quoted(location) + " ");
}

}  // namespace quarto::store
