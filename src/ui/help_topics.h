// The help pages the program's screens show on F1, by topic. Each screen of the ui names its
// topic here, so that one list holds every page the help file must have.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarto::ui::help_topic {

inline constexpr std::string_view kBrowse = "Browse";
inline constexpr std::string_view kEditEntry = "Edit Entry";
inline constexpr std::string_view kChooseEditField = "Choose Edit Field";
inline constexpr std::string_view kPattern = "Pattern";
inline constexpr std::string_view kSortOptions = "Sort Options Screen";
inline constexpr std::string_view kOptions = "Options Screen";
inline constexpr std::string_view kFileMenu = "File Menu";
inline constexpr std::string_view kGotoLabel = "Goto Label";
inline constexpr std::string_view kGotoMenu = "Goto Menu";
inline constexpr std::string_view kDumpMenu = "Dump Menu";
inline constexpr std::string_view kAddMenu = "Add Menu";
inline constexpr std::string_view kImportMenu = "Import Menu";
inline constexpr std::string_view kEditMenu = "Edit Menu";
inline constexpr std::string_view kFind = "Find";

// Every topic any screen may ask for: those above, the editors' own, and the topics of the
// choice lists in each of their paging forms.
std::vector<std::string> All();

}  // namespace quarto::ui::help_topic
