/*
 * Tests MouseDecoder, which turns ncurses mouse reports (a button mask and a zero-based x and y)
 * into press, release and move events at one-based cells carrying the DOS button bits still held
 * afterwards. The decoder keeps the held buttons between calls, so the reports of a case must be
 * fed in order to one decoder; Decode returns a vector because one report, such as a click, can
 * become two events. ButtonsHeld exposes that state and Reset clears it.
 */
#include "platform/ncurses_mouse.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ncurses_api.h"

namespace quarto::platform {
namespace {

using screen::TerminalEvent;

// "press 5,3 b1" = a press at column 5, row 3 with buttons 1 held after it.
std::string Describe(const std::vector<TerminalEvent>& events) {
  // Events are joined with "; ", so no events read as "" and a click's press and release read as
  // one string.
  std::string text;
  for (const TerminalEvent& event : events) {
    if (!text.empty()) text += "; ";
    switch (event.kind) {
      case TerminalEvent::Kind::kMousePress:
        text += "press ";
        break;
      case TerminalEvent::Kind::kMouseRelease:
        text += "release ";
        break;
      case TerminalEvent::Kind::kMouseMove:
        text += "move ";
        break;
      case TerminalEvent::Kind::kKey:
        text += "key ";
        break;
      case TerminalEvent::Kind::kResize:
        text += "resize ";
        break;
    }
    text += std::to_string(event.column) + "," + std::to_string(event.row) + " b" +
            std::to_string(event.buttons);
  }
  return text;
}

// One report fed to the decoder with the description its events must give; x and y are zero-based.
struct Report {
  mmask_t state;
  int x;
  int y;
  std::string expected;
};

struct MouseCase {
  std::string name;
  std::vector<Report> reports;
};

TEST(MouseDecoderTest, ReportsBecomeEventsAtTheCellWithTheButtonsHeld) {
  // Buttons map to DOS bits 1 left, 2 right, 4 middle, so right and middle held give b6. A press
  // outside 80 x 25 is dropped, while a move or release outside is clamped to the edge: 100,40
  // gives 80,25. Wheel presses and moves with nothing held give nothing.
  const MouseCase cases[] = {
      {"left press and release",
       {{BUTTON1_PRESSED, 4, 2, "press 5,3 b1"}, {BUTTON1_RELEASED, 4, 2, "release 5,3 b0"}}},
      // ncurses' button 3 is the right one (DOS bit 1), its button 2 the middle (bit 2).
      {"right and middle",
       {{BUTTON3_PRESSED, 0, 0, "press 1,1 b2"},
        {BUTTON2_PRESSED, 79, 24, "press 80,25 b6"},
        {BUTTON3_RELEASED, 79, 24, "release 80,25 b4"},
        {BUTTON2_RELEASED, 79, 24, "release 80,25 b0"}}},
      {"drag",
       {{BUTTON1_PRESSED, 10, 5, "press 11,6 b1"},
        {REPORT_MOUSE_POSITION, 11, 5, "move 12,6 b1"},
        {REPORT_MOUSE_POSITION, 12, 6, "move 13,7 b1"},
        {BUTTON1_RELEASED, 12, 6, "release 13,7 b0"}}},
      {"moves with no button held, and the wheel, mean nothing",
       {{REPORT_MOUSE_POSITION, 3, 3, ""},
        {BUTTON4_PRESSED, 3, 3, ""},
        {BUTTON5_PRESSED, 3, 3, ""}}},
      {"a click ncurses put together is a press and a release",
       {{BUTTON1_CLICKED, 2, 1, "press 3,2 b1; release 3,2 b0"},
        {BUTTON3_DOUBLE_CLICKED, 2, 1, "press 3,2 b2; release 3,2 b0"}}},
      {"press beyond the screen is not reported, a release there is put on its edge",
       {{BUTTON1_PRESSED, 85, 3, ""},
        {BUTTON1_PRESSED, 5, 30, ""},
        {BUTTON3_PRESSED, 5, 5, "press 6,6 b2"},
        {REPORT_MOUSE_POSITION, 100, 40, "move 80,25 b2"},
        {BUTTON3_RELEASED, 100, 40, "release 80,25 b0"}}},
  };
  for (const MouseCase& c : cases) {
    // A fresh decoder per case so buttons held in one case do not carry into the next.
    MouseDecoder decoder;
    for (const Report& report : c.reports) {
      EXPECT_EQ(Describe(decoder.Decode(report.state, report.x, report.y)), report.expected)
          << c.name;
    }
    // Every case ends with all its presses released, so nothing may remain held.
    EXPECT_EQ(decoder.ButtonsHeld(), 0) << c.name;
  }
}

TEST(MouseDecoderTest, ResetForgetsButtonsWhoseReleaseWasMissed) {
  MouseDecoder decoder;
  // The press is never released, so the move after it still reports button 1 held.
  decoder.Decode(BUTTON1_PRESSED, 1, 1);
  EXPECT_EQ(Describe(decoder.Decode(REPORT_MOUSE_POSITION, 2, 1)), "move 3,2 b1");
  decoder.Reset();
  EXPECT_EQ(decoder.ButtonsHeld(), 0);
  // After Reset no button is held, so a move gives no event at all.
  EXPECT_EQ(Describe(decoder.Decode(REPORT_MOUSE_POSITION, 3, 1)), "");
}

}  // namespace
}  // namespace quarto::platform
