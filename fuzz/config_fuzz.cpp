// The bytes as a configuration file: both readings (every section, then the display format), the
// tables derived from the settings, and entries of several types drawn with the compiled format.
// A malformed file may end the program with a fatal error; anything else that stops it is a
// finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/environment.h"
#include "common/fatal.h"
#include "config/config.h"
#include "config/config_reader.h"
#include "config/derived_tables.h"
#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "fuzz_support.h"
#include "screen/screen.h"
#include "store/entry.h"
#include "store/line_reader.h"
#include "support/recording_messages.h"

namespace quarto::fuzz {
namespace {

// An entry of type `type` holding a value in every declared field: short ones, one long enough to
// flow over many lines, and one with braces and accents.
store::Entry SampleEntry(const store::FieldTable& fields, const std::string& type) {
  store::Entry entry;
  entry.entryType = type;
  entry.key = "Knuth:1984";
  for (int field = 1; field <= fields.Length(); ++field) {
    std::string value = "Value of " + fields.Row(field).name;
    if (field % 3 == 0) {
      for (int i = 0; i < 40; ++i)
        value += " with words that flow";
    }
    if (field % 4 == 0) value += " {\\\"O}fele and {The {TeX}book}";
    entry.slots.push_back({.name = fields.Row(field).name, .value = value});
    entry.slotOf[static_cast<std::size_t>(field)] = entry.SlotCount();
  }
  return entry;
}

void DrawSamples(const config::Config& config, const display::ShowFormat& format,
                 MessageSink& messages) {
  std::string types[] = {"", "nosuchtype", ""};
  if (config.entryTypes.Length() > 0) {
    types[0] = config.entryTypes.Row(1).name;
    types[2] = config.entryTypes.Row(config.entryTypes.Length()).name;
  }
  for (const std::string& type : types) {
    for (int viewMode : {1, 0}) {
      for (int top : {0, 7}) {
        screen::Screen screen;
        display::EntryDisplay display({screen, config.fields, config.entryTypes, format,
                                       config.settings, config.colours, messages});
        store::Entry entry = SampleEntry(config.fields, type);
        try {
          display.DrawEntry(entry, {.fileName = "refs.bib"},
                            {.top = top, .showNumbers = top > 0, .viewMode = viewMode});
        } catch (const Fatal&) {
          // A condition the compiler let through with too few operands.
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarto;
  const std::string path = fuzz::WriteInput("quarto.cfg", data, size);
  const Environment environment({{"HOME", "/home/user"}, {"TMPDIR", "/tmp"}});
  testing::RecordingMessages messages;
  config::Config config;
  try {
    store::LineReader first;
    if (!first.Open(path)) return 0;
    config::ReadConfigurationFirst(first, config, {environment, messages});
    if (config.fields.Empty() || config.entryTypes.Empty()) return 0;
    config.fields.MarkAllDeclared();

    display::ShowFormat format;
    store::LineReader second;
    if (!second.Open(path)) return 0;
    const bool compiled = config::ReadConfigurationSecond(
        second, display::MakeShowFormatCompiler(config.fields, config.entryTypes, format));
    fuzz::Require(format.formatCode.size() <= display::kMaxShowFormatSize,
                  "the compiled display format is longer than its limit");
    format.allFieldsFormat = display::AllFieldsFormat(config.fields);

    config::ResolveOverviewFields(config.settings.OverviewFields, config.fields);
    for (int mode : {config.settings.EditFieldsMode, 1, 2, 3, 4}) {
      config::DefaultEditFields(mode, config.entryTypes, config.fields);
    }
    if (compiled) fuzz::DrawSamples(config, format, messages);
  } catch (const Fatal&) {
    // A malformed configuration ends the program with a message: what the reader is for.
  }
  return 0;
}
