// The dump file while a dump writes to it. Appending never touches what the file holds; an
// overwrite the user asked for writes a working file beside it that takes its name once the dump
// is complete, so the old dump stays whole until then. Every write is checked, and a failure
// stops the rest.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "store/writer.h"

namespace quarto::exchange {

class DumpOutput : public store::TextSink {
 public:
  enum class Mode {
    kAppend,     // keep the text and write after it
    kOverwrite,  // replace the existing file once the dump is complete
    kCreate,     // a new file; fails when one of that name exists, which is then not touched
  };

  // False when the file cannot be opened (errno tells why). Appended text starts on a line of
  // its own and takes the file's line ending (LF for a new or emptied file).
  bool Open(const std::string& path, Mode mode);
  // Flushes and closes (an overwrite: puts the working file in the file's place); false when
  // anything written did not reach the file, which is then as it was before the dump.
  bool Close();

  DumpOutput() = default;
  // Closed without Close (the program asked to end mid-dump): an overwrite leaves the old file.
  ~DumpOutput();
  DumpOutput(const DumpOutput&) = delete;
  DumpOutput& operator=(const DumpOutput&) = delete;
  bool IsOpen() const { return file_ != nullptr; }

  bool Write(std::string_view text) override;
  std::string_view LineEnd() const override { return lineEnd_; }

  // True while the file holds nothing at all, neither from before nor from this dump.
  bool IsEmpty() const { return initialSize_ == 0 && written_ == 0; }
  bool Failed() const { return failed_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Closes the file; false when that failed.
  bool CloseFile();

  std::unique_ptr<std::FILE, FileCloser> file_;
  // An overwrite's working file, and the file it is to replace.
  std::string workingFile_;
  std::string target_;
  std::string lineEnd_ = "\n";
  std::int64_t initialSize_ = 0;
  std::int64_t written_ = 0;
  bool failed_ = false;
  // The old text ends without a line end: the first write supplies one.
  bool needsLineEnd_ = false;
};

}  // namespace quarto::exchange
