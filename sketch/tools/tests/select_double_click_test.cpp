// The select tools' double click and the drag of one S-group bracket.
#include "sketch/tools/select_tool.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/tests/sgroup_fixtures.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/seams/shell_window_seam.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"

namespace {

// Drives the tool code with scripted mouse input on a test canvas. A double click goes through the
// general tool action, and a recording function put in place of the shell's window opener shows
// which residue title was asked for. The bracket test calls the drag function directly, with the
// pointer track queued beforehand, then reads back the bracket's corners, the selection and the
// undo state. Bounds must be recalculated after objects are added, so that clicks can find them.
class SelectDoubleClick : public CanvasTest {
 protected:
  void DoubleClick(SkPoint at) {
    window.data()->toolId = 1000;
    // The track holds only the press point, so the pointer never moves and the action cannot turn
    // into a drag.
    mouse.PressAndDrag(at, {at});
    DoToolAction(sketch(), 1000, 1000, 1, 0, 0, 0);
  }
  void Bounds() {
    ScopedVirtualDrawing drawing;
    RecalcChangedBounds(sketch());
  }
};

// The residue window is asked of the shell; its title names the residue.
std::vector<std::string>& WindowsAsked() {
  // The list outlives a single test, so a test clears it before counting.
  static std::vector<std::string> titles;
  return titles;
}
QELWindowRecord* RecordWindowAsked(const char* title) {
  WindowsAsked().push_back(title ? title : "");
  return nullptr;
}

TEST_F(SelectDoubleClick, AResidueAtomOpensItsWindowAMetafileNothing) {
  WindowsAsked().clear();
  const ShellWindowOps ops{RecordWindowAsked, nullptr};
  SetShellWindowOps(&ops);
  int32_t a = -1;
  Sketch* mol = NewMoleculeWithAtom(sketch(), {700, 1000}, &a);
  ASSERT_NE(mol, nullptr);
  int32_t r = AddFixtureResidue(mol, {1000, 1000}, "Ala", 2, {{-1, 'l', true}, {1, 'r', false}});
  AddBondObj(mol, 1, a, r);
  int32_t m = AddMetaObj(sketch(), {3000, 3000, 3600, 3600}, 0);
  Bounds();
  DeselectAll(sketch());
  SelectSketchObject(mol, r);
  // Both objects are selected, so only the clicked point can decide which one the double click
  // acts on.
  SelectSketchObject(sketch(), m);
  DoubleClick({1000, 1000});
  ASSERT_EQ(WindowsAsked().size(), 1u);
  EXPECT_NE(WindowsAsked()[0].find("Ala"), std::string::npos) << WindowsAsked()[0];
  DoubleClick({3300, 3300});
  EXPECT_EQ(WindowsAsked().size(), 1u);
  // Nothing under the point: nothing opens, the selection stays.
  DoubleClick({6000, 6000});
  EXPECT_EQ(WindowsAsked().size(), 1u);
  EXPECT_TRUE(sketch()->items[m].flags & kItemSelected);
  // The table of functions is a local of this test, so it is taken out before it goes out of
  // scope.
  SetShellWindowOps(nullptr);
}

TEST_F(SelectDoubleClick, ABracketMovesByThePointerOffsetOnlyAfterAPixel) {
  Sketch* s = sketch();
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {400, 0});
  AddBondObj(s, 1, a, b);
  int32_t number = Bracket(s, {a, b});
  int32_t g = FindByNumber(s, number);
  ASSERT_GE(g, 0);
  SkAddSgroupBracket(s, g, {-100, -200, -100, 200});
  SkAddSgroupBracket(s, g, {500, 200, 500, -200});
  // The only drag point equals the press point: a zero offset returns 0 and takes no undo
  // snapshot.
  mouse.Drag({{-100, 0}});
  EXPECT_EQ(DragSgroupBracket(s, g, 0, {-100, 0}), 0);
  EXPECT_FALSE(HasUndoSnapshot());
  // Only brackets 0 and 1 exist, so index 5 is refused.
  EXPECT_EQ(DragSgroupBracket(s, g, 5, {-100, 0}), 0);
  mouse.Drag({{-150, 10}, {-200, 30}});
  ASSERT_EQ(DragSgroupBracket(s, g, 0, {-100, 0}), 1);
  SkRect r{};
  SkGetSgroupBracket(s, g, 0, &r);
  EXPECT_EQ(r.left, -200);
  // The offset runs from the press (-100, 0) to the last point (-200, 30), that is (-100, 30): top
  // -200 becomes -170 and bottom 200 becomes 230. The middle point adds nothing.
  EXPECT_EQ(r.top, -170);
  EXPECT_EQ(r.right, -200);
  EXPECT_EQ(r.bottom, 230);
  SkGetSgroupBracket(s, g, 1, &r);
  // The other bracket keeps its place.
  EXPECT_EQ(r.left, 500);
  EXPECT_TRUE(s->items[g].flags & kItemSelected);
  EXPECT_TRUE(HasUndoSnapshot());
}

}  // namespace
