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

// A program's call can run a message loop (an error box) while an
// intrinsic further up the stack holds the sketch; a delete then must not
// pull the sketch from under that holder.
TEST_F(ObjectHandlesTest, SketchHeldUpTheStackGoesWhenItsHolderLetsGo) {
  int32_t id = PLNewSketchID(50);
  Sketch* held = PLLockSketch(id);
  ASSERT_NE(held, nullptr);
  InsertObjOfType(held, kObjAtom);

  EXPECT_TRUE(PLDeleteSketch(id));
  // The id names nothing any more, but the holder still reads its sketch.
  EXPECT_EQ(PLLockSketch(id), nullptr);
  EXPECT_FALSE(PLDeleteSketch(id));
  EXPECT_EQ(held->itemCount, 1);
  EXPECT_EQ(held->items[0].type, kObjAtom);
  // The holder's unlock frees it (a leak would show under the sanitizer).
  PLUnlockSketches(held, nullptr);
  EXPECT_EQ(PLLockSketch(id), nullptr);
}

TEST_F(ObjectHandlesTest, SketchHeldTwiceGoesWithTheOutermostUnlock) {
  int32_t id = PLNewSketchID(50);
  Sketch* outer = PLLockSketch(id);
  Sketch* inner = PLLockSketch(id);
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(inner, outer);
  EXPECT_TRUE(PLDeleteSketch(id));
  PLUnlockSketches(inner, nullptr);
  EXPECT_EQ(outer->itemCount, 0);
  EXPECT_EQ(outer->lockDepth, 1);
  PLUnlockSketches(outer, nullptr);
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
