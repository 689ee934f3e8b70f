#include "edit/accent_translation.h"

#include "common/encoding.h"

#include <optional>
#include <string_view>

#include "common/tex_accents.h"
#include "common/unicode.h"
#include "common/utf8.h"

namespace quarto::edit {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "\ss", "\o", "\ae": a command that is a control word of its own ends at the first character
// that is not a letter, and swallows the blanks after it.
bool IsBareControlWord(std::string_view command) {
  if (command.size() < 2 || command.front() != '\\') return false;
  for (const char c : command.substr(1)) {
    if (!IsAsciiLetter(c)) return false;
  }
  return true;
}

// What ends a control word before the text that follows it: a blank before a letter, a brace or
// any character beyond ASCII (it may be a letter to TeX); before a blank an empty group, since
// TeX would swallow that blank and join two words; nothing before other characters.
std::string_view EndingBefore(char next) {
  if (IsAsciiLetter(next) || next == '{' || static_cast<unsigned char>(next) >= 0x80) return " ";
  if (next == ' ') return "{}";
  return "";
}

// The command a cluster is written as in the 7-bit form, or nothing when it stays as it is.
std::optional<std::string> CommandForCluster(std::string_view cluster, bool nameField,
                                             TextForm form) {
  const std::optional<char32_t> character = text::ComposedCharacter(cluster);
  if (!character || *character < 0x80) return std::nullopt;
  std::optional<std::string> command = text::TexCommandFor(*character, nameField);
  // A short string in a name field writes a dotless i under an accent without its braces:
  // "{\"\i}".
  if (command && nameField && form == TextForm::kString) {
    for (const std::string_view dotless : {"{\\i}", "{\\j}"}) {
      const std::size_t at = command->find(dotless, 1);
      if (at != std::string::npos) command->replace(at, dotless.size(), dotless.substr(1, 2));
    }
  }
  return command;
}

}  // namespace

void AccentTranslator::TranslateTo8Bit(std::string& text, bool nameField,
                                       text::Encoding encoding) const {
  if (text.find('\\') == std::string::npos) return;
  text = text::DecodeTexAccents(text, nameField, [encoding](char32_t character) {
    return text::CanEncode(character, encoding);
  });
}

void AccentTranslator::TranslateTo7Bit(std::string& text, bool nameField, TextForm form) const {
  if (text::IsAscii(text)) return;
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  bool endingPending = false;  // the last command written is a control word not yet ended
  for (std::size_t pos = 0; pos < text.size();) {
    const text::Cluster cluster = text::ClusterAt(text, pos);
    const std::string_view piece = std::string_view(text).substr(pos, cluster.length);
    const std::optional<std::string> command =
        cluster.valid ? CommandForCluster(piece, nameField, form) : std::nullopt;
    const std::string_view written = command ? std::string_view(*command) : piece;
    if (endingPending) out += EndingBefore(written.front());
    out += written;
    endingPending = command && IsBareControlWord(*command);
    pos = cluster.end();
  }
  // At the very end the blank stays: a text joined to this one cannot run into the command.
  if (endingPending) out += ' ';
  text = std::move(out);
}

void AccentTranslator::ToProgramForm(std::string& text, bool nameField,
                                     const config::AccentChars& switches,
                                     text::Encoding encoding) const {
  if (switches.prog8bit) {
    TranslateTo8Bit(text, nameField, encoding);
  } else if (switches.prog7bit) {
    TranslateTo7Bit(text, nameField, TextForm::kLongText);
  }
}

void AccentTranslator::ToFileForm(std::string& text, bool nameField, TextForm form,
                                  const config::AccentChars& switches,
                                  text::Encoding encoding) const {
  if (switches.file7bit) {
    TranslateTo7Bit(text, nameField, form);
  } else if (switches.file8bit) {
    TranslateTo8Bit(text, nameField, encoding);
  }
}

void AccentTranslator::ToPatternForm(std::string& text, bool nameField,
                                     const config::AccentChars& switches) const {
  if (switches.prog7bit) {
    TranslateTo7Bit(text, nameField, TextForm::kString);
  } else if (switches.prog8bit) {
    TranslateTo8Bit(text, nameField, text::Encoding::kUtf8);
  }
}

}  // namespace quarto::edit
