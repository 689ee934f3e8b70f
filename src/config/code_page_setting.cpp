/*
 * Maps the "codepage" setting to 437, 850 or 0, and clears the accent switches when the result is
 * 0.
 */
#include "config/code_page_setting.h"

namespace quarto::config {

int ResolveCodePage(CodePageSetting setting, bool utf8Locale) {
  switch (setting) {
    case CodePageSetting::kAutodetect:
      return utf8Locale ? 850 : 437;
    case CodePageSetting::kUS:
      return 437;
    case CodePageSetting::kMultilingual:
      return 850;
    case CodePageSetting::kNone:
      break;
  }
  // kNone breaks out of the switch to this 0.
  return 0;
}

void SettleAccentSwitches(int codePage, AccentChars& accentChars) {
  if (codePage == 0) accentChars = AccentChars{};
}

}  // namespace quarto::config
