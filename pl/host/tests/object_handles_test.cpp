// Sketch ids and PL coordinate units.
#include "pl/host/object_handles.h"

#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

class ObjectHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPLUnits(3);
    SetPLAngstromFactor(240.0);
  }
};

TEST_F(ObjectHandlesTest, IdsAreKeptAndFreedWithTheSketch) {
  int32_t id = PLNewSketchID(50);
  ASSERT_GT(id, 0);
  Sketch* s = PLLockSketch(id);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PLSketchID(s), id);
  PLUnlockSketches(s, nullptr);
  EXPECT_TRUE(PLDeleteSketch(id));
  EXPECT_EQ(PLLockSketch(id), nullptr);
  EXPECT_FALSE(PLDeleteSketch(id));
}

TEST_F(ObjectHandlesTest, InvalidIdsAreRefused) {
  for (int32_t id : {0, -1, 99999}) {
    EXPECT_EQ(PLLockSketch(id), nullptr) << id;
    EXPECT_FALSE(PLDeleteSketch(id)) << id;
  }
}

TEST_F(ObjectHandlesTest, ChildSketchIsNotDeletedByItsId) {
  int32_t parentId = PLNewSketchID(50);
  Sketch* parent = PLLockSketch(parentId);
  ASSERT_NE(parent, nullptr);
  Sketch* child = NewSketch(10);
  ASSERT_NE(child, nullptr);
  InsertObjOfType(child, kObjAtom);
  int32_t item = AddChildSketchObj(parent, child);
  ASSERT_GE(item, 0);
  Sketch* held = SkRec<SkGraphicRec>(parent, item)->child;
  ASSERT_NE(held, nullptr);
  int32_t childId = PLChildSketchID(parent, held);
  ASSERT_GT(childId, 0);
  EXPECT_EQ(PLChildSketchID(parent, held), childId);
  PLUnlockSketches(parent, nullptr);

  EXPECT_FALSE(PLDeleteSketch(childId));
  // The parent's lock reaches a molecule group's contents.
  Sketch* p = nullptr;
  EXPECT_EQ(PLLockSketchAndParent(childId, &p), nullptr);
  EXPECT_EQ(p, nullptr);
  Sketch* root = PLLockRootSketch(childId);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(PLSketchID(root), parentId);
  PLUnlockSketches(root, nullptr);
  EXPECT_TRUE(PLDeleteSketch(parentId));
}

TEST_F(ObjectHandlesTest, SketchShownInAWindowIsNotFreed) {
  int32_t id = PLNewSketchID(50);
  Sketch* s = PLLockSketch(id);
  int window = 0;
  s->ownerWindow = &window;
  PLUnlockSketches(s, nullptr);
  EXPECT_FALSE(PLDeleteSketch(id));
  s = PLLockSketch(id);
  ASSERT_NE(s, nullptr);
  s->ownerWindow = nullptr;
  PLUnlockSketches(s, nullptr);
  EXPECT_TRUE(PLDeleteSketch(id));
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
