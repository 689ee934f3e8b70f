/*
 * Turns each page of wildcard matches into a ChooseList call and maps its outcome back to a
 * ChooserAnswer. ShownMatch shortens each path so it fits its cell. MakeFileChooser returns a
 * closure that copies the context and is called once for each page.
 */
#include "ui/widgets/file_chooser.h"

#include <vector>

#include "common/unicode.h"
#include "display/cell_cuts.h"

namespace quarto::ui {

namespace {

constexpr std::string_view kCutMark = "..";

}  // namespace

std::string ShownMatch(std::string_view match) {
  const int width = kFileChooserWidth;
  if (text::CellsOf(match) <= width) return std::string(match);
  // The mark takes two of the 37 cells, so 35 are left for the tail: a 50-cell path is shown as
  // ".." plus its last 35 cells, 37 in all.
  const int kept = width - text::CellsOf(kCutMark);
  return std::string(kCutMark) + std::string(display::TailFittingCells(match, kept));
}

store::FileChooser MakeFileChooser(const ChooseListContext& context) {
  return [context](const std::vector<std::string>& page, int pageNumber,
                   bool morePages) -> store::ChooserAnswer {
    ChooseListInput input;
    input.items.reserve(page.size());
    for (const std::string& match : page)
      input.items.push_back(ShownMatch(match));
    input.columns = kFileChooserColumns;
    input.width = kFileChooserWidth;
    input.mode = ChoiceMode::kSingle;
    input.nextPage = morePages;
    // Negated: the matches are offered forward only, there is no page to go back to.
    input.firstNumber = -pageNumber;
    input.lastNumber = 0;

    const ChooseListResult result = ChooseList(input, context);
    switch (result.kind) {
      case ChooseListResult::Kind::kChosen:
        if (result.chosen.empty()) break;
        // ChooseList numbers items from 1, so item 1 is index 0 of this page. In single mode only
        // the first chosen number is used.
        return store::ChooserAnswer::Chosen(static_cast<std::size_t>(result.chosen.front() - 1));
      case ChooseListResult::Kind::kNextPage:
        return store::ChooserAnswer::NextPage();
      case ChooseListResult::Kind::kEscape:
      case ChooseListResult::Kind::kPreviousPage:
      case ChooseListResult::Kind::kResized:
        break;
    }
    // Reached for Escape, a previous page, a resize, and a choice that holds no item.
    return store::ChooserAnswer::Escape();
  };
}

}  // namespace quarto::ui
