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

// The file was there when it was read and is gone now: it is not made again with only the new
// entries in it. Nor is a file the user may not write any more.
Status Transaction::CheckFileMayChange() {
  if (!store::FileExists(path_) && fileWasOpen_) return Refusal(kFileChangedOnDisk);
  if (WriteProtected()) return Refusal(ReadOnlyRefusal(path_));
  context_.reading.bibText.Close();
  return {};
}

// The questions are answered: the change is made to the file as it is now, which must stay so
// until the new text takes its name.
Status Transaction::TakeFileAsItIsNow() {
  stamp_ = SizeAndTimeOf(path_);
  if (store::LineReader probe; probe.Open(path_)) readerStamp_ = probe.Stamp();
  if (!stamp_.exists && fileWasOpen_) return Refusal(kFileChangedOnDisk);
  return RelistChangedFile();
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
// the sortedness and the names queued are tested against the file the change is made to.
Status Transaction::RelistChangedFile() {
  if (!listed_ || listStamp_ == stamp_) return {};
  ListEntries();
  if (sortState_.mode == search::kSortModeOn && existing_.size() >= 2 &&
      !search::IsListSorted(existing_, sortState_)) {
    return Refusal(kImproperlySorted);
  }
  const std::string oldName =
      request_.operation == UpdateOperation::kReplace ? current_.key : std::string();
  store::Entry queued;
  for (std::size_t i = 0; i < queue_.Count(); ++i) {
    if (!queue_.Read(i, queued)) return Refusal(kNewTextFailed);
    std::string name = queued.key;
    search::CheckDuplicateName(&existingNames_, name, oldName, context_.settings.CheckDuplicate,
                               nullptr);
    if (name.empty()) return Refusal(kFileChangedOnDisk);
  }
  return {};
}

}  // namespace quarto::update
