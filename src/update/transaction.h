// The update of one file as one object: the state its steps share, from the questions asked of
// the user to the new text under the file's name. Its steps are defined by purpose in the
// transaction_*.cpp files beside it, which alone include this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "common/status.h"
#include "platform/file_system.h"
#include "search/sort_key_record.h"
#include "store/file_names.h"
#include "store/line_reader.h"
#include "update/change_window.h"
#include "update/queued_entry_store.h"
#include "update/transaction_guards.h"
#include "update/update_new_text.h"
#include "update/update_placement.h"
#include "update/update_transaction.h"

namespace quarto::update {

// What tells that another program wrote the file while the update was reading it.
struct SizeAndTime {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
  bool operator==(const SizeAndTime&) const = default;
};

// The size and time of `path`, or nothing there.
SizeAndTime SizeAndTimeOf(const std::string& path);

// Replace and delete take an entry out of the file.
inline bool Removes(UpdateOperation operation) {
  return operation == UpdateOperation::kReplace || operation == UpdateOperation::kDelete;
}

class Transaction : public NewEntryQueue {
 public:
  Transaction(UpdateContext& context, store::Entry& current, const UpdateRequest& request);
  // Its write context reports back to it: it stays where it was made.
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The update, step by step; true when the file was changed.
  bool Run();

  // Add and import queue through these.
  void CheckName(std::string& name, bool interactive) override {
    CheckNameAgainstLists(name, interactive, "");
  }
  bool NameTaken(std::string_view name) override;
  bool Queue(const store::Entry& entry) override;
  std::size_t Count() const override { return queue_.Count(); }
  bool RoomFor(std::uint64_t bytes) const override {
    const std::uint64_t room = queue_.Room();
    return room == 0 || room >= bytes;
  }
  void DropAll() override {
    queue_.Clear();
    queuedRecords_.clear();
    queuedNames_ = search::DuplicateNameIndex(queuedRecords_);
  }

 private:
  MessageSink& Messages() { return context_.dialogs.messages; }
  platform::FileSteps& Steps() { return *context_.fileSteps; }
  bool Equivalent() const {
    return request_.operation == UpdateOperation::kReplace && request_.equivalent;
  }
  // A step of the work, shown while the configuration asks for it.
  void Step(std::string_view step) {
    if (context_.settings.DebugLevel == 1) Messages().ShowMessage(step);
  }
  void Debug(std::string_view text) {
    if (context_.debugMessages) Messages().ShowMessage(text);
  }
  // Puts the current entry back where it stood before the update began, or, when another
  // program changed the file meanwhile, where that change moved it: its old number may now
  // belong to another entry.
  void PutBack() {
    if (ReadFromAnotherVersion()) RelocateCurrentEntry();
    context_.scanner.RewindFiles(current_);
    context_.scanner.GoToPosition(current_, context_.filter, savedNumber_, savedPosition_);
  }
  // The user may not write the file itself, or may not rename a new file over it where it lies
  // (the working file's directory is tested by making the working file).
  bool WriteProtected() const { return store::FileExists(path_) && !platform::MayReplace(path_); }
  std::size_t KeepTypedEntries();
  Status Refusal(std::string_view reason);
  Status CallOffKeepingTypedEntries();
  void Abandon(const Status& status);

  // The steps of Run, each a member that tells how it came out.
  using UpdateStep = Status (Transaction::*)();
  // Runs `steps` in order up to the first that does not succeed, and tells how that one came out.
  Status RunSteps(std::initializer_list<UpdateStep> steps);
  Status Admit() const;
  Status NoteCurrentEntry();
  Status CheckFileMayChange();
  Status CheckSortOrder();
  Status ChooseInsertion();
  Status QueueEntries();
  Status TakeFileAsItIsNow();
  Status FindPlacesOfChange();
  Status PlanNewText();
  Status KeepOwnText();
  Status TakeFileStyle();
  Status WriteChange();
  Status MakeBackup();
  Status WriteNewTextFile();
  Status MeasureChange();
  Status TakeFileName();
  void RecordChange();

