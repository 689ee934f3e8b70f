/*
 * Makes a known entry current, going back first when the scan stands at or past it, and shows a
 * notice while a restricting pattern is active.
 */
#include "ui/entry_moves.h"

namespace quarto::ui {

void MoveToEntry(const BrowseContext& context, std::uint32_t number, std::uint32_t position) {
  if (context.entry.position >= position) context.scanner.RepositionBefore(context.entry, number);
  context.scanner.GoToPosition(context.entry, context.filter, number, position);
}

PatternWait::PatternWait(const BrowseContext& context)
    : dialogs_(context.dialogs), shown_(context.filter.Restricts()) {
  // shown_ is fixed here, so the destructor takes the notice down even if the pattern changes
  // meanwhile.
  if (shown_) dialogs_.PleaseWait(true, saved_);
}

PatternWait::~PatternWait() {
  if (shown_) dialogs_.PleaseWait(false, saved_);
}

}  // namespace quarto::ui
