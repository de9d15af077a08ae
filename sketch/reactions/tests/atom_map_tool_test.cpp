#include "sketch/reactions/atom_map_tool.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/reactions/tests/reaction_fixtures.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

using namespace rxntest;

namespace {

// A + B -> C in a sketch window registered under the first PL window id,
// with the map tool current and started. Atoms: A (0,0) (200,0), B (600,0)
// (800,0), C (1700,0) (1900,0).
class AtomMapTool : public ::testing::Test {
 protected:
  static Sketch* Scheme() {
    Sketch* s = NewSketch(8);
    AddSimpleScheme(s);
    return s;
  }
  ScopedVirtualDrawing drawing;
  TestSketchWindow win{Scheme()};
  AgentMouse mouse;
  void SetUp() override {
    // Click tolerances follow the handle unit: atoms win over their bonds
    // within two units of them.
    ResetHandleUnitForTest();
    SetPLWindowSlotForTest(kPLFirstWindowID, win.record());
    win.data()->toolId = kToolAtomMap;
    ASSERT_EQ(BeginAtomMapTool(Current(), kToolAtomMap), 1);
  }
  void TearDown() override {
    EndAtomMapTool(Current());
    FreeUndoSnapshot();
    win.data()->toolId = 1012;
    SetPLWindowSlotForTest(kPLFirstWindowID, nullptr);
  }
  Sketch* Current() { return GetWindowSketch(win.record()); }
  // The map number of the atom drawn at the point.
  int32_t MapAt(int32_t x, int32_t y = 0) {
    Sketch* level = nullptr;
    SkPoint p{x, y};
    int32_t a = FindSnapObject(Current(), 0, kObjAtom, &p, &level);
    return a >= 0 ? SkGetAtomMapNumber(level, a) : -1;
  }
  void Drag(SkPoint from, SkPoint to) {
    mouse.PressAndDrag(from, {{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    AtomMapToolClick(Current(), kToolAtomMap);
  }
};

TEST_F(AtomMapTool, ADragMapsAPairAndUndoTakesItBack) {
  Drag({0, 0}, {1700, 0});
  EXPECT_EQ(MapAt(0), 1);
  EXPECT_EQ(MapAt(1700), 1);
  Drag({200, 0}, {1900, 0});
  EXPECT_EQ(MapAt(200), 2);
  EXPECT_EQ(MapAt(1900), 2);
  RestoreUndoSnapshot();
  EXPECT_EQ(MapAt(200), 0);
  EXPECT_EQ(MapAt(1900), 0);
  EXPECT_EQ(MapAt(0), 1);
}

TEST_F(AtomMapTool, UndoingWhileAnAtomIsPendingRestoresThePendingAtom) {
  // Pressed and released on A's first atom: it waits for its partner.
  Drag({0, 0}, {0, 0});
  Sketch* level = nullptr;
  int32_t pending = GetMapToolPendingAtomForTest(&level);
  ASSERT_GE(pending, 0);
  // The partner is clicked: the pair is mapped and nothing waits.
  mouse.PressAndDrag({1700, 0}, {{1700, 0}});
  AtomMapToolClick(Current(), kToolAtomMap);
  EXPECT_EQ(MapAt(0), 1);
  EXPECT_EQ(MapAt(1700), 1);
  EXPECT_LT(GetMapToolPendingAtomForTest(nullptr), 0);
  RestoreUndoSnapshot();
  EXPECT_EQ(MapAt(0), 0);
  Sketch* restoredLevel = nullptr;
  EXPECT_EQ(GetMapToolPendingAtomForTest(&restoredLevel), pending);
  ASSERT_NE(restoredLevel, nullptr);
  EXPECT_EQ(GetRootSketch(restoredLevel), Current());
  // The pending atom still pairs.
  mouse.PressAndDrag({1700, 0}, {{1700, 0}});
  AtomMapToolClick(Current(), kToolAtomMap);
  EXPECT_EQ(MapAt(0), 1);
}

TEST_F(AtomMapTool, PairingKeepsEveryMapOneToManyAtMost) {
  Drag({0, 0}, {600, 0});  // two reactant atoms
  EXPECT_EQ(MapAt(0), 0);
  Drag({0, 0}, {1700, 0});
  Drag({600, 0}, {1700, 0});  // a second reactant atom to the mapped product atom
  EXPECT_EQ(MapAt(600), 1);
  Drag({1900, 0}, {0, 0});  // then a second product atom: refused
  EXPECT_EQ(MapAt(1900), 0);
  EXPECT_EQ(CheckAtomMaps(Current(), 0), 0);
}

// The mirror case: one reactant atom to two product atoms, after which no
// second reactant atom may join the number.
TEST_F(AtomMapTool, ANumberOnTwoProductAtomsTakesNoSecondReactantAtom) {
  Drag({0, 0}, {1700, 0});
  Drag({1900, 0}, {0, 0});  // a second product atom to the mapped reactant atom
  EXPECT_EQ(MapAt(1900), 1);
  Drag({600, 0}, {1700, 0});  // then a second reactant atom: refused
  EXPECT_EQ(MapAt(600), 0);
  EXPECT_EQ(CheckAtomMaps(Current(), 0), 0);
}

TEST_F(AtomMapTool, ABondStepsThroughTheReactingCentreCycle) {
  int32_t expected[] = {4, 8, 12, 15, 1, 4};
  Sketch* level = nullptr;
  for (int32_t want : expected) {
    mouse.PressAndDrag({100, 0}, {{100, 0}});
    AtomMapToolClick(Current(), kToolAtomMap);
    int32_t bond = FindBondAtPoint(Current(), 0, {100, 0}, &level);
    ASSERT_GE(bond, 0);
    EXPECT_EQ(SkBondRxnCenter(SkRec<SkBond>(level, bond)), want);
  }
  EXPECT_EQ(NextReactingCentreStatus(0), 4);
  EXPECT_EQ(NextReactingCentreStatus(7), 4);
}

TEST_F(AtomMapTool, DeletingOneSideOfAPairClearsTheOtherAndNumbersGoOn) {
  Drag({0, 0}, {1700, 0});
  Drag({200, 0}, {1900, 0});
  win.data()->toolId = kToolDeleteAtomMap;
  mouse.PressAndDrag({200, 0}, {{200, 0}});
  AtomMapToolClick(Current(), kToolDeleteAtomMap);
  EXPECT_EQ(MapAt(200), 0);
  EXPECT_EQ(MapAt(1900), 0);
  EXPECT_EQ(MapAt(0), 1);
  win.data()->toolId = kToolAtomMap;
  Drag({200, 0}, {1900, 0});
  EXPECT_EQ(MapAt(200), 3);  // from the highest number handed out, not the highest left
}

// With the delete tool a rectangle dragged from empty space takes the maps
// of what it encloses (and of their partners), and leaves the rest.
TEST_F(AtomMapTool, ARectangleOnEmptySpaceDeletesTheMapsInside) {
  Drag({0, 0}, {1700, 0});
  Drag({200, 0}, {1900, 0});
  win.data()->toolId = kToolDeleteAtomMap;
  mouse.PressAndDrag({-150, -150}, {{0, 0}, {100, 150}});
  AtomMapToolClick(Current(), kToolDeleteAtomMap);
  EXPECT_EQ(MapAt(0), 0);
  EXPECT_EQ(MapAt(1700), 0);
  EXPECT_EQ(MapAt(200), 2);
  EXPECT_EQ(MapAt(1900), 2);
}

TEST(AtomMapCheck, ProblemsAreReportedAndMarked) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0), 0);
  Sketch* a = GetObjChildSketch(s, r.a);
  Sketch* c = GetObjChildSketch(s, r.c);
  SkSetAtomMapNumber(a, 0, 1);  // reactant only
  SkSetAtomMapNumber(a, 1, 2);
  SkSetAtomMapNumber(c, 0, 2);
  SkRec<SkAtom>(c, 0)->element = 7;  // a carbon mapped to a nitrogen
  int32_t bits = CheckAtomMaps(s, 0);
  EXPECT_EQ(bits, kMapProblemSides | kMapProblemElements);
  EXPECT_TRUE(SkHeader(a, 0)->markWords[2] & kMapProblemSides);
  EXPECT_TRUE(SkHeader(c, 0)->markWords[2] & kMapProblemElements);
}

}  // namespace
