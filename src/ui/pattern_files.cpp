/*
 * Prompts for a pattern file's name, completes it to a full path and then either reads a pattern
 * from that path or writes one to it. LoadPattern and SavePattern each loop: ask for a name,
 * resolve it, try the file, and on failure show an error and ask again, until they succeed or the
 * answer is empty. WritePatternFile does the writing for SavePattern. It puts the encoded record
 * and then the field names into one string and replaces the file with that string in a single
 * step.
 */
#include "ui/pattern_files.h"

#include <string_view>

#include "edit/line_editor.h"
#include "search/pattern_record.h"
#include "store/file_names.h"
#include "store/resolve_file_name.h"
#include "ui/widgets/file_chooser.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

constexpr const char* kExtension = ".ptn";
constexpr int kPromptRow = 21;
constexpr int kStartupPromptRow = 10;
constexpr int kPromptColumn = 3;
constexpr int kPromptWidth = 76;

// The typed name, asked for in a one-line box.
void AskName(const BrowseContext& context, const char* prompt, std::string& name, int row) {
  // The row is the caller's choice; the length limit and field width are those the line editor
  // uses for its own prompts.
  const PromptBox box{.row = row,
                      .column = kPromptColumn,
                      .width = kPromptWidth,
                      .prompt = prompt,
                      .maxLength = edit::LineEditor::kMaxLength,
                      .fieldWidth = edit::LineEditor::kRegisterPromptWidth};
  AskInBox(context.Prompts(), box, name, edit::PathCharsAnd("*?"));
}

// The typed name completed to the file it names: default extension, the TeX input directories,
// a pick among wildcard matches; then the full path.
std::string Resolve(const BrowseContext& context, std::string name, store::FileAccess access) {
  // The name is resolved in place. Resolve takes its own copy, so a caller that asks again after a
  // failure shows the text as typed, not the completed path.
  store::ResolveFileName(name, kExtension, context.settings.TexInputs, access, context.dialogs,
                         MakeFileChooser(context.Lists()));
  return store::ExpandPath(name);
}

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

}  // namespace

platform::FileStepResult WritePatternFile(const std::string& path, const search::Pattern& pattern) {
  const search::PatternRecord record = search::EncodePattern(pattern);
  // The record's bytes are copied raw into the text. The names of the fields its terms name rather
  // than number follow directly after them.
  std::string bytes(reinterpret_cast<const char*>(record.data()), record.size());
  bytes += search::EncodeFieldNames(pattern);
  return platform::ReplaceFileWithText(path, bytes);
}

bool LoadPattern(const BrowseContext& context, search::Pattern& pattern, const std::string& name) {
  const bool nameGiven = !name.empty();
  std::string typed = name;
  // Only the first pass may skip the prompt, and only when a name was given. Each later pass
  // always asks. Example: the start-up name "a" fails, its error is shown, and the box opens at
  // row 10 with "a" already in it.
  for (bool prompt = !nameGiven;; prompt = true) {
    if (prompt) {
      AskName(context, " Load from file: ", typed, nameGiven ? kStartupPromptRow : kPromptRow);
    }
    // An empty answer gives up without touching `pattern`. Per AskInBox, that is what Esc leaves.
    if (typed.empty()) return false;
    const std::string path = Resolve(context, typed, store::FileAccess::kRead);
    search::LoadedPattern loaded = search::LoadPatternFile(path);
    switch (loaded.error) {
      case search::PatternFileError::kNone:
        pattern = loaded.pattern;
        // The switch is set from the program's length, whatever the file held: an empty program
        // always loads switched off.
        pattern.active = pattern.programLength > 0;
        return true;
      case search::PatternFileError::kNotFound:
        context.dialogs.ShowError(" File " + Quoted(path) + " not found! ");
        break;
      case search::PatternFileError::kCannotOpen:
        context.dialogs.ShowError(" Can't open " + Quoted(path) + "! ");
        break;
      case search::PatternFileError::kWrongSize:
        context.dialogs.ShowError(" Unable to read from " + Quoted(path) + "! ");
        break;
      case search::PatternFileError::kInvalid:
        // A whole record whose program could not run: taking it would risk matching garbage.
        context.dialogs.ShowError(" Invalid pattern file " + Quoted(path) + "! ");
        break;
    }
  }
}

void SavePattern(const BrowseContext& context, const search::Pattern& pattern) {
  // An empty program is refused before any prompt, so no empty file is ever written.
  if (pattern.programLength == 0) {
    context.dialogs.ShowError(" Nothing to save! ");
    return;
  }
  // This stays outside the loop, so after a refusal or an error the box comes back holding the
  // last name typed.
  std::string typed;
  for (;;) {
    AskName(context, " Save to file: ", typed, kPromptRow);
    if (typed.empty()) return;
    const std::string path = Resolve(context, typed, store::FileAccess::kWrite);
    if (store::FileExists(path)) {
      if (store::IsReadOnlyFile(path)) {
        context.dialogs.ShowError(" File " + Quoted(path) + " is ReadOnly! ");
        // Naming a read-only file brings the prompt back rather than ending the save.
        continue;
      }
      if (!context.dialogs.AskButtons(" File " + Quoted(path) + " exists. ", "", "Overwrite",
                                      "Cancel")) {
        // Picking Cancel also brings the prompt back. Only an empty answer leaves without writing.
        continue;
      }
    }
    const platform::FileStepResult result = WritePatternFile(path, pattern);
    if (result.Succeeded()) return;
    // The new file is never put in place half written, so nothing is left to delete.
    if (result.step == "create" || result.step == "stat target") {
      context.dialogs.ShowError(" Can't write to " + Quoted(path) + "! ");
    } else {
      context.dialogs.ShowError(" Unable to write to " + Quoted(path) + "! ");
    }
  }
}

}  // namespace quarto::ui
