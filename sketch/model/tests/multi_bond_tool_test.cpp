// The multi-bond tool driven by scripted mouse tracks.
#include "sketch/model/multi_bond_tool.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/seams/mouse_track_seam.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

int32_t Count(Sketch* s, int32_t type) {
  int32_t n = 0;
  // Items flagged as deleted can still sit in the list, so they are left out of the count.
  for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == type && !(s->items[i].flags & kItemDeleted);
  return n;
}

TEST(MultiBondTool, ZigzagFollowsTheMouseAndBacktrackingRemovesBonds) {
  SketchHolder forward(NewSketch(4));
  // The scripted track has to be set before the tool runs, and each run gets a track of its own.
  StubSetMouseTrack({{400, 1000}, {800, 1000}, {1000, 1000}});
  DoMultiBondTool(forward, {0, 1000});
  Sketch* c = GetObjChildSketch(forward, 0);
  ASSERT_NE(c, nullptr);
  int32_t bondsOut = Count(c, kObjBond);
  EXPECT_GE(bondsOut, 5);
  // An open chain has one atom more than it has bonds; a ring or a doubled atom would break this.
  EXPECT_EQ(Count(c, kObjAtom), bondsOut + 1);

  SketchHolder back(NewSketch(4));
  StubSetMouseTrack({{400, 1000}, {800, 1000}, {1000, 1000}, {600, 1000}, {450, 1000}});
  DoMultiBondTool(back, {0, 1000});
  Sketch* d = GetObjChildSketch(back, 0);
  ASSERT_NE(d, nullptr);
  // The second track reaches the same far point but ends at 450 instead of 1000, so fewer bonds
  // remain, though at least one.
  EXPECT_LT(Count(d, kObjBond), bondsOut);
  EXPECT_GE(Count(d, kObjBond), 1);
}

TEST(MultiBondTool, ReleaseNearTheStartDrawsNoChain) {
  SketchHolder s(NewSketch(4));
  StubSetMouseTrack({{20, 0}, {30, 0}});
  DoMultiBondTool(s, {0, 0});
  EXPECT_EQ(s->itemCount, 0);
}

TEST(MultiBondTool, PathStackAndTurns) {
  SkBondPath* p = NewBondPath(1, 200, 0);
  // The path is passed by address, so a push may replace it; p has to be used afterwards, not an
  // earlier copy.
  for (int i = 0; i < 300; ++i) PushBondPathPoint(&p, {i * 10, 0}, 0);
  EXPECT_EQ(BondPathLength(p), 300);
  SkPoint q;
  EXPECT_EQ(PopBondPathPoint(p, &q), 0);
  // The last point pushed comes off first: 299 * 10 = 2990.
  EXPECT_EQ(q.x, 2990);
  // The stored point is {0, 0}, so a point 3 units away still counts as a hit.
  EXPECT_EQ(PathHasPointAt(p, {0, 3}), 1);
  FreeBondPath(p);
  // The mouse straight behind the point asks for a step back.
  EXPECT_EQ(ChooseZigzagTurn({0, 0}, 0, 200, {-200, 0}), 2);
  // A mouse exactly on the point gives no direction and has its own result, 3.
  EXPECT_EQ(ChooseZigzagTurn({0, 0}, 0, 200, {0, 0}), 3);
}

}  // namespace
