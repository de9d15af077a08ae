/*
 * Exercises the per-field query handles directly, without running a search. Handles are grown by
 * block count, then released along the field tree, and a released slot must report no handle and
 * no blocks.
 */
#include "search_fixture.h"

#include "vokalib/ds/ds_query.h"

#include <cstring>

namespace {

using FieldQuerySlots = QuerySearch;

TEST_F(FieldQuerySlots, SlotsGrowByBlocksAndFreeByTree) {
  QELGlobalHandle prep = DSGrowFieldQryHandle(3, 1, 500);
  ASSERT_NE(prep, 0u);
  // One block of 500 must leave room for 501 bytes, and two blocks for 1001, so a full text still
  // has space for its terminator.
  EXPECT_GE(QELGlobalSize(prep), 501);
  EXPECT_EQ(DSGetFieldQryBlocks(3), 1);
  std::strcpy(static_cast<char*>(QELGlobalLock(prep)), "(NAME = \"a\" )");
  QELGlobalUnlock(prep);
  QELGlobalHandle grown = DSGrowFieldQryHandle(3, 2, 500);
  ASSERT_NE(grown, 0u);
  EXPECT_GE(QELGlobalSize(grown), 1001);
  EXPECT_EQ(DSGetFieldQryBlocks(3), 2);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(grown)), "(NAME = \"a\" )");  // kept while growing
  QELGlobalUnlock(grown);
  ASSERT_NE(DSGrowFieldQryHandle(4, 1, 500), 0u);
  ASSERT_NE(DSGrowFieldQryHandle(1, 1, 500), 0u);
  ASSERT_NE(DSGrowFieldQryHandle(0, 1, 500), 0u);
  // Zero blocks yields no handle, so field 5 stays empty.
  EXPECT_EQ(DSGrowFieldQryHandle(5, 0, 500), 0u);

  DSFreeChildrenQueries(3);  // NAME only
  EXPECT_EQ(DSGetFieldQryHandle(4), 0u);
  EXPECT_NE(DSGetFieldQryHandle(3), 0u);
  ASSERT_NE(DSGrowFieldQryHandle(4, 1, 500), 0u);
  DSFreeParentsQueries(4);  // PREP and the root
  EXPECT_EQ(DSGetFieldQryHandle(3), 0u);
  EXPECT_EQ(DSGetFieldQryHandle(0), 0u);
  EXPECT_NE(DSGetFieldQryHandle(4), 0u);
  // Fields 1 and 4 still hold handles here, and the two calls on the root together must clear
  // them.
  DSFreeChildrenQueries(0);
  DSFreeParentsQueries(0);
  for (int32_t field = 0; field <= 8; ++field) {
    EXPECT_EQ(DSGetFieldQryHandle(field), 0u) << field;
    EXPECT_EQ(DSGetFieldQryBlocks(field), 0) << field;
  }
}

}  // namespace
