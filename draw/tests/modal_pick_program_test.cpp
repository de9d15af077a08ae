// While the basis of a 3D feature is picked, a press in the window picks
// with the Select tool whatever tool the palette shows.
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kRectTool = 1003;

class ModalPickProgram : public CanvasProgramTest {
 protected:
  // A centroid of the ring's first two atoms, alone selected.
  void SelectNewCentroid() {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      ASSERT_NE(ring, nullptr);
      std::vector<int32_t> atoms = query3d_test::ItemsOfType(ring, kObjAtom);
      ASSERT_GE(atoms.size(), 2u);
      int32_t centroid = query3d_test::Feature(ring, kObj3DCentroid, {atoms[0], atoms[1]});
      for (int32_t i = 0; i < ring->itemCount; ++i) ring->items[i].flags &= ~kItemSelected;
      ring->items[centroid].flags |= kItemSelected;
    });
  }
  int32_t Live(int32_t type) {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == type && !(d->sketch->items[i].flags & kItemDeleted)) ++n;
    });
    return n;
  }
};

TEST_F(ModalPickProgram, APressPicksWithTheSelectToolWhateverThePaletteShows) {
  Tool(kRectTool);
  SelectNewCentroid();
  Menu(kCmd3DEditBasis);
  ASSERT_EQ(GetModalTool(), 1134);
  std::vector<POINT> atoms = RingAtoms();
  ASSERT_GE(atoms.size(), 3u);
  // A drag that the Rectangle tool would turn into a rectangle.
  Drag(atoms[2], POINT{atoms[2].x + 2, atoms[2].y + 1});
  EXPECT_EQ(Live(kObjRect), 0) << "the Rectangle tool took the press";
  EXPECT_EQ(GetModalTool(), 1134) << "a pick on an atom ends the basis pick";
  bool picked = false;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    std::vector<int32_t> ringAtoms = query3d_test::ItemsOfType(ring, kObjAtom);
    for (int32_t a : ringAtoms) picked = picked || (ring->items[a].flags & kItemSelected);
  });
  EXPECT_TRUE(picked) << "the press picked no atom";
}

}  // namespace
