#include "ui/entry_lists.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tex_accents.h"
#include "common/text.h"
#include "common/unicode.h"
#include "display/cell_cuts.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"
#include "store/entry_year.h"
#include "ui/entry_list_layout.h"
#include "ui/entry_moves.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;
namespace button = screen::button;
namespace glyph = screen::glyph;

// The top right of the frame is cleared this far before the range is written there.
constexpr int kRangeCells = 15;

// "[PgDn]" at its first six cells, "[PgUp]" at its last six.
constexpr int kPagingLabelCells = 13;

// One entry of a page, with what it takes to come back to it.
struct ListedEntry {
  std::string key;
  std::uint32_t number = 0;
  std::uint32_t position = 0;
  std::vector<std::string> values;  // the overview's fields, blanks trimmed
};

struct Page {
  std::vector<ListedEntry> entries;
  bool nextPage = false;
  std::uint32_t First() const { return entries.front().number; }
  std::uint32_t Last() const { return entries.back().number; }
};

// A text as the lists show it: with showaccents, accent commands as their characters.
std::string Shown(std::string_view text, bool showAccents) {
  return showAccents ? text::ShowAccents(text) : std::string(text);
}

// The text of one overview column. An entry that gives a date instead of a year (biblatex)
// shows the year its date begins with in the year column, which would otherwise stay empty.
std::string_view OverviewValue(const BrowseContext& context, int field) {
  if (field < 1 || field > context.fields.Length()) return {};
  const std::string_view value = text::Trim(context.entry.ShortValue(field));
  if (!value.empty() || context.fields.Row(field).name != "year") return value;
  return store::LeadingYear(store::ValueNamed(context.entry, "date"));
}

ListedEntry Listed(const BrowseContext& context, bool withValues) {
  const store::Entry& entry = context.entry;
  const bool showAccents = context.settings.ShowAccents;
  const std::string key = Shown(entry.key, showAccents);
  ListedEntry listed{.key = key.substr(0, text::PrefixFittingCells(key, kMaxKeyCells)),
                     .number = entry.number,
                     .position = entry.position,
                     .values = {}};
  if (withValues) {
    for (int field : context.overviewFields)
      listed.values.push_back(Shown(OverviewValue(context, field), showAccents));
  }
  return listed;
}

// Moves to the entry numbered `target`; true when the scan arrived there (a target beyond the
// last entry wraps around to the first one).
bool Arrive(const BrowseContext& context, std::uint32_t target, bool readFields) {
  const bool found =
      context.scanner.LocateEntry(context.entry, target, readFields, "", context.filter);
  return found && target > 0 && context.entry.number == target;
}

// Steps through up to `size` entries from the one numbered `first`; reads their fields for the
// overview. A next page exists when the page is full and one more entry follows: the scan then
// stands at it, where the next page starts.
Page CollectPage(const BrowseContext& context, std::uint32_t first, int size, bool withValues) {
  const PatternWait wait(context);
  Page page;
  if (!Arrive(context, first, withValues)) return page;
  page.entries.push_back(Listed(context, withValues));
  while (static_cast<int>(page.entries.size()) < size) {
    if (!Arrive(context, page.Last() + 1, withValues)) return page;
    page.entries.push_back(Listed(context, withValues));
  }
  page.nextPage = Arrive(context, page.Last() + 1, withValues);
  return page;
}

std::uint32_t PreviousPageStart(std::uint32_t first, int size) {
  const auto step = static_cast<std::uint32_t>(size);
  return first > step ? first - step : 1;
}

// Where the list leaves the current entry: at the chosen entry, or back where it was.
EntryListResult Finish(const BrowseContext& context, const ListedEntry* chosen,
                       std::uint32_t rememberedNumber, std::uint32_t rememberedPosition) {
  // The chosen entry's numbers are known, so the scan goes straight to its position instead of
  // reading the file forward to its line: the entry read is the same.
  if (chosen != nullptr) {
    MoveToEntry(context, chosen->number, chosen->position);
  } else {
    MoveToEntry(context, rememberedNumber, rememberedPosition);
  }
  return {.listed = true, .changed = context.entry.position != rememberedPosition};
}

// After a resize, with the list's window closed: the screen behind it drawn at the new size,
// showing the entry that was current when the list opened.
void DrawBehindList(const BrowseContext& context, std::uint32_t rememberedNumber,
                    std::uint32_t rememberedPosition) {
  if (context.backdrop == nullptr) return;
  MoveToEntry(context, rememberedNumber, rememberedPosition);
  context.backdrop->Draw();
}

