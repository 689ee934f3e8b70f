// Translation of field values and pattern texts between TeX accent commands (7-bit form) and
// the code page's accented letters (8-bit form).
#pragma once

#include <string>

#include "config/settings.h"
#include "edit/accent_tables.h"

namespace quarto::edit {

// Which holder a value lives in; it matters only for the dotless i in name fields, which a
// short string gets as "{\"\i}" and a long text as "{\"{\i}}".
enum class TextForm { kString, kLongText };

// Built once for the code page found at start-up; with any code page but 437 and 850 it has no
// tables and every translation leaves the text as it is.
class AccentTranslator {
 public:
  explicit AccentTranslator(int codePage);

  const AccentTables& Tables() const { return tables_; }
  bool HasTables() const { return !tables_.accents.empty(); }

  // Replaces TeX accent commands by 8-bit letters. `nameField` (a field holding person names):
  // a command in its own pair of braces is replaced together with the braces.
  void TranslateTo8Bit(std::string& text, bool nameField) const;
  // Replaces 8-bit letters by TeX accent commands; in a name field each command is put in
  // braces. The whole text is translated, however long it grows.
  void TranslateTo7Bit(std::string& text, bool nameField, TextForm form) const;

  // A value read from a file or taken into the field editor: into the form the program holds.
  void ToProgramForm(std::string& text, bool nameField, const config::AccentChars& switches) const;
  // A value on its way to a bibliography file: into the form the files hold.
  void ToFileForm(std::string& text, bool nameField, TextForm form,
                  const config::AccentChars& switches) const;
  // The text of a new pattern term; `nameField` when every field the term searches holds names.
  void ToPatternForm(std::string& text, bool nameField, const config::AccentChars& switches) const;

 private:
  const AccentEntry* FindForm(std::string_view form) const;
  const AccentEntry* FindCode(unsigned char code) const;

  AccentTables tables_;
};

}  // namespace quarto::edit
