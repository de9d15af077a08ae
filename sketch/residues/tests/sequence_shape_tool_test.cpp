// The Sequence Shape tool driven by mouse input: which side of a sequence
// follows the drag, snapping onto a drawn circle, and stepping back over
// placed residues.
#include "core/drawing/drawing_layer.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_shape_tool.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/tests/residue_library_fixture.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct SequenceShape : ::testing::Test {
  void SetUp() override {
    WriteFixtureResidueLibrary();
    FreeResidueLibrary();
    LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
    SetCurrentResidueMap("aa.map", 1, '-');
    SetSnapToObject(0);
    FreeUndoSnapshot();
  }
  void TearDown() override {
    SetSnapToObject(0);
    FreeUndoSnapshot();
    window.reset();
    FreeResidueLibrary();
  }
  // A sequence of n residues "A" from the point along x.
  void Build(int n, SkPoint at = {1000, 1000}) {
    root = NewSketch(4);
    firstID = InsertResidueByCode(root, "A", 0, &at, 1, 0);
    ASSERT_GT(firstID, 0);
    c = GetObjChildSketch(root, 0);
    for (int k = 1; k < n; ++k) ASSERT_GT(InsertResidueByCode(c, "A", firstID, nullptr, 1, 0), 0);
    for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
    ids.clear();
    for (int32_t r = GetObjIndexFromID(c, firstID), k = 0; r >= 0 && k <= n; r = NextSequenceResidue(c, r), ++k)
      ids.push_back(GetObjID(c, r));
    ASSERT_EQ(static_cast<int>(ids.size()), n);
    // The window owns the sketch; its font measures the snapping reach.
    window = std::make_unique<TestSketchWindow>(root);
    // A drawing area that holds every point of the drags: no auto-scroll.
    window->data()->drawRect = RECT{0, 0, 30000, 30000};
    BeginSketchDrawing();
    UpdateChangedObjs(root);
    EndSketchDrawing();
  }
  SkPoint At(size_t k) { return GetResidueAnchorPoint(c, GetObjIndexFromID(c, ids[k])); }
  // Where the residue atom is hit: its position (the anchor sits on the
  // label's base line).
  SkPoint Grip(size_t k) { return SkGetAtomPoint(c, GetObjIndexFromID(c, ids[k])); }
  std::vector<SkPoint> Anchors() {
    std::vector<SkPoint> out;
    for (size_t k = 0; k < ids.size(); ++k) out.push_back(At(k));
    return out;
  }
  // One residue step of the tool: spacing plus the label width of "A"
  // as the window measures it.
  int32_t Step() {
    BeginSketchDrawing();
    int32_t step = GetSequenceShowField(kSeqResidueSpacing) +
                   (GetSequenceShowField(kSeqResiduePlusLabel) ? ResidueLabelWidth(c, GetObjIndexFromID(c, ids[0])) : 0);
    EndSketchDrawing();
    return step;
  }
  // Presses on residue k, drags through the points and lets go at the
  // last.
  void Shape(size_t k, std::vector<SkPoint> points) {
    points.insert(points.begin(), Grip(k));
    points.push_back(points.back());  // the release where the last move ended
    BeginSketchDrawing();
    mouse.Drag(points);
    SequenceShapeTool(root);
    EndSketchDrawing();
  }

  Sketch* root = nullptr;
  Sketch* c = nullptr;
  int32_t firstID = 0;
  std::vector<int32_t> ids;
  std::unique_ptr<TestSketchWindow> window;
  AgentMouse mouse;
};

bool Same(SkPoint a, SkPoint b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Grabbing the middle residue: dragging up and to the right bends the
// right part, up and to the left the left part; the other part stays.
TEST_F(SequenceShape, TheDragDirectionChoosesWhichSideBends) {
  struct Case {
    int dx;
    bool rightMoves;
  };
  for (Case k : {Case{+1, true}, Case{-1, false}}) {
    SCOPED_TRACE(k.dx);
    Build(9);
    std::vector<SkPoint> before = Anchors();
    SkPoint m = At(4);
    Shape(4, {{m.x + k.dx * 100, m.y - 100}, {m.x + k.dx * 200, m.y - 400}});
    std::vector<SkPoint> after = Anchors();
    EXPECT_TRUE(Same(after[4], before[4]));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Same(after[i], before[i]), k.rightMoves) << i;
    for (size_t i = 5; i < 9; ++i) EXPECT_EQ(Same(after[i], before[i]), !k.rightMoves) << i;
    // The first residue that moved went up, towards the pointer.
    EXPECT_LT(after[k.rightMoves ? 5 : 3].y, before[4].y);
    EXPECT_TRUE(HasUndoSnapshot());
    window.reset();
  }
}

