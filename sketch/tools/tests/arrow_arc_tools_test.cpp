// The arrow tools and the Circular Arc tools through the tool dispatch:
// the default arrow of a click, the length snap, the head cycle, the
// curved, S-curve and polyline arrows, and arcs from a drag.
#include "sketch/tools/tool_action.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/view/arc_editing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrow_objects.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class ArrowArcTools : public CanvasTest {
 protected:
  int Press(int32_t tool, SkPoint at, const std::vector<SkPoint>& track, const std::vector<uint32_t>& keys = {}) {
    window.data()->toolId = tool;
    mouse.PressAndDrag(at, track, keys);
    return DoToolAction(sketch(), tool, tool, 0, 0, 0, 0);
  }
  SkRect Geometry(int32_t item) {
    SkRect r{};
    GetObjBounds(sketch(), item, &r);
    return r;
  }
  void Bounds() {
    ScopedVirtualDrawing drawing;
    RecalcChangedBounds(sketch());
  }
};

TEST_F(ArrowArcTools, AClickDrawsTheDefaultArrowToTheRight) {
  ASSERT_EQ(GetDefaultArrowLength(), 397);
  Press(1300, {100, 100}, {{100, 100}});
  ASSERT_EQ(Live(kObjLine), 1);
  SkRect r = Geometry(First(kObjLine));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right, 497);
  EXPECT_EQ(r.bottom, 100);
  EXPECT_EQ(GetObjArrowDir(sketch(), First(kObjLine)), 1);
  EXPECT_EQ(GetObjArrowStyle(sketch(), First(kObjLine)), 4);
}

TEST_F(ArrowArcTools, NearTheDefaultLengthTheArrowSnapsToItUnlessShiftIsHeld) {
  struct Case {
    SkPoint end;
    uint32_t keys;
    SkPoint expect;
  };
  const Case cases[] = {
      {{450, 130}, 0, {497, 100}},           // 4.9 degrees, 351 long: both snap
      {{450, 130}, kDragShift, {450, 130}},  // Shift: as dragged
      {{700, 100}, 0, {700, 100}},           // 600 long: too far for the length snap
  };
  // Each arrow starts on a row of its own, clear of the arrows before.
  int32_t row = 0;
  for (const Case& c : cases) {
    int32_t dy = 400 * row++;
    int32_t before = sketch()->itemCount;
    Press(1300, {100, 100 + dy}, {{300, 100 + dy}, {c.end.x, c.end.y + dy}}, {c.keys, c.keys});
    ASSERT_EQ(sketch()->itemCount, before + 1) << c.end.x;
    SkRect r = Geometry(before);
    EXPECT_EQ(r.right, c.expect.x) << c.end.x << " keys " << c.keys;
    EXPECT_EQ(r.bottom, c.expect.y + dy) << c.end.x << " keys " << c.keys;
  }
}

TEST_F(ArrowArcTools, ClicksOnAnArrowCycleItsHeadsButNotAnEquilibrium) {
  int32_t a = AddLineObj(sketch(), {100, 300, 600, 300});
  SetObjArrowStyle(sketch(), a, 4);
  SetObjArrowDir(sketch(), a, 1);
  SetObjArrowSize(sketch(), a, 75, 34);
  Bounds();
  for (int32_t expect : {3, 2, 1}) {
    EXPECT_EQ(Press(1303, {350, 300}, {{350, 300}}), 1);
    EXPECT_EQ(GetObjArrowDir(sketch(), a), expect);
  }
  EXPECT_EQ(sketch()->itemCount, 1);
  SetObjArrowDir(sketch(), a, 4);
  Press(1303, {350, 300}, {{350, 300}});
  EXPECT_EQ(GetObjArrowDir(sketch(), a), 4);
  // The click then drew a new default arrow from there.
  EXPECT_EQ(Live(kObjLine), 2);
}

