// The entries an update stores, in the order they were queued, kept in a working file rather
// than in memory: an import of a large file holds one entry at a time however many it brings.
// Each entry is kept whole (every slot, values of any length and any bytes) and comes back
// exactly as it was queued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"
#include "store/entry.h"
#include "update/queue_storage.h"

namespace quarto::update {

// One entry in the queue's own form (lengths before texts, in this machine's byte order: the
// form lives only as long as the queue), and back. Decoding fails on anything that is not
// exactly one encoded entry.
std::string EncodeQueuedEntry(const store::Entry& entry);
bool DecodeQueuedEntry(std::string_view bytes, store::Entry& entry);

class QueuedEntryStore {
 public:
  // "[xms]" or "[ems]" keep the entries in memory. Any other `location` is a path: the first
  // entry makes a working file (as store::CreateUniqueFile makes one) in its directory, which goes
  // with the queue, on every way out.
  QueuedEntryStore(std::string location, MessageSink& messages);
  ~QueuedEntryStore();
  QueuedEntryStore(const QueuedEntryStore&) = delete;
  QueuedEntryStore& operator=(const QueuedEntryStore&) = delete;

  // False when the entry could not be kept: the working file could not be made (reported as
  // store::CreateWorkingFile reports it), or the entry could not be written.
  bool Add(const store::Entry& entry);
  std::size_t Count() const { return offsets_.size(); }
  // Entry `index` (from 0) as it was added; false when it cannot be read back.
  bool Read(std::size_t index, store::Entry& entry);
  // Drops every entry; the working file, if any, goes.
  void Clear();
  // The bytes that can still be kept where the entries go.
  std::uint64_t Room() const;
  // The working file holding the entries; empty while there is none (or in memory).
  const std::string& FileName() const { return fileName_; }

 private:
  bool Open();

  std::string location_;
  MessageSink& messages_;
  std::string fileName_;
  std::unique_ptr<QueueStorage> storage_;
  std::vector<std::uint64_t> offsets_;  // where each entry begins; the last ends at the size
};

}  // namespace quarto::update
