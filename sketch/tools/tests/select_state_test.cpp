// Selecting, the order counter, group hand-over and picking by press.
#include "sketch/tools/select_state.h"

#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tool_choice.h"

#include <gtest/gtest.h>

namespace {

bool Sel(Sketch* s, int32_t i) { return (s->items[i].flags & kItemSelected) != 0; }

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHandleUnitForTest();
    for (int32_t i = 0; i < 2; ++i) {
      rects[i] = AddRectObj(s, {0, 0, 400, 400});
      SkRec<SkObjHeader>(s, rects[i])->fillStyle = 1;
    }
    int32_t a = -1;
    mol = NewMoleculeWithAtom(s, {2000, 0}, &a);
    atoms[0] = a;
    atoms[1] = AddAtomObj(mol, {2400, 0});
    bond = AddBondObj(mol, 1, atoms[0], atoms[1]);
    group = s->itemCount - 1;
    {
      ScopedVirtualDrawing drawing;
      RecalcChangedBounds(s);
    }
    DeselectAll(s);
  }
  SketchHolder s{NewSketch(8)};
  int32_t rects[2] = {-1, -1};
  Sketch* mol = nullptr;
  int32_t atoms[2] = {-1, -1};
  int32_t bond = -1, group = -1;
};

TEST_F(Selection, OrderNumbersCountFromOneAfterDeselectAll) {
  EXPECT_EQ(SelectSketchObject(s, rects[1]), 1);
  EXPECT_EQ(SelectSketchObject(s, rects[0]), 1);
  EXPECT_EQ(GetSelectOrderCounter(), 2);
  EXPECT_EQ(SelectSketchObject(s, rects[0]), 1);  // already selected: no new number
  EXPECT_EQ(GetSelectOrderCounter(), 2);
  DeselectAll(s);
  EXPECT_FALSE(Sel(s, rects[0]) || Sel(s, rects[1]));
  SelectSketchObject(s, group);
  EXPECT_EQ(GetObjSelectOrder(s, group), 1);
}

TEST_F(Selection, AGroupAndItsMembersAreNeverSelectedTogether) {
  SelectSketchObject(mol, atoms[0]);
  SelectSketchObject(s, group);
  EXPECT_TRUE(Sel(s, group));
  EXPECT_FALSE(Sel(mol, atoms[0]));
  // Handing the group's selection to its members.
  SelectGroupMembersInstead(mol, 1);
  EXPECT_FALSE(Sel(s, group));
  EXPECT_TRUE(Sel(mol, atoms[0]) && Sel(mol, atoms[1]) && Sel(mol, bond));
  // All members selected: the propagation moves it back up.
  PropagateGroupSelection(s, 1, 1000);
  EXPECT_TRUE(Sel(s, group));
  EXPECT_FALSE(Sel(mol, atoms[0]) || Sel(mol, bond));
}

TEST_F(Selection, PartOfAGroupStaysWithItsMembers) {
  SelectSketchObject(mol, atoms[0]);
  PropagateGroupSelection(s, 1, 1000);
  EXPECT_FALSE(Sel(s, group));
  EXPECT_TRUE(Sel(mol, atoms[0]));
  // Molecule Select and the 3D rotate mode drop a partial member selection.
  for (int32_t tool : {1114, 1004}) {
    SelectSketchObject(mol, atoms[0]);
    PropagateGroupSelection(s, 1, tool);
    EXPECT_FALSE(Sel(mol, atoms[0])) << tool;
    EXPECT_FALSE(Sel(s, group)) << tool;
  }
  // While a 3D feature's basis is being picked (modal tool 1134) the
  // selection is the pick's: nothing is handed up or dropped.
  SelectSketchObject(mol, atoms[0]);
  SetModalTool(1134);
  PropagateGroupSelection(s, 1, 1114);
  SetModalTool(0);
  EXPECT_TRUE(Sel(mol, atoms[0]));
}

