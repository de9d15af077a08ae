// Tool cursors and the hover mark: the cursor each tool shows, resize and
// move cursors over a selection, what gets a grey mark for which tool, and
// a mark that survives a repaint and leaves no trace when the pointer moves
// off.
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class CursorHover : public CanvasTest {
 protected:
  void TearDown() override {
    UpdateHoverFeedback(0);
    SetHoverShownForTest(0);
    ClearHoverSuppression();
    SetModalTool(0);
    Set3DRotateFlag(0);
    CanvasTest::TearDown();
  }
  // What the pointer resting at the point shows with the tool.
  int32_t Move(SkPoint p, int32_t tool) {
    BeginSketchDrawing();
    UpdateToolCursor(sketch(), p, tool);
    EndSketchDrawing();
    return GetCurrentCursorKind();
  }
  int32_t Hovered(int32_t* handle = nullptr) {
    Sketch* s = nullptr;
    return GetHoverItemForTest(&s, handle, nullptr);
  }
  // The window's pixels over the area the tests draw in.
  std::vector<COLORREF> Pixels() {
    HDC dc = GetDC(window.record()->window);
    std::vector<COLORREF> out;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window.record()->window, dc);
    return out;
  }
  // The window erased to white and painted as its paint handler does.
  void Repaint() {
    HDC dc = GetDC(window.record()->window);
    PatBlt(dc, 0, 0, 800, 600, WHITENESS);
    ReleaseDC(window.record()->window, dc);
    BeginSketchDrawing();
    PaintSketch(sketch(), 3, nullptr);
    EndSketchDrawing();
  }
  int32_t SelectedRect(const SkRect& r) {
    int32_t i = AddRectObj(sketch(), r);
    BeginSketchDrawing();
    CalcObjectBounds(sketch(), i);
    EndSketchDrawing();
    return i;
  }
};

TEST_F(CursorHover, EachToolShowsItsCursorOverEmptySpace) {
  const struct {
    int32_t tool, kind;
  } rows[] = {{1000, 15}, {1002, 5}, {1013, 2}, {1014, 3}, {1021, 3}, {1025, 4}, {1076, 4},
              {1110, 18}, {1003, 16}, {1010, 16}, {1106, 16}, {1001, 7}};
  for (const auto& r : rows) EXPECT_EQ(Move({400, 400}, r.tool), r.kind) << r.tool;
  Set3DRotateFlag(1);
  EXPECT_EQ(Move({400, 400}, 1001), 8);
  Set3DRotateFlag(0);
  // A modal pick overrides the tool.
  SetModalTool(1130);
  EXPECT_EQ(Move({400, 400}, 1014), 1);
  SetModalTool(1134);
  EXPECT_EQ(Move({400, 400}, 1014), 6);
}

TEST_F(CursorHover, OverASelectedRectanglesCornerTheResizeCursorAndAGreySquare) {
  int32_t r = SelectedRect({100, 100, 400, 300});
  ASSERT_GE(r, 0);
  ASSERT_NE(sketch()->items[r].flags & kItemSelected, 0u);
  // Handles sit on the corners and edge middles of the object's bounds.
  SkRect b = SkHeader(sketch(), r)->bounds;
  auto at = [&](int32_t code) { return GetHandlePoint(b, code); };
  int32_t handle = 0;
  EXPECT_EQ(Move(at(9), 1000), 9);
  EXPECT_EQ(Hovered(&handle), r);
  EXPECT_EQ(handle, 9);
  const struct {
    int32_t code, kind;
  } rows[] = {{6, 9}, {5, 10}, {10, 10}, {1, 11}, {2, 11}, {4, 12}, {8, 12}};
  for (const auto& row : rows) EXPECT_EQ(Move(at(row.code), 1000), row.kind) << row.code;
  // The body moves it.
  EXPECT_EQ(Move({250, 200}, 1000), 13);
}

TEST_F(CursorHover, OverASelectedLinesEndOnlyTheArrowShows) {
  int32_t l = AddLineObj(sketch(), {100, 100, 400, 300});
  ASSERT_GE(l, 0);
  BeginSketchDrawing();
  CalcObjectBounds(sketch(), l);
  EndSketchDrawing();
  EXPECT_EQ(Move({400, 300}, 1000), 15);
}

