// Dragging an end of a selected line with the Select tool in the drawing
// program: the end follows the mouse while the other stays, and an end
// dropped on another line's end joins the two into one line.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kLineTool = 1005;

class LineEndProgram : public EmptyCanvasProgramTest {
 protected:
  // The live top-level items: their kinds and, for lines, their ends in
  // device pixels.
  struct Item {
    int32_t type;
    POINT a, b;
    int32_t points;
  };
  std::vector<Item> Items() {
    std::vector<Item> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (!d->sketch->items[i].rec || (d->sketch->items[i].flags & kItemDeleted)) continue;
        Item it{d->sketch->items[i].type, {}, {}, GetObjPointCount(d->sketch, i)};
        if (it.type == kObjLine) {
          SkRect r{};
          GetObjBounds(d->sketch, i, &r);
          SkPoint a = VirtualToDevicePoint(SkPoint{r.left, r.top}), b = VirtualToDevicePoint(SkPoint{r.right, r.bottom});
          it.a = POINT{a.x, a.y};
          it.b = POINT{b.x, b.y};
        }
        out.push_back(it);
      }
    });
    return out;
  }
};

TEST_F(LineEndProgram, TheDraggedEndFollowsAndJoinsAnotherLine) {
  Tool(kLineTool);
  POINT a = At(-150, -40), b = At(-60, -40);
  Drag(a, b);
  ASSERT_EQ(Items().size(), 1u);
  Tool(kSelectTool);
  Menu(776);
  POINT c = At(-60, 40);
  Drag(b, c);
  std::vector<Item> items = Items();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].type, kObjLine) << "still one line";
  EXPECT_NEAR(items[0].a.x, a.x, 2) << "the other end stays";
  EXPECT_NEAR(items[0].a.y, a.y, 2);
  EXPECT_NEAR(items[0].b.x, c.x, 2) << "the dragged end follows";
  EXPECT_NEAR(items[0].b.y, c.y, 2);

  // A second line away from the first; the first line's end dropped on
  // the second's start joins them.
  Tool(kLineTool);
  POINT d = At(60, 40), e = At(140, -20);
  Drag(d, e);
  ASSERT_EQ(Items().size(), 2u);
  Tool(kSelectTool);
  Click(At(-300, 200));
  Click(POINT{(a.x + c.x) / 2, (a.y + c.y) / 2});
  Drag(c, d);
  items = Items();
  ASSERT_EQ(items.size(), 1u) << "joined into one";
  EXPECT_NE(items[0].type, kObjLine);
  EXPECT_EQ(items[0].points, 3) << "a line of three points";
}

}  // namespace
