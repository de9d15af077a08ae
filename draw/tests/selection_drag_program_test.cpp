// The Select tool's drags in the drawing program, at 100 % and 200 % and
// with the view scrolled: a click on an object takes no undo snapshot; a
// dragged rectangle follows the mouse exactly; its right edge dragged
// past its left leaves it 100 units wide; a selected atom dropped on
// another atom is fused with it, the pointer hidden over the target.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kSingleBondTool = 1014;
constexpr int32_t kZoom100 = 6913, kZoom200 = 6918;

struct View {
  int32_t zoom;
  bool scrolled;
};
constexpr View kViews[] = {{kZoom100, false}, {kZoom200, false}, {kZoom200, true}};

class SelectionDragProgram : public EmptyCanvasProgramTest {
 protected:
  void SetView(const View& v) {
    ClearWindow();
    Menu(v.zoom);
    if (v.scrolled) {
      SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
      SendMessageA(window_->window, WM_HSCROLL, SB_LINERIGHT, 0);
      Pump();
    }
  }
  // The geometry rectangle of the only live rectangle, -1 wide without one.
  SkRect RectGeometry() {
    SkRect r{0, 0, -1, -1};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted))
          GetObjBounds(d->sketch, i, &r);
    });
    return r;
  }
  // The positions of every atom of the window, in virtual units.
  std::vector<SkPoint> Atoms() {
    std::vector<SkPoint> out;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      const SkAtom* a = SkRec<SkAtom>(s, i);
      out.push_back(SkPoint{a->xInt, a->yInt});
    });
    return out;
  }
};

TEST_F(SelectionDragProgram, AClickTakesNoUndoAndADragMovesByTheMouseOffset) {
  for (const View& v : kViews) {
    SCOPED_TRACE(testing::Message() << v.zoom << (v.scrolled ? " scrolled" : ""));
    SetView(v);
    Tool(kRectangleTool);
    Drag(At(-150, -60), At(-60, 20));
    SkRect before = RectGeometry();
    ASSERT_LT(before.left, before.right);
    Tool(kSelectTool);
    // On the rectangle's left edge, a quarter down: clear of its handles.
    POINT edge = DevicePoint(before.left, before.top + (before.bottom - before.top) / 4);
    FreeUndoSnapshot();
    Click(edge);
    EXPECT_FALSE(HasUndoSnapshot()) << "a click changed nothing";
    EXPECT_EQ(RectGeometry().left, before.left);
    POINT to{edge.x + 37, edge.y + 23};
    Drag(edge, to);
    EXPECT_TRUE(HasUndoSnapshot());
    SkRect after = RectGeometry();
    POINT a = DevicePoint(after.left, after.top), b = DevicePoint(before.left, before.top);
    EXPECT_LE(std::abs(a.x - b.x - 37), 1) << a.x << " " << b.x;
    EXPECT_LE(std::abs(a.y - b.y - 23), 1) << a.y << " " << b.y;
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "moved, not resized";
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  }
}

TEST_F(SelectionDragProgram, TheRightEdgeDraggedPastTheLeftLeavesTheBox100UnitsWide) {
  for (const View& v : kViews) {
    SCOPED_TRACE(testing::Message() << v.zoom << (v.scrolled ? " scrolled" : ""));
    SetView(v);
    Tool(kRectangleTool);
    Drag(At(-60, -60), At(40, 20));
    SkRect before = RectGeometry();
    Tool(kSelectTool);
    Menu(776);  // Select All: the handles show.
    // The handles stand on the bounding box, around the outline's pen.
    SkRect bounds{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBoundingBox(d->sketch, 0, &bounds); });
    POINT right = DevicePoint(bounds.right, bounds.top + (bounds.bottom - bounds.top + 1) / 2);
    POINT left = DevicePoint(before.left, before.top);
    Drag(right, POINT{left.x - 40, right.y});
    SkRect after = RectGeometry();
    EXPECT_EQ(after.left, before.left) << "the left edge stays";
    EXPECT_EQ(after.right, before.left + 100);
    EXPECT_EQ(after.top, before.top) << "an edge drag leaves the height";
    EXPECT_EQ(after.bottom, before.bottom);
  }
}