TEST_F(CursorHover, OverASelectedThreeDFeatureTheArrowShowsOverASelectedAtomTheHand) {
  // A 3D feature follows its basis atoms, so a press on it moves nothing
  // and the select tool must not offer the hand that an atom offers.
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(sketch(), {200, 200}, &a);
  int32_t b = AddAtomObj(c, {400, 200});
  AddBondObj(c, 1, a, b);
  int32_t centroid = query3d_test::Feature(c, kObj3DCentroid, {a, b});
  ASSERT_GE(centroid, 0);
  BeginSketchDrawing();
  RecalcChangedBounds(sketch());
  EndSketchDrawing();
  const struct {
    int32_t selected;
    SkPoint at;
    int32_t kind;
  } rows[] = {{centroid, {300, 200}, 15}, {b, {400, 200}, 13}};
  for (const auto& r : rows) {
    DeselectAll(sketch());
    c->items[r.selected].flags |= kItemSelected;
    EXPECT_EQ(Move(r.at, 1000), r.kind) << r.selected;
  }
}

TEST_F(CursorHover, TheAtomToolMarksAtomsButNotTexts) {
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(sketch(), {200, 200}, &a);
  int32_t b = AddAtomObj(c, {400, 200});
  AddBondObj(c, 1, a, b);
  int32_t t = AddTextObj(sketch(), {100, 400, 400, 500}, 0);
  DeselectAll(sketch());
  BeginSketchDrawing();
  for (int32_t i = 0; i < sketch()->itemCount; ++i) CalcObjectBounds(sketch(), i);
  EndSketchDrawing();
  Move({250, 450}, 1013);
  EXPECT_EQ(Hovered(), -1);
  Move({200, 200}, 1013);
  Sketch* level = nullptr;
  EXPECT_EQ(GetHoverItemForTest(&level, nullptr, nullptr), a);
  EXPECT_EQ(level, c);
  // The atom whose label is typed gets none.
  Move({600, 600}, 1013);
  SuppressHoverFor(c, a);
  Move({200, 200}, 1013);
  EXPECT_EQ(Hovered(), -1);
  (void)t;
}

TEST_F(CursorHover, TheResidueToolsMarkOnlyResidueAtoms) {
  int32_t a = -1;
  Sketch* c = NewMoleculeWithAtom(sketch(), {200, 200}, &a);
  int32_t r = AddAtomObj(c, {400, 200});
  AddBondObj(c, 1, a, r);
  SkRec<SkAtom>(c, r)->element = 272;
  DeselectAll(sketch());
  BeginSketchDrawing();
  for (int32_t i = 0; i < sketch()->itemCount; ++i) CalcObjectBounds(sketch(), i);
  EndSketchDrawing();
  for (int32_t tool : {1110, 1113}) {
    SCOPED_TRACE(tool);
    Move({200, 200}, tool);
    EXPECT_EQ(Hovered(), -1) << "a carbon";
    Move({400, 200}, tool);
    Sketch* level = nullptr;
    EXPECT_EQ(GetHoverItemForTest(&level, nullptr, nullptr), r);
    Move({600, 600}, tool);
  }
}

TEST_F(CursorHover, AMarkSurvivesARepaintAndMovingOffLeavesNoTrace) {
  SelectedRect({30, 30, 300, 300});
  DeselectAll(sketch());
  Repaint();
  std::vector<COLORREF> unmarked = Pixels();
  Move({32, 150}, 1000);
  ASSERT_GE(Hovered(), 0);
  std::vector<COLORREF> marked = Pixels();
  EXPECT_NE(marked, unmarked);
  // A repaint draws the window anew, the mark included.
  Repaint();
  EXPECT_EQ(Pixels(), marked);
  Move({600, 550}, 1000);
  EXPECT_EQ(Hovered(), -1);
  EXPECT_EQ(Pixels(), unmarked);
}

