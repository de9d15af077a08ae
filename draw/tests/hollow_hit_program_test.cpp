// Hitting hollow rectangles with the Select tool in the drawing program: a
// big one is picked only near its outline, one no more than 100 units
// high anywhere inside.
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003;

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

}  // namespace
