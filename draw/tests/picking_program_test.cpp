// Picking objects with the Select tool in the drawing program: Alt-clicks
// step through stacked rectangles, a click on a ring atom picks the atom,
// with Ctrl the whole molecule; Molecule Select picks the molecule; every
// member picked one by one makes the molecule selected instead.
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003;

class PickingProgram : public CanvasProgramTest {
 protected:
  // The selected top-level items and, inside groups, the selected members.
  std::vector<int32_t> SelectedTop() {
    std::vector<int32_t> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].rec && (d->sketch->items[i].flags & kItemSelected)) out.push_back(i);
    });
    return out;
  }
  int32_t SelectedMembers() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g)
        if (Sketch* c = GetObjChildSketch(d->sketch, g))
          for (int32_t i = 0; i < c->itemCount; ++i) n += (c->items[i].flags & kItemSelected) ? 1 : 0;
    });
    return n;
  }
};

// Two rectangles drawn one on the other: a click on their common edge
// picks the upper one, Alt-clicks the lower one and round again.
TEST_F(PickingProgram, AltClicksStepThroughStackedRectangles) {
  ClearWindow();
  GetDrawProgramSettings()->general.resetMode = 0;
  Tool(kRectangleTool);
  Drag(At(-120, -60), At(-20, 20));
  VokaAgentAdvanceClock(2000);
  Drag(At(-120, -60), At(-20, 20));  // the same box again, on top
  Tool(kSelectTool);
  POINT edge = At(-100, -60);  // on the top edge, clear of the handles
  Click(edge);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{1}) << "the upper one first";
  Click(edge, VK_MENU);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{0}) << "Alt: the one below";
  Click(edge, VK_MENU);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{1}) << "and round again";
}

// Lasso Select runs as the Select tool with the lasso on: a path drawn
// round the left half of the ring selects the atoms inside it only.
TEST_F(PickingProgram, TheLassoSelectsTheAtomsInsideItsPath) {
  constexpr int32_t kLassoTool = 1128;
  Tool(kLassoTool);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_EQ(d->toolId, kSelectTool);
    EXPECT_EQ(d->lassoMode, 1);
  });
  std::vector<POINT> atoms = RingAtoms();
  int32_t left = 1 << 30, right = -(1 << 30);
  for (POINT a : atoms) {
    left = std::min<int32_t>(left, a.x);
    right = std::max<int32_t>(right, a.x);
  }
  ASSERT_EQ(atoms.size(), 6u);
  int32_t mid = (left + right) / 2, top = 1 << 30, bottom = -(1 << 30);
  for (POINT a : atoms) {
    top = std::min<int32_t>(top, a.y);
    bottom = std::max<int32_t>(bottom, a.y);
  }
  // A box-shaped path from the top middle round the left side.
  std::vector<POINT> path{{mid - 2, top - 30}, {left - 30, top - 30}, {left - 30, bottom + 30},
                          {mid - 2, bottom + 30}, {mid - 2, top - 25}};
  HWND w = window_->window;
  VokaAgentAdvanceClock(2000);
  // One mouse step at a time while the lasso waits for the mouse, as a
  // hand moves it (moves posted all at once would arrive as one).
  for (size_t k = 1; k < path.size(); ++k)
    for (int s = 1; s <= 4; ++s) {
      POINT m{path[k - 1].x + (path[k].x - path[k - 1].x) * s / 4, path[k - 1].y + (path[k].y - path[k - 1].y) * s / 4};
      VokaAgentAddStep([w, m] { VokaAgentMouseMove(w, m.x, m.y); }, "lasso step");
    }
  POINT last = path.back();
  VokaAgentAddStep([w, last] { VokaAgentMouseUp(w, last.x, last.y, VOKA_BUTTON_LEFT); }, "lasso end");
  ASSERT_TRUE(VokaAgentMouseDown(w, path[0].x, path[0].y, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  int32_t inside = 0, picked = 0;
  for (POINT a : atoms) inside += a.x < mid ? 1 : 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
      picked += c->items[i].type == kObjAtom && (c->items[i].flags & kItemSelected) ? 1 : 0;
  });
  EXPECT_EQ(picked, inside);
  // With the two bonds between them (their midpoints are inside too).
  EXPECT_EQ(SelectedMembers(), inside + 2);
  EXPECT_TRUE(SelectedTop().empty()) << "half a molecule stays half";
}