// The overview's lines: key and values, each column as wide (in cells) as its widest text on the
// page and one blank, columns added while the line is shorter than the layout allows; on a wide
// screen the columns before the last narrow so that it gets the room. Each line is cut to the
// window's width without halving a character.
std::vector<std::string> OverviewLines(const Page& page, const OverviewLayout& layout) {
  std::vector<int> widths;
  const auto widen = [&widths](std::size_t column, std::string_view text) {
    if (widths.size() <= column) widths.resize(column + 1, 0);
    widths[column] = std::max(widths[column], text::CellsOf(text) + 1);
  };
  for (const ListedEntry& listed : page.entries) {
    widen(0, listed.key);
    for (std::size_t i = 0; i < listed.values.size(); ++i)
      widen(i + 1, listed.values[i]);
  }
  std::size_t shown = 1;
  for (int cells = widths[0]; shown < widths.size() && cells < layout.columnsWhileShorterThan;)
    cells += widths[shown++];
  widths.resize(shown);
  if (layout.narrowsForLastColumn) NarrowForLastColumn(widths, layout.lines.width);

  std::vector<std::string> lines;
  for (const ListedEntry& listed : page.entries) {
    std::string line;
    for (std::size_t column = 0; column < shown; ++column) {
      const std::string_view text = column == 0 ? std::string_view(listed.key)
                                    : column <= listed.values.size()
                                        ? std::string_view(listed.values[column - 1])
                                        : std::string_view();
      // A narrowed column keeps its blank.
      const int cells = widths[column];
      line +=
          display::PaddedToCells(text.substr(0, text::PrefixFittingCells(text, cells - 1)), cells);
    }
    line.resize(text::PrefixFittingCells(line, layout.lines.width));
    line += display::PaddedToCells("", layout.lines.width - text::CellsOf(line));
    lines.push_back(std::move(line));
  }
  return lines;
}

// The characters of the labels on the overview's frame, so that a click finds a whole label.
bool InLabelSet(char32_t c) {
  return c == '[' || c == ']' || (c >= 'a' && c <= 'z') || c == 'D' || c == 'P' || c == 'U' ||
         c == glyph::kCloseSquare;
}

// One run of the overview window, page after page, until the user chooses or cancels.
class OverviewRun {
 public:
  explicit OverviewRun(const BrowseContext& context)
      : context_(context),
        screen_(context.screen),
        keyboard_(context.keyboard),
        plain_(context.colours.Get(ColourRole::kList, 1)),
        bar_(context.colours.Get(ColourRole::kList, 2)) {}

  EntryListResult Run(std::uint32_t first) {
    rememberedNumber_ = context_.entry.number;
    rememberedPosition_ = context_.entry.position;
    layout_ = OverviewLayoutFor(screen_.Size());
    page_ = CollectPage(context_, first, layout_.lines.height, /*withValues=*/true);
    if (page_.entries.empty()) {
      MoveToEntry(context_, rememberedNumber_, rememberedPosition_);
      return {};
    }
    OpenWindow();
    const ListedEntry* chosen = nullptr;
    int startLine = 1;
    for (bool done = false; !done;) {
      DrawPage(startLine);
      startLine = 1;
      Outcome outcome = Outcome::kStay;
      while (outcome == Outcome::kStay)
        outcome = NextOutcome();
      switch (outcome) {
        case Outcome::kPreviousPage:
          page_ = CollectPage(context_, PreviousPageStart(page_.First(), layout_.lines.height),
                              layout_.lines.height, true);
          break;
        case Outcome::kNextPage:
          page_ = CollectPage(context_, page_.Last() + 1, layout_.lines.height, true);
          break;
        case Outcome::kResized:
          startLine = LayOutAgain();
          break;
        case Outcome::kChoose:
          chosen = &page_.entries[static_cast<std::size_t>(cursor_ - 1)];
          done = true;
          break;
        default:
          done = true;
          break;
      }
      // The file changed under the list: nothing more to show.
      if (page_.entries.empty()) done = true;
    }
    screen_.CloseWindow();
    return Finish(context_, chosen, rememberedNumber_, rememberedPosition_);
  }

 private:
  enum class Outcome { kStay, kChoose, kCancel, kPreviousPage, kNextPage, kResized };

  int Count() const { return static_cast<int>(page_.entries.size()); }
  bool HasPrevious() const { return page_.First() > 1; }

  void OpenWindow() {
    screen_.OpenWindow(screen::OneColourBox(layout_.frame.row, layout_.frame.column,
                                            layout_.frame.height, layout_.frame.width, plain_,
                                            screen::FrameStyle::kDouble));
    screen_.WriteOnFrame(2, plain_, "Overview");
    if (keyboard_.MouseEnabled()) screen_.WriteOnFrame(1, plain_, button::kClose);
    drawnFor_ = screen_.Size();
  }

