// Which code page the program's text belongs to, from the "codepage" setting and the system.
#pragma once

#include "config/settings.h"

namespace quarto::config {

// 437, 850, or 0 for none (accent translation off). "autodetect" asks the system: a UTF-8
// locale gets 850, whose letters cover the most of Western European text, any other 437.
int ResolveCodePage(CodePageSetting setting, bool utf8Locale);

// Without a code page no accent can be translated: the "accentchars" switches are cleared.
void SettleAccentSwitches(int codePage, AccentChars& accentChars);

}  // namespace quarto::config
