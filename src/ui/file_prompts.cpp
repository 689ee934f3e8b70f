#include "ui/file_prompts.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "edit/line_editor.h"
#include "screen/screen.h"
#include "store/file_names.h"
#include "store/resolve_file_name.h"
#include "ui/widgets/file_chooser.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

constexpr int kPromptWidth = 60;
constexpr int kFieldWidth = 58;
// Paths here are longer than a short prompt could hold: the editor's whole length is allowed.
constexpr int kMaxNameLength = edit::LineEditor::kMaxLength;

// True when `name` is `bibFullName` or any file of the set, by any of its names: a dump could
// otherwise overwrite a bibliography file that is not the current one.
bool IsBibliographyFile(const BrowseContext& context, const std::string& name,
                        const std::string& bibFullName) {
  if (!bibFullName.empty() && store::SameFile(name, bibFullName)) return true;
  for (const store::BibFile& file : context.files.files) {
    if (!file.fileName.empty() && store::SameFile(name, store::ExpandPath(file.fileName))) {
      return true;
    }
  }
  return false;
}

void PromptForName(const BrowseContext& context, std::string_view prompt, std::string& name,
                   int row, int column, bool shadow) {
  // "*" and "?" too: a wildcard name offers its matches.
  AskInBox(context.Prompts(),
           {.row = row,
            .column = column,
            .width = kPromptWidth,
            .prompt = prompt,
            .maxLength = kMaxNameLength,
            .fieldWidth = kFieldWidth,
            .shadow = shadow},
           name, edit::PathCharsAnd("*?"));
}

// Completes the typed name; true when the result names a file that may be looked for.
bool PathCheck(const BrowseContext& context, std::string& name, store::FileAccess access) {
  store::ResolveFileName(name, context.settings.DefaultExtension, context.settings.TexInputs,
                         access, context.dialogs, MakeFileChooser(context.Lists()));
  return store::IsValidFileName(name);
}

bool CanRead(const std::string& name) {
  std::error_code error;
  // A directory opens for reading here, but holds no text to read.
  if (!std::filesystem::is_regular_file(name, error)) return false;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool CanAppend(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "ab");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool CreateEmptyFile(const std::string& name) {
  // "x": a file that appeared meanwhile is not emptied.
  std::FILE* file = std::fopen(name.c_str(), "wbx");
  if (file == nullptr) return false;
  return std::fclose(file) == 0;
}

enum class MissingAnswer { kNewName, kCreate, kAbort };

MissingAnswer AskAboutMissingFile(const BrowseContext& context, const std::string& name,
                                  bool threeButtons) {
  const std::string text = " File " + name + " does not exist. ";
  if (threeButtons) {
    switch (context.dialogs.AskThree(text, "New name", "Create", "Abort")) {
      case 1:
        return MissingAnswer::kNewName;
      case 2:
        return MissingAnswer::kCreate;
      default:
        return MissingAnswer::kAbort;
    }
  }
  return context.dialogs.AskButtons(text, "", "New Name", "Create") ? MissingAnswer::kNewName
                                                                    : MissingAnswer::kCreate;
}

}  // namespace

BibFileAnswer AskBibFile(const BrowseContext& context, std::string& name,
                         const AskBibFileOptions& options, bool& readOnly) {
  for (bool prompt = options.promptFirst;; prompt = true) {
    if (prompt) {
      PromptForName(context, options.prompt, name, options.row, options.column, options.shadow);
    }
    if (name.empty()) return BibFileAnswer::kNoName;
    if (!PathCheck(context, name, store::FileAccess::kRead)) continue;
    name = store::ExpandPath(name);

    if (store::FileExists(name)) {
      readOnly = store::IsReadOnlyFile(name);
      if (options.checkMode && !CanRead(name)) {
        context.dialogs.ShowError(" Can't read file " + name + "! ");
        continue;
      }
    } else if (options.checkMode) {
      const MissingAnswer answer = AskAboutMissingFile(context, name, options.threeButtons);
      if (answer == MissingAnswer::kAbort) {
        name.clear();
        return BibFileAnswer::kAborted;
      }
      if (answer == MissingAnswer::kNewName) continue;
      if (!CreateEmptyFile(name)) {
        context.dialogs.ShowError(" Can't create file " + name + "! ");
        continue;
      }
      readOnly = store::IsReadOnlyFile(name);
    }

    // A new bibliography file may now be the dump file's name: that is tested again.
    if (options.checkMode) {
      AskDumpFile(context, /*promptFirst=*/false, options.row, options.column, name,
                  options.shadow);
    }
    return BibFileAnswer::kAccepted;
  }
}

void AskDumpFile(const BrowseContext& context, bool promptFirst, int row, int column,
                 const std::string& bibFileName, bool shadow, ReadOnlyWording wording) {
  const std::string bibFullName = bibFileName.empty() ? "" : store::ExpandPath(bibFileName);
  std::string name = context.dumpFile;
  for (bool prompt = promptFirst;; prompt = true) {
    if (prompt) PromptForName(context, " Dump File: ", name, row, column, shadow);
    if (name.empty()) {
      context.dumpFile.clear();
      return;
    }
    if (!PathCheck(context, name, store::FileAccess::kWrite)) continue;
    name = store::ExpandPath(name);

    if (IsBibliographyFile(context, name, bibFullName)) {
      context.dialogs.ShowError(" BIB file and dump file are the same! ");
      continue;
    }
    if (store::FileExists(name)) {
      if (store::IsReadOnlyFile(name)) {
        context.dialogs.ShowError(
            " File " + name +
            (wording == ReadOnlyWording::kFilesMenu ? " is ReadOnly! " : " is Read Only! "));
        continue;
      }
      if (!CanAppend(name)) {
        context.dialogs.ShowError(" Can't open file " + name + "! ");
        continue;
      }
    }
    // A missing file is created when the first dump is written to it.
    context.dumpFile = name;
    return;
  }
}

}  // namespace quarto::ui
