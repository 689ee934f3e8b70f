// The prompts that name a bibliography file or the dump file, with the checks an answer must
// pass: a valid path, an existing (or newly created) readable file, a dump file that is not the
// bibliography file and can be written.
#pragma once

#include <string>
#include <string_view>

#include "ui/browse_context.h"

namespace quarto::ui {

struct AskBibFileOptions {
  bool promptFirst = false;   // ask before checking the name given
  bool checkMode = true;      // the file must open; a missing one is asked about
  bool threeButtons = false;  // a missing file offers "New name", "Create", "Abort"
  int row = 10;               // where the prompt box opens
  int column = 10;
  std::string_view prompt = " Bib File: ";
  bool shadow = true;  // the prompt box casts the configured shadow
};

// How AskBibFile ended: a name accepted, no name given, or "Abort" chosen for a missing file.
enum class BibFileAnswer { kAccepted, kNoName, kAborted };

// Settles `name`: on return it is a full path that passed the checks, or empty when the user
// gave up. `readOnly` tells whether the accepted file may not be changed.
BibFileAnswer AskBibFile(const BrowseContext& context, std::string& name,
                         const AskBibFileOptions& options, bool& readOnly);

// How a read-only dump file is refused: " is Read Only! " at the prompts, " is ReadOnly! " on
// the Files menu's dump line.
enum class ReadOnlyWording { kPrompt, kFilesMenu };

// Settles the dump file's name (context.dumpFile, possibly emptied) against the bibliography
// file `bibFileName`.
void AskDumpFile(const BrowseContext& context, bool promptFirst, int row, int column,
                 const std::string& bibFileName, bool shadow = true,
                 ReadOnlyWording wording = ReadOnlyWording::kPrompt);

}  // namespace quarto::ui
