// An entry view on a screen of its own: the display with its format, vocabulary, settings and
// colours, and one entry to draw, for the tests that draw entries.
#pragma once

#include <gtest/gtest.h>

#include "config/colours.h"
#include "config/settings.h"
#include "display/display_fixture.h"
#include "display/entry_display.h"
#include "display/show_format.h"
#include "screen/screen.h"
#include "store/entry.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "support/recording_messages.h"

namespace quarto::display::display_testing {

class EntryViewFixture : public ::testing::Test {
 protected:
  screen::Screen screen_;
  store::FieldTable fields_ = TestFields();
  store::EntryTypeTable types_ = TestTypes();
  ShowFormat showFormat_;
  config::Settings settings_;
  config::Colours colours_;
  quarto::testing::RecordingMessages messages_;
  EntryDisplay display_{
      EntryDisplayContext{screen_, fields_, types_, showFormat_, settings_, colours_, messages_}};
  store::Entry entry_ = MakeEntry("book", "knuth84", {{kAuthor, "Knuth"}, {kTitle, "The TeXbook"}});
};

}  // namespace quarto::display::display_testing
