// The pick list the file-name completion offers wildcard matches in: each page of matches shown as
// a single-choice list in two columns.
#pragma once

#include <string>
#include <string_view>

#include "store/resolve_file_name.h"
#include "ui/widgets/choose_list.h"

namespace quarto::ui {

// Each match gets a cell this wide; the longest path that is shown whole.
inline constexpr int kFileChooserColumns = 2;
inline constexpr int kFileChooserWidth = 37;

// How a match is shown in its cell: whole when it fits, otherwise ".." and as many of its last
// characters as fill the cell, so that the file's own name stays readable.
std::string ShownMatch(std::string_view match);

// A chooser that shows each page with ChooseList. The page number appears on the frame when there
// is a next page; there is never a previous one. The screen, keyboard and colours
// of `context` must outlive the chooser.
store::FileChooser MakeFileChooser(const ChooseListContext& context);

}  // namespace quarto::ui
