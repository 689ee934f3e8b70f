#include "ui/help_topics.h"

#include "edit/field_editor.h"
#include "edit/line_editor.h"
#include "edit/register_chooser.h"
#include "ui/widgets/choose_list.h"

namespace quarto::ui::help_topic {

std::vector<std::string> All() {
  std::vector<std::string> topics;
  for (std::string_view topic :
       {kBrowse, kEditEntry, kChooseEditField, kPattern, kSortOptions, kOptions, kFileMenu,
        kGotoLabel, kGotoMenu, kDumpMenu, kAddMenu, kImportMenu, kEditMenu, kFind,
        edit::FieldEditor::kHelpTopic, edit::LineEditor::kHelpTopic,
        edit::LineEditor::kRegisterHelpTopic, edit::kRegisterScreenHelpTopic}) {
    topics.emplace_back(topic);
  }
  // A list is single or several choice, in one column or more, with or without a page before
  // (a first number above 1) and after it.
  for (ChoiceMode mode : {ChoiceMode::kSingle, ChoiceMode::kSeveral}) {
    for (int columns : {1, 2}) {
      for (int firstNumber : {-1, 2}) {
        for (bool nextPage : {false, true}) {
          ChooseListInput list;
          list.columns = columns;
          list.mode = mode;
          list.nextPage = nextPage;
          list.firstNumber = firstNumber;
          const std::string topic = ChooseListHelpTopic(list);
          if (!topic.empty()) topics.push_back(topic);
        }
      }
    }
  }
  return topics;
}

}  // namespace quarto::ui::help_topic
