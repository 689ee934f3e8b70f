// Draws one entry in the entry view (the framed area from row 2 to the screen's last row, as
// wide as the screen) by interpreting the compiled
// display format against it, and records where each field's value landed for mouse clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/message_sink.h"
#include "config/colours.h"
#include "config/settings.h"
#include "display/flow_text.h"
#include "display/show_format.h"
#include "screen/screen.h"
#include "store/entry.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"

namespace quarto::display {

// Where one field's value is shown: from its start to its end cell, in screen coordinates.
// Rows lie outside the view's text rows for a value scrolled out of the view.
struct FieldZone {
  int field = 0;  // the declared field shown; 0 for a field the table does not declare
  int startColumn = 0;
  int startRow = 0;
  int endColumn = 0;
  int endRow = 0;
  int slot = 0;  // the entry's slot shown (1-based), when the all-fields view drew it
  bool operator==(const FieldZone&) const = default;
};

// What the bottom edge of the view tells about the open file (browse loop only).
struct FrameLabel {
  std::string fileName;
  bool linkMode = false;  // shown with "+" in front
  bool readOnly = false;  // shown with "*" in front, unless in link mode
};

struct DrawRequest {
  int top = 0;               // display lines scrolled off the top
  bool editing = false;      // entry editor and add command: frame in `entry` colour 3, no label
  bool showNumbers = false;  // both entry numbers on the top edge (while a pattern is active)
  int viewMode = 1;          // 1 the compiled format, 0 every field with its name
};

// The tables and settings the display reads; all owned by the caller.
struct EntryDisplayContext {
  screen::Screen& screen;
  const store::FieldTable& fields;
  const store::EntryTypeTable& entryTypes;
  const ShowFormat& showFormat;
  const config::Settings& settings;
  const config::Colours& colours;
  MessageSink& messages;  // config error 3
};

class EntryDisplay {
 public:
  static constexpr int kMaxFieldZones = 50;
  static constexpr int kMaxLabelLength = 30;  // cells

  explicit EntryDisplay(const EntryDisplayContext& context) : context_(context) {}

  // Redraws the whole view for `entry` and returns the number of the last display line used.
  // The entry's type is normalised in place (blanks removed, lower case). A condition with
  // too few operands ends the program (Fatal).
  int DrawEntry(store::Entry& entry, const FrameLabel& label, const DrawRequest& request);

  // The zones of the last DrawEntry, in drawing order; at most kMaxFieldZones (further values
  // are drawn without a zone).
  const std::vector<FieldZone>& FieldZones() const { return zones_; }

 private:
  void DrawFrame(const store::Entry& entry, const FrameLabel& label, const DrawRequest& request);
  int Interpret(const store::Entry& entry, const DrawRequest& request);
  void RunCode(const std::vector<std::uint8_t>& code, const store::Entry& entry,
               DisplayWriter& writer);
  // The fields of the all-fields view that the table does not declare (every field, in file
  // order, with `every`), each with its name.
  void ShowNamedSlots(const store::Entry& entry, DisplayWriter& writer, bool every);
  // Flows the value of slot `slot` (1-based), after `name` in bold when one is given, and
  // records its zone.
  void ShowValue(const store::Entry& entry, int field, int slot, const std::string& name,
                 DisplayWriter& writer);

  EntryDisplayContext context_;
  std::vector<FieldZone> zones_;
};

// The file name as the bottom edge shows it: ".." and the characters of its last 28 cells when
// it takes more than 30, with "+" in front in link mode, else "*" when the file is read-only.
std::string FrameFileLabel(const FrameLabel& label);

}  // namespace quarto::display
