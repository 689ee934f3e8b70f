// Writes the new text of a bibliography file into a working file in the file's own directory,
// from which it can be renamed over the file: the old text copied byte for byte, one entry's
// bytes left out, the new entries written in at their places.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"
#include "platform/file_steps.h"
#include "store/entry_span.h"
#include "store/writer.h"
#include "update/update_placement.h"

namespace quarto::update {

struct NewTextPlan {
  // The entry's bytes to leave out; empty when nothing is removed.
  store::ByteRange removed;
  // The places new entries go, in file order. At most one while something is removed.
  std::vector<InsertionGroup> groups;
  // The one group takes exactly the removed bytes' place: its text is an entry's own text
  // changed, and the bytes around it stay as they are (see SplicePlan::exact).
  bool exactPlace = false;
};

// Writes the entries of one group.
using GroupWriter = std::function<bool(store::TextSink& sink, const InsertionGroup& group)>;
// Told each step of the work as it is reached: "After creating aux stream", "Before writing
// head", "After writing tail".
using StepReporter = std::function<void(std::string_view step)>;

struct NewTextResult {
  enum class Failure { kNone, kCannotCreate, kCannotWrite };
  Failure failure = Failure::kNone;
  std::string workingFile;  // the complete new text, flushed to the disk; empty on failure
  // How many bytes at the start of the file the new text keeps exactly as they were, and how
  // many at its end it was seen to copy from the file's end as they were.
  std::uint64_t unchangedBytes = 0;
  std::uint64_t unchangedTailBytes = 0;
};

// Builds the new text of `path` in a new working file beside it. Several places with nothing
// removed (the sorted merge) are filled in one copy of the file, the groups written in file
// order; otherwise places are filled from the end of the file backwards, one copy of the text per
// place, so that each place's offset still holds in the text the earlier copies produced. On
// failure no working file is left; `messages` gets the working file's own messages. The
// working file is written, synced and closed through `steps`.
NewTextResult WriteNewText(const std::string& path, const NewTextPlan& plan,
                           const GroupWriter& writeGroup, MessageSink& messages,
                           const StepReporter& reportStep,
                           platform::FileSteps& steps = platform::SystemFileSteps());

// The text of `path` with the bytes of `removed` replaced by `inserted` and every other byte as
// it is, in a new working file beside it: how a change is taken back or made again.
NewTextResult WriteReplacedBytes(const std::string& path, store::ByteRange removed,
                                 std::string_view inserted, MessageSink& messages,
                                 platform::FileSteps& steps = platform::SystemFileSteps());

}  // namespace quarto::update