TEST_F(SelectionDragProgram, ASelectedAtomDroppedOnAnotherIsFusedWithIt) {
  for (const View& v : kViews) {
    SCOPED_TRACE(testing::Message() << v.zoom << (v.scrolled ? " scrolled" : ""));
    SetView(v);
    // Two separate bonds.
    Tool(kSingleBondTool);
    Click(At(-150, 40));
    Click(At(60, 40));
    std::vector<SkPoint> atoms = Atoms();
    ASSERT_EQ(atoms.size(), 4u);
    Tool(kSelectTool);
    // The first bond's second atom is taken to the second bond's first.
    POINT from = DevicePoint(atoms[1].x, atoms[1].y), onto = DevicePoint(atoms[2].x, atoms[2].y);
    Click(from);
    // Over the other atom the pointer disappears (the snap marker shows
    // the spot); after the drop the hand is back.
    HWND w = window_->window;
    int32_t over = -1;
    VokaAgentAdvanceClock(2000);
    VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT);
    for (int k = 1; k <= 5; ++k) VokaAgentMouseMove(w, from.x + (onto.x - from.x) * k / 5, from.y + (onto.y - from.y) * k / 5);
    VokaAgentAddStep(
        [&over, w, onto] {
          over = GetCurrentCursorKind();
          VokaAgentMouseUp(w, onto.x, onto.y, VOKA_BUTTON_LEFT);
        },
        "look at the pointer, then release");
    Pump();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaAgentReset();
    EXPECT_EQ(over, kCursorHidden);
    EXPECT_EQ(GetCurrentCursorKind(), kCursorHand);
    std::vector<SkPoint> now = Atoms();
    ASSERT_EQ(now.size(), 3u) << "fused";
    int32_t at = 0;
    for (const SkPoint& p : now) at += p.x == atoms[2].x && p.y == atoms[2].y ? 1 : 0;
    EXPECT_EQ(at, 1) << "one atom where the two met";
    int32_t groups = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        groups += d->sketch->items[i].rec && !(d->sketch->items[i].flags & kItemDeleted) &&
                  GetObjChildSketch(d->sketch, i) ? 1 : 0;
    });
    EXPECT_EQ(groups, 1) << "one molecule";
  }
}

// An atom dropped on an attachment point of an R-group member takes the
// point over, with the arrowheads every attachment point shows.
TEST_F(SelectionDragProgram, AnAtomDroppedOnAnAttachmentPointTakesItAndItsArrowheads) {
  SetView(kViews[0]);
  Tool(kSingleBondTool);
  Click(At(-150, 40));
  Click(At(60, 40));
  std::vector<SkPoint> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 4u);
  ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
    const SkAtom* a = SkRec<SkAtom>(s, i);
    if (a->xInt == atoms[2].x && a->yInt == atoms[2].y) SetAtomAttachmentPoint(s, i, 1);
  });
  Tool(kSelectTool);
  POINT from = DevicePoint(atoms[1].x, atoms[1].y), onto = DevicePoint(atoms[2].x, atoms[2].y);
  Click(from);
  HWND w = window_->window;
  VokaAgentAdvanceClock(2000);
  VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT);
  for (int k = 1; k <= 5; ++k) VokaAgentMouseMove(w, from.x + (onto.x - from.x) * k / 5, from.y + (onto.y - from.y) * k / 5);
  VokaAgentMouseUp(w, onto.x, onto.y, VOKA_BUTTON_LEFT);
  Pump();
  VokaAgentReset();
  ASSERT_EQ(Atoms().size(), 3u) << "fused";
  int32_t found = 0;
  ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
    const SkAtom* a = SkRec<SkAtom>(s, i);
    if (a->xInt != atoms[2].x || a->yInt != atoms[2].y) return;
    ++found;
    EXPECT_EQ((a->flags >> kAtomShiftRGroupAtch) & 3u, 1u);
    EXPECT_EQ(GetObjArrowStyle(s, i), 4) << "the default arrowheads";
  });
  EXPECT_EQ(found, 1);
}

}  // namespace
