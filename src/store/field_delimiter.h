// How the writer encloses a value it writes anew: in braces or in double quotes.
#pragma once

namespace quarto::store {

enum class FieldDelimiter { kBraces, kQuotes };

}  // namespace quarto::store