TEST_F(Selection, PressesPickTopmostAltCyclesAtomsBeatBondsCtrlTakesTheGroup) {
  Sketch* level = nullptr;
  EXPECT_EQ(FindObjectAtPoint(s, {200, 200}, 0, 1000, &level), rects[1]);  // the upper one
  SelectSketchObject(s, rects[1]);
  // Alt: from just below the selected one, wrapping, the selected one last.
  EXPECT_EQ(FindObjectAtPoint(s, {200, 200}, 1, 1000, &level), rects[0]);
  DeselectAll(s);
  SelectSketchObject(s, rects[0]);
  EXPECT_EQ(FindObjectAtPoint(s, {200, 200}, 1, 1000, &level), rects[1]);
  // A bond end picks the atom; the bond's middle picks the bond.
  EXPECT_EQ(FindObjectAtPoint(s, {2395, 0}, 0, 1000, &level), atoms[1]);
  EXPECT_EQ(level, mol);
  EXPECT_EQ(FindObjectAtPoint(s, {2200, 0}, 0, 1000, &level), bond);
  // While a 3D feature's basis is edited (modal tool 1134) only atoms and
  // point-like features are picked: the bond's middle gives nothing.
  SetModalTool(1134);
  EXPECT_EQ(FindObjectAtPoint(s, {2200, 0}, 0, 1000, &level), -1);
  SetModalTool(0);
  // Which tools, with which key held, take the whole molecule group at a
  // press on its atom: Molecule Select and the 3D rotate mode always; with
  // Ctrl the select, rotate, eraser, text and lasso tools; with Shift the
  // bracket tool.
  struct Row {
    int32_t tool;
    int key;  // 0 for none
    bool group;
  } rows[] = {{1000, 0, false},          {1000, VK_CONTROL, true}, {1001, VK_CONTROL, true},
              {1002, VK_CONTROL, true},  {1010, VK_CONTROL, true}, {1128, VK_CONTROL, true},
              {1115, VK_CONTROL, false}, {1115, VK_SHIFT, true},   {1000, VK_SHIFT, false},
              {1114, 0, true},           {1004, 0, true},          {1001, 0, false}};
  for (const Row& r : rows) {
    AgentMouse keys;
    if (r.key) VokaAgentKey(r.key, true);
    EXPECT_EQ(FindObjectAtPoint(s, {2395, 0}, 0, r.tool, &level), r.group ? group : atoms[1])
        << r.tool << " key " << r.key;
    EXPECT_EQ(level, r.group ? s.s : mol) << r.tool;
  }
  // A selected group is taken whole by the tools that move or turn it; the
  // eraser reaches into it.
  SelectSketchObject(s, group);
  for (int32_t tool : {1000, 1001, 1004, 1114, 1128})
    EXPECT_EQ(FindObjectAtPoint(s, {2395, 0}, 0, tool, &level), group) << tool;
  EXPECT_EQ(FindObjectAtPoint(s, {2395, 0}, 0, 1002, &level), atoms[1]);
  DeselectAll(s);
  EXPECT_EQ(FindObjectAtPoint(s, {5000, 5000}, 0, 1000, &level), -1);
}

TEST_F(Selection, RectangleSelectionTakesBondsByMidpointAndBoxesWhole) {
  // The bond's midpoint (2200, 0) and the first atom lie inside; the
  // second atom does not.
  EXPECT_EQ(SelectObjectsInRect(mol, {1900, -100, 2300, 100}, 1000), 1);
  EXPECT_TRUE(Sel(mol, atoms[0]));
  EXPECT_TRUE(Sel(mol, bond));
  EXPECT_FALSE(Sel(mol, atoms[1]));
  // A rectangle that only touches the molecule group leaves it whole for
  // the Select tool; under the Ungroup tool the group gives up its members
  // to the sketch (it stays as an empty placeholder).
  auto groups = [&] {
    int32_t n = 0;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].type == kObjMolGroup && GetObjChildSketch(s, i) != nullptr) ++n;
    return n;
  };
  DeselectAll(s);
  SelectObjectsInRect(s, {1900, -100, 2100, 100}, 1000);
  EXPECT_EQ(groups(), 1);
  EXPECT_FALSE(Sel(s, group));
  SelectObjectsInRect(s, {1900, -100, 2100, 100}, 1101);
  EXPECT_EQ(groups(), 0);
}

// While an S-group is open in a residue window it cannot be selected in the
// drawing it belongs to, by a press or by Select All.
TEST_F(Selection, AnSgroupOpenInAResidueWindowCannotBeSelected) {
  int32_t g = AddSgroupObj(s);
  ASSERT_GE(g, 0);
  DeselectAll(s);
  SkSetSgroupBeingEdited(s, g, 1);
  EXPECT_EQ(CanToolSelectObj(s, g, 1000), 0);
  EXPECT_EQ(SelectSketchObject(s, g), 0);
  SelectAllObjects(s);
  EXPECT_FALSE(Sel(s, g));
  EXPECT_TRUE(Sel(s, rects[0]));
  SkSetSgroupBeingEdited(s, g, 0);
  EXPECT_EQ(SelectSketchObject(s, g), 1);
}

}  // namespace