  bool ReadThisVersion() const;
  bool ReadFromAnotherVersion() const;
  std::optional<std::uint64_t> KnownHeaderLineOffset() const;
  bool LocateChange();
  bool LocateCurrentEntry();
  // A key as the file holds it: the file's header lines are compared as they stand.
  std::string KeyInFile(std::string_view key) const { return store::KeyInFile(key, encoding_); }
  bool RelocateCurrentEntry();
  bool RemovedEntryUnchanged();
  bool NeedsEntryList();
  std::optional<store::EntrySpan> ReplacedEntryAsRead() const;
  bool NameRuledOutBefore(const std::string& key, std::uint64_t lineOffset) const;
  void CountRawLook() {
    if (context_.wholeFileReads != nullptr) ++context_.wholeFileReads->rawLooks;
  }
  void ListEntries();
  bool CheckSortedness();
  Status RelistChangedFile();
  bool ResolveInsertion();
  std::optional<store::EntrySpan> FindChosenEntry(const InsertionPoint& point);
  void UseSortedInsertion();
  void CheckNameAgainstLists(std::string& name, bool interactive, std::string_view oldName);
  bool RoomForEntry() const;
  bool QueueNewEntry(store::Entry& entry, bool interactive, std::string_view oldName);
  void QueueRequestedEntries();
  bool BackupMadeOrWaived();
  bool KeepsOwnText() const;
  bool TakesFileStyle() const;
  bool WriteGroup(store::TextSink& sink, const InsertionGroup& group);
  bool RepositionDirectly(const std::string& key, const std::string& label);
  void Reposition();

  UpdateContext& context_;
  store::Entry& current_;
  const UpdateRequest& request_;
  const std::string path_;
  // What the file's bytes are in: keys are compared, and new text written, in it.
  const text::Encoding encoding_;
  // Where the current entry stands; moved with it when it is found again elsewhere.
  std::uint32_t savedNumber_;
  std::uint32_t savedPosition_;
  std::int32_t savedLine_;
  store::WriteContext writeContext_;
  // The first character of a new entry the file's encoding could not hold, and that entry's key;
  // writing stopped there.
  std::optional<text::Unencodable> unencodable_;
  std::string unencodableKey_;

  // Where the scan found the current entry's header line, in the version of the file it read,
  // and the entry's header tail there.
  std::optional<store::Scanner::HeaderLinePlace> currentPlace_;
  std::size_t currentTail_ = 0;
  bool fileWasOpen_ = false;
  // The file once the questions were answered: the version the change is made to.
  SizeAndTime stamp_;
  // The file when its entries were listed.
  SizeAndTime listStamp_;
  bool listed_ = false;
  // A name the raw look found in no entry of the file (the replaced one aside), and the file it
  // looked at.
  struct RuledOutName {
    std::string name;
    SizeAndTime file;
  };
  std::optional<RuledOutName> nameRuledOut_;
  std::optional<InsertionPoint> chosen_;  // where the user put the new entries
  // The file as the update found it, to tell the scanner what of its notes still holds after.
  std::optional<::quarto::store::FileStamp> readerStamp_;
  NewTextPlan plan_;
  // The edited entry's own text with the user's changes in it; none: the writer lays it out.
  std::optional<std::string> splicedText_;
  // The file's first entry, whose style new entries take; none: the writer's own layout.
  std::optional<store::EntryLayout> fileStyle_;
  std::optional<std::uint64_t> insertAt_;  // where the entries go when not sorted; none: the end
  search::SortState sortState_;
  search::Pattern sortPattern_;
  bool keysNeeded_ = false;
  bool sortedInsertion_ = false;
  bool writeSortEnvironment_ = false;
  bool newFile_ = false;  // shorter than 4 bytes: an import brings the preamble of its file
  std::vector<search::SortKeyRecord> existing_;
  std::vector<search::SortKeyRecord> queuedRecords_;
  // The names of the two lists for the duplicate test; each takes in its list as it grows.
  search::DuplicateNameIndex existingNames_{existing_};
  search::DuplicateNameIndex queuedNames_{queuedRecords_};
  QueuedEntryStore queue_;
  // Held from its writing to the end of the update, whatever way that comes.
  NewTextFile newText_;
  std::uint64_t unchangedBytes_ = 0;  // at the start of the file, kept in the new text as they were
  std::uint64_t unchangedTailBytes_ = 0;  // and at its end
  bool tellOtherLinks_ = false;           // the file has other names, not told before
  std::size_t groupsWritten_ = 0;
  std::size_t lastWritten_ = 0;  // the queued entry that stands last in the file
  // What the change does to the file's bytes, for the undo journal; none when it is too large to
  // keep or could not be measured.
  std::optional<ChangeWindow> change_;
};

}  // namespace quarto::update
