// The Circular Arc tool worked with the mouse in the program window, at
// 100 % and zoomed: a drag that turns bends an arc that leaves the press
// point and ends under the pointer; a short straight drag makes nothing.
#include "draw/tests/canvas_program.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>

namespace {

constexpr int32_t kCircularArcTool = 1111, kZoom100 = 6913, kZoom200 = 6918;

class CircularArcProgram : public CanvasProgramTest {
 protected:
  // A drag that leaves the press point to the right, then turns down.
  void TurningDrag(POINT from, int right, int down) {
    HWND w = window_->window;
    VokaAgentAdvanceClock(2000);
    ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT));
    for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, from.x + right * k / 4, from.y);
    for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, from.x + right, from.y + down * k / 4);
    ASSERT_TRUE(VokaAgentMouseUp(w, from.x + right, from.y + down, VOKA_BUTTON_LEFT));
    Pump();
  }
  // The arcs of the window: how many, and the device points of the last
  // one's ends and whether it is straight.
  int32_t Arcs(POINT* end1 = nullptr, POINT* end2 = nullptr, bool* straight = nullptr) {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].type != kObjCircArc || !d->sketch->items[i].rec ||
            (d->sketch->items[i].flags & kItemDeleted))
          continue;
        ++n;
        auto* g = SkRec<SkGraphicRec>(d->sketch, i);
        SkPoint a = VirtualToDevicePoint(g->circArc[0]), b = VirtualToDevicePoint(g->circArc[1]);
        if (end1) *end1 = POINT{a.x, a.y};
        if (end2) *end2 = POINT{b.x, b.y};
        if (straight) *straight = IsArcStraight(g) != 0;
      }
    });
    return n;
  }
};

TEST_F(CircularArcProgram, ATurningDragBendsAnArcFromThePressToThePointer) {
  for (int32_t zoom : {kZoom100, kZoom200}) {
    SCOPED_TRACE(zoom);
    ClearWindow();
    Menu(zoom);
    Tool(kCircularArcTool);
    POINT from = At(-100, -60);
    TurningDrag(from, 90, 70);
    POINT a{}, b{};
    bool straight = true;
    ASSERT_EQ(Arcs(&a, &b, &straight), 1);
    EXPECT_FALSE(straight);
    // The ends lie on the circle: within a pixel or two of the press and
    // release points.
    POINT to{from.x + 90, from.y + 70};
    bool pressFirst = std::abs(a.x - from.x) <= 2 && std::abs(a.y - from.y) <= 2;
    POINT p = pressFirst ? a : b, q = pressFirst ? b : a;
    EXPECT_NEAR(p.x, from.x, 2);
    EXPECT_NEAR(p.y, from.y, 2);
    EXPECT_NEAR(q.x, to.x, 2);
    EXPECT_NEAR(q.y, to.y, 2);
  }
  Menu(kZoom100);
}

TEST_F(CircularArcProgram, AShortStraightDragMakesNoArc) {
  ClearWindow();
  Menu(kZoom100);
  Tool(kCircularArcTool);
  POINT from = At(-100, 80);
  // A straight drag is kept when it ends more than 30 virtual units from
  // the press: a pixel at 100 % is 7.5 units, so 3 pixels (22.5) make
  // nothing and 5 (37.5) a straight arc.
  struct Case {
    int pixels, arcs;
  } cases[] = {{2, 0}, {3, 0}, {5, 1}, {40, 1}};
  for (const Case& c : cases) {
    ClearWindow();
    Tool(kCircularArcTool);
    Drag(from, POINT{from.x + c.pixels, from.y});
    bool straight = false;
    EXPECT_EQ(Arcs(nullptr, nullptr, &straight), c.arcs) << c.pixels;
    if (c.arcs) {
      EXPECT_TRUE(straight) << c.pixels;
    }
  }
}

}  // namespace
