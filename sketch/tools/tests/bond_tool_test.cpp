// The bond tools driven by scripted mouse tracks: drags, clicks, joining
// molecules, locked atoms and the model question.
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/model/grouping.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tests/xor_line_log.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <cmath>

namespace {

int32_t Count(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == type && !(s->items[i].flags & kItemDeleted);
  return n;
}

int32_t FirstOfType(Sketch* s, int32_t type) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == type && !(s->items[i].flags & kItemDeleted)) return i;
  return -1;
}

class BondTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Click and point tolerances follow the handle unit.
    ResetHandleUnitForTest();
    ScriptLostCoordsAnswer(1);
    SetPendingUndoRequest(0);
  }
  AgentMouse mouse;
  void TearDown() override {
    SetPendingUndoRequest(0);
    ScriptLostCoordsAnswer(-1);
    SetFakeDrawSettings(nullptr);
  }
};

TEST_F(BondTool, DragFromEmptySpaceMakesAMolecule) {
  SketchHolder s(NewSketch(4));
  // A window drawn on as the window's press handler draws.
  TestSketchWindow window;
  VokaDrawRecorderStart(0);
  mouse.Drag({{120, 100}, {200, 100}, {300, 100}});
  BeginSketchDrawing();
  ASSERT_EQ(DoBondTool(s, {100, 100}, BondDescriptorOfTool(1014)), 1);
  EndSketchDrawing();
  XorLineLog lines = TakeXorLines();
  VokaDrawRecorderStop();
  ASSERT_EQ(Count(s, kObjMolGroup), 1);
  Sketch* child = GetObjChildSketch(s, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Count(child, kObjAtom), 2);
  EXPECT_EQ(Count(child, kObjBond), 1);
  // The rubber line was shown and erased again.
  EXPECT_GT(lines.drawn, 0);
  EXPECT_TRUE(lines.allErased);
}

TEST_F(BondTool, ClickInEmptySpaceSproutsOneBond) {
  SketchHolder s(NewSketch(4));
  mouse.Drag({{101, 101}});
  EXPECT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  ASSERT_EQ(Count(s, kObjMolGroup), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  EXPECT_EQ(Count(c, kObjAtom), 2);
  ASSERT_EQ(Count(c, kObjBond), 1);
  // The new bond has the standard length.
  SkRealPoint a = SkGetAtomXY(c, 0), b = SkGetAtomXY(c, 1);
  EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 198.4248, 1.0);
}

TEST_F(BondTool, ClickOnAnAtomSproutsFromIt) {
  SketchHolder s(NewSketch(4));
  mouse.Drag({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  mouse.Drag({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {300, 100}, 1), 1);
  EXPECT_EQ(Count(c, kObjAtom), 3);
  EXPECT_EQ(Count(c, kObjBond), 2);
  // The atom's bond of 200 lies within 10 of the standard length, so the
  // sprouted atom lies the standard length away.
  ASSERT_EQ(c->items[3].type, kObjAtom);
  SkRealPoint p = SkGetAtomXY(c, 1), q = SkGetAtomXY(c, 3);
  EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), 198.4248, 1.0);
}

TEST_F(BondTool, ClickOnABondCyclesItOrSetsTheToolsKind) {
  SketchHolder s(NewSketch(4));
  Sketch* c = nullptr;
  int32_t a = -1;
  c = NewMoleculeWithAtom(s, {0, 0}, &a);
  int32_t b = AddAtomObj(c, {400, 0});
  int32_t bond = AddBondObj(c, 1, a, b);
  struct Step {
    int32_t descriptor;
    int32_t type;
    int32_t stereo;
  };
  // Single cycles to double; a double with hydrogens left becomes triple;
  // a triple goes back to single; a wedge tool sets the wedge.
  const Step steps[] = {{1, 2, 0}, {1, 3, 0}, {1, 1, 0}, {0x11, 1, 1}, {0x61, 1, 6}, {1, 1, 0}};
  for (const Step& st : steps) {
    mouse.Drag({{200, 1}});
    DoBondTool(s, {200, 0}, st.descriptor);
    EXPECT_EQ(SkBondType(BondRec(c, bond)), st.type) << st.descriptor;
    EXPECT_EQ(SkBondStereo(BondRec(c, bond)), st.stereo) << st.descriptor;
  }
  EXPECT_EQ(Count(c, kObjBond), 1);
  EXPECT_EQ(AtomRec(c, a)->orderSum, 1);
}

