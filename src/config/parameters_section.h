// Reader of the configuration's "parameters" section: one key and value per line.
#pragma once

#include "config/config.h"
#include "store/line_reader.h"

namespace quarto::config {

// Reads the section's lines (the file stands after the header line) into `settings`.
void ReadParametersSection(store::LineReader& file, Settings& settings,
                           const ConfigReadContext& context);

}  // namespace quarto::config
