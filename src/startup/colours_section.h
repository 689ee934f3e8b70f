// Reader of the configuration's "colors" (or "colours") section.
#pragma once

#include "startup/colours.h"
#include "store/line_reader.h"

namespace quarto::startup {

// Reads the section's lines (the file stands after the header line) into `colours`.
void ReadColoursSection(store::LineReader& file, Colours& colours);

}  // namespace quarto::startup
