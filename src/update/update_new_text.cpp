#include "update/update_new_text.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/atomic_file.h"
#include "store/aux_location.h"
#include "store/file_names.h"
#include "store/line_reader.h"
#include "store/new_file_sink.h"
#include "store/text_splice.h"
#include "store/working_copy.h"

namespace quarto::update {

namespace {

struct Pass {
  store::SplicePlan plan;
  const InsertionGroup* group = nullptr;  // none: nothing is written in
};

// One copy of the text per place, the last place first. The removal goes with the copy of the
// first place not beyond it: the copies before it put text in only further on, which leaves the
// removed bytes where they were, and taking them out moves none of the places still to come.
std::vector<Pass> Passes(const NewTextPlan& plan) {
  std::vector<const InsertionGroup*> groups;
  for (const InsertionGroup& group : plan.groups)
    groups.push_back(&group);
  std::stable_sort(groups.begin(), groups.end(),
                   [](const InsertionGroup* a, const InsertionGroup* b) {
                     // The end of the file comes first, then the offsets from the highest down.
                     if (!a->at || !b->at) return !a->at && b->at;
                     return *a->at > *b->at;
                   });
  std::vector<Pass> passes;
  for (const InsertionGroup* group : groups)
    passes.push_back({{{}, group->at}, group});
  if (passes.empty()) passes.push_back({{{}, std::nullopt}, nullptr});
  auto withRemoval = std::ranges::find_if(passes, [&](const Pass& pass) {
    return pass.group != nullptr && pass.group->at && *pass.group->at <= plan.removed.begin;
  });
  if (withRemoval == passes.end()) withRemoval = std::prev(passes.end());
  withRemoval->plan.removed = plan.removed;
  withRemoval->plan.exact = plan.exactPlace && withRemoval->plan.insertAt == plan.removed.begin;
  return passes;
}

// Fills a working file with the new text.
using TextFiller = std::function<bool(store::TextSink& sink)>;

// Passes everything on to the working file, watching how much of what ends it was copied from
// the end of the source as it stands there.
class TailWatch : public store::TextSink {
 public:
  TailWatch(store::TextSink& sink, const std::string& source) : sink_(sink), source_(source) {}
  bool Write(std::string_view text) override {
    if (!text.empty()) copied_.reset();
    return sink_.Write(text);
  }
  std::string_view LineEnd() const override { return sink_.LineEnd(); }
  std::optional<bool> CopyFileBytes(const std::string& path, std::uint64_t begin,
                                    std::uint64_t end) override {
    const std::optional<bool> done = sink_.CopyFileBytes(path, begin, end);
    if (end <= begin) return done;
    if (!done || path != source_) {
      copied_.reset();
    } else if (copied_ && copied_->end == begin) {
      copied_->end = end;
    } else {
      copied_ = store::ByteRange{begin, end};
    }
    return done;
  }
  // The bytes that end the text, copied from the end of a source of `sourceSize` bytes.
  std::uint64_t Tail(std::uint64_t sourceSize) const {
    return copied_ && copied_->end == sourceSize ? copied_->end - copied_->begin : 0;
  }

