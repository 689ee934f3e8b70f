/*
 * Encodes entries as flat byte records and appends them to a QueueStorage that is opened on the
 * first Add. Each record's starting offset is kept, so Read can find it again by index. The
 * storage is held in memory, capped at the location's free space, when the location is a memory
 * location; otherwise it is a new unique working file in the location's directory. Clear drops the
 * storage, deletes the file and forgets the offsets, and the destructor calls it.
 */
#include "update/queued_entry_store.h"

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "store/aux_location.h"
#include "store/file_names.h"
#include "store/free_space.h"
#include "store/memory_location.h"
#include "store/working_copy.h"

namespace quarto::update {

namespace {

// Copies the number's bytes as they lie in memory, so only Decoder here, with the same byte order
// and width, reads them back.
void PutNumber(std::string& out, std::uint64_t number) {
  char bytes[sizeof number];
  std::memcpy(bytes, &number, sizeof number);
  out.append(bytes, sizeof bytes);
}

void PutText(std::string& out, std::string_view text) {
  // Length-prefixed: "ab" becomes 8 length bytes followed by the 2 letters.
  PutNumber(out, text.size());
  out.append(text);
}

// Reads the encoded form from the front, refusing to step past its end.
class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : rest_(bytes) {}

  bool Number(std::uint64_t& number) {
    if (rest_.size() < sizeof number) return false;
    std::memcpy(&number, rest_.data(), sizeof number);
    rest_.remove_prefix(sizeof number);
    return true;
  }
  bool Text(std::string& text) {
    std::uint64_t size = 0;
    // The stated length is checked against the bytes left before anything is copied.
    if (!Number(size) || size > rest_.size()) return false;
    text.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }
  bool Done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::string EncodeQueuedEntry(const store::Entry& entry) {
  std::string out;
  PutNumber(out, entry.number);
  PutNumber(out, entry.position);
  PutNumber(out, static_cast<std::uint32_t>(entry.lineNumber));
  PutText(out, entry.key);
  PutText(out, entry.entryType);
  PutNumber(out, entry.slots.size());
  for (const store::EntrySlot& slot : entry.slots) {
    PutText(out, slot.name);
    PutText(out, slot.value);
    PutNumber(out, slot.unparsed ? 1 : 0);
  }
  // No count is written: decoding fills as many values as a newly made Entry holds, so the two
  // must match.
  for (const int slot : entry.slotOf)
    PutNumber(out, static_cast<std::uint64_t>(slot));
  return out;
}

bool DecodeQueuedEntry(std::string_view bytes, store::Entry& entry) {
  Decoder in(bytes);
  store::Entry decoded;
  std::uint64_t number = 0;
  std::uint64_t position = 0;
  std::uint64_t line = 0;
  std::uint64_t slots = 0;
  if (!in.Number(number) || !in.Number(position) || !in.Number(line) || !in.Text(decoded.key) ||
      !in.Text(decoded.entryType) || !in.Number(slots)) {
    return false;
  }
  decoded.number = static_cast<std::uint32_t>(number);
  decoded.position = static_cast<std::uint32_t>(position);
  decoded.lineNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(line));
  for (std::uint64_t i = 0; i < slots; ++i) {
    store::EntrySlot slot;
    std::uint64_t unparsed = 0;
    // A flag other than 0 or 1 makes the record invalid.
    if (!in.Text(slot.name) || !in.Text(slot.value) || !in.Number(unparsed) || unparsed > 1) {
      return false;
    }
    slot.unparsed = unparsed == 1;
    decoded.slots.push_back(std::move(slot));
  }
  for (int& slot : decoded.slotOf) {
    std::uint64_t value = 0;
    // Each slotOf value may be at most the number of slots decoded.
    if (!in.Number(value) || value > decoded.slots.size()) return false;
    slot = static_cast<int>(value);
  }
  // Bytes left over also make the record invalid, and entry is replaced only after a full decode.
  if (!in.Done()) return false;
  entry = std::move(decoded);
  return true;
}

QueuedEntryStore::QueuedEntryStore(std::string location, MessageSink& messages)
    : location_(std::move(location)), messages_(messages) {}

QueuedEntryStore::~QueuedEntryStore() {
  Clear();
}

bool QueuedEntryStore::Open() {
  // Calling it again is harmless; the storage is made only once.
  if (storage_ != nullptr) return true;
  if (store::IsMemoryLocation(location_)) {
    storage_ = std::make_unique<MemoryQueueStorage>(store::FreeSpace(location_));
    return true;
  }
  fileName_ = store::CreateUniqueFile(store::DirectoryOf(location_));
  if (fileName_.empty()) return false;
  std::optional<platform::StreamFile> file = store::CreateWorkingFile(fileName_, messages_);
  if (!file) {
    // The newly created file is removed when it cannot be opened as a working file.
    store::DeleteFileQuiet(fileName_);
    fileName_.clear();
    return false;
  }
  storage_ = std::make_unique<FileQueueStorage>(std::move(*file));
  return true;
}

bool QueuedEntryStore::Add(const store::Entry& entry) {
  if (!Open()) return false;
  // The start is taken before appending, and the offset is recorded only when the append succeeds.
  const std::uint64_t begin = storage_->Size();
  if (!storage_->Append(EncodeQueuedEntry(entry))) return false;
  offsets_.push_back(begin);
  return true;
}

bool QueuedEntryStore::Read(std::size_t index, store::Entry& entry) {
  if (index >= offsets_.size() || storage_ == nullptr) return false;
  const std::uint64_t begin = offsets_[index];
  // A record ends where the next one starts; the last one ends at the storage's size.
  const std::uint64_t end = index + 1 < offsets_.size() ? offsets_[index + 1] : storage_->Size();
  // The buffer is sized to the record, since ReadAt fills it without changing its size.
  std::string bytes(end - begin, '\0');
  return storage_->ReadAt(begin, bytes) && DecodeQueuedEntry(bytes, entry);
}

void QueuedEntryStore::Clear() {
  // The working file is closed before it is deleted.
  storage_.reset();
  store::DeleteFileQuiet(fileName_);
  fileName_.clear();
  offsets_.clear();
}

std::uint64_t QueuedEntryStore::Room() const {
  // The free space at the location now, not the ceiling taken when the memory storage was opened.
  return store::FreeSpace(location_);
}

}  // namespace quarto::update
