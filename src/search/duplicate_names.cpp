#include "search/duplicate_names.h"

#include "common/text.h"

namespace quarto::search {

namespace {

enum class Attempt { kAccepted, kRefused, kEmptied };

Attempt TestName(const std::vector<SortKeyRecord>& list, std::string& name,
                 std::string_view oldName, const DuplicateNameQuestions* questions) {
  const std::string foldedName = text::Lower(name);
  for (const SortKeyRecord& record : list) {
    // A record without a key ends a list read from a file.
    if (record.key.empty()) break;
    if (record.key == oldName) continue;
    if (record.key == name) {
      if (questions == nullptr) {
        name.clear();
        return Attempt::kEmptied;
      }
      questions->messages.ShowError(" The name \"" + name + "\" already exists! ");
      return Attempt::kRefused;
    }
    if (questions != nullptr && text::Lower(record.key) == foldedName) {
      const std::string question = " \"" + name + "\" is similar to \"" + record.key + "\"! ";
      if (!questions->askButtons(question, "", "Accept", "Reject")) return Attempt::kRefused;
    }
  }
  return Attempt::kAccepted;
}

}  // namespace

void CheckDuplicateName(const std::vector<SortKeyRecord>* list, std::string& name,
                        std::string_view oldName, bool checkDuplicate,
                        const DuplicateNameQuestions* questions) {
  if (list == nullptr) return;
  name = text::RemoveBlanks(name);
  if (name.empty() || !checkDuplicate) return;
  while (TestName(*list, name, oldName, questions) == Attempt::kRefused) {
    // Only the interactive test refuses; the typed name is tested as typed (the prompt takes no
    // blanks).
    name = questions->askNewName(name);
    if (name.empty()) return;
  }
}

}  // namespace quarto::search
