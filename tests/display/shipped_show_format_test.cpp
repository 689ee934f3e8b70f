// The display format shipped in data/quarto.cfg compiles, and its code is one the entry display
// can run for any entry: every operand names a declared field or type, every condition leaves
// exactly one truth value, every group ends where it should, and no declared field stays hidden.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/environment.h"
#include "config/config_reader.h"
#include "config/section_fixture.h"
#include "display/show_format_compiler.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::display {
namespace {

using Bytes = std::vector<std::uint8_t>;
using format_code::kAnd;
using format_code::kBoldStart;
using format_code::kCharacter;
using format_code::kColourStart;
using format_code::kConditionalEndBase;
using format_code::kConditionEnd;
using format_code::kElseIf;
using format_code::kEntryTypeBase;
using format_code::kFieldBase;
using format_code::kFieldNameValue;
using format_code::kFieldValue;
using format_code::kGroupEnd;
using format_code::kIf;
using format_code::kLineBreaks;
using format_code::kNot;
using format_code::kNothing;
using format_code::kOr;

// Walks compiled display-format code the way the display would step through it, keeping a stack of
// open groups, and collects every field the code shows; FieldsShown() only grows, so one walk
// serves one code.
class CodeWalk {
 public:
  // The counts bound the operand bytes: a field operand lies above kFieldBase and at most
  // fieldCount above it, and an entry-type operand lies likewise above kEntryTypeBase.
  CodeWalk(int fieldCount, int typeCount) : fieldCount_(fieldCount), typeCount_(typeCount) {}

  // The first flaw of `code`, or "" when there is none. Fills FieldsShown().
  std::string FlawOf(const Bytes& code) {
    // Open groups, innermost last; plain braces never enter it, so a kGroupEnd may close only a
    // bold or colour group.
    std::vector<char> groups;  // 'a' attribute, 'c' conditional
    for (std::size_t pos = 0; pos < code.size(); ++pos) {
      const int c = code[pos];
      const std::string at = " at byte " + std::to_string(pos);
      if (c == kBoldStart || c == kColourStart) {
        if (c == kColourStart) ++pos;  // the attribute
        groups.push_back('a');
      } else if (c == kGroupEnd) {
        if (groups.empty() || groups.back() != 'a') return "stray group end" + at;
        groups.pop_back();
      } else if (c == kLineBreaks) {
        ++pos;  // the count
      } else if (c == kCharacter) {
        if (pos + 1 >= code.size()) return "character without its bytes" + at;
        // Skipping the length byte and the bytes it counts keeps the bytes of a character beyond
        // ASCII, which may lie above kConditionalEndBase, from being read as codes.
        pos += 1 + code[pos + 1];
      } else if (c == kIf || c == kElseIf) {
        int values = 0;
        // The condition is checked as a postfix stack: each operand adds one value, and kAnd or
        // kOr takes two and leaves one, so "author editor +" leaves exactly one; a negation needs
        // one value and leaves the count as it is.
        for (++pos; pos < code.size() && code[pos] != kConditionEnd; ++pos) {
          const int b = code[pos];
          if (b == kNothing) continue;
          if (b == kAnd || b == kOr) {
            if (values < 2) return "operator without two operands" + at;
            --values;
          } else if (b == kNot) {
            if (values < 1) return "negation without an operand" + at;
          } else if (IsField(b) || (b > kEntryTypeBase && b <= kEntryTypeBase + typeCount_)) {
            ++values;
          } else {
            return "unknown condition byte" + at;
          }
        }
        // The bytes ran out before kConditionEnd was found.
        if (pos >= code.size()) return "condition without end" + at;
        // An empty condition always holds; otherwise exactly one value must be left.
        if (values > 1) return "condition leaves more than one value" + at;
        groups.push_back('c');
      } else if (c == kFieldValue || c == kFieldNameValue) {
        if (++pos >= code.size() || !IsField(code[pos])) return "unknown field" + at;
        fieldsShown_.insert(code[pos] - kFieldBase);
      } else if (c > kConditionalEndBase) {
        // The end must equal kConditionalEndBase plus one more than the number of open groups,
        // this conditional included: with only this conditional open, groups holds one entry, so
        // its end is kConditionalEndBase + 2.
        const int level = 1 + static_cast<int>(groups.size());
        if (groups.empty() || groups.back() != 'c' || c != kConditionalEndBase + level) {
          return "conditional end does not match its group" + at;
        }
        groups.pop_back();
      }
    }
    // A code that finishes with a group still open is flawed, even when every end it holds
    // matched.
    return groups.empty() ? "" : "groups left open";
  }

  const std::set<int>& FieldsShown() const { return fieldsShown_; }

 private:
  bool IsField(int b) const { return b > kFieldBase && b <= kFieldBase + fieldCount_; }

  int fieldCount_;
  int typeCount_;
  std::set<int> fieldsShown_;
};

// The shipped configuration is read twice: the first pass fills the field and entry-type tables,
// every field is then marked declared, and the second pass compiles the showformat section against
// those tables.
TEST(ShippedShowFormatTest, CompilesIntoCodeTheDisplayCanRunAndShowsEveryField) {
  const std::string path = std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg";
  testing::TempDir tmp;
  Environment environment;
  environment.Set("TMPDIR", tmp.Path().string());
  testing::RecordingMessages messages;
  config::Config config;
  store::LineReader first;
  ASSERT_TRUE(first.Open(path));
  config::ReadConfigurationFirst(first, config, {environment, messages});
  config.fields.MarkAllDeclared();

  store::LineReader second;
  ASSERT_TRUE(second.Open(path));
  ShowFormat format;
  bool compiled = false;
  // A fatal message raised while compiling is compared here, so the failing assertion shows its
  // text.
  EXPECT_EQ(testing::FatalMessageOf([&] {
              compiled = config::ReadConfigurationSecond(
                  second, MakeShowFormatCompiler(config.fields, config.entryTypes, format));
            }),
            "(no fatal error)");
  ASSERT_TRUE(compiled);

  ASSERT_FALSE(format.formatCode.empty());
  EXPECT_EQ(format.formatCode.back(), kNothing);  // the brace that closes the section
  CodeWalk walk(config.fields.Length(), config.entryTypes.Length());
  EXPECT_EQ(walk.FlawOf(format.formatCode), "");
  // Fields are numbered from 1, which is the numbering the operand bytes above kFieldBase use.
  for (int f = 1; f <= config.fields.Length(); ++f) {
    EXPECT_TRUE(walk.FieldsShown().contains(f)) << config.fields.Row(f).name << " never shown";
  }
  // The every-field format takes eight bytes per field: a condition on the field, its name and
  // value, a line-break code with its count, and the conditional end.
  EXPECT_EQ(format.allFieldsFormat.size(), 8u * static_cast<std::size_t>(config.fields.Length()));
}

}  // namespace
}  // namespace quarto::display
