// Decides whether a conditional group of the display format is shown for an entry.
#pragma once

#include <string_view>

#include "common/message_sink.h"
#include "store/entry.h"
#include "store/entry_type_table.h"

namespace quarto::display {

// `condition` is a postfix expression in the compiled bytes: "*" and, "+" or, "^" not,
// 51-86 "the entry is of type byte - 50", 128 and above "the entry has field byte - 128".
// An empty condition holds (the "\else" group). Too few operands for "*", "+" (error 1) or
// "^" (error 2) end the program; a stack left with other than one value (error 3) is reported
// to `messages` and the top value, or false, is used.
bool EvalCondition(const store::Entry& entry, std::string_view condition,
                   const store::EntryTypeTable& entryTypes, MessageSink& messages);

}  // namespace quarto::display
