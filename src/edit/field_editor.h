// The field editor: one field value of an entry, of any length, wrapped over a window of text
// rows with the field name in front of the first row; line-editor keys plus row movement,
// scrolling, selection, memory registers and title capitalisation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "edit/line_editor.h"

namespace quarto::edit {

// What the field editor needs from the running program: all the line editor needs (its
// character-code box serves Ctrl-Q here too), and the encoding of the file the value goes to.
struct FieldEditorContext {
  LineEditorContext line;
  // A typed character this encoding cannot hold goes in as its TeX accent command, or is
  // refused with a message naming it; the value itself stays UTF-8.
  text::Encoding encoding = text::Encoding::kUtf8;
};

// The editor's framed window: its top-left cell and its size in cells.
struct FieldWindow {
  int row = 0;
  int column = 0;
  int height = 0;
  int width = 0;
  bool operator==(const FieldWindow&) const = default;
};

// Called when the terminal was resized while a value is edited: the owner draws again what lies
// behind the editor, opens the editor's window for the screen's new size and tells where it is.
using FieldWindowAfterResize = std::function<FieldWindow()>;

class FieldEditor {
 public:
  static constexpr std::string_view kHelpTopic = "Edit Field";
  static constexpr std::string_view kUnbalanced = " Braces in text not balanced! ";
  static constexpr std::string_view kUnbalancedEntry =
      " Braces/double quotes in text not balanced! ";

  explicit FieldEditor(FieldEditorContext context);

  // Edits `value` inside the framed window the caller has opened at (row, column), `height` by
  // `width` cells: the text fills its interior, `title` stands before the first character.
  // Returns on Enter, "[ok]" or the close button (which brings back the value as it came in);
  // Esc only empties the value. A changed value that is unbalanced is reported and repaired on
  // the way out; one left as it came in goes back as it was.
  void EditField(std::string_view title, std::string& value, int row, int column, int height,
                 int width, const ExcludedChars& excluded) {
    EditField(title, value, {row, column, height, width}, excluded, {});
  }
  // The same in `window`. After a resize the text is wrapped again for the window `afterResize`
  // gives, the cursor staying on the same character; without it the window stays where it is.
  void EditField(std::string_view title, std::string& value, const FieldWindow& window,
                 const ExcludedChars& excluded, const FieldWindowAfterResize& afterResize);

  const FieldEditorContext& Context() const { return context_; }
  LineEditor& Line() { return lineEditor_; }

 private:
  FieldEditorContext context_;
  LineEditor lineEditor_;
};

}  // namespace quarto::edit
