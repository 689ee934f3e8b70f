// Passes whole lines of buffered text in one stream, where the header-only scan would read them
// one by one only to find that they change nothing but the line count and a brace depth. Each
// function passes a line only when the line-by-line scan would leave it in the state it started
// in (or, inside a group, with just another depth), and stops before the first line that needs
// the full rules: the scan reads that one as before. Only the characters that matter are looked
// at: the line feeds, the braces (and the quotes of a quoted group), and the first character of
// each line, where an "@" may begin a header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace quarto::store {

// How the lines are looked at: one at a time as the full rules read them, or in blocks of 64
// characters whose stops are found at once (sixteen characters a compare with SSE2, where the
// processor has it; one by one otherwise).
enum class LinePass { kLineByLine, kPortable, kSse2 };

// The fastest way this build has.
constexpr LinePass kFastestLinePass =
#if defined(__SSE2__)
    LinePass::kSse2;
#else
    LinePass::kPortable;
#endif

// What a pass went over: `bytes` of whole lines, each with its LF, `lines` of them, the last of
// which begins at `lastLineStart`.
struct LinesPassed {
  std::size_t bytes = 0;
  std::int32_t lines = 0;
  std::size_t lastLineStart = 0;
};

// `text` begins at the start of a line and ends before anything the reader would not return (a
// Ctrl-Z): a line is passed only when its LF lies in `text` with at least one character after it,
// so that the file cannot end with a passed line.

// Inside a value's group open at `depth` (its closer a quote when `quoted`, else "}"): passes the
// lines in which the group stays open, none of them beginning (after blanks and tabs) with "@".
// `depth` becomes the depth after the lines passed.
LinesPassed PassGroupLines(std::string_view text, int& depth, bool quoted, LinePass how);

// Tells by its name (as written, in any case) whether a field may be passed.
using FieldNameTest = std::function<bool(std::string_view name)>;

// Between an entry's fields: passes blank lines and the lines of one field whose value is one
// brace or quote group (closed on its first line or on a later one, none of which begins with
// "@") or one bare word, followed by its comma and the end of the line:
//   [blanks] name [blanks] = [blanks] {value} [blanks] , [blanks]
// With `passName`, only fields whose name it lets pass are passed.
LinesPassed PassFieldLines(std::string_view text, LinePass how,
                           const FieldNameTest* passName = nullptr);

// Between entries: passes the lines that do not begin, after blanks and tabs, with "@". Line ends
// are found with memchr either way.
LinesPassed PassLinesWithoutAt(std::string_view text, LinePass how);

// The whole lines of `text`, which ends with an LF (or is empty).
LinesPassed WholeLinesOf(std::string_view text, LinePass how);

// Tells by a line's text from its "@" on, without its line ending, whether it is an entry's header.
using HeaderTest = std::function<bool(std::string_view fromAt)>;

// The lines before the next header, and whether one was found.
struct LinesToHeader {
  bool found = false;
  LinesPassed passed;
};

// Passes the lines up to the next line that begins, after blanks and tabs, with an entry's
// header, when no "@" stands anywhere before it but at the start of lines that are no header.
// From the start of a line in or after an entry, where what the field rules still have to read
// of the lines before holds no "@" either (the rest of a header line, say), reading on by the
// rules arrives at that same header whatever stands between: they end an entry at any line that
// begins with a header, and only an "@" after an entry's closer on the closer's line could give
// a header elsewhere. Gives up (found false) at any other "@" and where the text ends first; the
// rules then read on.
LinesToHeader PassToNextHeader(std::string_view text, LinePass how, const HeaderTest& isHeader);
// Where in `text` that header line begins (blanks before its "@" included); npos where the pass
// gives up.
std::size_t NextHeaderLineStart(std::string_view text, LinePass how, const HeaderTest& isHeader);

}  // namespace quarto::store
