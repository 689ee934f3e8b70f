#include "ui/duplicate_name_prompt.h"

#include <string>

namespace quarto::ui {

namespace {

constexpr int kBoxRow = 4;
constexpr int kBoxColumn = 13;
constexpr int kBoxHeight = 3;
constexpr int kBoxWidth = 50;
constexpr int kMaxNameLength = 50;
constexpr int kFieldWidth = 48;

edit::ExcludedChars NonNameChars() {
  edit::ExcludedChars excluded;
  for (int code = 0; code <= 32; ++code) {
    // Code 21 is the section sign of the code page, which a name may hold.
    if (code != 21) excluded.set(static_cast<std::size_t>(code));
  }
  excluded.set(static_cast<unsigned char>(','));
  excluded.set(static_cast<unsigned char>('\\'));
  excluded.set(255);
  return excluded;
}

}  // namespace

search::NewNamePrompt MakeNewNamePrompt(screen::Screen& screen, const startup::Colours& colours,
                                        const int& shadowKind, edit::LineEditor& lineEditor) {
  return [&screen, &colours, &shadowKind, &lineEditor](const std::string& name) {
    const screen::Attr attr = colours.Get(startup::ColourRole::kDialog, 1);
    screen.OpenWindow(screen::OneColourBox(kBoxRow, kBoxColumn, kBoxHeight, kBoxWidth, attr,
                                           screen::FrameStyle::kDouble, shadowKind));
    std::string typed = name;
    lineEditor.EditString(" Enter new entry name: ", typed, kBoxRow + 1, kBoxColumn + 1,
                          kMaxNameLength, kFieldWidth, NonNameChars());
    screen.CloseWindow();
    return typed;
  };
}

}  // namespace quarto::ui
