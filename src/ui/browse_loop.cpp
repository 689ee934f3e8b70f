// The browse loop: the top menu on row 1, the command it names, and the current entry redrawn
// in the view afterwards.
#include "ui/browse_loop.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "screen/frame_glyphs.h"
#include "screen/keyboard.h"
#include "store/file_names.h"
#include "ui/add_import.h"
#include "ui/dump_menu.h"
#include "ui/edit_menu.h"
#include "ui/entry_moves.h"
#include "ui/file_switch.h"
#include "ui/find_entry.h"
#include "ui/goto_menu.h"
#include "ui/help_topics.h"
#include "ui/misc_menu.h"
#include "ui/pattern_editor.h"
#include "ui/widgets/browse_layout.h"
#include "ui/widgets/menu_bar.h"
#include "ui/widgets/view_frame.h"

namespace quarto::ui {

namespace {

// The codes of Alt+1 ... Alt+8 and Alt+V among the top menu's extra keys.
constexpr int kAltFirstFile = '1';
constexpr int kAltLastFile = '8';
constexpr int kAltView = 'V';
// Alt letters, of which Alt+V is the only one the top menu passes on.
constexpr int kAltLetterFirst = 'A';
constexpr int kAltLetterLast = 'Z';
// A click on the bottom frame opens Files when it hits a word starting before this column: the
// file name of the title.
constexpr int kTitleClickLimit = 10;

bool Between(int code, int low, int high) {
  return code >= low && code <= high;
}

// The results after which the current entry is drawn again.
bool Redisplays(int result) {
  return Between(result, kTopNext, kTopEdit) || Between(result, kTopImport, kTopPattern) ||
         result == kFindKey || Between(result, kMenuBarPgDn, kMenuBarEnd) ||
         Between(result, kAltFirstFile, kAltLastFile) || result == kAltView ||
         result == kMenuBarClick;
}

// The results that ran no command of the bar, or only touched the view: the highlight goes back
// to the item it was on.
bool KeepsHighlight(int result) {
  return Between(result, kMenuBarF1, kMenuBarEnd) || Between(result, kAltFirstFile, kAltLastFile) ||
         Between(result, kAltLetterFirst, kAltLetterLast) || result == kMenuBarClick;
}

class BrowseSession {
 public:
  BrowseSession(const BrowseContext& context, display::EntryDisplay& display)
      : context_(context), display_(display), menuContext_(context.Menus()) {
    menuContext_.redrawAfterResize = [this] { DrawAgain(); };
    if (context_.backdrop != nullptr) {
      context_.backdrop->SetDrawing([this] {
        DrawAgain();
        DrawMenuBar(menuContext_, context_.menus.top, selection_);
      });
    }
  }
  ~BrowseSession() {
    if (context_.backdrop != nullptr) context_.backdrop->SetDrawing({});
  }
  BrowseSession(const BrowseSession&) = delete;
  BrowseSession& operator=(const BrowseSession&) = delete;

  void Run() {
    drawnFor_ = context_.screen.Size();
    DrawViewFrame(context_.View());
    if (context_.settings.ShowFirst) ShowFirst();
    while (!leave_) {
      // The terminal was resized while the bar waited or while a command ran.
      if (context_.screen.Size() != drawnFor_) DrawAgain();
      const int remembered = selection_;
      bool clickFlag = barPressed_;
      barPressed_ = false;
      MenuBar(menuContext_, context_.menus.top, selection_, kTopMenuExtraKeys, clickFlag);
      const int chosen = selection_;
      RunCommand(chosen);
      if (Redisplays(selection_) && context_.entry.number > 0 && !leave_) Redisplay();
      if (KeepsHighlight(selection_)) selection_ = remembered;
      if ((chosen == kMenuBarHome || chosen == kMenuBarEnd) && context_.keyboard.MouseEnabled()) {
        context_.keyboard.WaitMouseRelease();
      }
    }
  }

 private:
  void RunCommand(int code) {
    switch (code) {
      case kMenuBarF1:
        context_.help.ShowHelp(help_topic::kBrowse);
        return;
      case kAltView:
        context_.viewMode = context_.viewMode == 0 ? 1 : 0;
        return;
      case kMenuBarPgUp:
      case kMenuBarPgDn:
      case kMenuBarHome:
      case kMenuBarEnd:
        Scroll(code);
        return;
      case kTopNext:
        Next();
        return;
      case kTopBack:
        Back();
        return;
      case kTopGoto:
        barPressed_ = GotoMenu(context_, scrollOffset_, patternApplied_);
        break;
      case kTopEdit:
        barPressed_ = EditMenu(context_, display_, scrollOffset_);
        // After a command that may change the entry the highlight stays on Edit.
        if (context_.menus.edit.selection != kEditCopy) return;
        break;
      case kTopAdd:
        barPressed_ = AddCommand(context_, display_);
        break;
      case kTopImport:
        barPressed_ = ImportCommand(context_);
        break;
      case kTopDump:
        barPressed_ = DumpCommand(context_);
        break;
      case kTopPattern:
        PatternCommand(context_, patternApplied_);
        break;
      case kTopMisc:
        barPressed_ = MiscMenu(context_);
        break;
      case kTopFiles:
        FilesCommand(context_);
        break;
      case kTopQuit:
        leave_ = !context_.settings.LeaveConfirm || context_.dialogs.AskYesNo(" Really leave? ");
        break;
      case kFindKey:
        // Find is no item of the bar: none stays highlighted while it runs.
        DrawMenuBar(menuContext_, context_.menus.top, selection_);
        if (FindEntry(context_).changed) scrollOffset_ = 0;
        break;
      case kMenuBarClick:
        if (!Click()) return;
        break;
      default:
        if (!Between(code, kAltFirstFile, kAltLastFile) || context_.files.linkMode) return;
        SwitchToFile(context_, code - kAltFirstFile + 1);
        break;
    }
    selection_ = kTopNext;
  }

