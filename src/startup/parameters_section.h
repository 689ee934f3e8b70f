// Reader of the configuration's "parameters" section: one key and value per line.
#pragma once

#include "startup/config.h"
#include "store/line_reader.h"

namespace quarto::startup {

// Reads the section's lines (the file stands after the header line) into `settings`.
void ReadParametersSection(store::LineReader& file, Settings& settings,
                           const ConfigReadContext& context);

}  // namespace quarto::startup
