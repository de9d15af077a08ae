// The Eraser in the drawing program: a click on an atom deletes it, a
// click on empty canvas deletes nothing, a rectangle dragged over empty
// canvas deletes what it catches.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kEraserTool = 1002;

class EraserProgram : public CanvasProgramTest {
 protected:
  int32_t LiveAtoms() {
    int32_t n = 0;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* c, int32_t i) { n += (c->items[i].flags & kItemDeleted) ? 0 : 1; });
    return n;
  }
  int32_t Groups() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        n += d->sketch->items[i].rec && !(d->sketch->items[i].flags & kItemDeleted) ? 1 : 0;
    });
    return n;
  }
};

TEST_F(EraserProgram, AClickDeletesTheAtomAndARectangleWhatItCatches) {
  std::vector<POINT> ring = RingAtoms();
  ASSERT_EQ(ring.size(), 6u);
  Tool(kEraserTool);
  Click(At(-300, 200));
  EXPECT_EQ(LiveAtoms(), 6) << "a click on empty canvas deletes nothing";
  Click(ring[0]);
  EXPECT_EQ(LiveAtoms(), 5) << "the atom clicked is gone";
  EXPECT_EQ(Groups(), 1);
  // A rectangle around what is left of the ring.
  LONG left = ring[0].x, top = ring[0].y, right = ring[0].x, bottom = ring[0].y;
  for (POINT p : ring) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  Drag(POINT{left - 30, top - 30}, POINT{right + 30, bottom + 30});
  EXPECT_EQ(LiveAtoms(), 0);
  EXPECT_EQ(Groups(), 0) << "nothing is left";
}

}  // namespace