// A click acts on a bond when the bond's segment crosses the size-2 handle
// square around the point (2H = 60 here), the test the hover mark and the
// select tool use; on a slanted bond the square reaches further than a
// circle of 2H would. Otherwise the click sprouts a new molecule there.
TEST_F(BondTool, ClickActsOnTheBondWhoseSegmentCrossesTheHandleSquare) {
  struct Case {
    SkPoint end;
    SkPoint click;
    bool hits;
  } cases[] = {
      {{400, 0}, {200, 50}, true},     // 50 off a level bond
      {{400, 0}, {200, 75}, false},    // 75 off it
      {{400, 400}, {250, 150}, true},  // 71 off a slanted bond: the square's corner reaches it
      {{400, 400}, {260, 130}, false}, // 92 off it
  };
  for (const Case& k : cases) {
    SketchHolder s(NewSketch(4));
    int32_t a = -1;
    Sketch* c = NewMoleculeWithAtom(s, {0, 0}, &a);
    int32_t b = AddAtomObj(c, k.end);
    int32_t bond = AddBondObj(c, 1, a, b);
    mouse.Drag({k.click});
    DoBondTool(s, k.click, 1);
    EXPECT_EQ(SkBondType(BondRec(c, bond)), k.hits ? 2 : 1) << k.click.x << "," << k.click.y;
    EXPECT_EQ(Count(s, kObjMolGroup), k.hits ? 1 : 2) << k.click.x << "," << k.click.y;
  }
}

TEST(BondToolApply, SameWedgeFlipsTheBondAndSameDoubleMovesItsSide) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 2);
  int32_t bond = FirstOfType(s, kObjBond);
  ApplyBondToolToBond(s, bond, 0x11);
  EXPECT_EQ(BondRec(s, bond)->atom1, atoms[0]);
  ApplyBondToolToBond(s, bond, 0x11);
  EXPECT_EQ(BondRec(s, bond)->atom1, atoms[1]);
  EXPECT_EQ(SkBondStereo(BondRec(s, bond)), 1);
  ApplyBondToolToBond(s, bond, 2);
  uint32_t side = BondRec(s, bond)->displayWord & 0xC;
  ApplyBondToolToBond(s, bond, 2);
  EXPECT_NE(BondRec(s, bond)->displayWord & 0xC, side);
  EXPECT_EQ(SkBondType(BondRec(s, bond)), 2);
  // A double bond whose carbon has no hydrogen left becomes single.
  int32_t extra[2] = {AddAtomObj(s, {0, 240}), AddAtomObj(s, {0, -240})};
  AddBondObj(s, 1, atoms[0], extra[0]);
  AddBondObj(s, 1, atoms[0], extra[1]);
  ApplyBondToolToBond(s, bond, 1);
  EXPECT_EQ(SkBondType(BondRec(s, bond)), 1);
}

