// What the dump command keeps for the whole run: whether the dump file was opened already (later
// dumps then append without asking), which fields a dump writes, the mode and the format menu's
// remembered item.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/menu_formats.h"
#include "store/writer.h"

namespace quarto::exchange {

struct DumpState {
  // The dump file a dump has opened in this run; later dumps append to it without asking. Empty
  // when the next dump must ask again (a new format or mode clears it). A dump file renamed
  // meanwhile no longer matches, which asks again too.
  std::string startedFile;
  store::FieldSelection selection = store::FieldSelection::All();
  bool sortMode = false;  // one line of values per entry instead of whole entries
  int formatChoice = 1;   // the "Format of dump" item chosen last (never its "Quit")
  // The chosen format joins the keys into one line (a citation) instead of writing entries.
  std::optional<config::KeyJoin> join;

  bool StartedFor(const std::string& dumpFile) const {
    return !startedFile.empty() && startedFile == dumpFile;
  }
  void Restart() { startedFile.clear(); }
};

// The dump state and the dump formats declared in the configuration, as a command reaches them.
struct DumpSetup {
  DumpState& state;
  const config::MenuFormatTable& formats;
};

// No field selected: a dump writes the keys alone.
bool IsLabelsOnly(const store::FieldSelection& selection);

// The selection of exactly `fieldNumbers` (1..36; 0, the key, is always written anyway, and
// numbers out of range are passed over).
store::FieldSelection SelectFields(const std::vector<int>& fieldNumbers);

bool SameSelection(const store::FieldSelection& a, const store::FieldSelection& b);

}  // namespace quarto::exchange
