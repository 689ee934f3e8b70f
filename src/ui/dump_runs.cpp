#include "ui/dump_runs.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "edit/line_editor.h"
#include "exchange/dump_entries.h"
#include "exchange/dump_state.h"
#include "screen/screen.h"
#include "store/file_names.h"
#include "store/free_space.h"
#include "store/line_reader.h"
#include "store/resolve_file_name.h"
#include "ui/count_window.h"
#include "ui/file_prompts.h"
#include "ui/open_dump_file.h"
#include "ui/widgets/file_chooser.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

using config::ColourRole;

constexpr const char* kNoRoom = " Insufficient disk space! ";

// Where the current entry stood before a dump moved the scan.
struct Remembered {
  std::uint32_t number = 0;
  std::uint32_t position = 0;
};

Remembered Remember(const store::Entry& entry) {
  return {entry.number, entry.position};
}

void GoBack(const BrowseContext& context, Remembered remembered) {
  context.scanner.GoToPosition(context.entry, context.filter, remembered.number,
                               remembered.position);
}

exchange::DumpState& State(const BrowseContext& context) {
  return context.dump.state;
}

// `unencodableTold` is set once an entry was refused for a character the dump's encoding cannot
// hold: that box names the reason, and no other is shown for the entry.
store::WriteContext MakeWriteContext(const BrowseContext& context, bool& unencodableTold) {
  store::WriteContext write(context.fields);
  write.fieldDelimit = context.settings.FieldDelimit;
  write.translateOut = context.translateOut;
  // A dump is written in the encoding of the file its entries come from.
  write.encoding = context.files.Current().encoding;
  write.texFallback = context.texFallback;
  Dialogs& dialogs = context.dialogs;
  write.tellUnencodable = [&dialogs, &unencodableTold, encoding = write.encoding](
                              const text::Unencodable& failure, std::string_view key) {
    dialogs.ShowError(text::UnencodableMessage(failure, encoding, key));
    unencodableTold = true;
  };
  write.askButtons = [&dialogs](std::string_view text, std::string_view title,
                                std::string_view label1, std::string_view label2) {
    return dialogs.AskButtons(text, title, label1, label2);
  };
  return write;
}

// The room that must stay free on the dump file's disk.
std::uint64_t RequiredSpace(const BrowseContext& context) {
  return static_cast<std::uint64_t>(std::max<std::int32_t>(context.settings.freeDiskExtra, 0));
}

// Closes the dump file and tells how many entries went to it.
void Finish(const BrowseContext& context, exchange::DumpOutput& out,
            const exchange::DumpResult& result) {
  CloseDumpFile(context, out);
  context.dialogs.ShowMessage(" Dumped " + std::to_string(result.count) + " entries to " +
                              context.dumpFile + " ");
}

// Runs one dump with the count window open.
template <typename Run>
exchange::DumpResult WithCount(const BrowseContext& context, exchange::DumpOutput& out,
                               store::EntryForm form, Run run) {
  bool unencodableTold = false;
  const store::WriteContext write = MakeWriteContext(context, unencodableTold);
  const std::uint64_t freeSpace = store::FreeSpace(context.dumpFile);
  CountWindow window(context, "Written");
  exchange::EntryDumper dumper(out, State(context).selection, form, write, freeSpace,
                               RequiredSpace(context),
                               [&window](int count) { window.Show(count); });
  if (State(context).join) dumper.JoinKeys(*State(context).join);
  exchange::DumpResult result = run(dumper);
  if (!dumper.Finish() && result.end == exchange::DumpEnd::kFinished) {
    result.end = exchange::DumpEnd::kWriteFailed;
  }
  // Told while the count still shows how far the dump came.
  if (result.end != exchange::DumpEnd::kFinished && !unencodableTold) {
    context.dialogs.ShowError(kNoRoom);
  }
  return result;
}

// Copies the bibliography file's header text into a dump file that holds nothing yet, before
// its first whole entry. False (after telling the user) when the copy could not be written.
bool StartWithPreamble(const BrowseContext& context, exchange::DumpOutput& out,
                       bool skipSortEnvironment) {
  if (!out.IsEmpty()) return true;
  if (exchange::CopyDumpPreamble(context.scanner, context.entry, context.files, skipSortEnvironment,
                                 out)) {
    return true;
  }
  context.dialogs.ShowError(kNoRoom);
  CloseDumpFile(context, out);
  return false;
}

}  // namespace

bool OpenForDump(const BrowseContext& context, exchange::DumpOutput& out) {
  exchange::DumpState& state = State(context);
  if (context.dumpFile.empty()) {
    AskDumpFile(context, /*promptFirst=*/true, kDumpPromptRow, kDumpPromptColumn,
                context.CurrentFileName());
    state.Restart();
    if (context.dumpFile.empty()) return false;
  }
  const bool opened = (state.StartedFor(context.dumpFile) &&
                       out.Open(context.dumpFile, exchange::DumpOutput::Mode::kAppend)) ||
                      OpenDumpFile(context, out);
  if (!opened) return false;
  state.startedFile = context.dumpFile;
  return true;
}

void CloseDumpFile(const BrowseContext& context, exchange::DumpOutput& out) {
  // A write that failed was reported where it failed.
  const bool failedBefore = out.Failed();
  if (!out.Close() && !failedBefore) context.dialogs.ShowError(kNoRoom);
}

