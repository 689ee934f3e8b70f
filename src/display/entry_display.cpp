// The entry view: its frame with the key, type, file and numbers, and the interpreter of the
// compiled display format that fills it.
#include "display/entry_display.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/tex_accents.h"
#include "common/text.h"
#include "common/unicode.h"
#include "display/cell_cuts.h"
#include "display/eval_condition.h"
#include "display/flow_text.h"
#include "screen/frame_glyphs.h"

namespace quarto::display {

namespace {

namespace glyph = screen::glyph;

// The format's byte codes.
constexpr std::uint8_t kNothing = 0;
constexpr std::uint8_t kBoldStart = 1;
constexpr std::uint8_t kGroupEnd = 2;
constexpr std::uint8_t kLineBreaks = 3;
constexpr std::uint8_t kIf = 4;
constexpr std::uint8_t kElseIf = 5;
constexpr std::uint8_t kConditionEnd = 6;
constexpr std::uint8_t kFieldValue = 7;
constexpr std::uint8_t kFieldNameValue = 11;
constexpr std::uint8_t kColourStart = 12;
constexpr std::uint8_t kLineEnd = 13;
constexpr std::uint8_t kCharacter = 14;  // followed by a byte count and a UTF-8 character
constexpr std::uint8_t kFirstConditionalEnd = 201;
constexpr int kFieldBase = 128;

// The bytes after the code at `at - 1` that belong to it: one operand byte, or the count and
// bytes of a character.
std::size_t OperandLength(const std::vector<std::uint8_t>& code, std::size_t at) {
  const std::uint8_t byte = code[at - 1];
  if (byte == kCharacter) return at < code.size() ? 1 + code[at] : 0;
  const bool hasOperand =
      byte == kLineBreaks || byte == kFieldValue || byte == kFieldNameValue || byte == kColourStart;
  return hasOperand ? 1 : 0;
}

// A byte of the format that is a character to show rather than a code.
bool IsTextByte(std::uint8_t byte) {
  return byte > kConditionEnd && byte != kFieldValue && byte != kFieldNameValue &&
         byte != kColourStart && byte != kLineEnd && byte != kCharacter &&
         byte < kFirstConditionalEnd;
}

// Texts on the view's frame, placed as on any window frame: 2 top centred, 3 top right, 4 bottom
// left, 6 bottom right. The view's place follows from the screen's size alone, so the texts land
// on it whatever window level is current.
void WriteOnViewFrame(screen::Screen& screen, const ViewGeometry& view, int position,
                      screen::Attr attr, std::string_view text) {
  const bool centred = position == 2;
  const int width = view.frameWidth;
  // Placed by cells: the numbers have a double line between them, a key may be UTF-8.
  text = text.substr(0, text::PrefixFittingCells(text, centred ? width - 2 : width - 3));
  const int length = text::CellsOf(text);
  const int row = position <= 3 ? view.topEdge : view.bottomEdge;
  int column = 3;                                                   // left
  if (centred) column = 1 + (width - length) / 2;                   // centred
  if (position == 3 || position == 6) column = width - length - 1;  // right
  screen.WriteAt(row, column, text, attr);
}

}  // namespace

std::string FrameFileLabel(const FrameLabel& label) {
  std::string name = label.fileName;
  if (text::CellsOf(name) > EntryDisplay::kMaxLabelLength) {
    name = ".." + std::string(TailFittingCells(name, EntryDisplay::kMaxLabelLength - 2));
  }
  if (label.linkMode) return "+" + name;
  if (label.readOnly) return "*" + name;
  return name;
}

int EntryDisplay::DrawEntry(store::Entry& entry, const FrameLabel& label,
                            const DrawRequest& request) {
  zones_.clear();
  entry.entryType = text::Lower(text::RemoveBlanks(entry.entryType));
  DrawFrame(entry, label, request);
  return Interpret(entry, request);
}

void EntryDisplay::DrawFrame(const store::Entry& entry, const FrameLabel& label,
                             const DrawRequest& request) {
  screen::Screen& screen = context_.screen;
  const ViewGeometry view = ViewGeometryOf(screen.Size());
  const int top = view.topEdge;
  const int bottom = view.bottomEdge;
  const int right = view.frameWidth;
  const screen::Attr plain = context_.colours.Get(config::ColourRole::kEntry, 1);
  const screen::Attr frameAttr =
      context_.colours.Get(config::ColourRole::kEntry, request.editing ? 3 : 1);

  screen.SetCursor({view.FirstTextRow(), 2});  // the view's first interior cell
  if (context_.settings.MouseEnabled) {
    // The scroll buttons in the four corners.
    screen.PutCell(top, 1, glyph::kUpArrow, plain);
    screen.PutCell(top, right, glyph::kUpArrow, plain);
    screen.PutCell(bottom, 1, glyph::kDownArrow, plain);
    screen.PutCell(bottom, right, glyph::kDownArrow, plain);
  }
  screen.FillArea(top, 2, 1, right - 2, glyph::kDoubleHorizontal, frameAttr);
  screen.FillArea(bottom, 2, 1, right - 2, glyph::kDoubleHorizontal, frameAttr);
  screen.FillArea(top + 1, 1, view.TextRows(), 1, glyph::kDoubleVertical, frameAttr);
  screen.FillArea(top + 1, right, view.TextRows(), 1, glyph::kDoubleVertical, frameAttr);
  if (!request.editing) WriteOnViewFrame(screen, view, 4, plain, FrameFileLabel(label));
  screen.PaintArea(top, 1, bottom - top + 1, 1, frameAttr);
  screen.PaintArea(top, right, bottom - top + 1, 1, frameAttr);

  if (entry.number > 0) {
    std::string numbers = std::to_string(entry.position);
    if (request.showNumbers) {
      numbers =
          std::to_string(entry.number) + std::string(glyph::text::kDoubleHorizontal) + numbers;
    }
    WriteOnViewFrame(screen, view, 3, frameAttr, numbers);
  }
  WriteOnViewFrame(screen, view, 2, plain,
                   context_.settings.ShowAccents ? text::ShowAccents(entry.key) : entry.key);
  WriteOnViewFrame(screen, view, 6, plain, entry.entryType);
}

int EntryDisplay::Interpret(const store::Entry& entry, const DrawRequest& request) {
  const config::Settings& settings = context_.settings;
  DisplayWriter writer(context_.screen, request.top,
                       context_.colours.Get(config::ColourRole::kEntry, 1),
                       FlowOptions{settings.EolDisplay, settings.EolString, settings.TildeToSpace},
                       ViewGeometryOf(context_.screen.Size()));
  if (request.viewMode != 0) {
    RunCode(context_.showFormat.formatCode, entry, writer);
    // An entry the format shows nothing of (its type and fields are not declared) shows its
    // fields with their names rather than an empty view.
    if (!writer.ShowedText()) ShowNamedSlots(entry, writer, /*every=*/true);
  } else if (settings.allFieldsOrder == config::AllFieldsOrder::kFile) {
    ShowNamedSlots(entry, writer, /*every=*/true);
  } else {
    RunCode(context_.showFormat.allFieldsFormat, entry, writer);
    ShowNamedSlots(entry, writer, /*every=*/false);
  }
  const int lastLine = writer.Line();
  writer.EndLine();
  writer.ClearRowsFrom(writer.Row());
  return lastLine;
}

void EntryDisplay::RunCode(const std::vector<std::uint8_t>& code, const store::Entry& entry,
                           DisplayWriter& writer) {
  const config::Colours& colours = context_.colours;
  const std::size_t size = code.size();
  std::size_t at = 0;
  // The operand byte after a code; a format cut short reads as 0.
  auto operand = [&]() -> std::uint8_t { return at < size ? code[at++] : 0; };

  int level = 1;       // 1 + the open bold, colour and conditional groups
  bool taken = false;  // the last conditional group of the current chain was shown
  // The format's text since the last code, written as one so that a mark joins its letter.
  std::string text;
  while (at < size && level >= 1) {
    const std::uint8_t byte = code[at++];
    if (byte == kCharacter) {
      const std::size_t length = std::min<std::size_t>(operand(), size - at);
      text.append(reinterpret_cast<const char*>(code.data() + at), length);
      at += length;
      continue;
    }
    if (IsTextByte(byte)) {
      text += static_cast<char>(byte);
      continue;
    }
    if (byte == kNothing) continue;
    writer.PutText(text);
    text.clear();
    switch (byte) {
      case kBoldStart:
        ++level;
        writer.SetAttr(colours.Get(config::ColourRole::kEntry, 2));
        break;
      case kColourStart:
        ++level;
        writer.SetAttr(operand());
        break;
      case kGroupEnd:
        // Back to the plain colour, not to that of an enclosing group.
        --level;
        writer.SetAttr(colours.Get(config::ColourRole::kEntry, 1));
        break;
      case kLineBreaks:
        writer.LineBreaks(operand());
        break;
      case kIf:
      case kElseIf: {
        std::string condition;
        while (at < size && code[at] != kConditionEnd) {
          if (code[at] != kNothing) condition += static_cast<char>(code[at]);
          ++at;
        }
        if (at < size) ++at;  // the end of the condition
        // A group after a shown group of its chain is skipped unevaluated.
        const bool chainDone = byte == kElseIf && taken;
        if (!chainDone && EvalCondition(entry, condition, context_.entryTypes, context_.messages)) {
          taken = true;
          ++level;
          break;
        }
        // Skip to this group's end byte, stepping over operand bytes and characters so that an
        // attribute, a count or a byte of a character that happens to equal it does not end the
        // skip early.
        const int endByte = kFirstConditionalEnd + level;
        while (at < size) {
          const std::uint8_t skipped = code[at++];
          if (skipped == endByte) break;
          at = std::min(size, at + OperandLength(code, at));
        }
        if (!chainDone) taken = false;
        break;
      }
      case kFieldValue:
      case kFieldNameValue: {
        const int field = operand() - kFieldBase;
        if (field < 1 || field > store::FieldTable::kMaxFields || !entry.Has(field)) break;
        std::string name;
        if (byte == kFieldNameValue && field <= context_.fields.Length()) {
          name = context_.fields.Row(field).name;
        }
        ShowValue(entry, field, entry.slotOf[field], name, writer);
        break;
      }
      case kLineEnd:
        writer.EndLine();
        break;
      default:  // the end of a conditional group
        --level;
        taken = true;
        break;
    }
  }
  writer.PutText(text);
}

void EntryDisplay::ShowNamedSlots(const store::Entry& entry, DisplayWriter& writer, bool every) {
  const store::FieldTable& fields = context_.fields;
  for (int slot = 1; slot <= entry.SlotCount(); ++slot) {
    const store::EntrySlot& held = entry.slots[slot - 1];
    if (held.unparsed || held.name.empty()) continue;
    // Rows the reader appended for undeclared names may belong to another entry by now: only a
    // declared row names a field here.
    int field = fields.Find(held.name);
    if (field > fields.DeclaredLength()) field = 0;
    // A declared field the table-order listing has shown already, or a slot of it that a later
    // one of the same name overrides.
    if (!every && field > 0) continue;
    const bool numbered = field > 0 && entry.slotOf[field] == slot;
    ShowValue(entry, numbered ? field : 0, slot, held.name, writer);
    // A line break unless the line is still empty, as the table-order listing does.
    writer.LineBreaks(0);
  }
}

void EntryDisplay::ShowValue(const store::Entry& entry, int field, int slot,
                             const std::string& name, DisplayWriter& writer) {
  if (slot < 1 || slot > entry.SlotCount()) return;
  const config::Colours& colours = context_.colours;
  const bool recorded = static_cast<int>(zones_.size()) < kMaxFieldZones;
  FieldZone zone{field, writer.Column() + 1, writer.Row(), 0, 0, field > 0 ? 0 : slot};
  writer.MarkZoneStart();
  if (!name.empty()) {
    const screen::Attr kept = writer.Attr();
    writer.SetAttr(colours.Get(config::ColourRole::kEntry, 2));
    std::string shown = name;
    shown[0] = text::AsciiUpper(shown[0]);
    writer.FlowText(shown + ": ");
    writer.SetAttr(kept);
  }
  const std::string& value = entry.slots[slot - 1].value;
  if (context_.settings.ShowAccents) {
    writer.FlowText(text::ShowAccents(value));
  } else {
    writer.FlowText(value);
  }
  if (writer.Column() == 1) {
    // The value filled its last line to the end.
    zone.endColumn = ViewGeometryOf(context_.screen.Size()).frameWidth - 1;
    zone.endRow = writer.RowOf(writer.LastWrittenLine());
  } else {
    zone.endColumn = writer.Column();
    zone.endRow = writer.Row();
  }
  if (recorded) zones_.push_back(zone);
}

}  // namespace quarto::display
