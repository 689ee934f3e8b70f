#include "store/dir_list.h"

#include <array>
#include <string>
#include <vector>

#include "common/text.h"
#include "store/file_names.h"
#include "store/memory_location.h"

namespace quarto::store {

namespace {

// The taken items; more would not fit the list a user can edit.
constexpr std::size_t kMaxItems = 100;

constexpr std::array<std::string_view, 3> kPseudoItems = {"[bibdir]", kXmsLocation, kEmsLocation};

// The pseudo location the item begins with (letters in any case), or empty.
std::string_view PseudoPrefix(std::string_view item) {
  const std::string lowered = text::Lower(item);
  for (std::string_view pseudo : kPseudoItems) {
    if (text::StartsWith(lowered, pseudo)) return pseudo;
  }
  return {};
}

std::string ReduceDoubledSlashes(std::string_view list) {
  std::string out;
  out.reserve(list.size());
  for (char c : list) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  return out;
}

// The items as typed, with every "%NAME" item replaced by the parts of the variable's value.
std::vector<std::string> CollectItems(std::string_view input, const Environment& environment) {
  std::vector<std::string> items;
  for (std::string& item : text::Split(input, "();", true)) {
    if (item.front() != '%') {
      items.push_back(std::move(item));
      continue;
    }
    // Variables hold POSIX lists (":"-separated), but ";" and blanks separate as well.
    const std::string value = environment.Get(std::string_view(item).substr(1));
    for (std::string& part : text::Split(value, ":; \t", true))
      items.push_back(std::move(part));
  }
  return items;
}

}  // namespace

std::string NormalizeDirList(std::string_view input, std::string_view listName,
                             const Environment& environment, MessageSink& messages) {
  const bool auxList = text::Contains(text::Lower(listName), "auxdir");
  std::vector<std::string> taken;
  for (const std::string& item : CollectItems(text::RemoveBlanks(input), environment)) {
    const std::string_view pseudo = auxList ? PseudoPrefix(item) : std::string_view();
    // A pseudo item may go on with a path below it ("[bibdir]old"); that part must be a path.
    const std::string_view pathPart = std::string_view(item).substr(pseudo.size());
    if (!IsValidPath(pathPart)) {
      if (!listName.empty()) {
        messages.ShowError(std::string(" ") + std::string(listName) + ": \"" + item +
                           "\" not a valid directory name! ");
      }
      continue;
    }
    std::string normal;
    if (pseudo.empty()) {
      normal = ExpandPath(item);
    } else {
      // Only the pseudo name is lower-cased: what follows it is a path and keeps its case.
      normal = std::string(pseudo) + std::string(pathPart);
    }
    if (normal.back() != '/') normal.push_back('/');
    normal = ReduceDoubledSlashes(normal);
    // The pseudo locations themselves stand without a trailing "/".
    if (!pseudo.empty() && normal.size() == pseudo.size() + 1) normal.pop_back();
    bool duplicate = false;
    for (const std::string& earlier : taken)
      duplicate = duplicate || earlier == normal;
    if (duplicate) continue;
    if (taken.size() >= kMaxItems) break;
    taken.push_back(std::move(normal));
  }
  std::string result;
  for (const std::string& item : taken) {
    if (!result.empty()) result.push_back(';');
    result += item;
  }
  return result;
}

}  // namespace quarto::store
