// Translation of field values and pattern texts between TeX accent commands (the 7-bit form)
// and the characters they stand for (the 8-bit form). Text in memory is UTF-8; the 8-bit form
// holds a character only where the file's encoding does, so a value goes back to its file as
// it came.
#pragma once

#include <string>

#include "common/encoding.h"
#include "config/settings.h"

namespace quarto::edit {

// Which holder a value lives in; it matters only for the dotless i in name fields, which a
// short string gets as "{\"\i}" and a long text as "{\"{\i}}".
enum class TextForm { kString, kLongText };

// The translations the "accentchars" switches choose. It keeps no state: one serves every file.
class AccentTranslator {
 public:
  // Replaces TeX accent commands by their characters where `encoding` holds them ("\H{o}" stays
  // in a Latin-1 file). `nameField` (a field holding person names): a command in its own pair of
  // braces is replaced together with the braces.
  void TranslateTo8Bit(std::string& text, bool nameField, text::Encoding encoding) const;
  // Replaces every character that has a TeX command by the command, a whole character at a time
  // (a letter with a combining accent counts as the letter it composes to); in a name field each
  // command is put in braces. The whole text is translated, however long it grows.
  void TranslateTo7Bit(std::string& text, bool nameField, TextForm form) const;

  // A value read from a file in `encoding` or taken into the field editor: into the form the
  // program holds.
  void ToProgramForm(std::string& text, bool nameField, const config::AccentChars& switches,
                     text::Encoding encoding) const;
  // A value on its way to a bibliography file in `encoding`: into the form the files hold.
  void ToFileForm(std::string& text, bool nameField, TextForm form,
                  const config::AccentChars& switches, text::Encoding encoding) const;
  // The text of a new pattern term; `nameField` when every field the term searches holds names.
  // A term is compared with values in memory, which hold any character.
  void ToPatternForm(std::string& text, bool nameField, const config::AccentChars& switches) const;
};

}  // namespace quarto::edit