void DumpCurrent(const BrowseContext& context, exchange::DumpOutput& out) {
  if (store::FreeSpace(context.dumpFile) < RequiredSpace(context)) {
    context.dialogs.ShowError(" Insufficient free disk space! ");
    CloseDumpFile(context, out);
    return;
  }
  const exchange::DumpState& state = State(context);
  std::int64_t bytes = 0;
  bool unencodableTold = false;
  const bool written = state.join
                           ? out.Write(state.join->open + context.entry.key + state.join->close) &&
                                 out.Write(out.LineEnd())
                           : store::WriteEntry(out, context.entry, state.selection,
                                               state.sortMode ? store::EntryForm::kFieldList
                                                              : store::EntryForm::kBibTeX,
                                               MakeWriteContext(context, unencodableTold), bytes);
  const bool closed = out.Close();
  if (!written || !closed) {
    if (!closed || !unencodableTold) context.dialogs.ShowError(kNoRoom);
    return;
  }
  context.dialogs.ShowMessage(" Dumped entry " + context.entry.key + " to " + context.dumpFile +
                              " ");
}

void DumpEntries(const BrowseContext& context, exchange::DumpOutput& out, std::uint32_t first,
                 std::uint32_t last) {
  const Remembered remembered = Remember(context.entry);
  const exchange::DumpState& state = State(context);
  // Joined keys and keys alone are no bibliography: the file's header text stays out.
  const bool labelsOnly = exchange::IsLabelsOnly(state.selection) || state.join;
  if (!labelsOnly && !state.sortMode &&
      !StartWithPreamble(context, out, /*skipSortEnvironment=*/true)) {
    GoBack(context, remembered);
    return;
  }
  const exchange::DumpResult result = WithCount(
      context, out, state.sortMode ? store::EntryForm::kFieldList : store::EntryForm::kBibTeX,
      [&context, first, last](exchange::EntryDumper& dumper) {
        return exchange::DumpNumbered(context.scanner, context.entry, context.filter, first, last,
                                      dumper);
      });
  Finish(context, out, result);
  GoBack(context, remembered);
}

namespace {

// Why an order file cannot be used; empty when it can.
std::string OrderFileRefusal(const BrowseContext& context, const std::string& name) {
  if (!context.dumpFile.empty() && name == store::ExpandPath(context.dumpFile)) {
    return " Order file and dump file are the same! ";
  }
  const store::BibFileSet& files = context.files;
  if (files.linkMode) {
    for (const int place : files.linkOrder) {
      if (name == store::ExpandPath(files.File(place).fileName)) {
        return " Order file and one of the Bib files are the same! ";
      }
    }
  } else if (name == store::ExpandPath(context.CurrentFileName())) {
    return " Order file and Bib file are the same! ";
  }
  return "";
}

// Asks for the order file until one opens for reading and is neither the dump file nor a
// bibliography file of the set. False when the user gave an empty name.
bool AskOrderFile(const BrowseContext& context, store::LineReader& orderFile) {
  std::string typed;
  for (;;) {
    // Paths may be longer than a short prompt could hold: the editor's whole length is allowed.
    AskInBox(context.Prompts(),
             {.row = 10,
              .column = 10,
              .width = 60,
              .prompt = " Order File ",
              .maxLength = edit::LineEditor::kMaxLength,
              .fieldWidth = 58},
             typed, edit::PathCharsAnd("*?"));
    if (typed.empty()) return false;
    std::string name = typed;
    store::ResolveFileName(name, context.settings.DefaultExtension, context.settings.TexInputs,
                           store::FileAccess::kRead, context.dialogs,
                           MakeFileChooser(context.Lists()));
    if (name.empty()) continue;
    name = store::ExpandPath(name);
    // A directory opens, but holds no lines to read.
    if (store::FileSizeOf(name) < 0 || !orderFile.Open(name)) {
      context.dialogs.ShowError(" Can't read file " + name + "! ");
      continue;
    }
    const std::string refusal = OrderFileRefusal(context, name);
    if (refusal.empty()) return true;
    orderFile.Close();
    context.dialogs.ShowError(refusal);
  }
}

}  // namespace

void DumpByOrderFile(const BrowseContext& context, exchange::DumpOutput& out) {
  const exchange::DumpState& state = State(context);
  const bool labelsOnly = exchange::IsLabelsOnly(state.selection) || state.join;
  // A citation is made of keys alone on purpose: nothing to warn about.
  if (labelsOnly && !state.join &&
      context.dialogs.AskButtons(" Dump format is set to labels only. ", "", "Abort", "Continue")) {
    return;
  }
  const Remembered remembered = Remember(context.entry);
  store::LineReader orderFile;
  if (!AskOrderFile(context, orderFile)) return;
  // The dump file is opened (and an overwrite empties it) only now that there is something to
  // write into it.
  if (!OpenForDump(context, out)) return;

  // The labels are searched among every entry: the active pattern is left aside, untouched.
  // Every file entered meanwhile is counted without it, so the way back starts afresh.
  const auto goBack = [&context, remembered] {
    context.scanner.RewindFiles(context.entry);
    GoBack(context, remembered);
  };
  if (!labelsOnly && !StartWithPreamble(context, out, /*skipSortEnvironment=*/false)) {
    goBack();
    return;
  }
  const exchange::DumpResult result =
      WithCount(context, out, store::EntryForm::kBibTeX, [&](exchange::EntryDumper& dumper) {
        return exchange::DumpLabelled(context.scanner, context.entry, orderFile, dumper);
      });
  orderFile.Close();
  Finish(context, out, result);
  goBack();
}

}  // namespace quarto::ui
