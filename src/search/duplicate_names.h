// The test that keeps entry names unique within a file: a name already listed is refused, and
// one that differs from a listed name only in letter case needs the user's consent.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"
#include "search/sort_key_record.h"
#include "store/writer.h"

namespace quarto::search {

// Asks for another name in place of `name`; an empty answer gives up the entry.
using NewNamePrompt = std::function<std::string(const std::string& name)>;

// What the interactive test asks through: the already-exists error, the similar-name question
// ("Accept" is the first button) and the new-name prompt.
struct DuplicateNameQuestions {
  MessageSink& messages;
  store::AskButtonsFunction askButtons;
  NewNamePrompt askNewName;
};

// Tests `name` against every record of `list` (none: nothing is tested and the name is left as
// it is). Blanks are removed from the name first; with `checkDuplicate` off nothing more
// happens. A record equal to `oldName`, the name the entry had before, is never a duplicate, so
// an entry can be stored again under its own name or a change of its letter case.
// - Silent (`questions` null): an exact duplicate empties the name; names differing in case pass.
// - Interactive: an exact duplicate is reported and a similar name asked about; a refusal brings
//   the new-name prompt, whose answer is tested again from the first record, until a name passes
//   or the answer is empty (the name then comes back empty).
void CheckDuplicateName(const std::vector<SortKeyRecord>* list, std::string& name,
                        std::string_view oldName, bool checkDuplicate,
                        const DuplicateNameQuestions* questions);

}  // namespace quarto::search
