#include "ui/aux_dir_prompt.h"

#include <string>

#include "store/file_names.h"

namespace quarto::ui {

namespace {

constexpr int kBoxRow = 10;
constexpr int kBoxColumn = 4;
constexpr int kBoxHeight = 3;
constexpr int kBoxWidth = 74;

}  // namespace

store::AuxDirPrompt MakeAuxDirPrompt(screen::Screen& screen, const startup::Colours& colours,
                                     const int& shadowKind, edit::LineEditor& lineEditor) {
  return [&screen, &colours, &shadowKind, &lineEditor](const std::string& currentList) {
    const screen::Attr attr = colours.Get(startup::ColourRole::kDialog, 1);
    screen.OpenWindow(screen::OneColourBox(kBoxRow, kBoxColumn, kBoxHeight, kBoxWidth, attr,
                                           screen::FrameStyle::kDouble, shadowKind));
    std::string list = currentList;
    // The field is as wide as the register prompts, so the memory registers are offered.
    lineEditor.EditString(" Enter new AuxDir: ", list, kBoxRow + 1, kBoxColumn + 1,
                          edit::LineEditor::kMaxLength, edit::LineEditor::kRegisterPromptWidth,
                          edit::PathCharsAnd(";[]"));
    screen.CloseWindow();
    return list;
  };
}

}  // namespace quarto::ui
