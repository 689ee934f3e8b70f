#include "search/duplicate_names.h"

#include <optional>

#include "common/fold.h"
#include "common/text.h"

namespace quarto::search {

namespace {

enum class Attempt { kAccepted, kRefused, kEmptied };

// The form in which two names are alike: the folded form (see text::AppendFolded), so that
// "MÜLLER2020", "Muller2020" and "M{\"u}ller2020" are like "Müller2020", or the name itself when
// it folds to nothing.
std::string SimilarityForm(std::string_view name) {
  std::string form = text::Folded(name);
  if (form.empty()) form = name;
  return form;
}

// FNV-1a over the similarity form: names alike hash alike. A name whose fold is its lower case
// (most are) is hashed as it is read, without a copy.
std::uint64_t SimilarityHash(std::string_view name) {
  const auto hash = [](std::string_view form, auto fold) {
    std::uint64_t value = 14695981039346656037ull;
    for (const char c : form) {
      value ^= static_cast<unsigned char>(fold(c));
      value *= 1099511628211ull;
    }
    return value;
  };
  if (!text::NeedsFullFold(name)) return hash(name, text::AsciiLower);
  return hash(SimilarityForm(name), [](char c) { return c; });
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (text::AsciiLower(a[i]) != text::AsciiLower(b[i])) return false;
  }
  return true;
}

bool Alike(std::string_view a, std::string_view b) {
  if (!text::NeedsFullFold(a) && !text::NeedsFullFold(b)) return EqualIgnoringAsciiCase(a, b);
  return SimilarityForm(a) == SimilarityForm(b);
}

// What the test does with one record that is like the name (see Alike), in the plain
// record-by-record test and in the indexed one alike; nothing when the test goes on with the
// next record.
std::optional<Attempt> TestRecord(const SortKeyRecord& record, std::string& name,
                                  std::string_view oldName,
                                  const DuplicateNameQuestions* questions) {
  if (record.key == oldName) return std::nullopt;
  if (record.key == name) {
    if (questions == nullptr) {
      name.clear();
      return Attempt::kEmptied;
    }
    questions->messages.ShowError(" The name \"" + name + "\" already exists! ");
    return Attempt::kRefused;
  }
  if (questions != nullptr) {
    const std::string question = " \"" + name + "\" is similar to \"" + record.key + "\"! ";
    if (!questions->askButtons(question, "", "Accept", "Reject")) return Attempt::kRefused;
  }
  return std::nullopt;
}

Attempt TestName(const std::vector<SortKeyRecord>& list, std::string& name,
                 std::string_view oldName, const DuplicateNameQuestions* questions) {
  for (const SortKeyRecord& record : list) {
    if (record.key != name && !Alike(record.key, name)) continue;
    if (const std::optional<Attempt> attempt = TestRecord(record, name, oldName, questions)) {
      return *attempt;
    }
  }
  return Attempt::kAccepted;
}

Attempt TestName(const DuplicateNameIndex& index, std::string& name, std::string_view oldName,
                 const DuplicateNameQuestions* questions) {
  for (const std::uint32_t place : index.SimilarRecords(name)) {
    if (const std::optional<Attempt> attempt =
            TestRecord(index.List()[place], name, oldName, questions)) {
      return *attempt;
    }
  }
  return Attempt::kAccepted;
}

// Asks for new names until one passes `test` or the user gives up.
template <typename Test>
void TestUntilAccepted(std::string& name, const DuplicateNameQuestions* questions,
                       const Test& test) {
  while (test(name) == Attempt::kRefused) {
    // Only the interactive test refuses; the typed name is tested as typed (the prompt takes no
    // blanks).
    name = questions->askNewName(name);
    if (name.empty()) return;
  }
}

}  // namespace

void DuplicateNameIndex::Update() {
  const std::vector<SortKeyRecord>& list = *list_;
  if (list.size() < taken_) {
    taken_ = 0;
    chains_.clear();
    next_.clear();
  }
  for (; taken_ < list.size(); ++taken_) {
    const std::string& key = list[taken_].key;
    next_.resize(taken_ + 1, kNone);
    // An entry without a name matches no name; the records after it still count.
    if (key.empty()) continue;
    const std::uint32_t place = static_cast<std::uint32_t>(taken_);
    const auto [chain, added] = chains_.try_emplace(SimilarityHash(key), Chain{place, place});
    if (!added) {
      next_[chain->second.last] = place;
      chain->second.last = place;
    }
  }
}

std::vector<std::uint32_t> DuplicateNameIndex::SimilarRecords(std::string_view name) const {
  std::vector<std::uint32_t> places;
  const auto chain = chains_.find(SimilarityHash(name));
  if (chain == chains_.end()) return places;
  for (std::uint32_t place = chain->second.first; place != kNone; place = next_[place]) {
    if (Alike((*list_)[place].key, name)) places.push_back(place);
  }
  return places;
}

void CheckDuplicateName(const std::vector<SortKeyRecord>* list, std::string& name,
                        std::string_view oldName, bool checkDuplicate,
                        const DuplicateNameQuestions* questions) {
  if (list == nullptr) return;
  name = text::RemoveBlanks(name);
  if (name.empty() || !checkDuplicate) return;
  TestUntilAccepted(name, questions, [&](std::string& tested) {
    return TestName(*list, tested, oldName, questions);
  });
}

void CheckDuplicateName(DuplicateNameIndex* index, std::string& name, std::string_view oldName,
                        bool checkDuplicate, const DuplicateNameQuestions* questions) {
  if (index == nullptr) return;
  name = text::RemoveBlanks(name);
  if (name.empty() || !checkDuplicate) return;
  index->Update();
  TestUntilAccepted(name, questions, [&](std::string& tested) {
    return TestName(*index, tested, oldName, questions);
  });
}

}  // namespace quarto::search