 private:
  store::TextSink& sink_;
  const std::string& source_;
  std::optional<store::ByteRange> copied_;  // the source's bytes last copied, one after another
};

// Writes a copy of the text, as `fill` makes it, into a new working file beside `target`.
NewTextResult WriteCopy(const std::string& target, const std::string& source,
                        const std::string& lineEnd, const TextFiller& fill, MessageSink& messages,
                        const StepReporter& reportStep, platform::FileSteps& steps) {
  NewTextResult result;
  const std::string name = store::CreateUniqueFile(store::DirectoryOf(target));
  if (name.empty()) {
    result.failure = NewTextResult::Failure::kCannotCreate;
    return result;
  }
  // A question asked while the entries are written may end the program: the half-written file
  // goes with it.
  store::WorkingFileGuard created(name);
  std::optional<platform::StreamFile> file = store::CreateWorkingFile(name, messages, steps);
  if (!file) {
    result.failure = NewTextResult::Failure::kCannotCreate;
    return result;
  }
  if (reportStep) {
    reportStep("After creating aux stream");
    reportStep("Before writing head");
  }
  bool written = false;
  {
    // The file is closed before a failure deletes it.
    store::NewFileSink sink(std::move(*file), lineEnd);
    TailWatch watch(sink, source);
    written = fill(watch);
    // The working file takes the file's attributes before its one sync: it is then ready to
    // take the file's name as it is.
    if (written) platform::GiveTargetAttributes(target, name);
    written = written && sink.Finish();
    const std::int64_t sourceSize = store::FileSizeOf(source);
    if (written && sourceSize >= 0) {
      result.unchangedTailBytes = watch.Tail(static_cast<std::uint64_t>(sourceSize));
    }
  }
  if (!written) {
    result.failure = NewTextResult::Failure::kCannotWrite;
    return result;
  }
  created.Keep();
  result.workingFile = name;
  return result;
}

// Bytes [begin, end) of `file` (open on `path`), copied by the system where the sink can, else
// read and written in blocks.
bool CopyBytes(store::TextSink& sink, const std::string& path, store::ByteFile& file,
               std::uint64_t begin, std::uint64_t end) {
  if (const std::optional<bool> copied = sink.CopyFileBytes(path, begin, end)) return *copied;
  constexpr std::uint64_t kBlock = 1 << 16;
  std::string block;
  for (std::uint64_t at = begin; at < end; at += kBlock) {
    if (!file.Read({at, std::min(end, at + kBlock)}, block) || !sink.Write(block)) return false;
  }
  return true;
}

// One copy of `source` with the pass applied.
NewTextResult WritePass(const std::string& source, const std::string& target, const Pass& pass,
                        const std::string& lineEnd, const GroupWriter& writeGroup,
                        MessageSink& messages, const StepReporter& reportStep,
                        platform::FileSteps& steps) {
  store::NewEntriesWriter writer;
  if (pass.group != nullptr) {
    writer = [&](store::TextSink& out) { return writeGroup(out, *pass.group); };
  }
  std::uint64_t unchanged = 0;
  const TextFiller fill = [&](store::TextSink& sink) {
    if (store::FileSizeOf(source) < 0 && !store::FileExists(source)) {
      // A file named at start-up that does not exist yet: its text is the new entries alone.
      return !writer || writer(sink);
    }
    return SpliceFile(source, pass.plan, sink, writer, &unchanged);
  };
  NewTextResult result = WriteCopy(target, source, lineEnd, fill, messages, reportStep, steps);
  result.unchangedBytes = unchanged;
  return result;
}

// Every group in one copy of the file, which the sorted merge of a large import needs: one copy
// per group would copy the file thousands of times.
NewTextResult WriteAllGroups(const std::string& path, const NewTextPlan& plan,
                             const std::string& lineEnd, const GroupWriter& writeGroup,
                             MessageSink& messages, const StepReporter& reportStep,
                             platform::FileSteps& steps) {
  std::vector<store::SplicePlace> places;
  for (const InsertionGroup& group : plan.groups) {
    places.push_back(
        {group.at, [&writeGroup, &group](store::TextSink& out) { return writeGroup(out, group); }});
  }
  std::uint64_t unchanged = 0;
  const TextFiller fill = [&](store::TextSink& sink) {
    return SpliceFileAtPlaces(path, places, sink, &unchanged);
  };
  NewTextResult result = WriteCopy(path, path, lineEnd, fill, messages, reportStep, steps);
  result.unchangedBytes = unchanged;
  return result;
}

}  // namespace

NewTextResult WriteNewText(const std::string& path, const NewTextPlan& plan,
                           const GroupWriter& writeGroup, MessageSink& messages,
                           const StepReporter& reportStep, platform::FileSteps& steps) {
  const std::string lineEnd = store::FileLineEnding(path);
  NewTextResult result;
  if (plan.groups.size() > 1 && plan.removed.Empty() && store::FileExists(path)) {
    result = WriteAllGroups(path, plan, lineEnd, writeGroup, messages, reportStep, steps);
    if (result.failure == NewTextResult::Failure::kNone && reportStep) {
      reportStep("After writing tail");
    }
    return result;
  }
  std::string source = path;
  bool first = true;
  // Each copy changes the text only before the changes of the copies made before it.
  std::uint64_t unchanged = UINT64_MAX;
  std::uint64_t unchangedTail = UINT64_MAX;
  for (const Pass& pass : Passes(plan)) {
    result = WritePass(source, path, pass, lineEnd, writeGroup, messages,
                       first ? reportStep : StepReporter(), steps);
    first = false;
    // A working file of an earlier copy is not needed any more, whatever became of this one.
    if (source != path) store::DeleteFileQuiet(source);
    if (result.failure != NewTextResult::Failure::kNone) return result;
    source = result.workingFile;
    unchanged = std::min(unchanged, result.unchangedBytes);
    // Each copy keeps the end of the text before it: together they keep the least of those.
    unchangedTail = std::min(unchangedTail, result.unchangedTailBytes);
  }
  result.unchangedBytes = unchanged;
  result.unchangedTailBytes = unchangedTail;
  if (reportStep) reportStep("After writing tail");
  return result;
}

NewTextResult WriteReplacedBytes(const std::string& path, store::ByteRange removed,
                                 std::string_view inserted, MessageSink& messages,
                                 platform::FileSteps& steps) {
  const TextFiller fill = [&](store::TextSink& sink) {
    store::ByteFile file;
    if (!file.Open(path) || removed.end > file.Size()) return false;
    return CopyBytes(sink, path, file, 0, removed.begin) && sink.Write(inserted) &&
           CopyBytes(sink, path, file, removed.end, file.Size());
  };
  NewTextResult result =
      WriteCopy(path, path, store::FileLineEnding(path), fill, messages, StepReporter(), steps);
  result.unchangedBytes = removed.begin;
  return result;
}

}  // namespace quarto::update
