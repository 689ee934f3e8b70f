/*
 * Builds the update messages whose text depends on a value. Each is padded with a blank at both
 * ends, like the fixed messages.
 */
#include "update/update_messages.h"

namespace quarto::update {

std::string ReadOnlyRefusal(std::string_view fileName) {
  return " " + std::string(fileName) + " is Read Only! ";
}

std::string KeptEntriesNote(std::size_t count) {
  // Only a count of exactly one gets the singular wording; any other count, zero included, is
  // spelled out with "entries".
  if (count == 1) return " Your entry is on the clipboard - Paste brings it back. ";
  return " Your " + std::to_string(count) +
         " entries are on the clipboard - Paste brings them back. ";
}

std::string WritersLayoutNote(std::string_view reason, std::string_view detail) {
  std::string note = " Entry written in the writer's layout: " + std::string(reason);
  // The detail is added in parentheses only when it is not empty.
  if (!detail.empty()) note += " (" + std::string(detail) + ")";
  return note + " ";
}

std::string LatestContentsMessage(std::string_view workingFile) {
  return " Latest BIB contents can be found in file " + std::string(workingFile) + ". ";
}

}  // namespace quarto::update
