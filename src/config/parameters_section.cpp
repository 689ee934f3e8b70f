/*
 * Reads the configuration's "parameters" section into a Settings object, one line at a time. Each
 * line that begins with a letter loses its blanks and is split into a key and a value, kept both
 * lower-cased and as written. ApplyKey then tries the boolean keys, then the "overview" and
 * "texinput" rules, then the table of readers. Later lines overwrite earlier ones, except that
 * "editfields" adds up and the "accentchars" and multitasker flags are only ever set; keys
 * matching nothing are passed over. A wrong version or extension is fatal, while a bad encoding or
 * dump file name only shows an error.
 */
#include "config/parameters_section.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/fatal.h"
#include "common/message_sink.h"
#include "common/text.h"
#include "config/section_lines.h"
#include "store/dir_list.h"
#include "store/file_names.h"

namespace quarto::config {

namespace {

constexpr std::string_view kKeyDelimiters = "={}\t";
constexpr std::string_view kVersion = "1.4e";
constexpr std::size_t kMaxEolString = 50;
constexpr std::size_t kMaxExtension = 4;
constexpr std::size_t kMaxOverviewFields = 3;

// One used line of the section, taken apart.
struct ParameterLine {
  std::string line;   // blanks removed, lower-cased
  std::string key;    // lower-cased
  std::string value;  // lower-cased
  // The value with its letter case: the end-of-line string, and file and directory names,
  // which keep their case on a case-sensitive file system.
  std::string valueAsWritten;
};

// Parses the whole of `s` as a decimal integer of the given type; an empty text, trailing
// characters or a value out of range give nullopt. A leading "+" is dropped first because
// std::from_chars does not accept one, but a lone "+" is left and so fails.
template <typename Integer>
std::optional<Integer> ParseInteger(std::string_view s) {
  if (s.size() > 1 && s.front() == '+') s.remove_prefix(1);
  Integer value{};
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// A value is true when it holds "true", "1", "yes" or "on" anywhere ("none" is true too).
bool IsTrue(std::string_view value) {
  return text::Contains(value, "true") || text::Contains(value, "1") ||
         text::Contains(value, "yes") || text::Contains(value, "on");
}

// Both numbers must fit a 16-bit integer, else there is no cursor; "6" and "7" give {6, 7}.
std::optional<HardwareCursor> CursorFrom(std::string_view first, std::string_view second) {
  const auto a = ParseInteger<std::int16_t>(first);
  const auto b = ParseInteger<std::int16_t>(second);
  if (!a || !b) return std::nullopt;
  return HardwareCursor{*a, *b};
}

void ReadMouse(const ParameterLine& p, Settings& settings, const ConfigReadContext&) {
  // The mouse stays on unless the value holds "no" or "off"; the cursor part is read only when
  // "hmousecursor" appears.
  settings.MouseEnabled = !(text::Contains(p.value, "no") || text::Contains(p.value, "off"));
  if (!text::Contains(p.value, "hmousecursor")) return;
  // Everything but the digits separates, so "hmousecursor(6,7)" leaves the runs 6 and 7.
  static constexpr std::string_view kSeparators =
      "abcdefghijklmnopqrstuvwxyz \",.[]-_()*&^%$#!~|=<>;:?/@";
  const std::vector<std::string> runs = text::Split(p.value, kSeparators, true);
  // With fewer than two numbers the cursor set before is kept.
  if (runs.size() < 2) return;
  if (auto cursor = CursorFrom(runs[0], runs[1])) settings.legacy.mouseHardwareCursor = cursor;
}

// Names the code page of the screen's text (437, 850 or none, as before) and the code page of
// files that are not UTF-8: the DOS and Windows code pages by their numbers and names.
void ReadCodePage(const ParameterLine& p, Settings& settings, const ConfigReadContext&) {
  const std::string_view v = p.value;
  // The tests run in this order, so "437" or "850" set the screen code page as well, a named
  // encoding other than UTF-8 changes only the file code page, and a value matching none of them
  // changes nothing; "none" leaves the file code page as it was.
  if (v == "us" || text::Contains(v, "united") || text::Contains(v, "437")) {
    settings.codePage = CodePageSetting::kUS;
    settings.legacyCodePage = text::Encoding::kCp437;
  } else if (text::Contains(v, "850") || text::Contains(v, "multi") ||
             text::Contains(v, "latini")) {
    settings.codePage = CodePageSetting::kMultilingual;
    settings.legacyCodePage = text::Encoding::kCp850;
  } else if (const std::optional<text::Encoding> named = text::ParseEncodingName(v);
             named && *named != text::Encoding::kUtf8) {
    settings.legacyCodePage = *named;
  } else if (text::Contains(v, "auto")) {
    settings.codePage = CodePageSetting::kAutodetect;
    settings.legacyCodePage = text::Encoding::kCp1252;
  } else if (text::Contains(v, "none")) {
    settings.codePage = CodePageSetting::kNone;
  }
}

// "auto" detects each file's encoding; otherwise every file is taken to be in the one named.
void ReadFileEncoding(const ParameterLine& p, Settings& settings,
                      const ConfigReadContext& context) {
  // An empty value also means detection per file.
  if (p.value == "auto" || p.value.empty()) {
    settings.fileEncoding.reset();
  } else if (const std::optional<text::Encoding> named = text::ParseEncodingName(p.value)) {
    settings.fileEncoding = named;
  } else {
    context.messages.ShowError(" FileEncoding: \"" + p.valueAsWritten +
                               "\" is not a known encoding! ");
  }
}

// Only sets flags; a flag once set stays set.
void ReadAccentChars(const ParameterLine& p, Settings& settings, const ConfigReadContext&) {
  AccentChars& flags = settings.accentChars;
  // When a value holds both the 7-bit and the 8-bit word of a kind, only the 7-bit flag is set.
  if (text::Contains(p.value, "file7bit")) {
    flags.file7bit = true;
  } else if (text::Contains(p.value, "file8bit")) {
    flags.file8bit = true;
  }
  if (text::Contains(p.value, "prog7bit")) {
    flags.prog7bit = true;
  } else if (text::Contains(p.value, "prog8bit")) {
    flags.prog8bit = true;
  }
}

// "hmousecursor6-7", "hmousecursor6.7", "hmousecursor6to7": the numbers around the separator.
std::optional<HardwareCursor> MultitaskerCursor(std::string_view rest) {
  static constexpr std::string_view kSeparators = "-.to";
  // Each of the four characters separates on its own. For "6-7" the first separator is at 1 and
  // the first non-separator after it at 2, giving "6" and "7"; for "6to7" they are 1 and 3.
  // Without a separator both positions become the size, the second number is empty and the result
  // is nullopt.
  const std::size_t end = std::min(rest.find_first_of(kSeparators), rest.size());
  const std::size_t second = std::min(rest.find_first_not_of(kSeparators, end), rest.size());
  return CursorFrom(rest.substr(0, end), rest.substr(second));
}

void ReadMultitasker(const ParameterLine& p, MultitaskerOptions& options, bool withCursor) {
  static constexpr std::string_view kCursorWord = "hmousecursor";
  // Unknown pieces are ignored, and the flags are only ever set, never cleared.
  for (const std::string& piece : text::Split(p.value, ",; ", true)) {
    if (piece == "nomouse") {
      options.noMouse = true;
    } else if (piece == "noems") {
      options.noEms = true;
    } else if (piece == "noxms") {
      options.noXms = true;
    } else if (piece == "noshell") {
      options.noShell = true;
    } else if (withCursor && text::StartsWith(piece, kCursorWord)) {
      // A cursor word whose numbers do not parse clears any cursor set before.
      options.hardwareCursor =
          MultitaskerCursor(std::string_view(piece).substr(kCursorWord.size()));
    }
  }
}

bool IsExtensionChar(char c) {
  static constexpr std::string_view kOthers = "@!#$%&'()-^_`{}~";
  return text::IsAsciiLetter(c) || text::IsDigit(c) || kOthers.find(c) != std::string_view::npos;
}

void ReadDefaultExtension(const ParameterLine& p, Settings& settings, const ConfigReadContext&) {
  // Works on the value as written, so the extension keeps its case; at most four characters, the
  // dot included, are kept.
  std::string extension(text::Left(p.valueAsWritten, kMaxExtension));
  // Without a leading dot one is added and the result cut again, so "bibtex" becomes "bibt" and
  // then ".bib".
  if (!text::StartsWith(extension, "."))
    extension = std::string(text::Left("." + extension, kMaxExtension));
  // The extension is never empty here, so skipping its first character (the dot) stays in range;
  // an empty value gives "." and passes.
  if (!std::all_of(extension.begin() + 1, extension.end(), IsExtensionChar)) {
    FatalError("Illegal character in \"defaultextention\" definition!");
  }
  settings.DefaultExtension = extension;
}

// Up to three sizes: the base (also the list requirement), the extra added to the file's own
// size, and the list requirement. "k" counts in KiB and "m" in MiB.
void ReadFreeDiskRequired(const ParameterLine& p, Settings& settings, const ConfigReadContext&) {
  // The delimiters include the letters of "bibsize" and the brackets, so "[bibsize]+20k" leaves
  // the single run "20k".
  const std::vector<std::string> runs = text::Split(p.value, ",;[bibsize]<BIBSIZE>+ {}", true);
  // The index counts runs, not parsed numbers, so an unparsable first run still makes the next run
  // the extra size.
  for (std::size_t i = 0; i < runs.size() && i < 3; ++i) {
    std::string run = runs[i];
    std::int64_t unit = 1;
    // "20k" gives 20 and a unit of 1024, so 20480 bytes; "m" is looked for only in what is left
    // after a "k" cut.
    if (const std::size_t k = run.find('k'); k != std::string::npos) {
      run.resize(k);
      unit = 1024;
    }
    if (const std::size_t m = run.find('m'); m != std::string::npos) {
      run.resize(m);
      unit = 1048576;
    }
    const auto number = ParseInteger<std::int32_t>(run);
    if (!number) continue;
    // The product is formed in 64 bits, which holds any 32-bit number times 1048576, so the range
    // check sees the true value; sizes outside 32 bits are skipped.
    const std::int64_t bytes = *number * unit;
    if (bytes > std::numeric_limits<std::int32_t>::max() ||
        bytes < std::numeric_limits<std::int32_t>::min()) {
      continue;
    }
    const auto value = static_cast<std::int32_t>(bytes);
    // A base given alone also sets the list requirement; a third run overrides it.
    if (i == 0) {
      settings.freeDiskBase = value;
      settings.FreeListRequired = value;
    } else if (i == 1) {
      settings.freeDiskExtra = value;
    } else {
      settings.FreeListRequired = value;
    }
  }
}

void ReadSwap(const ParameterLine& p, Settings& settings, const ConfigReadContext&) {
  const std::string_view line = p.line;
  // Works on the whole line, key included; swapping stays on unless "no" or "off" appears.
  settings.legacy.SwapEnabled = !(text::Contains(line, "no") || text::Contains(line, "off"));
  int types = 0;
  // The types add up as bits: "ems,xms" gives 3 and "ext" adds 4; any word IsTrue accepts makes it
  // 255.
  if (text::Contains(line, "ems")) types += 2;
  if (text::Contains(line, "xms")) types += 1;
  if (text::Contains(line, "ext")) types += 4;
  settings.legacy.SwapTypes = IsTrue(line) ? 255 : types;
}

// The mode adds up over the "editfields" lines of one section.
void ReadEditFields(const ParameterLine& p, Settings& settings, const ConfigReadContext&) {
  // "required" and "optional" on one or more lines give 3; "all" sets 4 whatever came before.
  if (text::Contains(p.line, "required")) settings.EditFieldsMode += 1;
  if (text::Contains(p.line, "optional")) settings.EditFieldsMode += 2;
  if (text::Contains(p.line, "all")) settings.EditFieldsMode = 4;
}

void ReadOverview(const ParameterLine& p, Settings& settings) {
  // Each overview line replaces the earlier list, and only its first three names are kept.
  settings.OverviewFields.clear();
  for (std::string& name : text::Split(text::RemoveChars(p.value, " \t"), ",{}", true)) {
    if (settings.OverviewFields.size() == kMaxOverviewFields) break;
    settings.OverviewFields.push_back(std::move(name));
  }
}

void ReadDumpFile(const ParameterLine& p, Settings& settings, const ConfigReadContext& context) {
  // A dump file named on the command line wins over the configuration.
  if (context.commandLineDumpFile) return;
  if (store::IsValidFileName(p.valueAsWritten)) {
    settings.DumpFile = p.valueAsWritten;
  } else {
    context.messages.ShowError(" DumpFile: \"" + p.valueAsWritten +
                               "\" is not a valid file name! ");
  }
}

using KeyReader = void (*)(const ParameterLine&, Settings&, const ConfigReadContext&);

struct KeyEntry {
  std::string_view key;
  KeyReader read;
};

struct BooleanKey {
  std::string_view key;
  bool Settings::*setting;
};

// Each of these keys sets its flag from IsTrue, so a value without a true word turns the option
// off.
const std::array<BooleanKey, 12> kBooleanKeys = {{
    {"checkduplicate", &Settings::CheckDuplicate},
    {"autocapitalize", &Settings::AutoCapitalize},
    {"tildetospace", &Settings::TildeToSpace},
    {"leaveconfirm", &Settings::LeaveConfirm},
    {"eoldisplay", &Settings::EolDisplay},
    {"alwaysreadfields", &Settings::AlwaysReadFields},
    {"addmultiple", &Settings::AddMultiple},
    {"stickylist", &Settings::StickyList},
    {"showaccents", &Settings::ShowAccents},
    {"rewriteentries", &Settings::RewriteEntries},
    {"showfirst", &Settings::ShowFirst},
    {"gotofind", &Settings::GotoFind},
}};

// A key here must equal the line's whole lower-cased key; the first match is the only one applied.
const std::array<KeyEntry, 23> kKeys = {{
    {"version",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       // The lower-cased value must equal the version string exactly.
       if (p.value != kVersion) FatalError("Incorrect configuration file version!");
       s.versionSeen = true;
     }},
    {"eolstring",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       // A "{" is appended before the cut to 50 characters, so "\Cr" becomes "\Cr{"; a value of 50
       // characters or more keeps no "{".
       s.EolString = std::string(text::Left(p.valueAsWritten + "{", kMaxEolString));
     }},
    {"fielddelimit",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       // Any line without "brace" selects quotes.
       s.FieldDelimit =
           text::Contains(p.line, "brace") ? FieldDelimiter::kBraces : FieldDelimiter::kQuotes;
     }},
    {"debuglevel",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       // A value that does not parse as a 16-bit number sets level 0.
       s.DebugLevel = ParseInteger<std::int16_t>(p.value).value_or(0);
     }},
    {"newentrystyle",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       s.newEntryStyle =
           text::Contains(p.value, "file") ? NewEntryStyle::kFile : NewEntryStyle::kDesign;
     }},
    {"allfieldsorder",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       s.allFieldsOrder =
           text::Contains(p.value, "file") ? AllFieldsOrder::kFile : AllFieldsOrder::kTable;
     }},
    {"undeclaredtypes",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       s.ShowUndeclaredTypes = text::Contains(p.value, "show");
     }},
    {"mouse", ReadMouse},
    {"codepage", ReadCodePage},
    {"fileencoding", ReadFileEncoding},
    {"accentchars", ReadAccentChars},
    {"desqview", [](const ParameterLine& p, Settings& s,
                    const ConfigReadContext&) { ReadMultitasker(p, s.legacy.desqview, true); }},
    {"windows3", [](const ParameterLine& p, Settings& s,
                    const ConfigReadContext&) { ReadMultitasker(p, s.legacy.windows, false); }},
    {"defaultextention", ReadDefaultExtension},
    {"freediskrequired", ReadFreeDiskRequired},
    {"swap", ReadSwap},
    {"editfields", ReadEditFields},
    {"swapdir",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext& c) {
       s.legacy.SwapDir =
           store::NormalizeDirList(p.valueAsWritten, "SwapDir", c.environment, c.messages);
     }},
    {"auxdir",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext& c) {
       // An empty value, or an auxdir from the command line, leaves AuxDir as it stands (cleared
       // at the section's start).
       if (c.commandLineAuxDir || p.value.empty()) return;
       s.AuxDir = store::NormalizeDirList(p.valueAsWritten, "AuxDir", c.environment, c.messages);
     }},
    {"dumpfile", ReadDumpFile},
    {"keypattern", [](const ParameterLine& p, Settings& s,
                      const ConfigReadContext&) { s.KeyPattern = p.valueAsWritten; }},
    {"undojournal",
     [](const ParameterLine& p, Settings& s, const ConfigReadContext&) {
       // An unparsable value sets 0, which keeps no journal.
       s.UndoJournalMiB = ParseInteger<std::uint32_t>(p.value).value_or(0);
     }},
    {"texinput",  // only reached through its prefix rule below
     [](const ParameterLine& p, Settings& s, const ConfigReadContext& c) {
       s.TexInputs =
           store::NormalizeDirList(p.valueAsWritten, "TexInputs", c.environment, c.messages);
     }},
}};