TEST_F(PickingProgram, AClickPicksTheAtomCtrlClickTheMolecule) {
  POINT atom = RingAtoms().at(0);
  Tool(kSelectTool);
  Click(atom);
  EXPECT_TRUE(SelectedTop().empty());
  EXPECT_EQ(SelectedMembers(), 1);
  Click(At(-300, 200));  // empty space: nothing selected
  Click(atom, VK_CONTROL);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{0});
  EXPECT_EQ(SelectedMembers(), 0);
}


TEST_F(PickingProgram, MoleculeSelectPicksTheMolecule) {
  constexpr int32_t kMoleculeSelect = 1114;
  Tool(kMoleculeSelect);
  Click(RingAtoms().at(2));
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{0});
  EXPECT_EQ(SelectedMembers(), 0);
}

// Shift-clicks on each atom and each bond's middle: when the last member
// is picked the molecule is selected as a whole and its members not.
TEST_F(PickingProgram, EveryMemberPickedOneByOneSelectsTheMolecule) {
  Tool(kSelectTool);
  std::vector<POINT> atoms = RingAtoms();
  std::vector<POINT> middles;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) {
      if (c->items[i].type != kObjBond || !c->items[i].rec) continue;
      const SkBond* b = SkRec<SkBond>(c, i);
      const SkAtom* a1 = SkRec<SkAtom>(c, b->atom1);
      const SkAtom* a2 = SkRec<SkAtom>(c, b->atom2);
      SkPoint p = VirtualToDevicePoint(SkPoint{(a1->xInt + a2->xInt) / 2, (a1->yInt + a2->yInt) / 2});
      middles.push_back(POINT{p.x, p.y});
    }
  });
  ASSERT_EQ(middles.size(), 6u);
  std::vector<POINT> all = atoms;
  all.insert(all.end(), middles.begin(), middles.end());
  for (size_t k = 0; k < all.size(); ++k) {
    Click(all[k], VK_SHIFT);
    if (k + 1 < all.size()) {
      EXPECT_TRUE(SelectedTop().empty()) << k;
      EXPECT_EQ(SelectedMembers(), static_cast<int32_t>(k + 1)) << k;
    }
  }
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{0}) << "the molecule as a whole";
  EXPECT_EQ(SelectedMembers(), 0);
}

// The selection numbers start at 1 again once the sketch was emptied and
// the menus were brought up to date (the user opened a menu); with
// something left in the sketch the menus leave the numbering alone.
TEST_F(PickingProgram, AnEmptiedSketchNumbersItsNextSelectionFromOne) {
  GetDrawProgramSettings()->general.resetMode = 0;
  ClearWindow();
  Tool(1014);  // Single Bond: a molecule of two atoms
  Click(At(-60, 40));
  std::vector<POINT> atoms;
  ForEachInMolecules(window_, kObjAtom, [&](Sketch* c, int32_t i) {
    const SkAtom* a = SkRec<SkAtom>(c, i);
    SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
    atoms.push_back(POINT{p.x, p.y});
  });
  ASSERT_EQ(atoms.size(), 2u);
  Tool(kSelectTool);
  Click(atoms[0]);
  Click(atoms[1], VK_SHIFT);
  ASSERT_EQ(GetSelectOrderCounter(), 2) << "the two atoms numbered 1 and 2";
  auto openMenu = [&] {
    SendMessageA(QELGetFrameHandle(), WM_INITMENU, 0, 0);
    Pump();
  };
  openMenu();
  EXPECT_EQ(GetSelectOrderCounter(), 2) << "the sketch holds them";
  Menu(774);  // Clear: the sketch is empty
  openMenu();
  EXPECT_EQ(GetSelectOrderCounter(), 0);
}

}  // namespace

