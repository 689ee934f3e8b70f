// The modal boxes every message and question goes through: the message box with its "Ok"
// button (message and error flavours), question boxes with one to four buttons, and the
// "Please wait..." notice. All are one box drawn from data: text, title, button labels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"
#include "config/colours.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "ui/widgets/button_block.h"

namespace quarto::ui {

class Dialogs : public MessageSink {
 public:
  // `shadowKind` is read at each box, since it is settled after the colours are known.
  Dialogs(screen::Screen& screen, screen::Keyboard& keyboard, screen::Terminal& terminal,
          const config::Colours& colours, const int& shadowKind);

  void ShowMessage(std::string_view text) override;
  void ShowError(std::string_view text) override;
  void MessageBox(std::string_view text, screen::Attr boxAttr, screen::Attr buttonAttr);

  // True when button 1 was chosen; `label2` may be empty for a one-button box.
  bool AskButtons(std::string_view text, std::string_view title, std::string_view label1,
                  std::string_view label2);
  bool AskYesNo(std::string_view text);
  // The number of the button chosen.
  int AskThree(std::string_view text, std::string_view label1, std::string_view label2,
               std::string_view label3);
  int AskFour(std::string_view text, std::string_view label1, std::string_view label2,
              std::string_view label3, std::string_view label4);

  // Puts the screen as it stands on the terminal: for progress shown while no key is awaited.
  void ShowScreen();

  // Shows "Please wait..." on the bottom frame of the entry view, keeping what it covers in
  // `saved`; off puts that back.
  void PleaseWait(bool on, std::string& saved);

 private:
  struct Box {
    std::string text;
    std::string title;
    ButtonBlock buttons;
    int row = 6;
    int textWidth = 0;  // W: the interior is W columns wide
    int gapRows = 0;    // empty rows between the text and the buttons
    bool centreOneLine = true;
    screen::Attr attr = 0;  // fill, frame and unselected buttons
    screen::Attr selectedAttr = 0;
    screen::ScreenSize drawnFor = {};  // the screen's size when the box was last opened

    int TextLines() const;
    int Height() const { return TextLines() + 5 + gapRows; }
    // Centred on the screen; on 80 columns where it always stood.
    int Column() const { return (drawnFor.columns - textWidth) / 2; }
    int ButtonsRow() const { return row + Height() - 4; }  // screen row of the block's top line
    int ButtonsColumn() const { return Column() + (textWidth - buttons.Width()) / 2 + 1; }
  };
  enum class Letters { kHotKeys, kNone };

  Box ChoiceBox(std::string_view text, std::string_view title,
                const std::vector<std::string>& labels, int gapRows) const;
  void Open(Box& box);
  // The next key while `box` is open with button `highlighted` marked; a resize of the terminal
  // meanwhile opens the box again, centred on the new screen.
  std::uint8_t KeyInBox(Box& box, int highlighted);
  void Highlight(const Box& box, int button, screen::Attr attr);
  int ButtonUnderPointer(const Box& box) const;
  int RunChoice(Box box, Letters letters);
  void WaitMouseRelease();

  screen::Screen& screen_;
  screen::Keyboard& keyboard_;
  screen::Terminal& terminal_;
  const config::Colours& colours_;
  const int& shadowKind_;
};

}  // namespace quarto::ui
