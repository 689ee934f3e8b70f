/*
 * Reads the configuration file in two separate readings. ReadConfigurationFirst scans for section
 * headers, looks each name up in kFirstReadingSections and either lets that reader consume the
 * section or passes over it by brace counting. Once the whole file is read, it tells the entry
 * type table whether undeclared types are shown. ReadConfigurationSecond looks only at
 * "showformat" sections and stops at the first one the caller's compiler accepts. The readers run
 * in file order, so "entrytypes" and the format sections need "fields" to have been read earlier
 * in the file, or they stop with a fatal error.
 */
#include "config/config_reader.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/text.h"
#include "config/colours_section.h"
#include "config/config_sections.h"
#include "config/parameters_section.h"
#include "config/section_lines.h"
#include "search/sort_environment_reader.h"

namespace quarto::config {

namespace {

using SectionReader = void (*)(store::LineReader&, Config&, const ConfigReadContext&);

// Pairs a lower-cased, blank-free name, as SectionName returns it, with the reader that gets the
// file positioned after the header line.
struct SectionEntry {
  std::string_view name;
  SectionReader read;
};

// The sections the first reading hands to a reader; any other name is passed over.
const std::array<SectionEntry, 9> kFirstReadingSections = {{
    {"fields", [](store::LineReader& f, Config& c,
                  const ConfigReadContext&) { ReadFieldsSection(f, c.fields); }},
    {"entrytypes",
     [](store::LineReader& f, Config& c, const ConfigReadContext&) {
       // Field names are looked up in the fields read so far, so this section must follow
       // "fields".
       ReadEntryTypesSection(f, c.fields, c.entryTypes);
     }},
    {"parameters", [](store::LineReader& f, Config& c,
                      const ConfigReadContext& x) { ReadParametersSection(f, c.settings, x); }},
    {"sort", [](store::LineReader& f, Config& c,
                const ConfigReadContext&) { search::ReadSortEnvironment(f, c.defaultSort); }},
    {"registers", [](store::LineReader& f, Config& c,
                     const ConfigReadContext&) { ReadRegistersSection(f, c.registers); }},
    {"colors", [](store::LineReader& f, Config& c,
                  const ConfigReadContext&) { ReadColoursSection(f, c.colours); }},
    {"colours", [](store::LineReader& f, Config& c,
                   const ConfigReadContext&) { ReadColoursSection(f, c.colours); }},
    {"patternformats",
     [](store::LineReader& f, Config& c, const ConfigReadContext&) {
       ReadFormatsSection(f, c.fields, c.patternFormats);
     }},
    {"dumpformats",
     [](store::LineReader& f, Config& c, const ConfigReadContext&) {
       ReadFormatsSection(f, c.fields, c.dumpFormats);
     }},
}};

// A section header, once blanks are gone: a "\" first and a "{" somewhere.
bool IsSectionHeader(std::string_view compact) {
  return text::StartsWith(compact, "\\") && text::Contains(compact, "{");
}

}  // namespace

void ReadConfigurationFirst(store::LineReader& file, Config& config,
                            const ConfigReadContext& context) {
  std::string line;
  while (ReadConfigLine(file, line)) {
    const std::string compact = text::RemoveBlanks(line);
    if (!IsSectionHeader(compact)) continue;
    // A header on the last line of the file starts nothing.
    if (file.AtEnd()) break;
    const std::string name = SectionName(compact);
    // A linear search over nine names; "colors" and "colours" share one reader, and a section that
    // appears twice is simply read again.
    const auto* entry = std::find_if(kFirstReadingSections.begin(), kFirstReadingSections.end(),
                                     [&name](const SectionEntry& e) { return e.name == name; });
    if (entry == kFirstReadingSections.end()) {
      // Brace counting from the header's own "{" consumes the whole section, so none of its lines
      // is taken for a header.
      SkipSection(file, compact, Reading::kFirst);
    } else {
      entry->read(file, config, context);
    }
  }
  // The table answers for every reader of headers whether an "@" line opens an entry.
  config.entryTypes.SetUndeclaredShown(config.settings.ShowUndeclaredTypes);
}

bool ReadConfigurationSecond(store::LineReader& file, const ShowFormatCompiler& compile) {
  std::string line;
  while (file.ReadLine(line)) {
    const std::string compact = text::RemoveBlanks(text::TabsToBlanks(line));
    if (!IsSectionHeader(compact)) continue;
    // As in the first reading, a header on the last line compiles nothing, and the search ends
    // there with no format.
    if (file.AtEnd()) return false;
    if (SectionName(compact) != "showformat") {
      SkipSection(file, compact, Reading::kSecond);
    } else if (compile(file, line)) {
      return true;
    }
  }
  return false;
}

}  // namespace quarto::config
