#include "ui/prompt_box.h"

#include <cstddef>

#include "screen/screen.h"

namespace quarto::ui {

namespace {

constexpr int kBoxHeight = 3;
// Where a title stands on the top frame line: centred.
constexpr int kTitlePosition = 2;
// Code 21 is the section sign of the code page, which a name may hold.
constexpr int kSectionSign = 21;
constexpr int kLastExcludedControl = ' ';
constexpr int kCode255 = 255;

}  // namespace

void AskInBox(const BrowseContext& context, const PromptBox& box, std::string& answer,
              const edit::ExcludedChars& excluded) {
  screen::Screen& screen = context.screen;
  const screen::Attr attr = context.colours.Get(startup::ColourRole::kDialog, 1);
  screen.OpenWindow(screen::OneColourBox(box.row, box.column, kBoxHeight, box.width, attr,
                                         screen::FrameStyle::kDouble, context.shadowKind,
                                         /*explode=*/true));
  if (box.title[0] != '\0') screen.WriteOnFrame(kTitlePosition, attr, box.title);
  context.lineEditor.EditString(box.prompt, answer, box.row + 1, box.column + 1, box.maxLength,
                                box.fieldWidth, excluded);
  screen.CloseWindow();
}

edit::ExcludedChars EntryNameExcluded() {
  edit::ExcludedChars excluded;
  for (int code = 0; code <= kLastExcludedControl; ++code) {
    if (code != kSectionSign) excluded.set(static_cast<std::size_t>(code));
  }
  excluded.set(static_cast<unsigned char>(','));
  excluded.set(static_cast<unsigned char>('\\'));
  excluded.set(kCode255);
  return excluded;
}

}  // namespace quarto::ui