TEST_F(CursorHover, ForgettingAWindowsMarkDrawsNothing) {
  SelectedRect({30, 30, 300, 300});
  DeselectAll(sketch());
  Move({32, 150}, 1000);
  ASSERT_EQ(IsHoverShownIn(window.record()), 1);
  std::vector<COLORREF> marked = Pixels();
  ForgetHoverForWindow(window.record());
  EXPECT_EQ(IsHoverShownIn(window.record()), 0);
  Move({600, 550}, 1000);
  EXPECT_EQ(Pixels(), marked);
}

TEST_F(CursorHover, ClosingTheMarkedWindowForgetsItsMark) {
  // The mark stands in a second window that is then closed: its record is
  // gone, and taking the mark down for the next move must not draw into it.
  SelectedRect({30, 30, 300, 300});
  DeselectAll(sketch());
  auto other = std::make_unique<TestSketchWindow>(NewSketch(4));
  QELWindowRecord* closed = other->record();
  Sketch* s = other->data()->sketch;
  int32_t r = AddRectObj(s, {30, 30, 300, 300});
  BeginSketchDrawing();
  CalcObjectBounds(s, r);
  UpdateToolCursor(s, {32, 150}, 1000);
  EndSketchDrawing();
  ASSERT_EQ(IsHoverShownIn(closed), 1);
  other.reset();
  EXPECT_EQ(IsHoverShownIn(closed), 0);
  EXPECT_EQ(Hovered(), -1);
  ASSERT_EQ(GetSketchWindow(), window.record());
  Move({32, 150}, 1000);
  EXPECT_EQ(IsHoverShownIn(window.record()), 1);
}

TEST_F(CursorHover, AnUndoThatSwapsTheSketchTakesItsMarkAlong) {
  // The mark stands on a rectangle of the window's sketch; undo puts the
  // copy taken before the last edit in the window and keeps the marked
  // sketch, unlocked, as the new undo copy. The next move or repaint must
  // not reach into that sketch.
  SelectedRect({30, 30, 300, 300});
  DeselectAll(sketch());
  SaveUndoSnapshot();
  Sketch* marked = sketch();
  Move({32, 150}, 1000);
  ASSERT_EQ(IsHoverShownIn(window.record()), 1);
  SetPLWindowSlotForTest(kPLFirstWindowID, window.record());
  RestoreUndoSnapshot();
  SetPLWindowSlotForTest(kPLFirstWindowID, nullptr);
  ASSERT_NE(sketch(), marked);
  EXPECT_EQ(IsHoverShownIn(window.record()), 0);
  Sketch* level = nullptr;
  EXPECT_EQ(GetHoverItemForTest(&level, nullptr, nullptr), -1);
  // The repaint after the undo shows the window's own sketch unmarked, and
  // the pointer resting on the rectangle of the restored sketch marks it.
  Repaint();
  std::vector<COLORREF> unmarked = Pixels();
  Move({32, 150}, 1000);
  EXPECT_EQ(GetHoverItemForTest(&level, nullptr, nullptr), 0);
  EXPECT_EQ(level, sketch());
  EXPECT_NE(Pixels(), unmarked);
  Move({600, 550}, 1000);
  EXPECT_EQ(Pixels(), unmarked);
}

TEST_F(CursorHover, ASketchPutIntoTheWindowAnotherWayIsNotReadEither) {
  // As a program or a transfer does: the window gets a new sketch and the
  // old one is freed without a word to the mark. The repaint and the next
  // move must not reach into the freed sketch.
  SelectedRect({30, 30, 300, 300});
  DeselectAll(sketch());
  Move({32, 150}, 1000);
  ASSERT_EQ(IsHoverShownIn(window.record()), 1);
  Sketch* old = sketch();
  Sketch* fresh = NewSketch(8);
  ASSERT_NE(fresh, nullptr);
  int32_t rect = AddRectObj(fresh, {30, 30, 300, 300});
  window.data()->sketch = fresh;
  window.data()->sketchHandle = fresh->self;
  DisposeSketch(old);
  Repaint();
  EXPECT_EQ(GetHoverItemForTest(nullptr, nullptr, nullptr), -1);
  BeginSketchDrawing();
  CalcObjectBounds(fresh, rect);
  EndSketchDrawing();
  Move({32, 150}, 1000);
  Sketch* level = nullptr;
  EXPECT_EQ(GetHoverItemForTest(&level, nullptr, nullptr), rect);
  EXPECT_EQ(level, fresh);
}

