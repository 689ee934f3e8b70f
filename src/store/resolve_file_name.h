// Completes a file name typed at a prompt: default extension, search of the current directory and
// a directory list, and a pick list for wildcard names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"

namespace quarto::store {

// What the file is wanted for. On this system both look for the same files: regular files,
// hidden (dot) files included, never directories. The callers still say which they mean.
enum class FileAccess { kRead, kWrite };

// The answer of the pick list to one page of matches.
struct ChooserAnswer {
  enum class Kind { kChosen, kEscape, kNextPage };

  static ChooserAnswer Chosen(std::size_t index) { return {Kind::kChosen, index}; }
  static ChooserAnswer Escape() { return {Kind::kEscape, 0}; }
  static ChooserAnswer NextPage() { return {Kind::kNextPage, 0}; }

  Kind kind = Kind::kEscape;
  std::size_t index = 0;  // for kChosen: the position of the pick in the page
};

// Offers one page of matches (at most kMatchesPerPage) for a pick. The page holds full paths,
// whatever their length: shortening a long one for its column (".." and its last characters) is
// the chooser's business, so that the pick itself is never a shortened name. `pageNumber` counts
// from 1; `morePages` says that matches of the page's last directory or directories of the list
// remain, so that a "next page" answer can bring more matches.
using FileChooser = std::function<ChooserAnswer(const std::vector<std::string>& page,
                                                int pageNumber, bool morePages)>;

inline constexpr std::size_t kMatchesPerPage = 40;

// Completes `name` in place.
// - A name with a directory part is looked for in that directory alone; any other name in the
//   current directory first, then in each directory of `searchList` (items separated by ";" or
//   blanks).
// - A name without extension gets `defaultExtension`; a name ending in a single "." has none and
//   loses the dot.
// - A found name becomes its full path. A wildcard name ("*", "?") offers its matches through
//   `chooser`, page by page; the pick becomes the name.
// - Nothing found, Esc on the pick list, or no chooser: the typed name with its extension,
//   as typed (relative names stay relative).
// - A refused name (illegal directory, misplaced "*", illegal name) is reported through
//   `messages` and left unchanged.
// Letter case is kept throughout.
void ResolveFileName(std::string& name, std::string_view defaultExtension,
                     std::string_view searchList, FileAccess access, MessageSink& messages,
                     const FileChooser& chooser);

// True when `name` matches `pattern`, where "*" stands for any run of characters (none
// included) and "?" for exactly one; every other character matches itself, case and all.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace quarto::store
