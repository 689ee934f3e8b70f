#include "ui/widgets/prompt_box.h"

#include <cstddef>

namespace quarto::ui {

namespace {

constexpr int kBoxHeight = 3;
// Where a title stands on the top frame line: centred.
constexpr int kTitlePosition = 2;
// Code 21 is the section sign of the code page, which a name or a value may hold.
constexpr int kSectionSign = 21;
constexpr int kLastControl = 31;
constexpr int kCode255 = 255;

screen::Attr BoxAttr(const PromptContext& context) {
  return context.colours.Get(config::ColourRole::kDialog, 1);
}

}  // namespace

void AskInBox(const PromptContext& context, const PromptBox& box, std::string& answer,
              const edit::ExcludedChars& excluded) {
  OpenPromptBox(context, box);
  AskInOpenBox(context, box, box.prompt, answer, excluded);
  context.screen.CloseWindow();
}

void OpenPromptBox(const PromptContext& context, const PromptBox& box) {
  const screen::Attr attr = BoxAttr(context);
  screen::FrameSpec frame = screen::OneColourBox(box.row, box.column, kBoxHeight, box.width, attr,
                                                 screen::FrameStyle::kDouble,
                                                 box.shadow ? context.shadowKind : 0, box.explode);
  frame.shadowAttr = box.shadowAttr;
  context.screen.OpenWindow(frame);
  if (!box.title.empty()) context.screen.WriteOnFrame(kTitlePosition, attr, box.title);
}

void AskInOpenBox(const PromptContext& context, const PromptBox& box, std::string_view prompt,
                  std::string& answer, const edit::ExcludedChars& excluded) {
  context.lineEditor.EditString(prompt, answer, box.row + 1, box.column + 1, box.maxLength,
                                box.fieldWidth, excluded, box.helpTopic);
}

edit::ExcludedChars ValueExcluded() {
  edit::ExcludedChars excluded;
  for (int code = 0; code <= kLastControl; ++code) {
    if (code != kSectionSign) excluded.set(static_cast<std::size_t>(code));
  }
  excluded.set(kCode255);
  return excluded;
}

edit::ExcludedChars EntryNameExcluded() {
  edit::ExcludedChars excluded = ValueExcluded();
  excluded.set(static_cast<unsigned char>(' '));
  excluded.set(static_cast<unsigned char>(','));
  excluded.set(static_cast<unsigned char>('\\'));
  // A brace in a key would end or open a group in the file's text: the entry could not be read
  // back as it was written.
  excluded.set(static_cast<unsigned char>('{'));
  excluded.set(static_cast<unsigned char>('}'));
  return excluded;
}

}  // namespace quarto::ui
