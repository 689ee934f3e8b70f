// Reads the configuration file: the section dispatch of both readings.
#pragma once

#include <functional>
#include <string_view>

#include "config/config.h"
#include "store/line_reader.h"

namespace quarto::config {

// First reading: every section but the display format, into `config`.
void ReadConfigurationFirst(store::LineReader& file, Config& config,
                            const ConfigReadContext& context);

// Compiles a "showformat" section; the file stands after its header line, which is passed along.
// Returns true when a display format was compiled.
using ShowFormatCompiler =
    std::function<bool(store::LineReader& file, std::string_view headerLine)>;

// Second reading: hands the "showformat" section to `compile` and stops as soon as a display
// format has been compiled. Returns whether one was.
bool ReadConfigurationSecond(store::LineReader& file, const ShowFormatCompiler& compile);

}  // namespace quarto::config
