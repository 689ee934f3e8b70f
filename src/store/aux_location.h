// Chooses where a working copy goes: the first place of the AuxDir list that can be written and
// has room, asking the user for a new list when none qualifies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/environment.h"
#include "common/message_sink.h"

namespace quarto::store {

// Creates a new, empty file (mode 0600) under a unique name in `directory` ("" = the current
// directory) and returns its full name; empty when the directory cannot be written.
//
// The file is kept rather than deleted again: a name that exists as our own file cannot be
// taken by anyone else before the working copy is written to it. Whoever holds the name owns
// the file and removes it with DeleteFileQuiet when done with it.
std::string CreateUniqueFile(std::string_view directory);

// Asks for a new AuxDir list: gets the list in force, returns the text the user typed.
using AuxDirPrompt = std::function<std::string(const std::string& currentList)>;

struct AuxLocationRequest {
  std::uint64_t requiredBytes = 0;
  // Leave a previous location alone instead of deleting its file (its holder still needs it).
  bool keepOld = false;
};

struct AuxLocationContext {
  std::string& auxDir;             // the canonical list; replaced when the user types a new one
  const std::string& bibFileName;  // the current bibliography file: "[bibdir]" is its directory
  bool debugMessages = false;      // report every item passed over
  const Environment& environment;  // for "%NAME" items of a typed list
  MessageSink& messages;
  AuxDirPrompt prompt;  // none: the search ends when the list gives nothing
};

// Sets `location` to the full name of a new empty working file (created by CreateUniqueFile, so
// it exists and belongs to the caller), or empty when nothing qualifies. The memory items
// "[xms]" and "[ems]" of a list never qualify.
// A previous file in `location` is deleted first unless `request.keepOld` is set.
void ChooseAuxLocation(std::string& location, const AuxLocationRequest& request,
                       const AuxLocationContext& context);

}  // namespace quarto::store
