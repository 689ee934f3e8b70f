#include "ui/add_import.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "common/encoding.h"
#include "common/text.h"
#include "edit/generated_key.h"
#include "exchange/preamble_lines.h"
#include "store/bib_file_set.h"
#include "store/entry_filter.h"
#include "store/file_names.h"
#include "store/line_reader.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/resolve_file_name.h"
#include "store/scanner.h"
#include "ui/add_position.h"
#include "ui/count_window.h"
#include "ui/duplicate_name_prompt.h"
#include "ui/edit_menu.h"
#include "ui/entry_editor.h"
#include "ui/help_topics.h"
#include "ui/update_adapter.h"
#include "ui/widgets/file_chooser.h"
#include "ui/widgets/prompt_box.h"
#include "update/update_transaction.h"

namespace quarto::ui {

namespace {

constexpr PromptBox kEntryNameBox{.row = 4,
                                  .column = 15,
                                  .width = 48,
                                  .title = "",
                                  .prompt = " Enter entry name: ",
                                  .maxLength = 50,
                                  .fieldWidth = 46};

// Paths are longer than the short prompt could hold: the editor's whole length is allowed.
constexpr PromptBox kImportFileBox{.row = 10,
                                   .column = 10,
                                   .width = 60,
                                   .title = "",
                                   .prompt = " Import File ",
                                   .maxLength = edit::LineEditor::kMaxLength,
                                   .fieldWidth = 58};

enum DuplicateAnswer { kRename = 1, kSkipDuplicates, kIgnore, kAbort };

// True when there is room where the entries are queued for the whole import file besides one
// entry more.
bool RoomForImport(const update::NewEntryQueue& queue, const std::string& path) {
  const std::int64_t size = store::FileSizeOf(path);
  return queue.RoomFor(update::kEntryRecordBytes + static_cast<std::uint64_t>(size > 0 ? size : 0));
}

// Adds entries one by one: a name, the duplicate tests, the entry editor.
class AddSource : public update::NewEntrySource {
 public:
  AddSource(const BrowseContext& context, display::EntryDisplay& display)
      : context_(context), display_(display) {}

  std::optional<update::InsertionPoint> ChooseInsertion() override {
    return ChooseAddPosition(context_, kAddMenuColumn, help_topic::kAddMenu, barPressed_);
  }

  void QueueEntries(update::NewEntryQueue& queue) override {
    do {
      if (!AddOne(queue)) return;
    } while (context_.settings.AddMultiple);
  }

  bool BarPressed() const { return barPressed_; }

 private:
  // False when the command ends: no name, the editor left without saving, no room.
  bool AddOne(update::NewEntryQueue& queue) {
    if (!context_.settings.KeyPattern.empty()) return AddOneNamedAfter(queue);
    std::string name;
    AskInBox(context_.Prompts(), kEntryNameBox, name, EntryNameExcluded());
    if (name.empty()) return false;
    queue.CheckName(name, /*interactive=*/true);
    if (name.empty()) return false;

    // A new entry has no type until the editor saves it.
    store::Entry entry;
    entry.key = name;
    int scroll = 0;
    bool changed = false;
    EditEntry(context_, display_, entry, {.newEntry = true, .showNumbers = false}, scroll, changed);
    if (entry.entryType.empty() || entry.key.empty()) return false;
    if (entry.key != name) {
      queue.CheckName(entry.key, /*interactive=*/true);
      if (entry.key.empty()) return false;
    }
    return QueueAndShow(queue, entry);
  }

  // With generated names the entry is edited first, and the name asked for afterwards offers
  // the one generated from its fields (or the name given in the editor).
  bool AddOneNamedAfter(update::NewEntryQueue& queue) {
    const edit::NameTaken taken = [&queue](std::string_view name) { return queue.NameTaken(name); };
    store::Entry entry;
    int scroll = 0;
    bool changed = false;
    EditEntry(context_, display_, entry,
              {.newEntry = true, .showNumbers = false, .nameTaken = taken}, scroll, changed);
    if (entry.entryType.empty()) return false;
    std::string name = entry.key;
    if (name.empty()) name = edit::GenerateKey(context_.settings.KeyPattern, entry, taken);
    DrawNew(entry);
    AskInBox(context_.Prompts(), kEntryNameBox, name, EntryNameExcluded());
    if (name.empty()) return false;
    queue.CheckName(name, /*interactive=*/true);
    if (name.empty()) return false;
    entry.key = name;
    return QueueAndShow(queue, entry);
  }

  void DrawNew(store::Entry& entry) {
    display_.DrawEntry(
        entry, {},
        {.top = 0, .editing = true, .showNumbers = false, .viewMode = context_.viewMode});
  }

  bool QueueAndShow(update::NewEntryQueue& queue, store::Entry& entry) {
    if (!queue.Queue(entry)) {
      context_.dialogs.ShowError(update::kOutOfSpace);
      return false;
    }
    // The entry just added stays in view while the next one is named.
    DrawNew(entry);
    return true;
  }

  const BrowseContext& context_;
  display::EntryDisplay& display_;
  bool barPressed_ = false;
};

// Imports the entries of another file that pass the active pattern.
class ImportSource : public update::NewEntrySource {
 public:
  explicit ImportSource(const BrowseContext& context) : context_(context) {}

  std::optional<update::InsertionPoint> ChooseInsertion() override {
    return ChooseAddPosition(context_, kImportMenuColumn, help_topic::kImportMenu, barPressed_);
  }

  void QueueEntries(update::NewEntryQueue& queue) override {
    path_ = AskImportFile(context_);
    if (path_.empty()) return;
    if (!RoomForImport(queue, path_)) {
      context_.dialogs.ShowError(kImportHalted);
      return;
    }
    ImportFile(queue);
  }

