// The Object and Options menu dispatchers: snapping to the grid, turning
// a bond onto an axis, and the Options toggles that exclude each other.
#include "sketch/tools/object_commands_menu.h"

#include "core/framework/tests/framework_fixture.h"
#include "core/menus/menu_table.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/undo.h"
#include "sketch/view/grid.h"
#include "sketch/view/rulers.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Runs Object and Options menu commands and looks at the atoms, switches and menu marks they
// leave. LiveAtoms and OnLattice judge the snapping result, which needs InitDefaultGrid first
// because the atoms are placed relative to a lattice point. The Options fixture builds a menu bar
// so that the check marks have items to sit on. Grid, ruler snapping and standard bond length
// outlast a sketch, so the tests that touch them put them back.
int32_t LiveAtoms(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == kObjAtom) ++n;
  return n;
}

bool OnLattice(SkRealPoint p) {
  int32_t i = 0, j = 0;
  // The cast drops a fraction, so the comparison with the real coordinates below still fails for
  // an atom at, say, x 100.5.
  SkPoint q{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
  if (!PointToLattice(q, &i, &j)) return false;
  SkPoint l = LatticeToPoint(i, j);
  return l.x == p.x && l.y == p.y;
}

TEST(ObjectMenu, SnapToGridMovesSelectedAtomsAnyDistanceAndFusesThoseThatMeet) {
  InitDefaultGrid();
  SketchHolder s(NewSketch(16));
  // Two atoms 30 units apart: too far to overlap, but one grid point.
  SkPoint base = LatticeToPoint(4, 4);
  int32_t a = AddAtomObj(s, {base.x + 15, base.y});
  int32_t b = AddAtomObj(s, {base.x - 15, base.y});
  int32_t far = AddAtomObj(s, {base.x + 2000 + 77, base.y + 93});
  const int32_t still = AddAtomObj(s, {base.x + 37, base.y + 3000 + 41});
  // Selection is set and cleared by hand so that the outcome does not hang on what AddAtomObj
  // leaves selected.
  for (int32_t i : {a, b, far}) s->items[i].flags |= kItemSelected;
  s->items[still].flags &= ~kItemSelected;
  ASSERT_EQ(LiveAtoms(s), 4);
  DoObjectMenuCommand(s, kObjSnapToGrid);
  // a and b land on one lattice point and fuse; far and still remain, so 4 atoms become 3.
  EXPECT_EQ(LiveAtoms(s), 3);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted) || s->items[i].type != kObjAtom) continue;
    if (s->items[i].flags & kItemSelected) {
      EXPECT_TRUE(OnLattice(SkGetAtomXY(s, i))) << i;
    }
  }
  // The unselected atom stays where it was (fusing may renumber items).
  int32_t unselected = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & (kItemDeleted | kItemSelected)) || s->items[i].type != kObjAtom)
      continue;
    ++unselected;
    SkRealPoint p = SkGetAtomXY(s, i);
    EXPECT_EQ(p.x, base.x + 37);
    EXPECT_EQ(p.y, base.y + 3000 + 41);
  }
  // Without this count the loop above would also pass if the unselected atom had vanished.
  EXPECT_EQ(unselected, 1);
  FreeUndoSnapshot();
  // The default grid carries a bond length of its own: the program's
  // default comes back for the tests that follow.
  SetStdBondLength(0);
}

TEST(ObjectMenu, RotateTurnsTheFirstSelectedBondOntoEachAxis) {
  SketchHolder s(NewSketch(8));
  int32_t a = AddAtomObj(s, {1000, 1000});
  int32_t b = AddAtomObj(s, {1300, 1400});
  int32_t bond = AddBondObj(s, 1, a, b);
  s->items[bond].flags |= kItemSelected;
  DoRotateBondCommand(s, 1);
  EXPECT_NEAR(SkGetAtomXY(s, a).y, SkGetAtomXY(s, b).y, 1.0);
  // The ends start 300 and 400 apart, so the bond is 500 long and the whole length must now lie
  // along x. The absolute value leaves open which end is on the left.
  EXPECT_NEAR(std::fabs(SkGetAtomXY(s, a).x - SkGetAtomXY(s, b).x), 500.0, 2.0);
  DoRotateBondCommand(s, 2);
  EXPECT_NEAR(SkGetAtomXY(s, a).x, SkGetAtomXY(s, b).x, 1.0);
  FreeUndoSnapshot();
}

// The Options menu of a running program.
class OptionsMenu : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    HMENU bar = CreateMenu();
    // Two popups come first so that Options takes the third place in the bar.
    for (const char* name : {"File", "Edit"})
      AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), name);
    HMENU options = CreatePopupMenu();
    // An item's id is 1024 plus its command number: 1025 to 1038 stand for commands 1 to 14.
    for (int32_t id = 1025; id <= 1038; ++id) AppendMenuA(options, MF_STRING, id, "item");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(options), "Options");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
    window_ = std::make_unique<TestSketchWindow>(NewSketch(4));
    // Both switches live outside the window, so each test starts with them off whatever ran
    // before.
    SetGridOn(0);
    SetSnapToRuler(0);
  }
  void TearDown() override {
    // The window must go before the framework it runs in is torn down.
    window_.reset();
    SetGridOn(0);
    SetSnapToRuler(0);
    FrameworkTest::TearDown();
  }
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(OptionsMenu, GridAndSnapToRulerExcludeEachOther) {
  DoOptionsMenuCommand(kOptSnapToRuler);
  EXPECT_TRUE(GetSnapToRuler());
  EXPECT_TRUE(QELIsMenuItemChecked(1024 + kOptSnapToRuler));
  DoOptionsMenuCommand(kOptGrid);
  EXPECT_TRUE(IsGridOn());
  EXPECT_TRUE(QELIsMenuItemChecked(1024 + kOptGrid));
  EXPECT_FALSE(GetSnapToRuler());
  EXPECT_FALSE(QELIsMenuItemChecked(1024 + kOptSnapToRuler));
  DoOptionsMenuCommand(kOptSnapToRuler);
  EXPECT_FALSE(IsGridOn());
  EXPECT_FALSE(QELIsMenuItemChecked(1024 + kOptGrid));
  EXPECT_TRUE(GetSnapToRuler());
  // A second press turns it off again.
  DoOptionsMenuCommand(kOptSnapToRuler);
  EXPECT_FALSE(GetSnapToRuler());
  EXPECT_FALSE(QELIsMenuItemChecked(1024 + kOptSnapToRuler));
}

}  // namespace
