#include "ui/find_entry.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/tex_accents.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "display/cell_cuts.h"
#include "screen/key_codes.h"
#include "search/find_list.h"
#include "store/entry_year.h"
#include "ui/entry_moves.h"
#include "ui/help_topics.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;

// The window hangs under the menu bar and takes the rest of the screen.
constexpr int kWindowRow = 2;
constexpr std::string_view kPrompt = " Find: ";
// Longest text the prompt takes, in bytes.
constexpr std::size_t kMaxTyped = 80;
// A step that changed no visible line still shows the screen every so many steps, for the count.
constexpr int kStepsBetweenShows = 16;

std::string_view YearOf(const store::Entry& entry) {
  const std::string_view year = store::ValueNamed(entry, "year");
  return year.empty() ? store::LeadingYear(store::ValueNamed(entry, "date")) : year;
}

// The text without its last character.
void DropLastCharacter(std::string& text) {
  if (text.empty()) return;
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
}

class FindRun {
 public:
  FindRun(const BrowseContext& context, FindScanCounts& counts)
      : context_(context),
        counts_(counts),
        screen_(context.screen),
        keyboard_(context.keyboard),
        plain_(context.colours.Get(ColourRole::kList, 1)),
        bar_(context.colours.Get(ColourRole::kList, 2)) {}

  EntryListResult Run() {
    const std::uint32_t rememberedNumber = context_.entry.number;
    const std::uint32_t rememberedPosition = context_.entry.position;
    OpenAtScreenSize();
    const bool cursorWasVisible = screen_.CursorVisible();
    screen_.ShowCursor(true);
    const search::FoundEntry* chosen = nullptr;
    bool done = false;
    int stepsUnshown = 0;
    while (!done) {
      if (screen_.Size() != drawnFor_) {
        // The terminal was resized: the window takes the new size.
        screen_.CloseWindow();
        OpenAtScreenSize();
      }
      Draw();
      if (scanning_ && !keyboard_.KeyWaiting()) {
        const std::size_t before = list_.Matches().size();
        Step();
        const bool visibleChanged = before < static_cast<std::size_t>(top_ + ListRows()) &&
                                    list_.Matches().size() != before;
        // The first step of a scan shows that it goes on, later ones what they found.
        if (visibleChanged || !scanning_ || firstStep_ || ++stepsUnshown >= kStepsBetweenShows) {
          firstStep_ = false;
          Draw();
          context_.dialogs.ShowScreen();
          stepsUnshown = 0;
        }
        continue;
      }
      done = TakeKey(chosen);
    }
    screen_.ShowCursor(cursorWasVisible);
    screen_.CloseWindow();
    if (chosen != nullptr) {
      const std::uint32_t number = chosen->number;
      const std::uint32_t position = chosen->position;
      MoveToEntry(context_, number, position);
    } else {
      MoveToEntry(context_, rememberedNumber, rememberedPosition);
    }
    return {.listed = true, .changed = context_.entry.position != rememberedPosition};
  }

 private:
  // The window under the menu bar down to the screen's last row, across its width.
  void OpenAtScreenSize() {
    drawnFor_ = screen_.Size();
    height_ = screen_.Rows() - kWindowRow + 1;
    width_ = screen_.Columns();
    screen_.OpenWindow(
        screen::OneColourBox(kWindowRow, 1, height_, width_, plain_, screen::FrameStyle::kDouble));
    screen_.WriteOnFrame(2, plain_, "Find");
    // The bar stays on the page it showed, as far as the new size lets it.
    if (cursor_ >= top_ + ListRows()) top_ = cursor_ - ListRows() + 1;
  }

  int ListRows() const { return std::max(1, height_ - 3); }
  int FirstListRow() const { return kWindowRow + 2; }
  int InnerWidth() const { return width_ - 2; }

  // True when the run is over; `chosen` then names the entry chosen, if any.
  bool TakeKey(const search::FoundEntry*& chosen) {
    const std::optional<std::uint8_t> read = keyboard_.GetKeyUnlessResized(drawnFor_);
    if (!read) return false;
    const std::uint8_t key = *read;
    const auto count = static_cast<int>(list_.Matches().size());
    switch (key) {
      case keys::kEsc:
        return true;
      case keys::kEnter:
        if (count == 0) return false;
        chosen = &list_.Matches()[static_cast<std::size_t>(cursor_)];
        return true;
      case keys::kBackspace:
        if (typed_.empty()) return false;
        DropLastCharacter(typed_);
        TextChanged();
        return false;
      case keys::kMouse:
        keyboard_.WaitMouseRelease();
        return false;
      case keys::kExtended:
        Move(keyboard_.NextKeyCode(), count);
        return false;
      case keys::kCharacter:
        Type(keyboard_.TypedCharacter());
        return false;
      default:
        if (key >= keys::kSpace && key < 127) Type(key);
        return false;
    }
  }

  void Type(char32_t character) {
    if (typed_.size() >= kMaxTyped) return;
    text::AppendUtf8(typed_, character);
    TextChanged();
  }

