// Polygons drawn click by click in the drawing program, the mouse resting
// between the clicks, and their vertices Ctrl-clicked with the Select
// tool: a square loses the vertex, a triangle keeps all three.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/sketch.h"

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

}  // namespace
