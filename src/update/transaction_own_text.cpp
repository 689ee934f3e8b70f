// An edited entry keeps its own text: with `rewriteentries` off, the bytes of what the user
// changed are all that is new, and the rest of the entry stays as the file holds it. Where that
// cannot be done safely, the writer lays the entry out as it does for every new entry.
#include <string>
#include <string_view>
#include <utility>

#include "store/entry_splice.h"
#include "store/entry_text_read.h"
#include "update/transaction.h"

namespace quarto::update {

bool Transaction::KeepsOwnText() const {
  return request_.editedEntry && request_.operation == UpdateOperation::kReplace &&
         !context_.settings.RewriteEntries && !plan_.removed.Empty() && queue_.Count() == 1 &&
         plan_.groups.size() == 1 && plan_.groups.front().entries.size() == 1;
}

// Splices the edited entry into the text it was read from, before anything is written: a
// character the file cannot hold refuses the change as the writer would.
Status Transaction::KeepOwnText() {
  if (!KeepsOwnText()) return {};
  std::string ownText;
  store::ByteFile file;
  store::Entry edited;
  if (!file.Open(path_) || !file.Read(plan_.removed, ownText) || !queue_.Read(0, edited)) {
    // What cannot be read here fails the writing of the new text as well, and is told there.
    return {};
  }
  const store::EntryTextReading reading = context_.scanner.TextReading();
  const store::Entry before = store::ReadEntryText(ownText, reading);
  // The splice asks about an unbalanced value as the writer does; when it falls back after
  // all, the writer repairs the value without asking a second time.
  bool asked = false;
  store::WriteContext spliceContext = writeContext_;
  if (writeContext_.askButtons) {
    spliceContext.askButtons = [this, &asked](std::string_view text, std::string_view title,
                                              std::string_view label1, std::string_view label2) {
      asked = true;
      return writeContext_.askButtons(text, title, label1, label2);
    };
  }
  store::SpliceResult spliced =
      store::SplicedEntryText(ownText, before, edited, reading, spliceContext);
  if (spliced.fallback == store::SpliceFallback::kUnencodable && unencodable_) {
    return Refusal(text::UnencodableMessage(*unencodable_, encoding_));
  }
  if (!spliced.Spliced()) {
    Debug(WritersLayoutNote(store::DescribeFallback(spliced.fallback), spliced.detail));
    if (asked) writeContext_.askButtons = nullptr;
    return {};
  }
  splicedText_ = std::move(spliced.text);
  // In the removed entry's place, the bytes around it stay; an entry the sort moves elsewhere
  // stands on lines of its own there.
  plan_.exactPlace = plan_.groups.front().at == plan_.removed.begin;
  return {};
}

}  // namespace quarto::update