TEST_F(CursorHover, TheBracketToolMarksNeitherItsEditedSgroupNorGroupsOutsideAnEdit) {
  Sketch* s = sketch();
  int32_t a = AddAtomObj(s, {100, 100});
  int32_t b = AddAtomObj(s, {300, 100});
  int32_t bond = AddBondObj(s, 1, a, b);
  Sketch* at = nullptr;
  int32_t error = 0;
  int32_t g = NewSgroup(s, 0, 3, &at, &error);
  ASSERT_GE(g, 0);
  int32_t first = -1;
  NewMoleculeWithAtom(s, {600, 600}, &first);
  int32_t group = First(kObjMolGroup);
  const SkPoint p{200, 100};
  EXPECT_EQ(ShouldHover(s, bond, 0, -1, p, 1115), 1);
  EXPECT_EQ(ShouldHover(s, g, 0, -1, p, 1115), 1);
  BracketEdit* edit = StartBracketEdit(s, g);
  ASSERT_NE(edit, nullptr);
  SetPendingBracketEdit(edit, 1);
  EXPECT_EQ(ShouldHover(s, g, 0, -1, p, 1115), 0);
  EXPECT_EQ(ShouldHover(s, bond, 0, -1, p, 1115), 1);
  // Shift takes a group into the edit under way; without it, no mark.
  EXPECT_EQ(ShouldHover(s, group, 0, -1, p, 1115), 0);
  VokaAgentKey(VK_SHIFT, true);
  MSG m{};
  while (PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) TranslateMessage(&m);
  EXPECT_EQ(ShouldHover(s, group, 0, -1, p, 1115), 1);
  SetPendingBracketEdit(nullptr, 0);
  EXPECT_EQ(ShouldHover(s, group, 0, -1, p, 1115), 0);
  mouse.Drain();
  FreeBracketEdit(edit);
}

TEST_F(CursorHover, ACurvedArrowsEndIsMarkedAtTheMiddleOfItsBand) {
  // A double-shaft arrow lies in a band beside its geometry line, and its
  // end handles sit in the middles of the band's short sides.
  window.data()->toolId = 1324;
  mouse.PressAndDrag({100, 300}, {{300, 300}, {800, 300}});
  DoToolAction(sketch(), 1324, 1324, 0, 0, 0, 0);
  int32_t arrow = First(kObjLine);
  ASSERT_GE(arrow, 0);
  ASSERT_TRUE(IsCurvedArrow(sketch(), arrow));
  DeselectAll(sketch());
  SelectSketchObject(sketch(), arrow);
  POINT ends[2] = {};
  CurvedArrowEndMidpoints(sketch(), arrow, &ends[0], &ends[1]);
  for (const POINT& end : ends) {
    Move({end.x, end.y}, 1000);
    int32_t handle = 0, part = 0;
    ASSERT_EQ(Hovered(&handle), arrow);
    GetHoverItemForTest(nullptr, nullptr, &part);
    SkPoint q{};
    ASSERT_TRUE(HoverPoint(sketch(), arrow, handle, part, &q));
    EXPECT_EQ(q.x, end.x);
    EXPECT_EQ(q.y, end.y);
  }
}

TEST_F(CursorHover, WhileABasisIsEditedOnlyBasisCandidatesAreMarked) {
  Sketch* s = sketch();
  int32_t a[3];
  for (int k = 0; k < 3; ++k) a[k] = AddAtomObj(s, {100 + 200 * k, 100});
  int32_t r = SelectedRect({100, 400, 300, 600});
  SetModalTool(1134);
  EXPECT_EQ(ShouldHover(s, a[1], 0, -1, {300, 100}, 1000), 1);
  EXPECT_EQ(ShouldHover(s, r, 0, -1, {200, 500}, 1000), 0);
  SetModalTool(0);
  EXPECT_EQ(ShouldHover(s, r, 0, -1, {200, 500}, 1000), 1);
}

}  // namespace
