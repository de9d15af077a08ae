// 3D features picked with the Select tool at device pixels, the view
// zoomed to 200 % and scrolled to the ring: an angle over three ring atoms
// is picked on its leg through the ring, but not on its leg that runs
// along a bond, where the bond is picked instead.
#include "draw/sketch_window_input.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kZoom200 = 6918, kAngleOfPoints = 59;

class Query3DPick : public CanvasProgramTest {};

TEST_F(Query3DPick, AnAngleIsPickedOnItsLegThroughTheRingButNotOnABond) {
  int32_t angle = -1;
  std::vector<int32_t> a;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    ASSERT_NE(ring, nullptr);
    a = query3d_test::ItemsOfType(ring, kObjAtom);
    ASSERT_EQ(a.size(), 6u);
    angle = query3d_test::Feature(ring, kAngleOfPoints, {a[0], a[1], a[3]});
    for (int32_t i = 0; i < ring->itemCount; ++i) ring->items[i].flags &= ~kItemSelected;
  });
  ASSERT_GE(angle, 0);
  Menu(kZoom200);
  RECT client;
  GetClientRect(window_->window, &client);
  for (int n = 0; n < 200 && RingAtoms()[0].x > client.right / 2; ++n) {
    SendMessageA(window_->window, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Pump();
  }
  for (int n = 0; n < 200 && RingAtoms()[0].y > client.bottom / 2; ++n) {
    SendMessageA(window_->window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Pump();
  }
  std::vector<POINT> at = RingAtoms();
  ASSERT_EQ(at.size(), 6u);
  for (POINT p : at) {
    ASSERT_GT(p.x, 0);
    ASSERT_LT(p.x, client.right);
    ASSERT_GT(p.y, 0);
    ASSERT_LT(p.y, client.bottom);
  }
  auto selected = [&] {
    std::vector<int32_t> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      for (int32_t i = 0; i < ring->itemCount; ++i)
        if (ring->items[i].flags & kItemSelected) out.push_back(i);
    });
    return out;
  };
  auto middle = [](POINT p, POINT q) { return POINT{(p.x + q.x) / 2, (p.y + q.y) / 2}; };
  Tool(kSelectTool);
  Click(middle(at[1], at[3]));
  EXPECT_EQ(selected(), std::vector<int32_t>{angle}) << "the leg through the ring picks the angle";
  Click(middle(at[0], at[1]));
  std::vector<int32_t> onBond = selected();
  EXPECT_EQ(std::count(onBond.begin(), onBond.end(), angle), 0) << "the leg along the bond is not the angle's";
  EXPECT_FALSE(onBond.empty()) << "the bond is picked there";
}

}  // namespace