// The first residue is capped by a leaving group on its left: whatever the
// direction, the residues after it follow.
TEST_F(SequenceShape, AGrabbedEndMovesAwayFromItsLeavingGroup) {
  Build(5);
  std::vector<SkPoint> before = Anchors();
  SkPoint m = At(0);
  Shape(0, {{m.x - 100, m.y - 100}, {m.x - 300, m.y - 300}});
  std::vector<SkPoint> after = Anchors();
  EXPECT_TRUE(Same(after[0], before[0]));
  EXPECT_FALSE(Same(after[1], before[1]));
  EXPECT_LT(after[1].x, before[0].x);  // it swung over to the pointer's side
}

// A press that never reaches a residue changes nothing and takes no undo.
TEST_F(SequenceShape, APressBesideTheSequenceDoesNothing) {
  Build(3);
  std::vector<SkPoint> before = Anchors();
  BeginSketchDrawing();
  mouse.Drag({{5000, 5000}, {5200, 5200}});
  SequenceShapeTool(root);
  EndSketchDrawing();
  std::vector<SkPoint> after = Anchors();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(Same(after[i], before[i]));
  EXPECT_FALSE(HasUndoSnapshot());
}

// With Snap to Object the residues land on a drawn circle the pointer runs
// near (one character width outside it: the distances to the foci exceed
// the diameter by two widths, within the reach of three); without, or
// 1.6 widths outside (3.2 widths over), they follow the pointer. The
// circle is found wherever it lies in the sketch tree, also deep inside
// groups of groups.
TEST_F(SequenceShape, SnapToObjectPutsTheResiduesOnADrawnCircle) {
  const struct {
    int snap;
    double outside;  // in character widths
    int groups;      // how many groups the circle is nested in
  } cases[] = {{1, 1.0, 0}, {0, 1.0, 0}, {1, 1.6, 0}, {1, 1.0, 1}, {1, 1.0, 63}};
  for (const auto& c : cases) {
    const int snap = c.snap && c.outside < 1.5;
    SCOPED_TRACE(c.groups);
    SCOPED_TRACE(c.outside);
    SCOPED_TRACE(c.snap);
    Build(8);
    const double radius = 600;
    SkPoint start = At(0);
    SkRealPoint centre = {double(start.x), start.y + radius};
    Sketch* level = root;
    for (int g = 0; g < c.groups; ++g) {
      Sketch* inner = NewSketch(2);
      ASSERT_GE(AddSubsketchObj(level, inner), 0);
      level = inner;
    }
    AddEllipseObj(level, SkRect{static_cast<int32_t>(centre.x - radius), static_cast<int32_t>(centre.y - radius),
                               static_cast<int32_t>(centre.x + radius), static_cast<int32_t>(centre.y + radius)});
    SetSnapToObject(c.snap);
    BeginSketchDrawing();
    int32_t w = SystemCharWidth();
    EndSketchDrawing();
    ASSERT_GT(w, 0);
    const double off = c.outside * w;
    std::vector<SkPoint> path;
    for (double a = 0.01; a < 3.0; a += 0.01)
      path.push_back({static_cast<int32_t>(std::lround(centre.x + (radius + off) * std::sin(a))),
                      static_cast<int32_t>(std::lround(centre.y - (radius + off) * std::cos(a)))});
    Shape(0, path);
    for (size_t k = 1; k < ids.size(); ++k) {
      SkPoint p = At(k);
      double d = std::hypot(p.x - centre.x, p.y - centre.y);
      if (snap) EXPECT_NEAR(d, radius, w / 2.0) << k;
      else EXPECT_GT(d, radius + w / 2.0) << k;
    }
    window.reset();
  }
}

