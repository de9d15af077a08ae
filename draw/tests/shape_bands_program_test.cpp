// The elliptical-arc and S-curve tools in the drawing program, dragged
// with the mouse: the arc keeps the press and release points as its
// control points; the S-curve runs from the press to the release and is
// not made from a drag too short for it.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kArcTool = 1008, kSCurveTool = 1112, kSelectTool = 1000;
constexpr UINT kSelectAll = 776;

class ShapeBandsProgram : public EmptyCanvasProgramTest {
 protected:
  // The items of the kind and their shaped points, in device pixels.
  std::vector<std::vector<POINT>> Shapes(int32_t type) {
    std::vector<std::vector<POINT>> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].type != type || !d->sketch->items[i].rec) continue;
        std::vector<POINT> pts;
        for (int32_t n = 1; n <= GetObjNumCtrlPoints(d->sketch, i); ++n) {
          SkPoint v{};
          GetObjCtrlPoint(d->sketch, i, n, &v);
          SkPoint p = VirtualToDevicePoint(v);
          pts.push_back(POINT{p.x, p.y});
        }
        out.push_back(pts);
      }
    });
    return out;
  }
  static bool Near(POINT a, POINT b) { return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2; }
};

TEST_F(ShapeBandsProgram, AnArcKeepsThePressAndReleasePoints) {
  Tool(kArcTool);
  POINT press = At(-120, -40), release = At(-40, 20);
  Drag(press, release);
  std::vector<std::vector<POINT>> arcs = Shapes(kObjArc);
  ASSERT_EQ(arcs.size(), 1u);
  ASSERT_EQ(arcs[0].size(), 2u);
  // Dragged right and down: the release is the first control point.
  EXPECT_TRUE(Near(arcs[0][0], release) && Near(arcs[0][1], press))
      << arcs[0][0].x << "," << arcs[0][0].y << " " << arcs[0][1].x << "," << arcs[0][1].y;
}

// The selected arc's end dragged off its ellipse with the Select tool
// lands on the ellipse, in the direction of the release from its centre.
TEST_F(ShapeBandsProgram, AnArcEndDraggedOffTheEllipseStaysOnIt) {
  Tool(kArcTool);
  Drag(At(-120, -40), At(-20, 40));
  Tool(kSelectTool);
  Menu(kSelectAll);
  std::vector<std::vector<POINT>> arcs = Shapes(kObjArc);
  ASSERT_EQ(arcs.size(), 1u);
  POINT end = arcs[0][0];
  POINT release{end.x + 40, end.y + 30};
  Drag(end, release);
  SkRect box{};
  SkPoint on{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjArc && d->sketch->items[i].rec) {
        box = SkNormalRect(SkRec<SkGraphicRec>(d->sketch, i)->geom);
        GetObjCtrlPoint(d->sketch, i, 1, &on);
      }
  });
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  ASSERT_GT(rx, 0);
  ASSERT_GT(ry, 0);
  double ex = (on.x - cx) / rx, ey = (on.y - cy) / ry;
  EXPECT_NEAR(ex * ex + ey * ey, 1.0, 0.05) << "the end left the ellipse";
  POINT shown = DevicePoint(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
  // Towards the release: the same quadrant as seen from the centre.
  POINT dev = DevicePoint(on.x, on.y);
  EXPECT_EQ(dev.x > shown.x, release.x > shown.x);
  EXPECT_EQ(dev.y > shown.y, release.y > shown.y);
}

TEST_F(ShapeBandsProgram, AnSCurveRunsFromThePressToTheReleaseUnlessTooShort) {
  Tool(kSCurveTool);
  POINT press = At(-120, 0);
  Drag(press, POINT{press.x + 6, press.y});
  EXPECT_TRUE(Shapes(kObjSmoothSpline).empty()) << "too short";
  POINT release = At(40, 30);
  Drag(press, release);
  std::vector<std::vector<POINT>> curves = Shapes(kObjSmoothSpline);
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].size(), 4u);
  EXPECT_TRUE(Near(curves[0].front(), press));
  EXPECT_TRUE(Near(curves[0].back(), release));
  // The two middle points bulge to opposite sides of the chord.
  auto side = [&](POINT p) {
    return (release.x - press.x) * (p.y - press.y) - (release.y - press.y) * (p.x - press.x);
  };
  EXPECT_LT(side(curves[0][1]) * side(curves[0][2]), 0);
}

}  // namespace
