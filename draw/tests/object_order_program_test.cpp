// Object > Bring To Front, Group, Ungroup and Flip > Horizontal on shapes
// drawn and picked with the mouse in the drawing program.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kLineTool = 1005;
constexpr int32_t kBringToFront = 1283, kGroup = 1295, kUngroup = 1296, kFlipHorizontal = 25601;

class ObjectOrderProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    GetDrawProgramSettings()->general.highlightLast = 0;
    ClearWindow();
  }
  struct Item {
    int32_t type;
    SkRect box;
    int32_t children;
  };
  std::vector<Item> Items() {
    std::vector<Item> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (!d->sketch->items[i].rec || (d->sketch->items[i].flags & kItemDeleted)) continue;
        Item it{d->sketch->items[i].type, {}, 0};
        GetObjBounds(d->sketch, i, &it.box);
        if (Sketch* c = GetObjChildSketch(d->sketch, i)) it.children = c->itemCount;
        out.push_back(it);
      }
    });
    return out;
  }
};

// The rectangle drawn first, picked by its edge and brought to the front,
// is drawn last; grouping both makes one group of two, ungrouping gives
// them back.
TEST_F(ObjectOrderProgram, BringToFrontGroupAndUngroup) {
  Tool(kRectangleTool);
  Drag(At(-150, -60), At(-60, 0));
  Drag(At(20, -60), At(120, 10));
  std::vector<Item> before = Items();
  ASSERT_EQ(before.size(), 2u);
  Tool(kSelectTool);
  Click(At(-150, -30));
  Menu(kBringToFront);
  std::vector<Item> after = Items();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].box.left, before[0].box.left) << "the first rectangle is on top now";
  EXPECT_EQ(after[0].box.left, before[1].box.left);
  Menu(776);
  Menu(kGroup);
  std::vector<Item> grouped = Items();
  ASSERT_EQ(grouped.size(), 1u);
  EXPECT_EQ(grouped[0].type, kObjSubsketch);
  EXPECT_EQ(grouped[0].children, 2);
  Menu(kUngroup);
  std::vector<Item> back = Items();
  ASSERT_EQ(back.size(), 2u);
  for (const Item& it : back) EXPECT_EQ(it.type, kObjRect);
}

// Flip > Horizontal mirrors a rising line into a falling one in its box.
TEST_F(ObjectOrderProgram, FlipHorizontalMirrorsALine) {
  Tool(kLineTool);
  Drag(At(-100, 40), At(20, -30));
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  auto ends = [&] {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec) {
          SkRect g{};
          GetObjBounds(d->sketch, i, &g);  // a line: its two ends
          x1 = g.left, y1 = g.top, x2 = g.right, y2 = g.bottom;
        }
    });
  };
  ends();
  int32_t ax = x1, ay = y1, bx = x2, by = y2;
  Menu(776);
  Menu(kFlipHorizontal);
  ends();
  // Each end keeps its height and takes the other end's x.
  EXPECT_NEAR(x1, bx, 1);
  EXPECT_NEAR(x2, ax, 1);
  EXPECT_EQ(y1, ay);
  EXPECT_EQ(y2, by);
}

}  // namespace
