#include "update/transaction.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "store/label_match.h"
#include "store/raw_text_search.h"

namespace quarto::update {

// True when the search for `label` from the file's start would stop at the one entry a replace or
// insert stored, and the current entry now stands there as that search would have left it. The
// entry took the place of the current one, so it is that entry's number when every entry counts;
// a header before it could still match, which the raw bytes before its line rule out unless they
// hold something like `key`. Otherwise the current entry is left anywhere, for the search.
bool Transaction::RepositionDirectly(const std::string& key, const std::string& label) {
  if (queue_.Count() != 1 || savedPosition_ == 0 || context_.filter.Restricts() ||
      (request_.operation != UpdateOperation::kReplace &&
       request_.operation != UpdateOperation::kInsert)) {
    return false;
  }
  store::Scanner& scanner = context_.scanner;
  scanner.GoToPosition(current_, context_.filter, savedPosition_, savedPosition_);
  if (current_.position != savedPosition_ ||
      !store::HeaderMatchesLabel(scanner.HeaderLine(), label)) {
    return false;
  }
  // Its line must begin with it: no other header shares the line.
  const std::optional<store::Scanner::HeaderLinePlace> place = scanner.CurrentHeaderLinePlace();
  if (!place) return false;
  store::ByteFile file;
  std::string start;
  constexpr std::uint64_t kLook = 256;
  if (!file.Open(path_) ||
      !file.Read({place->lineOffset, std::min(file.Size(), place->lineOffset + kLook)}, start)) {
    return false;
  }
  const std::size_t first = start.find_first_not_of(" \t");
  if (first == std::string::npos || start[first] != '@') return false;
  if (NameRuledOutBefore(key, place->lineOffset)) return true;
  CountRawLook();
  return !store::MayHoldText(path_, key, place->lineOffset);
}

// True when the look made for the duplicate-name test already rules out `key` in the first
// `lineOffset` bytes of the new text: they are bytes of the file it looked at, kept as they were,
// and a header there bore the name as little then as it does now.
bool Transaction::NameRuledOutBefore(const std::string& key, std::uint64_t lineOffset) const {
  return nameRuledOut_ && nameRuledOut_->file == stamp_ &&
         nameRuledOut_->name == text::RemoveBlanks(key) && lineOffset <= unchangedBytes_;
}

void Transaction::Reposition() {
  store::Scanner& scanner = context_.scanner;
  store::Entry stored;
  if (queue_.Count() > 0 && queue_.Read(lastWritten_, stored)) {
    current_ = stored;
    if (context_.pattern.Restricts() && !context_.filter.Passes(current_)) {
      context_.pattern.active = false;
    }
    const std::string key = current_.key;
    const std::string label = "<" + key + ">";
    current_.number = 0;
    current_.position = 0;
    current_.lineNumber = 0;
    scanner.RewindFiles(current_);
    if (RepositionDirectly(key, label)) return;
    current_ = std::move(stored);
    current_.number = 0;
    current_.position = 0;
    current_.lineNumber = 0;
    scanner.RewindFiles(current_);
    if (!scanner.LocateEntry(current_, 0, /*readFields=*/true, label, context_.filter)) {
      scanner.RewindFiles(current_);
    }
    return;
  }
  // The entry that followed the deleted one now stands at its position; after the last entry
  // there is none, and nothing is current.
  scanner.RewindFiles(current_);
  if (savedPosition_ == 0) return;
  scanner.GoToPosition(current_, context_.filter, savedNumber_, savedPosition_);
  if (current_.position != savedPosition_) scanner.RewindFiles(current_);
}

}  // namespace quarto::update
