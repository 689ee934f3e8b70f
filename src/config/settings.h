// The options and limits set by the configuration file's "parameters" section, with their
// defaults. Many of them can be changed later on the Options screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "store/field_delimiter.h"

namespace quarto::config {

enum class CodePageSetting { kAutodetect, kUS, kMultilingual, kNone };

// How pasted, imported and added entries are laid out: in the writer's layout, or with the
// indentation and "=" alignment of the file's first entry.
enum class NewEntryStyle { kDesign, kFile };
// The order of the all-fields view: the declared fields in table order and then the others as
// the file has them, or every field as the file has it.
enum class AllFieldsOrder { kTable, kFile };
using store::FieldDelimiter;

// The two scan-line numbers of a hardware mouse cursor.
struct HardwareCursor {
  int first = 0;
  int second = 0;
  bool operator==(const HardwareCursor&) const = default;
};

// Accent translation switches of the "accentchars" key.
struct AccentChars {
  bool file7bit = false;
  bool file8bit = false;
  bool prog7bit = false;
  bool prog8bit = false;
};

// The options of the "desqview" and "windows3" keys.
struct MultitaskerOptions {
  bool noMouse = false;
  bool noEms = false;
  bool noXms = false;
  bool noShell = false;
  std::optional<HardwareCursor> hardwareCursor;  // "desqview" only
};

// Options for DOS hosts that nothing here acts on: the hardware mouse cursor, the multitaskers,
// swapping the program out for a shell and where to. They are still read, so that configuration
// files written for those hosts load as before, and kept apart from the options in use.
struct LegacyOptions {
  std::optional<HardwareCursor> mouseHardwareCursor;
  MultitaskerOptions desqview;
  MultitaskerOptions windows;
  bool SwapEnabled = true;
  int SwapTypes = 255;
  std::string SwapDir = ".";
};

struct Settings {
  bool versionSeen = false;
  bool CheckDuplicate = true;
  bool AutoCapitalize = true;
  bool TildeToSpace = false;
  bool LeaveConfirm = true;
  bool EolDisplay = true;
  bool AlwaysReadFields = false;
  bool AddMultiple = true;
  bool StickyList = false;
  // The entry view and the lists show TeX accent commands as the characters they stand for;
  // what is edited and written stays as it is.
  bool ShowAccents = false;
  // An edited entry is written again in the writer's layout (on), or saved in place with only
  // the fields the user changed rewritten (off).
  bool RewriteEntries = true;
  // Start-up shows entry 1 at once instead of an empty view waiting for Next.
  bool ShowFirst = false;
  // The most the undo journal may hold, in MiB; 0 keeps no journal and offers no Undo.
  std::uint32_t UndoJournalMiB = 0;
  // The Goto menu offers Find (find as you type) between Overview and First.
  bool GotoFind = false;
  NewEntryStyle newEntryStyle = NewEntryStyle::kDesign;
  AllFieldsOrder allFieldsOrder = AllFieldsOrder::kTable;
  // "@" entries of types the configuration does not declare are entries too (show), or passed
  // over like comments (skip).
  bool ShowUndeclaredTypes = false;
  std::string EolString = "\\Cr{";
  FieldDelimiter FieldDelimit = FieldDelimiter::kBraces;
  std::int16_t DebugLevel = 0;
  bool MouseEnabled = true;
  CodePageSetting codePage = CodePageSetting::kAutodetect;
  // The code page of files whose first bytes are not UTF-8 (also from "codepage").
  text::Encoding legacyCodePage = text::Encoding::kCp1252;
  // "fileencoding": the encoding every file is taken to be in; none detects it per file.
  std::optional<text::Encoding> fileEncoding;
  AccentChars accentChars;
  std::string DefaultExtension = ".bib";
  std::int32_t freeDiskBase = 20480;
  std::int32_t freeDiskExtra = 4096;
  std::int32_t FreeListRequired = 20480;
  int EditFieldsMode = 0;
  std::vector<std::string> OverviewFields;  // up to 3 names, resolved to numbers at start-up
  std::string AuxDir;
  std::string DumpFile;
  // How a generated entry name is made ("[auth][year]"); empty: names are only typed.
  std::string KeyPattern;
  std::string TexInputs = ".";
  LegacyOptions legacy;
};

}  // namespace quarto::config