TEST(ArrowParamsOfTools, RowsAndTheirExceptions) {
  struct Case {
    int32_t tool;
    int32_t type, style, position, pen, fill;
    double spacing;
  };
  const Case cases[] = {
      {1306, 1, 4, 1, 2, 0, -1}, {1312, 4, 1, 4, 0, 0, 45}, {1313, 4, 1, 4, 0, 0, 60},
      {1328, 3, 4, 1, 0, 1, -1}, {1326, 3, 4, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    ArrowParams p{};
    ASSERT_TRUE(InitArrowParamsFromTool(&p, c.tool));
    EXPECT_EQ(p.type, c.type) << c.tool;
    EXPECT_EQ(p.style, c.style) << c.tool;
    EXPECT_EQ(p.position, c.position) << c.tool;
    EXPECT_EQ(p.penStyle, c.pen) << c.tool;
    EXPECT_EQ(p.fillStyle, c.fill) << c.tool;
    if (c.spacing >= 0) {
      EXPECT_EQ(p.shaftSpacing, c.spacing) << c.tool;
    }
  }
  ArrowParams p{};
  EXPECT_FALSE(InitArrowParamsFromTool(&p, 1299));
  EXPECT_FALSE(InitArrowParamsFromTool(&p, 1330));
}

TEST_F(ArrowArcTools, DoubleShaftArrowKeepsItsTypeAndSpacing) {
  Press(1324, {100, 100}, {{300, 100}, {800, 100}});
  ASSERT_EQ(Live(kObjLine), 1);
  int32_t a = First(kObjLine);
  EXPECT_EQ(GetArrowType(sketch(), a), 2);
  EXPECT_TRUE(IsCurvedArrow(sketch(), a));
  EXPECT_GT(GetArrowShaftSpacing(sketch(), a, nullptr), 0.0);
}

TEST_F(ArrowArcTools, SCurveArrowIsASelectedSmoothSplineWithHeads) {
  Highlight(0);
  Press(1321, {100, 100}, {{300, 100}, {900, 100}});
  ASSERT_EQ(Live(kObjSmoothSpline), 1);
  int32_t c = First(kObjSmoothSpline);
  EXPECT_EQ(GetObjPointCount(sketch(), c), 4);
  EXPECT_EQ(GetObjArrowDir(sketch(), c), 1);
  EXPECT_TRUE(sketch()->items[c].flags & kItemSelected);
}

TEST_F(ArrowArcTools, PolylineArrowTakesItsPointsClickByClick) {
  window.data()->toolId = 1320;
  mouse.PressAndClick({100, 100}, {{500, 100}, {500, 500}}, true);
  DoToolAction(sketch(), 1320, 1320, 0, 0, 0, 0);
  ASSERT_EQ(Live(kObjSpline), 1);
  int32_t c = First(kObjSpline);
  EXPECT_EQ(GetObjPointCount(sketch(), c), 3);
  EXPECT_EQ(GetObjArrowDir(sketch(), c), 1);
}

TEST_F(ArrowArcTools, CircularArcFromAShortStraightDragOnlyBeyondThirtyUnits) {
  Press(1111, {1000, 1000}, {{1010, 1000}, {1020, 1000}});
  EXPECT_EQ(sketch()->itemCount, 0);
  EXPECT_FALSE(HasUndoSnapshot());
  Press(1111, {1000, 1000}, {{1030, 1000}, {1060, 1000}});
  ASSERT_EQ(Live(kObjCircArc), 1);
  auto* g = SkRec<SkGraphicRec>(sketch(), First(kObjCircArc));
  EXPECT_TRUE(IsArcStraight(g));
  EXPECT_EQ(g->geom.left, 1000);
  EXPECT_EQ(g->geom.right, 1060);
  EXPECT_EQ(g->circArc[0].x, 1000);
  EXPECT_EQ(g->circArc[1].x, 1060);
  EXPECT_EQ(GetObjArrowDir(sketch(), First(kObjCircArc)), 0);
}

TEST_F(ArrowArcTools, CircularArcBendsThroughThePointer) {
  Highlight(0);
  Press(1130, {1000, 1000}, {{1150, 1000}, {1150, 1100}});
  ASSERT_EQ(Live(kObjCircArc), 1);
  int32_t i = First(kObjCircArc);
  auto* g = SkRec<SkGraphicRec>(sketch(), i);
  ASSERT_FALSE(IsArcStraight(g));
  // The tangent at the press point is the first motion's direction.
  EXPECT_EQ(g->corner.x, 1000);
  EXPECT_GT(g->geom.right - g->geom.left, 1);
  EXPECT_TRUE(sketch()->items[i].flags & kItemSelected);
}

TEST_F(ArrowArcTools, ArcArrowCarriesItsHeads) {
  Press(1319, {1000, 1000}, {{1150, 1000}, {1150, 1100}});
  ASSERT_EQ(Live(kObjCircArc), 1);
  int32_t i = First(kObjCircArc);
  EXPECT_EQ(GetObjArrowDir(sketch(), i), 1);
  EXPECT_EQ(GetObjArrowStyle(sketch(), i), 10);
}

// Paints the item alone on the white window and counts its ink outside its
// bounding box as the program's edit ends compute it (one pixel of rounding
// allowed); true when any ink was found at all.
bool InkOutsideBounds(HWND w, Sketch* s, int32_t item, int* outside, POINT* first) {
  RECT client{};
  GetClientRect(w, &client);
  HDC dc = GetDC(w);
  PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
  BeginSketchDrawing();
  CalcObjectBounds(s, item);
  SkRect b = SkHeader(s, item)->bounds;
  DrawObject(s, item, 3);
  RECT box{b.left, b.top, b.right, b.bottom};
  QELVirtualToLocalRect(&box);
  EndSketchDrawing();
  // The area round the box, copied out of the window in one piece.
  LONG x0 = std::max(0L, box.left - 40L), y0 = std::max(0L, box.top - 40L);
  LONG x1 = std::min<LONG>(client.right, box.right + 40L), y1 = std::min<LONG>(client.bottom, box.bottom + 40L);
  int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
  std::vector<uint32_t> pixels(static_cast<size_t>(std::max(0, width * height)));
  if (width > 0 && height > 0) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bits = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bits);
    BitBlt(mem, 0, 0, width, height, dc, x0, y0, SRCCOPY);
    SelectObject(mem, old);
    GetBitmapBits(bits, static_cast<LONG>(pixels.size() * 4), pixels.data());
    DeleteObject(bits);
    DeleteDC(mem);
  }
  int inked = 0;
  *outside = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      if ((pixels[static_cast<size_t>(py * width + px)] & 0xFFFFFFu) == 0xFFFFFFu) continue;
      ++inked;
      LONG x = x0 + px, y = y0 + py;
      if (x < box.left - 1 || x > box.right + 1 || y < box.top - 1 || y > box.bottom + 1) {
        if ((*outside)++ == 0) *first = POINT{x, y};
      }
    }
  ReleaseDC(w, dc);
  return inked > 0;
}

