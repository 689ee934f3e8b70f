// The entry view's writing position and its word-wrapping writer.
#include "display/flow_text.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "common/text.h"
#include "common/unicode.h"

namespace quarto::display {

namespace {

constexpr std::uint8_t kBlankCell = ' ';

// More empty lines than this after one end-of-line command would only push the rest of the
// value out of reach (and a huge count would overflow the line numbers).
constexpr int kMaxExtraLines = 1000;

// The number of extra empty lines an end-of-line command asks for: 0 unless the text between
// its braces is a plain non-negative decimal number.
int ExtraLines(std::string_view digits) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0) return 0;
  return std::min(value, kMaxExtraLines);
}

// A tilde ties words in BibTeX; shown as a blank, unless escaped with a backslash.
std::string TildesToBlanks(std::string_view piece) {
  std::string shown(piece);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '~' && (i == 0 || piece[i - 1] != '\\')) shown[i] = ' ';
  }
  return shown;
}

}  // namespace

DisplayWriter::DisplayWriter(screen::Screen& screen, int top, screen::Attr blankAttr,
                             FlowOptions options, ViewGeometry view)
    : screen_(screen),
      view_(view),
      lineWidth_(view.LineWidth()),
      top_(top),
      blankAttr_(blankAttr),
      options_(std::move(options)),
      attr_(blankAttr) {}

void DisplayWriter::NextLine() {
  column_ = 1;
  ++line_;
}

void DisplayWriter::ClearRestOfLine() {
  if (Visible() && column_ <= lineWidth_) {
    screen_.FillArea(Row(), column_ + 1, 1, lineWidth_ + 1 - column_, kBlankCell, blankAttr_);
  }
}

void DisplayWriter::EndLine() {
  ClearRestOfLine();
  NextLine();
}

void DisplayWriter::LineBreaks(int count) {
  if (count == 0) {
    // Only ends a line that has something on it.
    if (column_ > 1) EndLine();
    return;
  }
  ClearRestOfLine();
  for (int k = 1; k <= count; ++k) {
    const int row = RowOf(line_ + k);
    if (row >= view_.FirstTextRow() && row <= view_.LastTextRow()) {
      screen_.FillArea(row, 2, 1, lineWidth_, kBlankCell, blankAttr_);
    }
  }
  column_ = 1;
  line_ += count;
}

void DisplayWriter::ClearRowsFrom(int firstRow) {
  for (int row = std::max(view_.FirstTextRow(), firstRow); row <= view_.LastTextRow(); ++row) {
    screen_.FillArea(row, 2, 1, lineWidth_, kBlankCell, blankAttr_);
  }
}

void DisplayWriter::PutChar(char character) {
  if (character != ' ') showedText_ = true;
  if (Visible()) {
    screen_.PutCell(Row(), column_ + 1, static_cast<std::uint8_t>(character), attr_);
  }
  if (column_ == lineWidth_) {
    NextLine();
  } else {
    ++column_;
  }
}

void DisplayWriter::PutText(std::string_view text) {
  for (const text::Cluster& cluster : text::Clusters(text)) {
    if (cluster.length == 1 && cluster.valid) {
      PutChar(text[cluster.start]);
      continue;
    }
    if (column_ + cluster.cells - 1 > lineWidth_) EndLine();  // blanks the cell it leaves
    showedText_ = true;
    if (Visible()) {
      screen_.WriteAt(Row(), column_ + 1, text.substr(cluster.start, cluster.length), attr_);
    }
    if (column_ + cluster.cells - 1 == lineWidth_) {
      NextLine();
    } else {
      column_ += cluster.cells;
    }
  }
}

void DisplayWriter::WritePiece(std::string_view piece) {
  if (piece.empty()) return;
  if (piece.find_first_not_of(' ') != std::string_view::npos) showedText_ = true;
  if (Visible()) {
    if (options_.tildeToSpace && text::Contains(piece, "~")) {
      screen_.WriteAt(Row(), column_ + 1, TildesToBlanks(piece), attr_);
    } else {
      screen_.WriteAt(Row(), column_ + 1, piece, attr_);
    }
  }
  lastWrittenLine_ = line_;
  // The cells WriteAt filled, so that the next piece follows on without a gap (a UTF-8 piece
  // takes fewer cells than bytes).
  column_ += text::CellsOf(piece);
}

void DisplayWriter::FlowText(std::string_view text) {
  bool first = true;
  while (!text.empty()) {
    bool lineBreak = false;
    if (first || column_ == 1) {
      text = text::TrimLeft(text);
      first = false;
      if (text.empty()) break;
    }
    // The whole characters that fit in the cells left on this line; a wide character never
    // straddles its end.
    const std::size_t fits = text::PrefixFittingCells(text, lineWidth_ + 1 - column_);
    std::string_view piece = text.substr(0, fits);

    // A word that would be cut at the line's end moves to the next line; only a word longer
    // than a whole line is cut.
    if (piece.empty()) {
      // Not even one character fits: the rest of a cut word, or a wide character, goes on below.
      lineBreak = true;
    } else if (text.size() > piece.size() && piece.back() != ' ' && text[fits] != ' ') {
      const std::size_t lastBlank = piece.rfind(' ');
      if (lastBlank != std::string_view::npos) {
        piece = piece.substr(0, lastBlank);
        lineBreak = true;
      } else if (column_ > 1) {
        piece = {};
        lineBreak = true;
      }
    }

    // The end-of-line command ("\Cr{2}"): the line ends there, followed by as many empty lines
    // as its braces say.
    bool endOfLine = false;
    int extra = 0;
    const std::size_t command = options_.eolDisplay && !options_.eolString.empty()
                                    ? piece.find(options_.eolString)
                                    : std::string_view::npos;
    if (command != std::string_view::npos) {
      endOfLine = true;
      std::size_t commandEnd = command + options_.eolString.size();
      const std::size_t open = piece.find('{', command);
      if (open != std::string_view::npos) {
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
          commandEnd = open + 1;
        } else {
          if (close > open + 1) extra = ExtraLines(text.substr(open + 1, close - open - 1));
          commandEnd = close + 1;
        }
      }
      if (command == 0) {
        piece = {};
      } else {
        piece = piece.substr(0, command);
        lineBreak = true;
      }
      text.remove_prefix(std::min(commandEnd, text.size()));
      if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      piece = text::TrimRight(piece);
    } else if (!piece.empty()) {
      text.remove_prefix(piece.size());
      if (lineBreak && !text.empty()) text.remove_prefix(1);  // the blank at the break
    }

    WritePiece(piece);

    if (lineBreak || endOfLine) {
      EndLine();
      for (int i = 0; i < extra; ++i)
        EndLine();
    } else if (column_ == lineWidth_ + 1) {
      NextLine();
    }
  }
}

}  // namespace quarto::display
