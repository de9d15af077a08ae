// Polygons drawn click by click in the drawing program, the mouse resting
// between the clicks, and their vertices worked with the Select tool: a
// Ctrl-click deletes one from a square, not from a triangle; an Alt-click
// inserts one at the middle of the next edge; a drag moves one alone.
// Object > Smooth smooths a polygon of 50 points and refuses one of 51.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kPolygonTool = 1006;

class ControlPointProgram : public CanvasProgramTest {
 protected:
  // A polygon through the points: a press and release at each and a rest
  // after it, one mouse step at a time while the band waits.
  void DrawPolygon(const std::vector<POINT>& points) {
    HWND w = window_->window;
    Tool(kPolygonTool);
    VokaAgentAdvanceClock(2000);
    // Each vertex in turn, then the first again, which closes the polygon.
    for (size_t k = 1; k <= points.size(); ++k) {
      POINT p = points[k % points.size()];
      VokaAgentAddStep([w, p] { VokaAgentMouseMove(w, p.x, p.y); }, "to the vertex");
      VokaAgentAddStep([w, p] { VokaAgentMouseDown(w, p.x, p.y, VOKA_BUTTON_LEFT); }, "press");
      VokaAgentAddStep([w, p] { VokaAgentMouseUp(w, p.x, p.y, VOKA_BUTTON_LEFT); }, "release");
      // The hand rests a moment before it moves on: the band waits.
      VokaAgentAddStep([] {}, "rest");
    }
    VokaAgentMouseDown(w, points[0].x, points[0].y, VOKA_BUTTON_LEFT);
    VokaAgentMouseUp(w, points[0].x, points[0].y, VOKA_BUTTON_LEFT);
    Pump();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaAgentReset();
  }
  // The polygon's points in device pixels.
  std::vector<POINT> Points() {
    std::vector<POINT> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].type != kObjPolygon || !d->sketch->items[i].rec ||
            (d->sketch->items[i].flags & kItemDeleted))
          continue;
        for (int32_t k = 0; k < GetObjPointCount(d->sketch, i); ++k) {
          SkPoint p = VirtualToDevicePoint(GetPolyPoint(d->sketch, i, k));
          out.push_back(POINT{p.x, p.y});
        }
      }
    });
    return out;
  }
  int32_t Vertices() {
    int32_t n = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjPolygon && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted))
          n = GetObjPointCount(d->sketch, i);
    });
    return n;
  }
};

TEST_F(ControlPointProgram, CtrlClickDeletesAVertexOfASquareNotOfATriangle) {
  GetDrawProgramSettings()->general.resetMode = 0;
  struct Case {
    std::vector<POINT> points;
    int32_t after;
  } cases[] = {{{At(-150, -60), At(-60, -60), At(-60, 30), At(-150, 30)}, 3},
               {{At(-150, -60), At(-60, -60), At(-100, 30)}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    ClearWindow();
    DrawPolygon(c.points);
    ASSERT_EQ(Vertices(), static_cast<int32_t>(c.points.size()));
    Tool(kSelectTool);
    Menu(776);
    Click(c.points[1], VK_CONTROL);
    EXPECT_EQ(Vertices(), c.after);
  }
}


TEST_F(ControlPointProgram, AltClickInsertsAVertexAndADragMovesOneAlone) {
  GetDrawProgramSettings()->general.resetMode = 0;
  ClearWindow();
  std::vector<POINT> square{At(-150, -60), At(-60, -60), At(-60, 30), At(-150, 30)};
  DrawPolygon(square);
  ASSERT_EQ(Vertices(), 4);
  Tool(kSelectTool);
  Menu(776);
  Click(square[1], VK_MENU);

  std::vector<POINT> after = Points();
  ASSERT_EQ(after.size(), 5u);
  // The new point halfway along the edge to the next vertex.
  EXPECT_NEAR(after[2].x, (square[1].x + square[2].x) / 2, 2);
  EXPECT_NEAR(after[2].y, (square[1].y + square[2].y) / 2, 2);
  Menu(776);
  Drag(after[2], POINT{after[2].x + 40, after[2].y});
  std::vector<POINT> moved = Points();
  ASSERT_EQ(moved.size(), 5u);
  EXPECT_NEAR(moved[2].x, after[2].x + 40, 2) << "the grabbed vertex follows";
  EXPECT_NEAR(moved[2].y, after[2].y, 2);
  for (size_t k : {0u, 1u, 3u, 4u}) {
    EXPECT_NEAR(moved[k].x, after[k].x, 1) << k << " stays";
    EXPECT_NEAR(moved[k].y, after[k].y, 1) << k << " stays";
  }
}


TEST_F(ControlPointProgram, SmoothTakesFiftyPointsAndRefusesFiftyOne) {
  GetDrawProgramSettings()->general.resetMode = 0;
  ClearWindow();
  auto circle = [this](int cx, int n) {
    std::vector<POINT> pts;
    for (int k = 0; k < n; ++k)
      pts.push_back(At(cx + static_cast<int>(std::lround(130 * std::cos(2 * M_PI * k / n))),
                       static_cast<int>(std::lround(130 * std::sin(2 * M_PI * k / n)))));
    return pts;
  };
  // Vertices farther apart than the first vertex's handle, which closes
  // the polygon.
  DrawPolygon(circle(145, 51));
  DrawPolygon(circle(-145, 50));
  std::vector<int32_t> counts;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjPolygon && d->sketch->items[i].rec) counts.push_back(GetObjPointCount(d->sketch, i));
  });
  ASSERT_EQ(counts, (std::vector<int32_t>{51, 50}));
  Tool(kSelectTool);
  Menu(776);
  std::string said;
  int boxes = 0;
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&](HWND box) {
    char t[200] = {};
    GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
    said = t;
    ++boxes;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Menu(1299);  // Object > Smooth
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(said, "Cannot smooth a polyline with more than 50 vertices.");
  std::vector<bool> smoothed;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjPolygon && d->sketch->items[i].rec)
        smoothed.push_back((d->sketch->items[i].flags & kItemSmoothed) != 0);
  });
  EXPECT_EQ(smoothed, (std::vector<bool>{false, true}));
}

}  // namespace
