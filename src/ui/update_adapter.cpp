/*
 * Links browse state to the update layer: MakeUpdateContext builds an UpdateContext from the
 * browse context's parts, wrapping its dialogs, name prompt and clipboard in callbacks, and
 * RunUpdate runs one update with it and then fits the view to the entry that is current
 * afterwards.
 */
#include "ui/update_adapter.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/duplicate_name_prompt.h"
#include "ui/widgets/view_frame.h"

namespace quarto::ui {

update::UpdateContext MakeUpdateContext(const BrowseContext& context) {
  Dialogs& dialogs = context.dialogs;
  // What the notice covers, kept between switching it on and off.
  auto covered = std::make_shared<std::string>();
  // The callbacks capture the dialogs and the clipboard by reference, hence the context must
  // outlive the result; covered is shared, so every copy of the pleaseWait callback saves and
  // restores the same text.
  return update::UpdateContext{
      .files = context.files,
      .scanner = context.scanner,
      .reading = context.reading,
      .pattern = context.pattern,
      .filter = context.filter,
      .fields = context.fields,
      .settings = context.settings,
      .sortParameters = context.currentSort,
      .addToNewFiles = context.defaultSort.addToNewFiles,
      .auxDir = context.auxDir,
      .auxFileName = context.auxFileName,
      .debugMessages = context.debugMessages,
      .dialogs = {.messages = dialogs,
                  .askButtons =
                      [&dialogs](std::string_view text, std::string_view title,
                                 std::string_view label1, std::string_view label2) {
                        return dialogs.AskButtons(text, title, label1, label2);
                      },
                  .pleaseWait = [&dialogs, covered](bool on) { dialogs.PleaseWait(on, *covered); },
                  .askNewName = MakeNewNamePrompt(context.screen, context.colours,
                                                  context.shadowKind, context.lineEditor),
                  .keepEntries =
                      [&clipboard = context.clipboard](std::vector<store::Entry> entries) {
                        // The entries are moved into the clipboard rather than copied.
                        clipboard.HoldAll(std::move(entries));
                      }},
      .translateOut = context.translateOut,
      .texFallback = context.texFallback,
      .fileSteps = context.fileSteps,
      .patternNotice = &context.patternNotice,
      .journal = context.journal};
}

bool RunUpdate(const BrowseContext& context, const update::UpdateRequest& request) {
  update::UpdateContext update = MakeUpdateContext(context);
  // UpdateFile gets context.entry and may change it, so the checks below read it after the update.
  const bool changed = update::UpdateFile(update, context.entry, request);
  if (context.entry.number == 0) {
    ClearView(context.View());
  } else if (context.pattern.Restricts() && !context.filter.Passes(context.entry)) {
    ClearView(context.View());
    // Clearing comes before the pattern is switched off, so the view does not keep showing an
    // entry the pattern had hidden.
    context.pattern.active = false;
  }
  return changed;
}

}  // namespace quarto::ui