void ApplyKey(const ParameterLine& p, Settings& settings, const ConfigReadContext& context) {
  // Boolean keys are tried first and end the search on a match.
  for (const BooleanKey& entry : kBooleanKeys) {
    if (entry.key == p.key) {
      settings.*entry.setting = IsTrue(p.value);
      return;
    }
  }
  // Keys compare whole, but any key holding "overview" and any beginning with "texinput" count.
  std::string_view key = p.key;
  if (text::Contains(key, "overview")) {
    ReadOverview(p, settings);
    return;
  }
  // Every key beginning "texinput" maps to the one table entry.
  if (text::StartsWith(key, "texinput")) key = "texinput";
  for (const KeyEntry& entry : kKeys) {
    if (entry.key == key) {
      entry.read(p, settings, context);
      return;
    }
  }
}

}  // namespace

void ReadParametersSection(store::LineReader& file, Settings& settings,
                           const ConfigReadContext& context) {
  // AuxDir is cleared so that only this section or the command line sets it; EditFieldsMode is
  // reset because "editfields" lines add to it.
  settings.AuxDir.clear();
  settings.EditFieldsMode = 0;
  SectionLines lines(file);
  std::string raw;
  while (lines.Next(raw)) {
    const std::string compact = text::RemoveBlanks(raw);
    // Comment lines begin with one of "!#$%;@", never with a letter.
    if (compact.empty() || !text::IsAsciiLetter(compact.front())) continue;
    ParameterLine p;
    std::size_t pos = 0;
    // Key and value are the first two runs between "=", braces and tabs: "EolString = \Cr"
    // compacts to "EolString=\Cr", giving key "eolstring" and value "\Cr". Anything after a
    // further delimiter is dropped, and as blanks were removed, no value holds a blank.
    p.key = text::Lower(NextRun(compact, pos, kKeyDelimiters));
    p.valueAsWritten = std::string(NextRun(compact, pos, kKeyDelimiters));
    p.value = text::Lower(p.valueAsWritten);
    p.line = text::Lower(compact);
    ApplyKey(p, settings, context);
  }
  // A "swapdir" line that normalizes to nothing falls back to the current directory.
  if (settings.legacy.SwapDir.empty()) settings.legacy.SwapDir = ".";
}

}  // namespace quarto::config
