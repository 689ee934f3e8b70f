// Readers of the configuration sections that give the program its vocabulary: "fields",
// "entrytypes", "registers", "patternformats"/"dumpformats", and the skipping of a section that no
// reader claims. Each reader starts on the line after the section's header line.
#pragma once

#include <string>
#include <string_view>

#include "config/memory_registers.h"
#include "config/menu_formats.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/line_reader.h"

namespace quarto::config {

// Which reading of the configuration file is going on; they skip sections by different rules.
enum class Reading { kFirst, kSecond };

// The name of the section a header line opens: the text between its "\" and its first "{",
// lower-cased, without blanks.
std::string SectionName(std::string_view headerLine);

// Declares or redefines fields: one name per line, optionally followed by "{cap num author}".
void ReadFieldsSection(store::LineReader& file, store::FieldTable& fields);

// Declares entry types with their required and optional ("<" ... ">") fields.
void ReadEntryTypesSection(store::LineReader& file, const store::FieldTable& fields,
                           store::EntryTypeTable& types);

// Sets the initial texts of the memory registers: "a{text}", escaped braces allowed.
void ReadRegistersSection(store::LineReader& file, config::MemoryRegisters& registers);

// Refills one menu-format table: field specification, label in double quotes, hot key.
void ReadFormatsSection(store::LineReader& file, const store::FieldTable& fields,
                        MenuFormatTable& table);

// Passes over a section by brace counting, starting with the braces of its header line.
void SkipSection(store::LineReader& file, std::string_view headerLine, Reading reading);

}  // namespace quarto::config
