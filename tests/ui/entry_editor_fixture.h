// The entry editor's test world: the browse world with a display, the editor run on a copy of an
// entry or from the browse loop with the user's keys, and the screens it presented since.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "support/browse_world.h"
#include "ui/entry_editor.h"

namespace quarto::ui {

class EntryEditorFixture : public ::testing::Test {
 protected:
  EntryEditorFixture() {
    showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
    world.settings.LeaveConfirm = false;
    world.viewMode = 0;  // every field with its name
  }

  // Opens `content` and stands on its entry `number`; no type has default fields yet.
  void Open(const std::string& content, std::uint32_t number = 1) {
    world.defaultEditFields.clear();
    world.UseFile(content);
    world.auxFileName = (world.dir.Path() / "work.tmp").string();
    world.StandAt(number);
  }

  // Runs the editor on `entry` with the user's `keys`, which must end it; the changed flag.
  bool Edit(store::Entry& entry, std::string_view keys, EntryEditRequest request = {}) {
    mark = world.Script(keys);
    bool changed = false;
    try {
      EditEntry(world.context, display, entry, request, scroll, changed);
    } catch (const testing::ScriptExhausted& exhausted) {
      ADD_FAILURE() << keys << ": " << exhausted.what();
    }
    EXPECT_EQ(world.terminal.Remaining(), 0u) << keys << world.ScreensSince(mark);
    return changed;
  }

  // Runs the browse loop through `keys`, which must end by leaving it.
  void Browse(std::string_view keys) { mark = world.RunBrowseLoop(keys, display); }

  std::string Text() const { return world.dir.Read(world.files.File(1).fileName); }
  std::string Written(const store::Entry& entry) const { return world.Written(entry); }
  int Field(std::string_view name) const { return world.fields.Find(name); }

  // The first screen from `mark` on whose row `row` shows `text`.
  const testing::PresentedScreen* ScreenShowing(int row, std::string_view text) const {
    for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
      const testing::PresentedScreen& shown = world.terminal.Presented()[i];
      if (shown.RowText(row).find(text) != std::string::npos) return &shown;
    }
    return nullptr;
  }
  // The last such screen.
  const testing::PresentedScreen* LastScreenShowing(int row, std::string_view text) const {
    const testing::PresentedScreen* last = nullptr;
    for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
      const testing::PresentedScreen& shown = world.terminal.Presented()[i];
      if (shown.RowText(row).find(text) != std::string::npos) last = &shown;
    }
    return last;
  }

  testing::BrowseWorld world;
  display::ShowFormat showFormat;
  display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                 world.settings, world.colours, world.dialogs}};
  int scroll = 0;
  std::size_t mark = 0;
};

}  // namespace quarto::ui