  // The whole screen at its new size: the background, the view's frame and the current entry
  // (the bar draws itself).
  void DrawAgain() {
    screen::Screen& screen = context_.screen;
    drawnFor_ = screen.Size();
    screen.FillArea(1, 1, screen.Rows(), screen.Columns(), ' ',
                    context_.colours.Get(config::ColourRole::kEntry, 1));
    DrawViewFrame(context_.View());
    if (context_.entry.number > 0) Redisplay();
  }

  void Redisplay() {
    displayLines_ = display_.DrawEntry(context_.entry, context_.CurrentFrameLabel(),
                                       {.top = scrollOffset_,
                                        .editing = false,
                                        .showNumbers = context_.filter.Restricts(),
                                        .viewMode = context_.viewMode});
  }

  int ViewLines() const { return LayOutBrowse(context_.screen.Size()).textArea.height; }

  void Scroll(int code) {
    switch (code) {
      case kMenuBarPgUp:
        if (scrollOffset_ > 0) --scrollOffset_;
        break;
      case kMenuBarPgDn:
        if (displayLines_ - scrollOffset_ > ViewLines()) ++scrollOffset_;
        break;
      case kMenuBarHome:
        scrollOffset_ = 0;
        break;
      default:
        scrollOffset_ = std::max(0, displayLines_ - ViewLines());
        break;
    }
  }

  void Next() {
    store::Entry& entry = context_.entry;
    const std::uint32_t before = entry.position;
    bool found = false;
    {
      const PatternWait wait(context_);
      found = context_.scanner.LocateEntry(entry, entry.number + 1, /*readFields=*/true, "",
                                           context_.filter);
    }
    if (!found) context_.scanner.RewindFiles(entry);
    if (entry.position == 0) {
      context_.dialogs.ShowMessage(" No entry found. ");
    } else if (entry.position == before) {
      context_.dialogs.ShowMessage(" No additional entry found. ");
    } else {
      scrollOffset_ = 0;
    }
  }

  // Entry 1 (the first one the pattern lets pass) in the view before the first key, read as
  // Next reads it and no further. An empty file leaves the view empty, as without it.
  void ShowFirst() {
    store::Entry& entry = context_.entry;
    bool found = false;
    {
      const PatternWait wait(context_);
      found = context_.scanner.LocateEntry(entry, 1, /*readFields=*/true, "", context_.filter);
    }
    if (!found || entry.number != 1) {
      context_.scanner.RewindFiles(entry);
      return;
    }
    Redisplay();
  }

  void Back() {
    store::Entry& entry = context_.entry;
    if (entry.number <= 1) return;
    const std::uint32_t target = entry.number - 1;
    const PatternWait wait(context_);
    context_.scanner.RepositionBefore(entry, target);
    context_.scanner.LocateEntry(entry, target, /*readFields=*/true, "", context_.filter);
    scrollOffset_ = 0;
  }

  // A press off the bar that is no scroll button: on the title it opens Files, elsewhere it
  // edits the current entry. False when it ran nothing.
  bool Click() {
    screen::Keyboard& keyboard = context_.keyboard;
    const int column = screen::CellOfMouseCoordinate(keyboard.MouseX());
    const int row = screen::CellOfMouseCoordinate(keyboard.MouseY());
    if (row == LayOutBrowse(context_.screen.Size()).viewFrame.LastRow()) {
      const screen::WordAtResult word =
          screen::WordAt(context_.screen, column, row, [](char32_t c) {
            // The name ends where the frame's lines begin.
            return c < 0x80 ? store::IsPathChar(static_cast<char>(c))
                            : !screen::IsFrameCharacter(c);
          });
      if (!word.word.empty() && word.startColumn < kTitleClickLimit) {
        keyboard.WaitMouseRelease();
        FilesCommand(context_);
        return true;
      }
    }
    if (context_.entry.number == 0) return false;
    EditEntry(context_, display_, scrollOffset_, /*openedByClick=*/true);
    return true;
  }

  const BrowseContext& context_;
  display::EntryDisplay& display_;
  MenuContext menuContext_;  // the top menu's, which draws the browse screen after a resize
  int selection_ = kTopNext;
  int scrollOffset_ = 0;  // display lines hidden above the view
  int displayLines_ = 0;  // of the entry drawn last
  bool patternApplied_ = false;
  bool barPressed_ = false;      // a menu was left by a press on the bar, which it takes next
  screen::ScreenSize drawnFor_;  // the screen's size when its layout was drawn
  bool leave_ = false;
};

}  // namespace

void BrowseLoop(const BrowseContext& context, display::EntryDisplay& display) {
  BrowseSession(context, display).Run();
}

}  // namespace quarto::ui
