#include "ui/find_entry.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/tex_accents.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "display/cell_cuts.h"
#include "screen/key_codes.h"
#include "search/find_list.h"
#include "search/find_scan.h"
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
        bar_(context.colours.Get(ColourRole::kList, 2)),
        scan_(context.scanner, context.entry, context.fields, context.filter) {}

  EntryListResult Run() {
    const std::uint32_t rememberedNumber = context_.entry.number;
    const std::uint32_t rememberedPosition = context_.entry.position;
    OpenAtScreenSize();
    const bool cursorWasVisible = screen_.CursorVisible();
    screen_.ShowCursor(true);
    std::optional<search::FoundPlace> chosen;
    bool done = false;
    int stepsUnshown = 0;
    while (!done) {
      if (screen_.Size() != drawnFor_) {
        // The terminal was resized: the screen behind is drawn at the new size, showing the
        // entry that was current, and the window takes the new size.
        screen_.CloseWindow();
        DrawBehind({rememberedNumber, rememberedPosition});
        OpenAtScreenSize();
      }
      if (scanning_ && !keyboard_.KeyWaiting()) {
        const std::size_t before = list_.Count();
        scanning_ = scan_.Step(list_, kFindEntriesPerStep, rememberVisible_);
        counts_.entriesRead = scan_.EntriesRead();
        const bool visibleChanged =
            before < static_cast<std::size_t>(top_ + ListRows()) && list_.Count() != before;
        // The first step of a scan (or the first after a key) shows that it goes on, later ones
        // what they found.
        if (visibleChanged || !scanning_ || unshown_ || ++stepsUnshown >= kStepsBetweenShows) {
          unshown_ = false;
          Draw();
          context_.dialogs.ShowScreen();
          stepsUnshown = 0;
        }
        continue;
      }
      // Shown while the keyboard is waited for.
      Draw();
      done = TakeKey(chosen);
      unshown_ = true;
    }
    screen_.ShowCursor(cursorWasVisible);
    screen_.CloseWindow();
    if (chosen) {
      MoveToEntry(context_, chosen->number, chosen->position);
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

  void DrawBehind(search::FoundPlace current) {
    if (context_.backdrop == nullptr) return;
    if (current.number > 0) scan_.StandAt(current);
    context_.backdrop->Draw();
  }

  int ListRows() const { return std::max(1, height_ - 3); }
  int FirstListRow() const { return kWindowRow + 2; }
  int InnerWidth() const { return width_ - 2; }

  // True when the run is over; `chosen` then names the entry chosen, if any.
  bool TakeKey(std::optional<search::FoundPlace>& chosen) {
    const std::optional<std::uint8_t> read = keyboard_.GetKeyUnlessResized(drawnFor_);
    if (!read) return false;
    const std::uint8_t key = *read;
    const auto count = static_cast<int>(list_.Count());
    switch (key) {
      case keys::kEsc:
        return true;
      case keys::kEnter:
        if (count == 0) return false;
        chosen = list_.At(static_cast<std::size_t>(cursor_));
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
    scan_.Restart();
    scanning_ = !list_.Empty();
    if (scanning_) ++counts_.starts;
  }

  // The texts shown for the match listed at `index`: kept from when the scan found it on the
  // page, or read again.
  const search::FoundTexts& TextsAt(std::size_t index) {
    const search::FoundPlace place = list_.At(index);
    const auto kept = shownTexts_.find(place.position);
    if (kept != shownTexts_.end()) return kept->second;
    return shownTexts_.emplace(place.position, scan_.ShownAt(place)).first->second;
  }

  // Forgets the texts of the lines not on the page once many are kept.
  void ForgetHiddenTexts() {
    const auto rows = static_cast<std::size_t>(ListRows());
    if (shownTexts_.size() <= 4 * rows) return;
    std::unordered_map<std::uint32_t, search::FoundTexts> visible;
    for (std::size_t index = static_cast<std::size_t>(top_);
         index < list_.Count() && index < static_cast<std::size_t>(top_) + rows; ++index) {
      const auto kept = shownTexts_.find(list_.At(index).position);
      if (kept != shownTexts_.end()) visible.insert(std::move(*kept));
    }
    shownTexts_ = std::move(visible);
  }

  std::string Shown(std::string_view text) const {
    return context_.settings.ShowAccents ? text::ShowAccents(text) : std::string(text);
  }
  // A name or title as a reader sees it, when accents are shown: without its grouping braces.
  std::string Readable(std::string_view text) const {
    return context_.settings.ShowAccents ? text::WithoutTexGrouping(text::ShowAccents(text))
                                         : std::string(text);
  }

  // Key, first author, year and title, in columns that share the window's width.
  std::string Line(const search::FoundTexts& found) const {
    const int width = InnerWidth() - 1;  // after the leading blank
    const int keyCells = std::max(10, width / 5);
    const int authorCells = std::max(12, width / 5);
    const int yearCells = 6;
    const int titleCells = std::max(1, width - keyCells - authorCells - yearCells);
    std::string line = " ";
    line += display::FittedToCells(Shown(found.key), keyCells - 1) + " ";
    line += display::FittedToCells(Readable(found.firstAuthor), authorCells - 1) + " ";
    line += display::FittedToCells(found.year, yearCells - 1) + " ";
    line += display::FittedToCells(Readable(found.title), titleCells);
    return display::FittedToCells(line, InnerWidth());
  }

  void Draw() {
    const int inner = InnerWidth();
    const int promptRow = kWindowRow + 1;
    const auto count = list_.Count();
    ForgetHiddenTexts();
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
      const std::string text = listed ? Line(TextsAt(static_cast<std::size_t>(index)))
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
  search::FindScan scan_;
  search::FindList list_;
  // The texts of lines on the page or near it, by the entry's position.
  std::unordered_map<std::uint32_t, search::FoundTexts> shownTexts_;
  // What the scan finds for the page is kept as it is read.
  const search::FindScan::MatchSeen rememberVisible_ =
      [this](std::size_t index, search::FoundPlace place, const search::FindFields& fields) {
        if (index < static_cast<std::size_t>(top_ + ListRows())) {
          shownTexts_.insert_or_assign(place.position, search::ShownTexts(fields));
        }
      };
  bool scanning_ = false;
  bool unshown_ = false;  // a key changed the list and no step has shown it yet
  int cursor_ = 0;        // index into the matches
  int top_ = 0;           // the first match shown
};

}  // namespace

EntryListResult FindEntry(const BrowseContext& context, FindScanCounts* counts) {
  FindScanCounts uncounted;
  return FindRun(context, counts != nullptr ? *counts : uncounted).Run();
}

}  // namespace quarto::ui
