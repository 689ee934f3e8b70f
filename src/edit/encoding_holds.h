// Whether a file's encoding holds a character: what decides if an accent command may become the
// character in the file, or must stay a command.
#pragma once

#include "common/encoding.h"

namespace quarto::edit {

// UTF-8 holds every character; an 8-bit code page the ones it has a byte for. Code pages 852,
// 1250 and 1251 answer for ASCII only for now, which keeps every accent command as it is.
bool EncodingHolds(text::Encoding encoding, char32_t character);

}  // namespace quarto::edit
