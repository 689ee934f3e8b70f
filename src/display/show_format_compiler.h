// Compiles the "showformat" section of the configuration file into the byte code the entry display
// interprets, and builds the code that lists every declared field with its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/config_reader.h"
#include "display/show_format.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/line_reader.h"

namespace quarto::display {

// The bytes of the display code. Any byte not named here is an ASCII character shown as text.
namespace format_code {
constexpr std::uint8_t kNothing = 0;          // compiled-away text
constexpr std::uint8_t kBoldStart = 1;        // text in entry colour 2
constexpr std::uint8_t kGroupEnd = 2;         // end of a bold or colour group
constexpr std::uint8_t kLineBreaks = 3;       // followed by a count byte
constexpr std::uint8_t kIf = 4;               // followed by condition bytes, then kConditionEnd
constexpr std::uint8_t kElseIf = 5;           // "\elseif", and "\else" with an empty condition
constexpr std::uint8_t kConditionEnd = 6;     // ends the condition bytes
constexpr std::uint8_t kFieldValue = 7;       // followed by kFieldBase + field number
constexpr std::uint8_t kFieldNameValue = 11;  // followed by kFieldBase + field number
constexpr std::uint8_t kColourStart = 12;     // followed by an attribute byte
constexpr std::uint8_t kSourceLineEnd = 13;   // a line break
// Literal text beyond ASCII: a byte count (1-4), then the bytes of one UTF-8 character (or the
// one byte of the source that is not UTF-8). Kept apart so that no byte of it is read as a code.
constexpr std::uint8_t kCharacter = 14;
// A conditional group opened at level n - 1 ends with kConditionalEndBase + n.
constexpr std::uint8_t kConditionalEndBase = 200;

// Operands inside a condition, which is a postfix expression.
constexpr std::uint8_t kAnd = '*';
constexpr std::uint8_t kOr = '+';
constexpr std::uint8_t kNot = '^';
constexpr std::uint8_t kEntryTypeBase = 50;  // + entry type number
constexpr std::uint8_t kFieldBase = 128;     // + field number

// The most bold, colour and conditional groups that may be open at once: one more and the end
// byte of a conditional group would pass 255.
constexpr int kMaxNestedGroups = 255 - kConditionalEndBase - 1;
}  // namespace format_code

// The largest compiled display format, in bytes: the source with comments and indentation
// removed, each character beyond ASCII taking two bytes more.
constexpr std::size_t kMaxShowFormatSize = 16383;

// Reads the "showformat" section (the file stands after its header line) up to the line whose
// "}" closes it, and compiles it into `out`, whose earlier content is dropped. A malformed section
// is a fatal configuration error. `fields` and `entryTypes` are the declared tables.
void CompileShowFormat(store::LineReader& file, const store::FieldTable& fields,
                       const store::EntryTypeTable& entryTypes, ShowFormat& out);

// The code that shows every field an entry has, in field table order, each with its name.
std::vector<std::uint8_t> AllFieldsFormat(const store::FieldTable& fields);

// CompileShowFormat in the form the second reading of the configuration file calls; the tables
// and `out` must outlive the returned function.
config::ShowFormatCompiler MakeShowFormatCompiler(const store::FieldTable& fields,
                                                  const store::EntryTypeTable& entryTypes,
                                                  ShowFormat& out);

}  // namespace quarto::display
