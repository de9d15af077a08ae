// Sketch ids and PL coordinate units.
#include "pl/host/object_handles.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

class ObjectHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PLModelResetForTest();
    SetPLUnits(3);
    SetPLAngstromFactor(240.0);
  }
};

TEST_F(ObjectHandlesTest, IdsAreKeptAndFreedIdsReturn) {
  int32_t id = PLNewSketchID(50);
  ASSERT_GT(id, 0);
  PLSketchHandle s = PLLockSketch(id);
  ASSERT_NE(s, 0u);
  EXPECT_EQ(PLSketchID(s), id);
  PLUnlockSketches(s, 0);
  EXPECT_TRUE(PLDeleteSketch(id));
  EXPECT_EQ(PLLockSketch(id), 0u);
  EXPECT_EQ(PLNewSketchID(10), id);
}

TEST_F(ObjectHandlesTest, InvalidIdsAreRefused) {
  for (int32_t id : {0, -1, 99}) {
    EXPECT_EQ(PLLockSketch(id), 0u) << id;
    EXPECT_FALSE(PLDeleteSketch(id)) << id;
  }
}

TEST_F(ObjectHandlesTest, ChildSketchIsNotDeletedByItsId) {
  int32_t parentId = PLNewSketchID(50);
  PLSketchHandle parent = PLLockSketch(parentId);
  PLSketchHandle child = PLModelNewChildForTest(parent);
  int32_t childId = PLChildSketchID(parent, child);
  PLUnlockSketches(parent, 0);
  EXPECT_FALSE(PLDeleteSketch(childId));
  EXPECT_EQ(PLModelLockCount(child), 0);
  PLSketchHandle p = 0;
  PLSketchHandle c = PLLockSketchAndParent(childId, &p);
  EXPECT_EQ(c, child);
  EXPECT_EQ(p, parent);
  PLUnlockSketches(c, p);
  PLSketchHandle root = PLLockRootSketch(childId);
  EXPECT_EQ(root, parent);
  PLUnlockSketches(root, 0);
}

TEST_F(ObjectHandlesTest, SketchShownInAWindowIsNotFreed) {
  int32_t id = PLNewSketchID(50);
  PLSketchHandle s = PLLockSketch(id);
  PLUnlockSketches(s, 0);
  PLModelSetShownForTest(s, true);
  EXPECT_FALSE(PLDeleteSketch(id));
  EXPECT_NE(PLLockSketch(id), 0u);
  PLUnlockSketches(s, 0);
}

TEST_F(ObjectHandlesTest, Units) {
  SetPLUnits(7);
  EXPECT_EQ(GetPLUnits(), 3);
  EXPECT_EQ(PLToSketchUnits(-1.5), -1);
  EXPECT_EQ(PLToSketchUnits(2.9), 2);
  SetPLUnits(1);
  EXPECT_DOUBLE_EQ(SketchToPLUnits(360), 0.5);
  SetPLUnits(2);
  EXPECT_EQ(PLToSketchUnits(1.0), 283);
  SetPLUnits(4);
  SetPLAngstromFactor(100.0);
  EXPECT_EQ(PLToSketchUnits(1.0), 240);
  SetPLUnits(4);
  EXPECT_EQ(PLToSketchUnits(1.0), 100);
}

}  // namespace
}  // namespace pl
