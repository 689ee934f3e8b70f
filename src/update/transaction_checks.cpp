#include "update/transaction.h"

#include <system_error>

#include "search/entry_list.h"
#include "update/entry_relocation.h"

namespace quarto::update {

SizeAndTime SizeAndTimeOf(const std::string& path) {
  std::error_code error;
  SizeAndTime stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return {};
  stamp.time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  stamp.exists = true;
  return stamp;
}

// The current entry was read from the version of the file the change is made to.
bool Transaction::ReadThisVersion() const {
  return currentPlace_ && readerStamp_ && currentPlace_->line == savedLine_ &&
         currentPlace_->stamp == *readerStamp_;
}

// The current entry was read from a version of the file other than the one there now.
bool Transaction::ReadFromAnotherVersion() const {
  if (savedPosition_ == 0 || !currentPlace_) return false;
  store::LineReader now;
  return now.Open(path_) && now.Stamp() != currentPlace_->stamp;
}

// The entry a replace or delete takes away still reads as the user last saw it. Another program
// may have rewritten it meanwhile without moving its header: taking it away then would throw that
// change away unseen. Read from this very version of the file, it needs no second look.
bool Transaction::RemovedEntryUnchanged() {
  if (!Removes(request_.operation) || ReadThisVersion()) return true;
  store::Entry again;
  context_.scanner.RewindFiles(again);
  context_.scanner.GoToPosition(again, context_.filter, savedNumber_, savedPosition_);
  return again.position == savedPosition_ && ReadsAlike(again, current_);
}

// When another program changed the file while the user was asked, its entries are listed again:
// the sortedness and the names queued are tested against the file the change is made to. The
// refusal to give, or nothing.
std::string_view Transaction::RelistChangedFile() {
  if (!listed_ || listStamp_ == stamp_) return {};
  ListEntries();
  if (sortState_.mode == search::kSortModeOn && existing_.size() >= 2 &&
      !search::IsListSorted(existing_, sortState_)) {
    return kImproperlySorted;
  }
  const std::string oldName =
      request_.operation == UpdateOperation::kReplace ? current_.key : std::string();
  store::Entry queued;
  for (std::size_t i = 0; i < queue_.Count(); ++i) {
    if (!queue_.Read(i, queued)) return kNewTextFailed;
    std::string name = queued.key;
    search::CheckDuplicateName(&existingNames_, name, oldName, context_.settings.CheckDuplicate,
                               nullptr);
    if (name.empty()) return kFileChangedOnDisk;
  }
  return {};
}

}  // namespace quarto::update
