/*
 * Builds the prompt that asks for a replacement entry name. The returned lambda keeps a
 * PromptContext made from the given references, edits a copy of the proposed name in one fixed
 * box, and returns whatever text the box leaves.
 */
#include "ui/duplicate_name_prompt.h"

#include <string>

#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

constexpr PromptBox kNameBox{.row = 4,
                             .column = 13,
                             .width = 50,
                             .prompt = " Enter new entry name: ",
                             .maxLength = 50,
                             .fieldWidth = 48,
                             .explode = false};

}  // namespace

search::NewNamePrompt MakeNewNamePrompt(screen::Screen& screen, const config::Colours& colours,
                                        const int& shadowKind, edit::LineEditor& lineEditor) {
  return
      [prompts = PromptContext{screen, colours, shadowKind, lineEditor}](const std::string& name) {
        // The box opens with the refused name already typed, so the user can correct it instead of
        // typing it again.
        std::string typed = name;
        AskInBox(prompts, kNameBox, typed, EntryNameExcluded());
        return typed;
      };
}

}  // namespace quarto::ui
