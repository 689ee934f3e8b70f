/*
 * Builds the prompt that ChooseAuxLocation calls: a callable holding a PromptContext, which lets
 * the user edit a copy of the current AuxDir list in one fixed framed box and returns the edited
 * text.
 */
#include "ui/aux_dir_prompt.h"

#include <string>

#include "store/file_names.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

// The field is as wide as the register prompts, so the memory registers are offered.
constexpr PromptBox kListBox{.row = 10,
                             .column = 4,
                             .width = 74,
                             .prompt = " Enter new AuxDir: ",
                             .maxLength = edit::LineEditor::kMaxLength,
                             .fieldWidth = edit::LineEditor::kRegisterPromptWidth,
                             .explode = false};

}  // namespace

store::AuxDirPrompt MakeAuxDirPrompt(screen::Screen& screen, const config::Colours& colours,
                                     const int& shadowKind, edit::LineEditor& lineEditor) {
  return [prompts = PromptContext{screen, colours, shadowKind, lineEditor}](
             const std::string& currentList) {
    // The edit starts from the current list, and the caller's string stays as it was.
    std::string list = currentList;
    // Typing is limited to path characters plus the semicolon and square brackets.
    AskInBox(prompts, kListBox, list, edit::PathCharsAnd(";[]"));
    return list;
  };
}

}  // namespace quarto::ui
