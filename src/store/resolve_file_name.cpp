#include "store/resolve_file_name.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/text.h"
#include "store/file_names.h"

namespace quarto::store {

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

bool HasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// "*" in front of more characters (of the name proper, or of the extension after its dot) is
// refused, as the DOS wildcard rules refuse it: there "*" swallows the rest of its part, so such a
// name would catch other files than it seems to.
bool IsUnallowedWildcard(std::string_view nameProper, std::string_view extension) {
  return (nameProper.size() > 1 && nameProper.front() == '*') ||
         (extension.size() > 2 && extension[1] == '*');
}

// The directories to search, each ending in "/". A name with its own directory is looked for
// there alone; otherwise the current directory comes first, unless the list names it already (a
// second look there would only offer the same files twice).
std::vector<std::string> SearchItems(const std::string& directory, std::string_view searchList,
                                     const std::string& currentDirectory) {
  if (!directory.empty()) return {WithSlash(directory)};
  std::vector<std::string> items = text::Split(searchList, "; ", true);
  bool holdsCurrent = false;
  for (std::string& item : items) {
    item = WithSlash(item);
    if (WithSlash(ExpandPath(item)) == currentDirectory) holdsCurrent = true;
  }
  if (!holdsCurrent) items.insert(items.begin(), "./");
  return items;
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The full paths of the regular files in `directory` whose names match `pattern`, in the order of
// their names. A directory that cannot be read has none.
std::vector<std::string> MatchesIn(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(
      directory, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string fileName = it->path().filename().string();
    if (MatchesWildcard(pattern, fileName) && IsRegularFile(it->path())) {
      names.push_back(fileName);
    }
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> matches;
  matches.reserve(names.size());
  for (const std::string& fileName : names)
    matches.push_back(ExpandPath(directory + fileName));
  return matches;
}

std::optional<std::string> FindFirst(const std::vector<std::string>& items,
                                     const std::string& fileName) {
  for (const std::string& item : items) {
    const std::string candidate = item + fileName;
    if (IsRegularFile(candidate)) return ExpandPath(candidate);
  }
  return std::nullopt;
}

// The pages of matches offered to the chooser, and what it answered.
class PickList {
 public:
  explicit PickList(const FileChooser& chooser) : chooser_(chooser) {}

  // Adds a match; true when the search is over (a full page was answered with a pick or Esc).
  bool Add(std::string match, bool morePages) {
    page_.push_back(std::move(match));
    return page_.size() == kMatchesPerPage && Offer(morePages);
  }
  // Offers what is gathered at the end of a walk; true when the search is over.
  bool Flush() { return !page_.empty() && Offer(false); }
  void StartOver() { pageNumber_ = 1; }
  const std::optional<std::string>& Pick() const { return pick_; }

 private:
  bool Offer(bool morePages) {
    const ChooserAnswer answer = chooser_(page_, pageNumber_, morePages);
    if (answer.kind == ChooserAnswer::Kind::kNextPage) {
      page_.clear();
      ++pageNumber_;
      return false;
    }
    // A position outside the page is taken as Esc.
    if (answer.kind == ChooserAnswer::Kind::kChosen && answer.index < page_.size()) {
      pick_ = page_[answer.index];
    }
    return true;
  }

  const FileChooser& chooser_;
  std::vector<std::string> page_;
  int pageNumber_ = 1;
  std::optional<std::string> pick_;
};

// Walks the list gathering matches into pages. A "next page" answer after the last directory
// starts the walk over at the first one, once: the user can leaf through the matches again, and
// the search always ends.
std::optional<std::string> PickMatch(const std::vector<std::string>& items,
                                     const std::string& pattern, const FileChooser& chooser) {
  if (!chooser) return std::nullopt;
  PickList list(chooser);
  for (int walk = 0; walk < 2; ++walk) {
    bool anyMatch = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::vector<std::string> matches = MatchesIn(items[i], pattern);
      for (std::size_t m = 0; m < matches.size(); ++m) {
        anyMatch = true;
        // More to come from this directory or the ones after it.
        const bool morePages = m + 1 < matches.size() || i + 1 < items.size();
        if (list.Add(std::move(matches[m]), morePages)) return list.Pick();
      }
    }
    if (list.Flush()) return list.Pick();
    // A second walk would find nothing either.
    if (!anyMatch) break;
    list.StartOver();
  }
  return std::nullopt;
}

}  // namespace

void ResolveFileName(std::string& name, std::string_view defaultExtension,
                     std::string_view searchList, FileAccess /*access*/, MessageSink& messages,
                     const FileChooser& chooser) {
  const std::string currentDirectory = WithSlash(ExpandPath("."));
  const SplitName parts = SplitFileName(name);
  if (!IsValidPath(parts.directory)) {
    messages.ShowError(" Illegal path \"" + parts.directory + "\"! ");
    return;
  }
  const std::vector<std::string> items = SearchItems(parts.directory, searchList, currentDirectory);

  std::string extension = parts.extension.empty() ? std::string(defaultExtension) : parts.extension;
  // A single trailing dot says "no extension": "refs." names the file "refs".
  if (extension == ".") extension.clear();
  const std::string fileName = parts.name + extension;

  const bool wildcard = HasWildcard(parts.name) || HasWildcard(extension);
  if (IsUnallowedWildcard(parts.name, extension)) {
    messages.ShowError(" Unallowed DOS wildcard! ");
    return;
  }
  if (!wildcard && !IsValidFileName(parts.name)) {
    messages.ShowError(" Illegal file name \"" + parts.name + "\"! ");
    return;
  }

  const std::optional<std::string> found =
      wildcard ? PickMatch(items, fileName, chooser) : FindFirst(items, fileName);
  name = found ? *found : parts.directory + fileName;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  // Where the last "*" stood, and the first name character it has not yet swallowed: on a
  // mismatch that "*" takes one more character and matching resumes after it.
  std::size_t star = kNone;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != kNone) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace quarto::store
