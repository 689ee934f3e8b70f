/*
 * Checks how a code-page setting, together with whether the locale is UTF-8, resolves to a numeric
 * code page. It also checks that a code page of 0 turns off every accent-translation switch, while
 * a real code page keeps them all on.
 */
#include "config/code_page_setting.h"

#include <gtest/gtest.h>

namespace quarto::config {
namespace {

TEST(CodePageSettingTest, EachSettingGivesItsCodePage) {
  const struct {
    CodePageSetting setting;
    bool utf8Locale;
    int codePage;
  } cases[] = {
      {CodePageSetting::kAutodetect, true, 850}, {CodePageSetting::kAutodetect, false, 437},
      {CodePageSetting::kUS, true, 437},         {CodePageSetting::kMultilingual, false, 850},
      {CodePageSetting::kNone, true, 0},
  };
  // Autodetect is the only setting tried both ways: it gives 850 under a UTF-8 locale and 437
  // otherwise.
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveCodePage(c.setting, c.utf8Locale), c.codePage)
        << static_cast<int>(c.setting) << " utf8=" << c.utf8Locale;
  }
}

TEST(CodePageSettingTest, NoCodePageSwitchesAccentTranslationOff) {
  const AccentChars all{.file7bit = true, .file8bit = true, .prog7bit = true, .prog8bit = true};
  AccentChars kept = all;
  // Every switch starts on, so a set left fully on proves that a nonzero code page changes
  // nothing.
  SettleAccentSwitches(850, kept);
  EXPECT_TRUE(kept.file7bit && kept.file8bit && kept.prog7bit && kept.prog8bit);
  AccentChars cleared = all;
  SettleAccentSwitches(0, cleared);
  EXPECT_FALSE(cleared.file7bit || cleared.file8bit || cleared.prog7bit || cleared.prog8bit);
}

}  // namespace
}  // namespace quarto::config
