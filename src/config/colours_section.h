// Reader of the configuration's "colors" (or "colours") section.
#pragma once

#include "config/colours.h"
#include "store/line_reader.h"

namespace quarto::config {

// Reads the section's lines (the file stands after the header line) into `colours`.
void ReadColoursSection(store::LineReader& file, Colours& colours);

}  // namespace quarto::config
