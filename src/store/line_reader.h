// Reads a text file line by line through one large buffer, without ever holding the file whole.
// A line ends at LF and may be of any length; a CR before the LF is not part of the line's text
// but is remembered, so an unchanged line can be written back with the ending it had. A Ctrl-Z
// byte ends the file. A UTF-8 byte-order mark at the very start is not part of the first line:
// that line begins after it, at offset 3, so the mark stays in the file when the text around it
// is copied by offset. Every read is checked: a failed read ends the file and sets Failed().
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/line_pass.h"

namespace quarto::store {

// What tells one version of an open file from another: the file itself (device and inode), its
// size, and when its contents and its status last changed.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;

  bool operator==(const FileStamp&) const = default;
};

class LineReader {
 public:
  static constexpr char kCtrlZ = 26;
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  LineReader() = default;
  LineReader(LineReader&&) noexcept = default;
  LineReader& operator=(LineReader&&) noexcept = default;

  // Opens `path` for reading; false when it cannot be opened (errno tells why).
  bool Open(const std::string& path);
  // Reads `text` held in memory as if it were a file's bytes (an entry's text read back, say);
  // there is no path and no stamp. False for empty text.
  bool OpenText(std::string_view text);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

  // Reads the next line into `line`. False, with `line` empty, when nothing is left.
  bool ReadLine(std::string& line);
  // Reads the next line without copying it where it can: `line` then shows the reader's own
  // buffer. The text stays valid until the next ReadLine, NextLine, Seek or Close (AtEnd keeps
  // it). False, with `line` empty, when nothing is left.
  bool NextLine(std::string_view& line);
  // True when nothing is left to read: the physical end of the file or a Ctrl-Z.
  bool AtEnd() {
    // Asked after nearly every line: the usual answer needs no call.
    if (bufferPos_ < bufferEnd_ && buffer_[bufferPos_] != kCtrlZ) return false;
    return AtEndOfBuffer();
  }
  // The buffered text the next reads would return, up to a Ctrl-Z, for a line pass (see
  // line_pass.h). Empty when nothing is buffered, and at the start of the file, where a
  // byte-order mark may stand.
  std::string_view Buffered();
  // Goes past the whole lines of Buffered() a line pass went over, as reading them would.
  void Pass(const LinesPassed& passed);
  // True when a read from the file failed.
  bool Failed() const { return failed_; }

  // The open file's stamp, as it is now; none when nothing is open or it cannot be asked.
  std::optional<FileStamp> Stamp() const;

  // Where the reader stands, with the facts about the last line read, to come back to.
  struct Mark {
    std::uint64_t offset = 0;
    std::uint64_t lastLineOffset = 0;
    bool lastHadCr = false;
    bool lastHadLf = false;
  };
  Mark Tell() const { return {offset_, lastLineOffset_, lastHadCr_, lastHadLf_}; }
  // Goes on reading at byte `offset`; within the buffered text no read is needed, otherwise the
  // buffer is refilled from there. False, with Failed() set, when the file cannot be positioned.
  bool Seek(std::uint64_t offset);
  // Back to a place taken with Tell().
  bool Seek(const Mark& mark);

  // Facts about the last line read.
  bool LastLineEndedWithCr() const { return lastHadCr_; }
  bool LastLineEndedWithLf() const { return lastHadLf_; }
  std::uint64_t LastLineOffset() const { return lastLineOffset_; }
  // The byte offset just after the last line read (its line ending included).
  std::uint64_t Offset() const { return offset_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  bool Refill();
  // AtEnd once the buffer is used up or stands at a Ctrl-Z.
  bool AtEndOfBuffer();
  // At the file's start: steps over a UTF-8 byte-order mark; false when there is none.
  bool SkipByteOrderMark();
  // Finds the buffer's Ctrl-Z again when a seek left the one found before behind.
  void LookForCtrlZAgain();
  // Gathers a line that does not lie whole in the buffer into spill_.
  void GatherLine();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  // The bytes an OpenText reader reads; a vector, so that moving the reader keeps them where the
  // stream was opened on them.
  std::vector<char> memoryText_;
  std::vector<char> buffer_;
  std::size_t bufferPos_ = 0;
  std::size_t bufferEnd_ = 0;
  // Where the buffer holds its first Ctrl-Z, or bufferEnd_: found once per fill, so that a line
  // needs only one search for its end.
  std::size_t ctrlZ_ = 0;
  std::string spill_;
  bool endSeen_ = false;  // physical end, Ctrl-Z or failure
  bool failed_ = false;
  bool lastHadCr_ = false;
  bool lastHadLf_ = false;
  std::uint64_t lastLineOffset_ = 0;
  std::uint64_t offset_ = 0;
};

// The line ending new text in `path` gets: that of its first line; LF for a file without one.
std::string FileLineEnding(const std::string& path);

}  // namespace quarto::store