  void Move(std::uint8_t code, int count) {
    const int page = ListRows();
    switch (code) {
      case keys::scan::kUp:
        cursor_ = std::max(0, cursor_ - 1);
        break;
      case keys::scan::kDown:
        cursor_ = std::min(std::max(0, count - 1), cursor_ + 1);
        break;
      case keys::scan::kPgUp:
        cursor_ = std::max(0, cursor_ - page);
        break;
      case keys::scan::kPgDn:
        cursor_ = std::min(std::max(0, count - 1), cursor_ + page);
        break;
      case keys::scan::kHome:
        cursor_ = 0;
        break;
      case keys::scan::kEnd:
        cursor_ = std::max(0, count - 1);
        break;
      case keys::scan::kF1:
        context_.help.ShowHelp(help_topic::kFind);
        break;
      default:
        break;
    }
    if (cursor_ < top_) top_ = cursor_;
    if (cursor_ >= top_ + page) top_ = cursor_ - page + 1;
  }

  // Narrows the list when the text extends the one before; otherwise starts the scan again.
  void TextChanged() {
    cursor_ = 0;
    top_ = 0;
    if (list_.SetText(typed_)) return;
    context_.scanner.RewindFiles(context_.entry);
    scanning_ = !list_.Empty();
    firstStep_ = scanning_;
    if (scanning_) ++counts_.starts;
  }

  // Reads the next entries and offers them to the list; the scan ends after the last entry.
  void Step() {
    store::Entry& entry = context_.entry;
    for (int i = 0; i < kFindEntriesPerStep; ++i) {
      const std::uint32_t target = entry.number + 1;
      const bool arrived =
          context_.scanner.LocateEntry(entry, target, /*readFields=*/true, "", context_.filter) &&
          entry.number == target;
      if (!arrived) {
        scanning_ = false;
        return;
      }
      ++counts_.entriesRead;
      list_.Offer(search::MakeFoundEntry(entry.number, entry.position,
                                         {.key = entry.key,
                                          .authors = store::ValueNamed(entry, "author"),
                                          .editors = store::ValueNamed(entry, "editor"),
                                          .title = store::ValueNamed(entry, "title"),
                                          .year = YearOf(entry)}));
    }
  }

  std::string Shown(std::string_view text) const {
    return context_.settings.ShowAccents ? text::ShowAccents(text) : std::string(text);
  }

  // Key, first author, year and title, in columns that share the window's width.
  std::string Line(const search::FoundEntry& found) const {
    const int width = InnerWidth() - 1;  // after the leading blank
    const int keyCells = std::max(10, width / 5);
    const int authorCells = std::max(12, width / 5);
    const int yearCells = 6;
    const int titleCells = std::max(1, width - keyCells - authorCells - yearCells);
    std::string line = " ";
    line += display::FittedToCells(Shown(found.Key()), keyCells - 1) + " ";
    line += display::FittedToCells(Shown(found.FirstAuthor()), authorCells - 1) + " ";
    line += display::FittedToCells(found.Year(), yearCells - 1) + " ";
    line += display::FittedToCells(Shown(found.Title()), titleCells);
    return display::FittedToCells(line, InnerWidth());
  }

  void Draw() {
    const int inner = InnerWidth();
    const int promptRow = kWindowRow + 1;
    const auto count = list_.Matches().size();
    std::string status;
    if (!list_.Empty()) {
      status = std::to_string(count) + " found" + (scanning_ ? ", searching" : "") + " ";
    }
    const int statusCells = text::CellsOf(status);
    const int fieldCells = std::max(1, inner - static_cast<int>(kPrompt.size()) - statusCells);
    const std::string_view shownTyped =
        display::TailFittingCells(typed_, std::max(0, fieldCells - 1));
    screen_.WriteAt(promptRow, 2,
                    std::string(kPrompt) + display::FittedToCells(shownTyped, fieldCells) + status,
                    plain_);
    const int rows = ListRows();
    for (int i = 0; i < rows; ++i) {
      const int index = top_ + i;
      const bool listed = index < static_cast<int>(count);
      const std::string text = listed ? Line(list_.Matches()[static_cast<std::size_t>(index)])
                                      : display::FittedToCells("", inner);
      screen_.WriteAt(FirstListRow() + i, 2, text, listed && index == cursor_ ? bar_ : plain_);
    }
    screen_.SetCursor(
        {promptRow, 2 + static_cast<int>(kPrompt.size()) + text::CellsOf(shownTyped)});
  }

  const BrowseContext& context_;
  FindScanCounts& counts_;
  screen::Screen& screen_;
  screen::Keyboard& keyboard_;
  screen::Attr plain_;
  screen::Attr bar_;
  screen::ScreenSize drawnFor_;
  int height_ = 0;
  int width_ = 0;
  std::string typed_;
  search::FindList list_;
  bool scanning_ = false;
  bool firstStep_ = false;  // no step of the scan has been shown yet
  int cursor_ = 0;          // index into the matches
  int top_ = 0;             // the first match shown
};

}  // namespace

EntryListResult FindEntry(const BrowseContext& context, FindScanCounts* counts) {
  FindScanCounts uncounted;
  return FindRun(context, counts != nullptr ? *counts : uncounted).Run();
}

}  // namespace quarto::ui
