// Builds the new text of a bibliography file from the old one: every byte copied as it is, one
// entry's bytes left out, new entries written in at one point. This is what keeps comments,
// string definitions, free text, line endings and any bytes the user did not touch intact
// through every replace, delete and insert.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "store/entry_span.h"
#include "store/writer.h"

namespace quarto::store {

struct SplicePlan {
  // The entry to leave out (see LocateEntrySpan); empty when nothing is removed.
  ByteRange removed;
  // Where the new entries go (see LocateEntryStart); none puts them at the end of the file's
  // text, before a Ctrl-Z that ends it.
  std::optional<std::uint64_t> insertAt;
  // The new text takes exactly the removed bytes' place (insertAt is removed.begin): no line
  // rule applies, and no line end is put before or after it, so every byte around it stays.
  bool exact = false;
};

// What a plan comes to once the line rules are applied.
struct SpliceCut {
  // The bytes left out: the entry with the blanks that separated it from what followed on its
  // line. When nothing but blanks would be left on a line, the whole line with its line end; when
  // the entry ended a line, also the blanks before it. An entry on lines of its own that is taken
  // out (not replaced in place) takes the empty line after it along when an empty line (or the
  // file's start) stands before it, so the entries around it stay one empty line apart.
  ByteRange removed;
  // Where the new text goes. Blanks that indent an entry stay with it, so an insertion before an
  // indented "@" goes to the start of its line; an insertion inside the removed bytes goes where
  // they were.
  std::uint64_t insertAt = 0;
  // New text put before an entry (not in a removed entry's place) that is set apart from what
  // precedes it by an empty line gets an empty line after it as well.
  bool emptyLineAfter = false;
};

// Writes the new entries to the sink it is given; false when a write failed.
using NewEntriesWriter = std::function<bool(TextSink& sink)>;

// Applies the line rules of SpliceFile to `plan`; nothing when the file cannot be read or the
// plan does not fit in it.
std::optional<SpliceCut> ResolveSplice(const std::string& sourcePath, const SplicePlan& plan);

// Copies the file at `sourcePath` into `sink` byte for byte, leaving out the removed bytes and
// calling `writeNewEntries` (when given) at the insertion point. The new text always stands on
// lines of its own: a line end goes before it when the text before it does not end with one (the
// line end that followed the removed entry, when there is one, else the sink's) and after it when
// it does not end with one. Nothing is added when the writer writes nothing. False when any read
// or write failed or the plan does not fit the file. `unchangedBytes`, when given, is set to a
// count of bytes at the start of the file that the new text begins with unchanged.
bool SpliceFile(const std::string& sourcePath, const SplicePlan& plan, TextSink& sink,
                const NewEntriesWriter& writeNewEntries, std::uint64_t* unchangedBytes = nullptr);

}  // namespace quarto::store

namespace quarto::store {

// One of several places new text goes (see SpliceFileAtPlaces).
struct SplicePlace {
  std::optional<std::uint64_t> insertAt;  // as in SplicePlan: none is the end of the file's text
  NewEntriesWriter writeNewEntries;
};

// Copies the file once, with new text at every place and nothing left out: the same text as
// SpliceFile applied place by place, the place nearest the end of the file first, each to the
// text the one before produced, which would copy the whole file once per place. Every place is
// resolved in the file itself: text put in further on changes nothing before it. The writers are
// called in the order their places stand in the file. False as for SpliceFile, and
// `unchangedBytes` as there.
bool SpliceFileAtPlaces(const std::string& sourcePath, std::span<const SplicePlace> places,
                        TextSink& sink, std::uint64_t* unchangedBytes = nullptr);

}  // namespace quarto::store