// Going back over the last placed residue takes one step back at a time;
// the tool remembers 128 steps, so after placing 131 residues the first
// three stay where they were put.
TEST_F(SequenceShape, SteppingBackStopsAfter128Steps) {
  const int placed = 131;
  Build(placed + 4);
  std::vector<SkPoint> before = Anchors();
  SkPoint a = At(0), g = Grip(0);
  int32_t step = Step();
  ASSERT_GT(step, 0);
  std::vector<SkPoint> path = {{a.x, a.y + placed * step + step / 2}};
  // Residue k (from 1) was placed k steps below the grabbed one.
  for (int k = placed; k >= 1; --k) {
    path.push_back({g.x + step / 4, g.y + k * step + step / 4});
    path.push_back({g.x, g.y + k * step});
  }
  Shape(0, path);
  std::vector<SkPoint> after = Anchors();
  EXPECT_TRUE(Same(after[0], before[0]));
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(after[k].x, a.x);
    EXPECT_EQ(after[k].y, a.y + k * step);
  }
  for (int k = 4; k <= placed + 3; ++k) EXPECT_TRUE(Same(after[k], before[k])) << k;
}

TEST_F(SequenceShape, TheToolShowsTheShapeCursor) {
  Build(3);
  SkPoint m = At(0);
  Shape(0, {{m.x + 100, m.y - 300}});
  EXPECT_EQ(GetCurrentCursorKind(), 3);
}

// While shaping, the bond behind the residue placed next carries a grey
// mark; it leaves the sketch's bounds and changed marks alone, and on the
// release it is gone pixel for pixel.
TEST_F(SequenceShape, TheBondBehindTheNextResidueIsMarkedWhileShaping) {
  // Inside the window's client area.
  Build(4, {200, 300});
  VokaTestAgentEnable(true);
  HWND w = window->record()->window;
  SkPoint g = Grip(0), n = Grip(1);
  // The device rectangle around the bond from the grabbed residue to the
  // next one.
  BeginSketchDrawing();
  POINT lo{std::min(g.x, n.x), std::min(g.y, n.y) - 200}, hi{std::max(g.x, n.x), std::max(g.y, n.y) + 200};
  QELVirtualToLocalPoint(&lo);
  QELVirtualToLocalPoint(&hi);
  EndSketchDrawing();
  ASSERT_LT(lo.x, hi.x);
  ASSERT_LT(lo.y, hi.y);
  auto pixels = [&] {
    std::vector<COLORREF> out;
    HDC dc = GetDC(w);
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return out;
  };
  auto marks = [&] {
    std::vector<std::pair<uint32_t, SkRect>> out;
    for (int32_t i = 0; i < c->itemCount; ++i) out.push_back({c->items[i].flags, SkHeader(c, i)->bounds});
    return out;
  };
  std::vector<COLORREF> before = pixels(), during, after;
  auto flagsBefore = marks();
  decltype(flagsBefore) flagsDuring;
  // The grabbed first residue shapes to the right at once; the pointer
  // stays on it, so nothing moves while the mark is looked at.
  BeginSketchDrawing();
  mouse.Drag({g, {g.x + 5, g.y}});
  // Taken out again: the release comes from the step below.
  MSG m;
  while (PeekMessageA(&m, 0, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
  }
  POINT up{g.x + 5, g.y};
  QELVirtualToLocalPoint(&up);
  VokaAgentAddStep([&] {
    during = pixels();

    flagsDuring = marks();
    SetCapture(w);
    VokaAgentMouseUp(w, up.x, up.y, VOKA_BUTTON_LEFT);
    ReleaseCapture();
  });
  SequenceShapeTool(root);
  EndSketchDrawing();
  after = pixels();
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_NE(during, before);
  EXPECT_EQ(after, before);
  EXPECT_EQ(flagsDuring.size(), flagsBefore.size());
  for (size_t i = 0; i < flagsBefore.size() && i < flagsDuring.size(); ++i) {
    EXPECT_EQ(flagsDuring[i].first, flagsBefore[i].first) << i;
    const SkRect &x = flagsDuring[i].second, &y = flagsBefore[i].second;
    EXPECT_TRUE(x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom) << i;
  }
  VokaTestAgentEnable(false);
}