  bool WritePreamble(store::TextSink& sink) override {
    return path_.empty() ||
           exchange::CopyPreambleLines(path_, preambleEnd_ - 1, /*skipSortEnvironment=*/true, sink);
  }

  bool BarPressed() const { return barPressed_; }

 private:
  // The import file's own scan: it leaves the open file where it stands.
  struct ImportScan {
    store::BibFileSet files;
    store::ReadingState state;
    store::ReadContext read;
    store::Scanner scanner;

    ImportScan(const BrowseContext& context, const std::string& path)
        : read(state, context.fields), scanner(files, read, context.entryTypes, context.dialogs) {
      files.File(1).fileName = path;
      // Read in its own encoding, decided as the open file's was.
      files.encodingSetting = context.files.encodingSetting;
      read.alwaysReadFields = context.settings.AlwaysReadFields;
      const edit::AccentTranslator& accents = context.accents;
      const config::Settings& settings = context.settings;
      read.translateIn = [&accents, &settings, &files = files](std::string& value, bool nameField) {
        accents.ToProgramForm(value, nameField, settings.accentChars, files.Current().encoding);
      };
    }
  };

  void ImportFile(update::NewEntryQueue& queue) {
    ImportScan scan(context_, path_);
    store::Scanner& scanner = scan.scanner;
    store::Entry entry;
    // The preamble is what stands before the file's first entry, imported or not: entries the
    // pattern keeps out are not brought in that way.
    const store::PassEveryEntry everyEntry;
    scanner.RewindFiles(entry);
    if (scanner.LocateEntry(entry, 1, /*readFields=*/false, "", everyEntry) && entry.number == 1) {
      preambleEnd_ = entry.lineNumber;
    }

    scanner.RewindFiles(entry);
    bool found = scanner.LocateEntry(entry, 1, /*readFields=*/true, "", context_.filter) &&
                 entry.number == 1;
    if (!found) return;
    const std::uint32_t firstPosition = entry.position;
    CountWindow countWindow(context_, "Imported");
    count_ = &countWindow;
    skipDuplicates_ = false;
    while (found) {
      entry.key = text::RemoveBlanks(entry.key);
      const Outcome outcome = ImportOne(queue, entry);
      if (outcome == Outcome::kStop) {
        queue.DropAll();
        break;
      }
      const std::uint32_t next = entry.number + 1;
      found = scanner.LocateEntry(entry, next, /*readFields=*/true, "", context_.filter) &&
              entry.number == next && entry.position > firstPosition;
    }
    count_ = nullptr;
  }

  enum class Outcome { kGoOn, kStop };

  Outcome ImportOne(update::NewEntryQueue& queue, store::Entry& entry) {
    const std::string fileKey = entry.key;
    std::string name = fileKey;
    queue.CheckName(name, /*interactive=*/false);
    std::string tried = fileKey;
    while (name.empty() && !skipDuplicates_) {
      const int answer = context_.dialogs.AskFour(" Entry \"" + fileKey + "\" is duplicated! ",
                                                  "Rename", "Skip dup.", "Ignore", "Abort");
      if (answer == kRename) {
        const std::string typed = AskNewName()(tried);
        if (typed.empty()) continue;
        tried = typed;
        name = typed;
        queue.CheckName(name, /*interactive=*/false);
      } else if (answer == kSkipDuplicates) {
        skipDuplicates_ = true;
      } else if (answer == kIgnore) {
        return Outcome::kGoOn;
      } else {
        return Outcome::kStop;
      }
    }
    if (name.empty()) return Outcome::kGoOn;
    entry.key = name;
    if (!queue.Queue(entry)) {
      context_.dialogs.ShowError(kImportOutOfSpace);
      return Outcome::kStop;
    }
    count_->Show(queue.Count());
    return Outcome::kGoOn;
  }

  search::NewNamePrompt AskNewName() const {
    return MakeNewNamePrompt(context_.screen, context_.colours, context_.shadowKind,
                             context_.lineEditor);
  }

  const BrowseContext& context_;
  bool barPressed_ = false;
  bool skipDuplicates_ = false;
  CountWindow* count_ = nullptr;  // open while entries are taken in
  std::string path_;
  std::int32_t preambleEnd_ = 0;
};

}  // namespace

bool AddCommand(const BrowseContext& context, display::EntryDisplay& display) {
  if (RefusedAsReadOnly(context)) return false;
  AddSource source(context, display);
  // Refused after all, every entry typed is kept on the clipboard.
  RunUpdate(
      context,
      {.operation = update::UpdateOperation::kAdd, .source = &source, .keepTypedEntries = true});
  return source.BarPressed();
}

bool ImportCommand(const BrowseContext& context) {
  if (RefusedAsReadOnly(context)) return false;
  ImportSource source(context);
  RunUpdate(context, {.operation = update::UpdateOperation::kImport, .source = &source});
  return source.BarPressed();
}

std::string AskImportFile(const BrowseContext& context) {
  std::string name;
  for (;;) {
    AskInBox(context.Prompts(), kImportFileBox, name, edit::PathCharsAnd("*?"));
    if (name.empty()) return name;
    // Names keep their letter case: the file system tells them apart.
    store::ResolveFileName(name, context.settings.DefaultExtension, context.settings.TexInputs,
                           store::FileAccess::kRead, context.dialogs,
                           MakeFileChooser(context.Lists()));
    if (name.empty()) continue;
    const std::string path = store::ExpandPath(name);
    std::error_code error;
    store::LineReader reader;
    if (store::IsValidFileName(name) && std::filesystem::is_regular_file(path, error) &&
        reader.Open(path)) {
      return path;
    }
    context.dialogs.ShowError(" Can't read file " + path + "! ");
  }
}

}  // namespace quarto::ui
