// The R-logic table, occurrence texts and the label piece list.
#include "platform/byte_order.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/tools/rlogic_table.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Builds small sketches of R-group labels and reads the resulting table back through its raw
// bytes. The number of entry k is a signed little-endian 32-bit value 148 bytes into that entry,
// read while the handle is locked. The tests own each non-null table and free it. The other tests
// check occurrence texts and a label piece list that lives outside any sketch.
int32_t EntryNumber(QELGlobalHandle h, int32_t k) {
  auto* e = static_cast<uint8_t*>(QELGlobalLock(h));
  int32_t v = voka::GetLE32s(e + k * kRLogicEntrySize + 148);
  QELGlobalUnlock(h);
  return v;
}

TEST(RLogicTable, EntriesFollowLabelOrder) {
  SketchHolder s(NewSketch(4));
  // The numbers are out of order on purpose: a table sorted by number would start with 1, not 5.
  for (int32_t n : {5, 1, 2}) AddRGroupLabelObj(s, n, -1);
  int32_t count = 0;
  QELGlobalHandle h = BuildRLogicTable(s, &count);
  ASSERT_NE(h, 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(EntryNumber(h, 0), 5);
  EXPECT_EQ(EntryNumber(h, 1), 1);
  EXPECT_EQ(EntryNumber(h, 2), 2);
  qelGlobalFree(h);
}

TEST(RLogicTable, StopsAtThirtyTwoAndIsNullWithoutLabels) {
  SketchHolder e(NewSketch(1));
  // Starts nonzero, so the 0 below proves that the call writes the count even when it returns no
  // table.
  int32_t count = 7;
  EXPECT_EQ(BuildRLogicTable(e, &count), 0);
  EXPECT_EQ(count, 0);
  SketchHolder s(NewSketch(40));
  for (int32_t n = 1; n <= 40; ++n) AddRGroupLabelObj(s, n, -1);
  QELGlobalHandle h = BuildRLogicTable(s, &count);
  ASSERT_NE(h, 0);
  EXPECT_EQ(count, kRLogicMaxEntries);
  // Labels 1 to 40 fill entries 0 to 31, so the last one holds 32 and labels 33 to 40 are dropped.
  EXPECT_EQ(EntryNumber(h, 31), 32);
  qelGlobalFree(h);
}

TEST(RLogicTable, OccurrenceTexts) {
  struct Case {
    const char* text;
    int valid;
  } cases[] = {{">0", 1}, {"1-3", 1}, {">2,<5", 1}, {"", 1}, {"1.5", 0}, {"a", 0}};
  for (const auto& c : cases) EXPECT_EQ(IsValidOccurrenceText(c.text), c.valid) << c.text;
}

TEST(LabelPieces, EightyFirstIsStoredToo) {
  ClearLabelPieces();
  for (int32_t i = 0; i < 80; ++i) ASSERT_NE(AddLabelPiece({i, 0, i + 10, 10}, 2), nullptr);
  ASSERT_NE(AddLabelPiece({0, 0, 1, 1}, 2), nullptr);
  EXPECT_EQ(GetLabelPieceCount(), 81);
  SkRect r;
  ASSERT_TRUE(GetLabelPiece(&r, 3));
  // Piece 3 was added with bottom 10 and second argument 2, giving 12.
  EXPECT_EQ(r.bottom, 12);
  ASSERT_TRUE(GetLabelPiece(&r, 80));
  EXPECT_EQ(r.right, 1);
  ClearLabelPieces();
}

}  // namespace
