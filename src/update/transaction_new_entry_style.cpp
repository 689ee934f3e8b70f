// With `newentrystyle = file`, pasted, added and imported entries are written in the style of
// the file's first entry: its fields' indentation, "=" alignment and name case.
#include <optional>
#include <string>
#include <utility>

#include "store/bib_file_set.h"
#include "store/entry_filter.h"
#include "store/entry_layout.h"
#include "store/field_table.h"
#include "store/reader.h"
#include "store/scanner.h"
#include "update/transaction.h"

namespace quarto::update {

bool Transaction::TakesFileStyle() const {
  return context_.settings.newEntryStyle == config::NewEntryStyle::kFile &&
         (request_.operation == UpdateOperation::kInsert ||
          request_.operation == UpdateOperation::kAdd ||
          request_.operation == UpdateOperation::kImport) &&
         queue_.Count() > 0;
}

// Maps the file's first entry as it stands now. A file without entries, or a first entry whose
// text cannot be mapped, leaves the writer's own layout. A scanner of its own finds that entry:
// the one that follows the user keeps its place and what it noted of the file, so the update
// does not have to scan the file again to show the current entry.
Status Transaction::TakeFileStyle() {
  if (!TakesFileStyle()) return {};
  store::BibFileSet files;
  files.File(1).fileName = path_;
  files.File(1).encoding = encoding_;
  files.File(1).encodingDecidedFor = path_;
  store::ReadingState state;
  store::FieldTable fields = context_.fields;
  store::ReadContext reading(state, fields);
  reading.encoding = encoding_;
  store::Scanner scanner(files, reading, context_.scanner.EntryTypes(), Messages());
  store::Entry first;
  const store::PassEveryEntry everyEntry;
  scanner.RewindFiles(first);
  const bool found =
      scanner.LocateEntry(first, 1, /*readFields=*/false, "", everyEntry) && first.number == 1;
  const std::optional<store::Scanner::HeaderLinePlace> place = scanner.CurrentHeaderLinePlace();
  if (!found) return {};
  const std::optional<store::EntrySpan> span = store::LocateEntrySpan(
      path_, scanner.EntryTypes(), first.lineNumber, CurrentHeaderTail(scanner, first),
      first.key == store::kUnNamedKey ? std::string() : KeyInFile(first.key),
      place ? std::optional(place->lineOffset) : std::nullopt);
  std::string text;
  store::ByteFile file;
  if (!span || !file.Open(path_) || !file.Read(*span, text)) return {};
  store::EntryLayout layout = store::ParseEntryLayout(text);
  if (layout.headerRepaired || layout.closer == store::kNoPosition) return {};
  fileStyle_ = std::move(layout);
  writeContext_.newEntryStyle = &*fileStyle_;
  return {};
}

}  // namespace quarto::update