  // The screen's size changed: the window is opened again at the new size with the page from
  // the same first entry, as many lines as now fit. Returns the line of the entry the bar was
  // on, or 1 when that entry no longer fits.
  int LayOutAgain() {
    const std::uint32_t barNumber = page_.entries[static_cast<std::size_t>(cursor_ - 1)].number;
    screen_.CloseWindow();
    DrawBehindList(context_, rememberedNumber_, rememberedPosition_);
    layout_ = OverviewLayoutFor(screen_.Size());
    page_ = CollectPage(context_, page_.First(), layout_.lines.height, true);
    OpenWindow();
    for (int line = 1; line <= Count(); ++line) {
      if (page_.entries[static_cast<std::size_t>(line - 1)].number == barNumber) return line;
    }
    return 1;
  }

  void DrawPage(int barLine) {
    screen_.WriteOnFrame(3, plain_, screen::Repeated(glyph::text::kDoubleHorizontal, kRangeCells));
    screen_.WriteOnFrame(
        3, plain_,
        "(" + std::to_string(page_.First()) + " to " + std::to_string(page_.Last()) + ")");
    if (keyboard_.MouseEnabled()) {
      // [PgDn] at the left end, [PgUp] at the right end, double lines for what is not there.
      const std::string_view pageDown = page_.nextPage ? button::kPageDown : "";
      const std::string_view pageUp = HasPrevious() ? button::kPageUp : "";
      const int lineCells = kPagingLabelCells - text::CellsOf(pageDown) - text::CellsOf(pageUp);
      std::string label(pageDown);
      label += screen::Repeated(glyph::text::kDoubleHorizontal, lineCells);
      label += pageUp;
      screen_.WriteOnFrame(4, plain_, label);
    }
    lines_ = OverviewLines(page_, layout_);
    for (int line = 1; line <= layout_.lines.height; ++line) {
      const std::string text =
          line <= Count() ? lines_[static_cast<std::size_t>(line - 1)] : std::string();
      screen_.FillArea(LineRow(line), layout_.lines.column, 1, layout_.lines.width, ' ', plain_);
      screen_.WriteAt(LineRow(line), layout_.lines.column, text, plain_);
    }
    cursor_ = std::clamp(barLine, 1, Count());
    PaintBar(cursor_, bar_);
  }

  int LineRow(int line) const { return layout_.lines.row + line - 1; }
  void PaintBar(int line, screen::Attr attr) {
    screen_.PaintArea(LineRow(line), layout_.lines.column, 1, layout_.lines.width, attr);
  }
  void MoveBar(int line) {
    PaintBar(cursor_, plain_);
    cursor_ = line;
    PaintBar(cursor_, bar_);
  }

  Outcome NextOutcome() {
    const std::optional<std::uint8_t> unlessResized = keyboard_.GetKeyUnlessResized(drawnFor_);
    if (!unlessResized) return Outcome::kResized;
    const std::uint8_t key = *unlessResized;
    if (key == keys::kMouse) {
      const Outcome outcome = ClickOutcome();
      keyboard_.WaitMouseRelease();
      return outcome;
    }
    if (key == keys::kEnter) return Outcome::kChoose;
    if (key == keys::kEsc) return Outcome::kCancel;
    if (key != keys::kExtended) return Outcome::kStay;
    switch (keyboard_.NextKeyCode()) {
      case keys::scan::kUp:
        MoveBar(cursor_ > 1 ? cursor_ - 1 : Count());
        break;
      case keys::scan::kDown:
        MoveBar(cursor_ < Count() ? cursor_ + 1 : 1);
        break;
      case keys::scan::kPgUp:
        if (HasPrevious()) return Outcome::kPreviousPage;
        break;
      case keys::scan::kPgDn:
        if (page_.nextPage) return Outcome::kNextPage;
        break;
      case keys::scan::kF1:
        context_.help.ShowHelp(HelpTopic());
        break;
      default:
        break;
    }
    return Outcome::kStay;
  }

  std::string HelpTopic() const {
    std::string topic = "Choose One, one column";
    if (HasPrevious()) topic += ", PgUp";
    if (page_.nextPage) topic += ", PgDn";
    return topic;
  }

