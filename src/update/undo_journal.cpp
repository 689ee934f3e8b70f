/*
 * Keeps the undo journal as a text index file plus one bytes file per step, all in the journal
 * directory. Each public member of UndoJournal that reads the index takes the journal lock first,
 * loads the whole index, edits the step list in memory and writes it back whole with Save. Record
 * appends a step and trims the list to the limit. NextStep picks the step an undo or redo works on
 * and checks its bytes against the stored lengths and checksum. MarkStep then records the step's
 * new state once the file has been changed.
 */
#include "update/undo_journal.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace quarto::update {

namespace {

// The first line of the index. Load treats a file that does not start with it as an empty journal.
constexpr std::string_view kIndexHeader = "quarto undo journal 1\n";
// Roughly what a step's line takes in the index beside its path.
constexpr std::uint64_t kIndexLineBytes = 160;

// FNV-1a: enough to tell a step file that a crash or a disk left damaged.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The order in which the step file holds its four parts. NextStep cuts them back out in this same
// order, using the lengths kept in the index, so the two must stay alike.
std::string StepBytes(const ChangeWindow& change) {
  return change.removed + change.inserted + change.before + change.after;
}

// Reads the index's fields one by one; any fault stops the reading where it is.
class IndexReader {
 public:
  explicit IndexReader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return text_.empty(); }

  // Blanks are skipped before the number is parsed. On failure the number's text is left in place
  // and the caller stops reading.
  template <typename Number>
  bool Read(Number& value) {
    SkipBlank();
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    if (error != std::errc()) return false;
    text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
    return true;
  }
  bool Word(std::string_view word) {
    SkipBlank();
    if (!text_.starts_with(word)) return false;
    text_.remove_prefix(word.size());
    return true;
  }
  // `length` bytes after one blank, then the line's end.
  bool Bytes(std::size_t length, std::string& out) {
    // The path may hold blanks, so it is read by its length rather than as a word. With length 3
    // the text must be " abc\n": five bytes, with the blank at 0 and the newline at 4.
    if (!text_.starts_with(' ') || text_.size() < length + 2 || text_[length + 1] != '\n') {
      return false;
    }
    out = text_.substr(1, length);
    text_.remove_prefix(length + 2);
    return true;
  }

 private:
  void SkipBlank() {
    while (text_.starts_with(' '))
      text_.remove_prefix(1);
  }
  std::string_view text_;
};

// The fields must come in StepLine's order: "u" marks an undone step and "d" a done one. Any field
// that fails to parse drops this line and every line after it.
bool ReadStep(IndexReader& reader, JournalStep& step) {
  std::size_t pathLength = 0;
  if (!reader.Word("step") || !reader.Read(step.id)) return false;
  if (reader.Word("u")) {
    step.undone = true;
  } else if (!reader.Word("d")) {
    return false;
  }
  // The line has no field for this flag, so it is set for every step read.
  step.stamp.exists = true;
  return reader.Read(step.stamp.device) && reader.Read(step.stamp.inode) &&
         reader.Read(step.stamp.size) && reader.Read(step.stamp.modifiedNs) &&
         reader.Read(step.offset) && reader.Read(step.removedBytes) &&
         reader.Read(step.insertedBytes) && reader.Read(step.beforeBytes) &&
         reader.Read(step.afterBytes) && reader.Read(step.checksum) && reader.Read(pathLength) &&
         reader.Bytes(pathLength, step.path);
}

// Writes the line ReadStep reads back: the id, then u or d, then eleven numbers. The last number
// is the path's length, which lets the path hold blanks.
std::string StepLine(const JournalStep& step) {
  std::string line = "step " + std::to_string(step.id) + (step.undone ? " u " : " d ");
  for (const std::uint64_t number :
       {step.stamp.device, step.stamp.inode, step.stamp.size,
        static_cast<std::uint64_t>(step.stamp.modifiedNs), step.offset, step.removedBytes,
        step.insertedBytes, step.beforeBytes, step.afterBytes, step.checksum,
        static_cast<std::uint64_t>(step.path.size())}) {
    // Every number is followed by a blank, so the path comes after exactly the one blank that
    // IndexReader::Bytes expects.
    line += std::to_string(number) + " ";
  }
  return line + step.path + "\n";
}

}  // namespace

// With neither variable usable the result is empty, and a journal given an empty directory gives
// up at once in every member.
std::string UndoJournalDirectory(const Environment& environment) {
  const std::string state = environment.Get("XDG_STATE_HOME");
  // A relative value is invalid and is ignored.
  if (!state.empty() && state.front() == '/') return state + "/quarto";
  const std::string home = environment.Get("HOME");
  if (home.empty()) return {};
  return home + "/.local/state/quarto";
}

