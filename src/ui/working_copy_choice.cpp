/*
 * Picks a new place for the open file's working copy, sized from the file, and lets an optional
 * hold claim it.
 */
#include "ui/working_copy_choice.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/text.h"
#include "store/aux_location.h"
#include "store/file_names.h"
#include "ui/aux_dir_prompt.h"

namespace quarto::ui {

void ChooseWorkingCopy(const BrowseContext& context) {
  const config::Settings& settings = context.settings;
  // A negative size counts as 0.
  const std::int64_t size = std::max<std::int64_t>(0, store::FileSizeOf(context.CurrentFileName()));
  // The larger of the base amount and the file size plus the extra: with a size of 300000, an
  // extra of 100000 and a base of 500000, it asks for 500000.
  const std::int64_t required =
      std::max<std::int64_t>(settings.freeDiskBase, size + settings.freeDiskExtra);
  store::ChooseAuxLocation(
      context.auxFileName,
      {.requiredBytes = static_cast<std::uint64_t>(required), .keepOld = false},
      {.auxDir = context.auxDir,
       .bibFileName = context.CurrentFileName(),
       .debugMessages = context.debugMessages,
       .environment = context.runSwitches.environment,
       .messages = context.dialogs,
       .prompt = MakeAuxDirPrompt(context.screen, context.colours, context.shadowKind,
                                  context.lineEditor)});
  // Only done when a hold is given.
  if (context.workingCopyHold != nullptr) context.workingCopyHold->Hold(context.auxFileName);
}

bool AuxDirFollowsOpenFile(std::string_view auxDir) {
  // The search ignores case, so "[BibDir]" counts too.
  return text::Lower(auxDir).find("[bibdir]") != std::string::npos;
}

}  // namespace quarto::ui