TEST_F(ArrowArcTools, EverythingAnArrowDrawsLiesWithinItsBounds) {
  // Each arrow tool's arrow, dragged 700 units to the right (the arc tools
  // bend upwards), with the tool's heads and then with heads at both ends
  // and at the start only (as clicks cycle them): ink outside the box
  // would be clipped away by painting and left behind by repaints.
  std::vector<int32_t> tools;
  for (int32_t t = 1300; t <= 1329; ++t)
    if (t != 1320) tools.push_back(t);  // the polyline arrow takes clicks
  const int32_t x = 100, y = 300;
  for (int32_t tool : tools) {
    bool arc = tool == 1318 || tool == 1319;
    int32_t before = sketch()->itemCount;
    Press(tool, {x, y}, {{x + 200, y}, {x + 700, arc ? y - 150 : y}});
    ASSERT_EQ(sketch()->itemCount, before + 1) << tool;
    int32_t item = before;
    std::vector<int32_t> positions{GetObjArrowDir(sketch(), item)};
    if (positions[0] != 4) positions.insert(positions.end(), {3, 2});
    for (int32_t position : positions) {
      SetObjArrowDir(sketch(), item, position);
      int outside = 0;
      POINT first{};
      EXPECT_TRUE(InkOutsideBounds(window.record()->window, sketch(), item, &outside, &first)) << tool;
      EXPECT_EQ(outside, 0) << "tool " << tool << " heads " << position << ": first at pixel (" << first.x << ","
                            << first.y << ")";
    }
    // The next arrow starts where this one did.
    DeleteObjDeferred(sketch(), item);
  }
}

TEST_F(ArrowArcTools, HeadsGivenToArcsAndPolylinesStayWithinTheirBounds) {
  // The heads of curves sit past their ends along the tangents, which
  // point up, down or sideways here: an elliptical arc of the Arc tool, a
  // polyline arrow ending in a vertical segment and an S-curve arrow drawn
  // downwards; the smallest heads (one drawn at its style's minimum size)
  // at each end.
  window.data()->toolId = 1008;
  mouse.PressAndDrag({100, 400}, {{300, 350}, {700, 150}});
  DoToolAction(sketch(), 1008, 1008, 0, 0, 0, 0);
  window.data()->toolId = 1320;
  mouse.PressAndClick({100, 500}, {{400, 450}, {400, 150}}, true);
  DoToolAction(sketch(), 1320, 1320, 0, 0, 0, 0);
  window.data()->toolId = 1321;
  mouse.PressAndDrag({600, 100}, {{600, 300}, {600, 500}});
  DoToolAction(sketch(), 1321, 1321, 0, 0, 0, 0);
  ASSERT_EQ(Live(kObjArc), 1);
  ASSERT_EQ(Live(kObjSpline), 1);
  ASSERT_EQ(Live(kObjSmoothSpline), 1);
  for (int32_t item : {First(kObjArc), First(kObjSpline), First(kObjSmoothSpline)}) {
    for (int32_t style : {4, 14}) {
      for (int32_t position : {1, 2, 3}) {
        SetObjArrowStyle(sketch(), item, style);
        SetObjArrowSize(sketch(), item, 75, 34);
        SetObjArrowDir(sketch(), item, position);
        int outside = 0;
        POINT first{};
        EXPECT_TRUE(InkOutsideBounds(window.record()->window, sketch(), item, &outside, &first));
        EXPECT_EQ(outside, 0) << "type " << sketch()->items[item].type << " style " << style << " heads " << position
                              << ": first at pixel (" << first.x << "," << first.y << ")";
      }
    }
  }
}

TEST(ArrowLength, ScalingAnArrowToALengthKeepsItsCentre) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddLineObj(s, {0, 0, 300, 400});
  EXPECT_EQ(ScaleArrowObjToLength(s, a, 1000, 0), 0);  // no heads: unchanged
  SetObjArrowDir(s, a, 1);
  SetObjArrowStyle(s, a, 4);
  ASSERT_EQ(ScaleArrowObjToLength(s, a, 1000, 0), 1);
  SkRect r{};
  GetObjBounds(s, a, &r);
  EXPECT_NEAR(std::hypot(r.right - r.left, r.bottom - r.top), 1000.0, 2.0);
  EXPECT_NEAR((r.left + r.right) / 2.0, 150.0, 1.0);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, 200.0, 1.0);
}

}  // namespace