// When absolute fails, the path is normalised as it was given. lexically_normal folds "." and ".."
// without touching the disk, so "a/./b/../c" becomes "a/c" and symbolic links stay unresolved.
std::string JournalKey(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

// The fixed kIndexLineBytes means even an empty change counts against the limit. A limit below
// this cost cannot hold the step.
std::uint64_t JournalStep::Bytes() const {
  return removedBytes + insertedBytes + beforeBytes + afterBytes + path.size() + kIndexLineBytes;
}

std::string UndoJournal::StepPath(std::uint64_t id) const {
  return directory_ + "/step-" + std::to_string(id);
}

std::vector<JournalStep> UndoJournal::Load() const {
  std::vector<JournalStep> steps;
  const std::optional<std::string> text = platform::ReadWholeFile(IndexPath());
  if (!text || !text->starts_with(kIndexHeader)) return steps;
  IndexReader reader(std::string_view(*text).substr(kIndexHeader.size()));
  while (!reader.AtEnd()) {
    JournalStep step;
    if (!ReadStep(reader, step)) break;
    steps.push_back(std::move(step));
  }
  return steps;
}

bool UndoJournal::Save(const std::vector<JournalStep>& steps) const {
  std::string text(kIndexHeader);
  for (const JournalStep& step : steps)
    text += StepLine(step);
  return platform::WritePrivateFile(IndexPath(), text);
}

// Totals every step's cost, then keeps taking out the front (oldest) step with its companions
// until the total fits. It returns the ids taken, so their files can be removed once the index is
// saved.
std::vector<std::uint64_t> UndoJournal::DropToLimit(std::vector<JournalStep>& steps) const {
  std::vector<std::uint64_t> dropped;
  std::uint64_t total = 0;
  for (const JournalStep& step : steps)
    total += step.Bytes();
  while (!steps.empty() && total > limitBytes_) {
    // Copied rather than referenced, since erase_if below moves the elements.
    const JournalStep oldest = steps.front();
    // An undone step takes the file's later undone steps with it: they are made again in order.
    const auto goes = [&oldest](const JournalStep& step) {
      // Example: if steps 3, 5 and 6 of one file are undone and step 3 is the oldest, all three
      // go. A redo starts from the first undone step and could not skip step 3.
      return step.id == oldest.id || (oldest.undone && step.undone && step.path == oldest.path);
    };
    for (const JournalStep& step : steps) {
      if (!goes(step)) continue;
      total -= step.Bytes();
      dropped.push_back(step.id);
    }
    std::erase_if(steps, goes);
  }
  return dropped;
}

// Errors are ignored: by now the index no longer names these steps.
void UndoJournal::RemoveStepFiles(const std::vector<std::uint64_t>& ids) const {
  std::error_code error;
  for (const std::uint64_t id : ids)
    std::filesystem::remove(StepPath(id), error);
}

bool UndoJournal::Record(const std::string& path, const platform::FileIdentity& stamp,
                         const ChangeWindow& change) {
  // A zero limit or no directory records nothing.
  if (limitBytes_ == 0 || directory_.empty() || !platform::MakePrivateDirectory(directory_)) {
    return false;
  }
  // The lock lives to the end of the function, across load, edit and save, so another program's
  // Record cannot slip in and lose a step.
  const std::optional<platform::PrivateLock> lock = platform::PrivateLock::Acquire(LockPath());
  if (!lock) return false;
  std::vector<JournalStep> steps = Load();
  std::vector<std::uint64_t> dropped;
  // Picks the file's old steps that go. Its undone steps always go, and when all is true (the new
  // change does not fit) every step of the file goes. Their ids are gathered for deletion after
  // the save.
  const auto sameFileGoes = [&](const JournalStep& step, bool all) {
    if (step.path != path || !(all || step.undone)) return false;
    dropped.push_back(step.id);
    return true;
  };
  const std::string bytes = StepBytes(change);
  // Ids follow the last step's id; an empty index starts again at 1.
  JournalStep step{.id = steps.empty() ? 1 : steps.back().id + 1,
                   .path = path,
                   .undone = false,
                   .stamp = stamp,
                   .offset = change.offset,
                   .removedBytes = change.removed.size(),
                   .insertedBytes = change.inserted.size(),
                   .beforeBytes = change.before.size(),
                   .afterBytes = change.after.size(),
                   .checksum = Checksum(bytes)};
  // When the change alone costs more than the limit, it is not recorded, and sameFileGoes removes
  // all of the file's steps.
  const bool fits = step.Bytes() <= limitBytes_;
  std::erase_if(steps, [&](const JournalStep& old) { return sameFileGoes(old, !fits); });
  bool recorded = false;
  // The step file is written before the index names it. If writing fails, the step is left out,
  // but the file's undone steps still go.
  if (fits && platform::WritePrivateFile(StepPath(step.id), bytes)) {
    steps.push_back(step);
    recorded = true;
  }
  const std::vector<std::uint64_t> overLimit = DropToLimit(steps);
  dropped.insert(dropped.end(), overLimit.begin(), overLimit.end());
  // When the index cannot be saved, the old index still names the dropped steps. Their files are
  // therefore kept, and only the new step's file is removed.
  if (!Save(steps)) {
    if (recorded) RemoveStepFiles({step.id});
    return false;
  }
  RemoveStepFiles(dropped);
  return recorded;
}

// The index is rewritten only when something goes, and the step files are deleted only after that
// save succeeds.
void UndoJournal::Forget(const std::string& path) {
  if (directory_.empty()) return;
  const std::optional<platform::PrivateLock> lock = platform::PrivateLock::Acquire(LockPath());
  if (!lock) return;
  std::vector<JournalStep> steps = Load();
  std::vector<std::uint64_t> dropped;
  for (const JournalStep& step : steps) {
    if (step.path == path) dropped.push_back(step.id);
  }
  if (dropped.empty()) return;
  std::erase_if(steps, [&path](const JournalStep& step) { return step.path == path; });
  if (Save(steps)) RemoveStepFiles(dropped);
}

// Walks the steps oldest first: for an undo the file's last done step wins, and for a redo its
// first undone one. Example: steps 2 d, 4 d and 7 u of one file give 4 to undo and 7 to redo.
std::optional<JournalEntry> UndoJournal::NextStep(const std::string& path, UndoDirection direction,
                                                  bool* damaged) const {
  if (damaged != nullptr) *damaged = false;
  if (directory_.empty() || !std::filesystem::exists(IndexPath())) return std::nullopt;
  const std::optional<platform::PrivateLock> lock = platform::PrivateLock::Acquire(LockPath());
  if (!lock) return std::nullopt;
  const std::vector<JournalStep> steps = Load();
  const JournalStep* found = nullptr;
  for (const JournalStep& step : steps) {
    if (step.path != path) continue;
    if (direction == UndoDirection::kUndo && !step.undone) found = &step;
    if (direction == UndoDirection::kRedo && step.undone && found == nullptr) found = &step;
  }
  if (found == nullptr) return std::nullopt;
  const std::optional<std::string> bytes = platform::ReadWholeFile(StepPath(found->id));
  const std::uint64_t expected =
      found->removedBytes + found->insertedBytes + found->beforeBytes + found->afterBytes;
  // A missing step file, a size other than the sum of the four lengths, or a checksum mismatch
  // sets *damaged. When no step matched, damaged stays false.
  if (!bytes || bytes->size() != expected || Checksum(*bytes) != found->checksum) {
    if (damaged != nullptr) *damaged = true;
    return std::nullopt;
  }
  JournalEntry entry{.step = *found, .change = {}};
  std::string_view rest(*bytes);
  // Cuts the parts in StepBytes' order; the size check above makes sure every part gets all its
  // bytes.
  const auto take = [&rest](std::uint64_t length) {
    std::string part(rest.substr(0, length));
    rest.remove_prefix(length);
    return part;
  };
  entry.change.offset = found->offset;
  entry.change.removed = take(found->removedBytes);
  entry.change.inserted = take(found->insertedBytes);
  entry.change.before = take(found->beforeBytes);
  entry.change.after = take(found->afterBytes);
  return entry;
}

// Only the step's state, offset and stamp change in the index; its bytes file is left as it is.
bool UndoJournal::MarkStep(std::uint64_t id, bool undone, std::uint64_t offset,
                           const platform::FileIdentity& stamp) {
  if (directory_.empty()) return false;
  const std::optional<platform::PrivateLock> lock = platform::PrivateLock::Acquire(LockPath());
  if (!lock) return false;
  std::vector<JournalStep> steps = Load();
  // Looked up by id under the lock, since the step may have been dropped since NextStep found it.
  const auto step = std::ranges::find(steps, id, &JournalStep::id);
  if (step == steps.end()) return false;
  step->undone = undone;
  step->offset = offset;
  step->stamp = stamp;
  return Save(steps);
}

std::vector<JournalStep> UndoJournal::Steps() const {
  if (directory_.empty() || !std::filesystem::exists(IndexPath())) return {};
  const std::optional<platform::PrivateLock> lock = platform::PrivateLock::Acquire(LockPath());
  if (!lock) return {};
  return Load();
}

}  // namespace quarto::update
