/*
 * Opens the dump file, looping until a file opens or the name is emptied. Each pass completes the
 * name and stores it back; an existing file goes through the dump prompt, which may rename it,
 * before Append or Overwrite is asked, and a failed open reports the error and asks for a new
 * name.
 */
#include "ui/open_dump_file.h"

#include <string>

#include "store/file_names.h"
#include "ui/file_prompts.h"

namespace quarto::ui {

namespace {

using Mode = exchange::DumpOutput::Mode;

std::string CompletedName(const BrowseContext& context) {
  std::string name = store::ExpandPath(context.dumpFile);
  if (store::SplitFileName(name).extension.empty()) name += context.settings.DefaultExtension;
  return name;
}

}  // namespace

bool OpenDumpFile(const BrowseContext& context, exchange::DumpOutput& out) {
  out.Close();
  for (;;) {
    // An empty name, from the start or from a prompt, ends with nothing open.
    if (context.dumpFile.empty()) return false;
    const std::string name = CompletedName(context);
    context.dumpFile = name;
    if (store::FileExists(name)) {
      // The file is tested as a prompt would test it; the user may name another one.
      AskDumpFile(context, /*promptFirst=*/false, kDumpPromptRow, kDumpPromptColumn,
                  context.CurrentFileName());
      // A renamed file is completed and tested from the top.
      if (context.dumpFile != name) continue;
      const bool append = context.dialogs.AskButtons(" Dump file " + name + " already exists. ", "",
                                                     "Append", "Overwrite");
      if (out.Open(name, append ? Mode::kAppend : Mode::kOverwrite)) return true;
      context.dialogs.ShowError(" Can't open file " + name + "! ");
    } else {
      if (out.Open(name, Mode::kCreate)) return true;
      context.dialogs.ShowError(" Can't create dump file " + name + "! ");
    }
    AskDumpFile(context, /*promptFirst=*/true, kDumpPromptRow, kDumpPromptColumn,
                context.CurrentFileName());
  }
}

}  // namespace quarto::ui
