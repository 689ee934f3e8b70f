// The table of noted entry headers: which ones it keeps and which it gives back.
#include "store/entry_offsets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarto::store {
namespace {

const FileStamp kStamp{.device = 1, .inode = 2, .size = 300, .modifiedNs = 4, .changedNs = 5};

// Notes headers 1..count, header i on line 10 i at offset 100 i.
EntryOffsets Filled(std::uint32_t interval, std::uint32_t count) {
  EntryOffsets offsets;
  offsets.SetInterval(interval);
  offsets.Reset("/bib/a.bib", kStamp);
  for (std::uint32_t i = 1; i <= count; ++i) {
    offsets.Note(i, static_cast<std::int32_t>(10 * i), 100 * i, 100 * i + 50,
                 "@misc{k" + std::to_string(i) + ",");
  }
  return offsets;
}

TEST(EntryOffsetsTest, GivesTheLastNotedHeaderAtOrBeforeAnOrdinal) {
  struct Case {
    std::uint32_t interval;
    std::uint32_t ordinal;
    std::uint32_t expected;  // 0: none
  };
  for (const Case c : std::vector<Case>{{1, 1, 1},
                                        {1, 7, 7},
                                        {1, 0, 0},
                                        {1, 99, 20},
                                        {4, 3, 0},
                                        {4, 4, 4},
                                        {4, 11, 8},
                                        {4, 20, 20},
                                        {4, 1000, 20}}) {
    SCOPED_TRACE(std::to_string(c.interval) + " " + std::to_string(c.ordinal));
    const EntryOffsets offsets = Filled(c.interval, 20);
    const EntryCheckpoint* found = offsets.AtOrBefore(c.ordinal);
    if (c.expected == 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ordinal, c.expected);
    EXPECT_EQ(found->line, static_cast<std::int32_t>(10 * c.expected));
    EXPECT_EQ(found->lineOffset, 100u * c.expected);
    EXPECT_EQ(found->resumeOffset, 100u * c.expected + 50);
    EXPECT_EQ(offsets.Header(*found), "@misc{k" + std::to_string(c.expected) + ",");
  }
}

TEST(EntryOffsetsTest, KeepsFewEntriesAndNoLongHeaders) {
  EntryOffsets offsets = Filled(32, 1000);
  EXPECT_EQ(offsets.Count(), 31u);
  // A header met again, or one too long to keep, is not noted; the next one after it is.
  offsets.Note(992, 1, 1, 2, "@misc{again,");
  offsets.Note(1024, 1, 1, 2, "@misc{" + std::string(EntryOffsets::kMaxHeader, 'x'));
  EXPECT_EQ(offsets.Count(), 31u);
  offsets.Note(1025, 7, 8, 9, "@misc{next,");
  ASSERT_EQ(offsets.Count(), 32u);
  EXPECT_EQ(offsets.AtOrBefore(5000)->ordinal, 1025u);
  EXPECT_LT(offsets.Bytes(), 4096u);
}

TEST(EntryOffsetsTest, BelongsOnlyToTheFileItWasFilledFrom) {
  EntryOffsets offsets = Filled(1, 3);
  EXPECT_TRUE(offsets.BelongsTo("/bib/a.bib", kStamp));
  EXPECT_FALSE(offsets.BelongsTo("/bib/b.bib", kStamp));
  FileStamp grown = kStamp;
  grown.size += 1;
  EXPECT_FALSE(offsets.BelongsTo("/bib/a.bib", grown));
  FileStamp touched = kStamp;
  touched.changedNs += 1;
  EXPECT_FALSE(offsets.BelongsTo("/bib/a.bib", touched));

  offsets.Clear();
  EXPECT_FALSE(offsets.BelongsTo("/bib/a.bib", kStamp));
  EXPECT_EQ(offsets.AtOrBefore(3), nullptr);
  // A cleared table notes nothing until it belongs to a file again.
  offsets.Note(1, 1, 0, 10, "@misc{a,");
  EXPECT_EQ(offsets.Count(), 0u);
}

}  // namespace
}  // namespace quarto::store
