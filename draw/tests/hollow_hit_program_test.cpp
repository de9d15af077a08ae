// Hitting hollow rectangles with the Select tool in the drawing program: a
// big one is picked only near its outline, one no more than 100 units
// high anywhere inside. A hollow polygon is hit on its closing edge, a
// continuous line through the same points is not.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kPolygonTool = 1006, kContinuousLineTool = 1009;

class HollowHitProgram : public EmptyCanvasProgramTest {
 protected:
  // The selected rectangles, by their place in the drawing.
  std::vector<int32_t> SelectedRects() {
    std::vector<int32_t> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec &&
            (d->sketch->items[i].flags & kItemSelected))
          out.push_back(i);
    });
    return out;
  }
};

TEST_F(HollowHitProgram, ABigRectangleHitsNearItsOutlineASmallOneAnywhere) {
  Tool(kRectangleTool);
  Drag(At(-150, -80), At(0, 60));  // some 1000 units each way
  Drag(At(50, -5), At(120, 5));    // about 70 units high
  Tool(kSelectTool);
  Click(At(-75, -10));
  EXPECT_TRUE(SelectedRects().empty()) << "the middle of the big one is empty";
  Click(At(-75, -78));
  EXPECT_EQ(SelectedRects(), std::vector<int32_t>{0}) << "just inside its top edge";
  Click(At(85, 0));
  EXPECT_EQ(SelectedRects(), std::vector<int32_t>{1}) << "the middle of the low one";
}

TEST_F(HollowHitProgram, APolygonsClosingEdgeHitsAContinuousLineHasNone) {
  HWND w = window_->window;
  const std::vector<POINT> points = {At(-150, -60), At(-60, -60), At(-60, 30)};
  // Click by click, the hand resting after each click while the band
  // waits; the polygon closes on its first point, the line ends with a
  // double click on its last.
  auto draw = [&](int32_t tool) {
    Tool(tool);
    VokaAgentAdvanceClock(2000);
    std::vector<POINT> clicks(points.begin() + 1, points.end());
    if (tool == kPolygonTool) clicks.push_back(points[0]);
    for (size_t k = 0; k + 1 < clicks.size() || (tool == kPolygonTool && k < clicks.size()); ++k) {
      POINT p = clicks[k];
      VokaAgentAddStep([w, p] { VokaAgentMouseMove(w, p.x, p.y); }, "to the vertex");
      VokaAgentAddStep([w, p] { VokaAgentMouseDown(w, p.x, p.y, VOKA_BUTTON_LEFT); }, "press");
      VokaAgentAddStep([w, p] { VokaAgentMouseUp(w, p.x, p.y, VOKA_BUTTON_LEFT); }, "release");
      VokaAgentAddStep([] {}, "rest");
    }
    if (tool == kContinuousLineTool) {
      POINT p = clicks.back();
      VokaAgentAddStep([w, p] { VokaAgentMouseMove(w, p.x, p.y); }, "to the last point");
      VokaAgentAddStep([w, p] { VokaAgentDoubleClick(w, p.x, p.y, VOKA_BUTTON_LEFT); }, "double click");
    }
    VokaAgentMouseDown(w, points[0].x, points[0].y, VOKA_BUTTON_LEFT);
    VokaAgentMouseUp(w, points[0].x, points[0].y, VOKA_BUTTON_LEFT);
    Pump();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaAgentReset();
  };
  // Half way along the edge from the last point back to the first.
  POINT closing{(points[0].x + points[2].x) / 2, (points[0].y + points[2].y) / 2};
  struct Case {
    int32_t tool, type, vertices;
    bool hit;
  } cases[] = {{kPolygonTool, kObjPolygon, 3, true}, {kContinuousLineTool, kObjSpline, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    ClearWindow();
    draw(c.tool);
    int32_t item = -1, count = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == c.type && d->sketch->items[i].rec) {
          item = i;
          count = GetObjPointCount(d->sketch, i);
        }
    });
    ASSERT_GE(item, 0);
    EXPECT_EQ(count, c.vertices);
    Tool(kSelectTool);
    Click(At(200, 150));  // nothing selected
    Click(closing);
    bool selected = false;
    WithSketchWindow(window_, [&](SketchWindowData* d) { selected = (d->sketch->items[item].flags & kItemSelected) != 0; });
    EXPECT_EQ(selected, c.hit);
  }
}

}  // namespace