  Outcome ClickOutcome() {
    const int column = screen::CellOfMouseCoordinate(keyboard_.MouseX());
    const int row = screen::CellOfMouseCoordinate(keyboard_.MouseY());
    const OverviewLayout& at = layout_;
    const bool inside = column >= at.frame.column && column <= at.frame.LastColumn();
    if (!inside) return Outcome::kStay;
    if (row == at.frame.row || row == at.frame.LastRow()) {
      const std::string word = screen::WordAt(screen_, column, row, InLabelSet).word;
      if (row == at.frame.row && word == button::kClose) return Outcome::kCancel;
      if (word == button::kPageUp && HasPrevious()) return Outcome::kPreviousPage;
      if (word == button::kPageDown && page_.nextPage) return Outcome::kNextPage;
      return Outcome::kStay;
    }
    const int line = row - at.lines.row + 1;
    const bool onText = column >= at.lines.column && column <= at.lines.LastColumn();
    if (line < 1 || line > Count() || !onText) return Outcome::kStay;
    MoveBar(line);
    return Outcome::kChoose;
  }

  const BrowseContext& context_;
  screen::Screen& screen_;
  screen::Keyboard& keyboard_;
  const screen::Attr plain_;
  const screen::Attr bar_;
  OverviewLayout layout_;
  screen::ScreenSize drawnFor_;
  Page page_;
  std::vector<std::string> lines_;
  int cursor_ = 1;
  // The entry current when the list opened, where a cancelled list goes back to.
  std::uint32_t rememberedNumber_ = 0;
  std::uint32_t rememberedPosition_ = 0;
};

// Cuts the page to the keys its grid holds; what is cut off starts the next page.
KeyGrid FitKeys(Page& page, screen::ScreenSize size) {
  std::vector<int> cells;
  cells.reserve(page.entries.size());
  for (const ListedEntry& listed : page.entries)
    cells.push_back(text::CellsOf(listed.key));
  const KeyGrid grid = KeyGridFor(size, cells);
  if (grid.keys < static_cast<int>(page.entries.size())) {
    page.entries.resize(static_cast<std::size_t>(grid.keys));
    page.nextPage = true;
  }
  return grid;
}

// The item of the page that shows the entry numbered `number`; 1 when none does.
int ItemOf(const Page& page, std::uint32_t number) {
  for (std::size_t i = 0; i < page.entries.size(); ++i) {
    if (page.entries[i].number == number) return static_cast<int>(i) + 1;
  }
  return 1;
}

}  // namespace

EntryListResult EntryKeyList(const BrowseContext& context) {
  const std::uint32_t rememberedNumber = context.entry.number;
  const std::uint32_t rememberedPosition = context.entry.position;
  auto first = static_cast<std::uint32_t>(
      FirstListedEntry(context.settings.StickyList, static_cast<int>(context.entry.number)));
  std::uint32_t cursorNumber = 0;  // the entry the cursor stays on after a resize
  for (;;) {
    const screen::ScreenSize size = context.screen.Size();
    Page page = CollectPage(context, first, MostKeysOnPage(size), /*withValues=*/false);
    if (page.entries.empty()) {
      MoveToEntry(context, rememberedNumber, rememberedPosition);
      return {};
    }
    const KeyGrid grid = FitKeys(page, size);
    ChooseListInput input{.items = {},
                          .columns = grid.columns,
                          .width = grid.width,
                          .mode = ChoiceMode::kSingle,
                          .selected = {},
                          .nextPage = page.nextPage,
                          .firstNumber = static_cast<int>(page.First()),
                          .lastNumber = static_cast<int>(page.Last()),
                          .cursor = ItemOf(page, cursorNumber),
                          .endOnResize = true};
    cursorNumber = 0;
    for (const ListedEntry& listed : page.entries)
      input.items.push_back(listed.key);
    const ChooseListResult answer = ChooseList(input, context.Lists());
    switch (answer.kind) {
      case ChooseListResult::Kind::kPreviousPage:
        first = PreviousPageStart(page.First(), grid.Capacity());
        break;
      case ChooseListResult::Kind::kNextPage:
        first = page.Last() + 1;
        break;
      case ChooseListResult::Kind::kResized:
        cursorNumber = page.entries.at(static_cast<std::size_t>(answer.chosen.at(0) - 1)).number;
        DrawBehindList(context, rememberedNumber, rememberedPosition);
        break;
      case ChooseListResult::Kind::kChosen: {
        const ListedEntry& chosen =
            page.entries.at(static_cast<std::size_t>(answer.chosen.at(0) - 1));
        return Finish(context, &chosen, rememberedNumber, rememberedPosition);
      }
      case ChooseListResult::Kind::kEscape:
        return Finish(context, nullptr, rememberedNumber, rememberedPosition);
    }
  }
}

EntryListResult OverviewList(const BrowseContext& context, bool& startAtFirst) {
  const std::uint32_t first = startAtFirst || context.entry.number == 0 ? 1 : context.entry.number;
  startAtFirst = false;
  return OverviewRun(context).Run(first);
}

}  // namespace quarto::ui