TEST_F(BondTool, RingBondAndCyclingByDrag) {
  SketchHolder s(NewSketch(4));
  mouse.Drag({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  Sketch* child = GetObjChildSketch(s, 0);
  mouse.Drag({{300, 300}});
  ASSERT_EQ(DoBondTool(s, {300, 100}, 1), 1);
  EXPECT_EQ(Count(child, kObjAtom), 3);
  mouse.Drag({{100, 100}});
  ASSERT_EQ(DoBondTool(s, {300, 300}, 1), 1);
  EXPECT_EQ(Count(child, kObjAtom), 3);
  EXPECT_EQ(Count(child, kObjBond), 3);
  mouse.Drag({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  EXPECT_EQ(Count(child, kObjBond), 3);
  int32_t doubles = 0;
  for (int32_t i = 0; i < child->itemCount; ++i)
    if (child->items[i].type == kObjBond && SkBondType(BondRec(child, i)) == 2) ++doubles;
  EXPECT_EQ(doubles, 1);
}

TEST_F(BondTool, DragOntoAnotherMoleculeJoinsThem) {
  SketchHolder s(NewSketch(4));
  const int32_t asked = LostCoordsQuestionsAsked();  // counts for the process
  mouse.Drag({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  mouse.Drag({{300, 600}});
  ASSERT_EQ(DoBondTool(s, {100, 600}, 1), 1);
  ASSERT_EQ(Count(s, kObjMolGroup), 2);
  mouse.Drag({{300, 400}, {300, 600}});
  ASSERT_EQ(DoBondTool(s, {300, 100}, 1), 1);
  ASSERT_EQ(Count(s, kObjMolGroup), 1);
  Sketch* c = GetObjChildSketch(s, FirstOfType(s, kObjMolGroup));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Count(c, kObjAtom), 4);
  EXPECT_EQ(Count(c, kObjBond), 3);
  EXPECT_EQ(LostCoordsQuestionsAsked(), asked);
}

TEST_F(BondTool, LockedAtomsTakeNoBond) {
  SketchHolder s(NewSketch(4));
  mouse.Drag({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  c->items[1].flags |= kItemLocked;
  // From a locked atom nothing happens.
  mouse.Drag({{300, 400}});
  EXPECT_EQ(DoBondTool(s, {300, 100}, 1), 0);
  EXPECT_EQ(Count(c, kObjAtom), 2);
  // Onto a locked atom the bond ends at the free point beside it.
  mouse.Drag({{100, 400}, {302, 102}});
  ASSERT_EQ(DoBondTool(s, {100, 400}, 1), 1);
  int32_t atoms = 0;
  for (int32_t g = 0; g < s->itemCount; ++g)
    if (Sketch* k = GetObjChildSketch(s, g)) atoms += Count(k, kObjAtom);
  EXPECT_EQ(atoms, 4);
  EXPECT_EQ(AtomRec(c, 1)->bondCount, 1);
}

TEST_F(BondTool, WedgeIntoAModelAsksAndUndoIsRequested) {
  SketchHolder s(NewSketch(4));
  mouse.Drag({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  c->modelState = kModel;
  int32_t before = LostCoordsQuestionsAsked();
  // A plain single bond does not ask.
  mouse.Drag({{300, 300}});
  ASSERT_EQ(DoBondTool(s, {300, 100}, 1), 1);
  EXPECT_EQ(LostCoordsQuestionsAsked(), before);
  EXPECT_EQ(c->modelState, kModel);
  // A wedge asks; Undo sets the pending undo request.
  ScriptLostCoordsAnswer(0);
  mouse.Drag({{500, 100}});
  ASSERT_EQ(DoBondTool(s, {300, 100}, 0x11), 1);
  EXPECT_EQ(LostCoordsQuestionsAsked(), before + 1);
  EXPECT_EQ(GetPendingUndoRequest(), 1);
  // OK clears the model state.
  SetPendingUndoRequest(0);
  ScriptLostCoordsAnswer(1);
  mouse.Drag({{500, 400}});
  ASSERT_EQ(DoBondTool(s, {500, 100}, 0x61), 1);
  EXPECT_EQ(c->modelState, kModelPlain);
  EXPECT_EQ(GetPendingUndoRequest(), 0);
}

TEST_F(BondTool, HighlightLastDrawnKeepsTheNewBondAndEndAtomSelected) {
  for (int highlight : {0, 1}) {
    SkDrawSettings settings = *GetDrawSettings();
    settings.highlightLastDrawn = highlight;
    SetFakeDrawSettings(&settings);
    SketchHolder s(NewSketch(4));
    mouse.Drag({{300, 100}});
    ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
    Sketch* c = GetObjChildSketch(s, 0);
    mouse.Drag({{300, 300}});
    ASSERT_EQ(DoBondTool(s, {300, 100}, 1), 1);
    // Items 3 and 4: the new end atom and the new bond.
    ASSERT_EQ(c->items[3].type, kObjAtom);
    ASSERT_EQ(c->items[4].type, kObjBond);
    EXPECT_EQ(c->items[3].flags & kItemSelected, highlight ? kItemSelected : 0u) << highlight;
    EXPECT_EQ(c->items[4].flags & kItemSelected, highlight ? kItemSelected : 0u) << highlight;
  }
}

TEST_F(BondTool, GridSnapsAFreeEnd) {
  SketchHolder s(NewSketch(4));
  // A window with a square grid of 100 units shown.
  TestSketchWindow window;
  GridSettings g = {};
  g.gridKind = 1;
  g.gridShown = 1;
  g.gridUnits = kUnitsVirtual;
  g.gridVectorX = 100 * kFixedOne;
  g.gridLength = 100 * kFixedOne;
  SetGridSettings(&g);
  ApplyGridSettings(&g);
  mouse.Drag({{290, 130}});
  ASSERT_EQ(DoBondTool(s, {95, 105}, 1), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  EXPECT_EQ(AtomRec(c, 0)->xInt, 100);
  EXPECT_EQ(AtomRec(c, 0)->yInt, 100);
  EXPECT_EQ(AtomRec(c, 1)->xInt, 300);
  EXPECT_EQ(AtomRec(c, 1)->yInt, 100);
  // The grid carried the standard bond length; the default comes back.
  SetStdBondLength(0);
}

TEST(BondToolTable, Descriptors) {
  const int32_t table[][2] = {{0, 0},      {1014, 1},     {1015, 2},     {1016, 3},   {1017, 0x11},
                              {1020, 0x111}, {1021, 0x161}, {1018, 0x61}, {1019, 0x41}, {1105, 0}};
  for (auto& row : table) EXPECT_EQ(BondDescriptorOfTool(row[0]), row[1]) << row[0];
}

TEST(BondToolDisplay, ScaleToBondLengthScalesLabelSizes) {
  SketchHolder s(NewSketch(4));
  // Bonds of 240 against the standard 198.4248.
  AddChain(s, 3);
  int32_t bond = FirstOfType(s, kObjBond);
  BondRec(s, bond)->hashSpacing = 30;
  AtomRec(s, 0)->attachLen = 180;
  ScaleDisplayToBondLength(s, 0);
  EXPECT_EQ(BondRec(s, bond)->hashSpacing, static_cast<int32_t>(30 * 240 / 198.4248 + 0.5));
  EXPECT_EQ(AtomRec(s, 0)->attachLen, static_cast<int32_t>(180 * 240 / 198.4248 + 0.5));
}

}  // namespace
