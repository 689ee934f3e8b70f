// Everything the configuration file gives the program: its vocabulary (fields, entry types,
// menu formats, registers) and its settings (parameters, colours, default sort parameters).
#pragma once

#include "config/colours.h"
#include "config/memory_registers.h"
#include "config/menu_formats.h"
#include "config/settings.h"
#include "search/sort_parameters.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"

namespace quarto {
class Environment;
class MessageSink;
}  // namespace quarto

namespace quarto::config {

struct Config {
  store::FieldTable fields;
  store::EntryTypeTable entryTypes;
  MenuFormatTable patternFormats;
  MenuFormatTable dumpFormats;
  config::MemoryRegisters registers;
  Settings settings;
  Colours colours;
  search::SortParameters defaultSort;
};

// What the readers need from outside the file.
struct ConfigReadContext {
  const Environment& environment;    // "%NAME" items of directory lists
  MessageSink& messages;             // non-fatal complaints (invalid dump file, bad directories)
  bool commandLineAuxDir = false;    // /a or /readonly given: the "auxdir" key is ignored
  bool commandLineDumpFile = false;  // /d given: the "dumpfile" key is ignored
};

}  // namespace quarto::config
