// The test that keeps entry names unique within a file: a name already listed is refused, and
// one like a listed name (the same once folded: letter case, accents and TeX accent commands do
// not count, so "Muller2020" is like "Müller2020") needs the user's consent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The names of a list grouped by their folded form, so that the test looks only at the records
// that can matter to a name (those like it) instead of at every record: an import into a large
// file tests each of its names in constant time. The index refers to `list`, which must outlive
// it; records added at the list's end are taken in when the index is next used, and a list that
// became shorter is indexed anew. A record without a key (an entry without a name) is passed over.
class DuplicateNameIndex {
 public:
  explicit DuplicateNameIndex(const std::vector<SortKeyRecord>& list) : list_(&list) {}

  // Takes in the records added to the list since the last call.
  void Update();
  const std::vector<SortKeyRecord>& List() const { return *list_; }
  // The places in the list of the records whose key is like `name`, in list order.
  std::vector<std::uint32_t> SimilarRecords(std::string_view name) const;

 private:
  struct Chain {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;

  const std::vector<SortKeyRecord>* list_;
  std::size_t taken_ = 0;  // records looked at so far
  // Records of one folded hash, linked in list order through next_.
  std::unordered_map<std::uint64_t, Chain> chains_;
  std::vector<std::uint32_t> next_;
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

// The same test through an index of the list: the same answer, the same messages and questions in
// the same order, without reading every record.
void CheckDuplicateName(DuplicateNameIndex* index, std::string& name, std::string_view oldName,
                        bool checkDuplicate, const DuplicateNameQuestions* questions);

}  // namespace quarto::search
