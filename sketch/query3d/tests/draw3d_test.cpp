// Drawing 3D features on a window: what each draws, and marks drawn twice
// leaving the window as it was.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/draw3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using query3d_test::Feature;

// Returns the client area row by row, so the pixel at x, y is entry y * width + x. MM_TEXT makes
// one logical unit one pixel, which the loops over width and height rely on.
std::vector<COLORREF> Pixels(HWND w, int width, int height) {
  std::vector<COLORREF> out;
  HDC dc = GetDC(w);
  SetMapMode(dc, MM_TEXT);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(w, dc);
  return out;
}

// A chain of four atoms with a feature of most classes on it.
struct Draw3D : ::testing::Test {
  ViewCanvas canvas{nullptr, 300, 200, 1.0};
  // Members are initialised in the order they are declared: the canvas must come before the sketch
  // taken from it, and the sketch before the atoms added to it.
  Sketch* s = canvas.sketch();
  std::vector<int32_t> a = AddChain(s, 4, 300, 600);
  std::vector<int32_t> features;
  void SetUp() override {
    double z[3] = {540, 840, 240};
    SkSetAtomXYZ(s, a[2], z);
    features = {Feature(s, kObj3DCentroid, {a[0], a[1], a[2]}),
                Feature(s, kObj3DLine, {a[0], a[1], a[3]}),
                Feature(s, kObj3DPlanePoint, {a[0], a[1], a[2], a[3]}),
                Feature(s, 56, {a[0], a[3]}),
                Feature(s, 59, {a[0], a[1], a[2]}),
                Feature(s, 62, {a[0], a[1], a[2], a[3]}),
                Feature(s, 63, {a[1], a[3]}),
                Feature(s, kObj3DAtomPairData, {a[0], a[2]})};
    SkRec<Sk3DObject>(s, features[6])->exclusionRadius[0] = 1;
    for (int32_t f : features) ASSERT_GE(f, 0);
    LayOutSketchForDrawing(s);
    // Discards whatever the setup has drawn so far, so that the first Take in a test reports the
    // test's own drawing.
    canvas.Take();
  }
};

TEST_F(Draw3D, EveryFeatureDrawsSomething) {
  for (int32_t f : features) {
    Draw3DObject(s, f);
    EXPECT_FALSE(canvas.Take().empty()) << SkType(s, f);
  }
}

TEST_F(Draw3D, MarksDrawnTwiceLeaveTheWindowAsItWas) {
  for (int32_t f : features) Draw3DObject(s, f);
  std::vector<COLORREF> before = Pixels(canvas.window(), 300, 200);
  // The first pass draws the marks of unedited features, the second those of features flagged as
  // edited. The flag has to stay the same for both calls of a pair, since only identical marks
  // cancel each other.
  for (int edited = 0; edited < 2; ++edited) {
    for (int32_t f : features) {
      if (edited) s->items[f].flags |= kItem3DEdited;
      Draw3DMarks(s, f);
      Draw3DMarks(s, f);
      s->items[f].flags &= ~kItem3DEdited;
      // Comparing after each pair names the feature that left something behind.
      EXPECT_EQ(before, Pixels(canvas.window(), 300, 200)) << SkType(s, f) << " edited " << edited;
    }
  }
  // Once, they show.
  Draw3DMarks(s, features[0]);
  // Without this check, marks that draw nothing at all would pass the loop above.
  EXPECT_NE(before, Pixels(canvas.window(), 300, 200));
}

}  // namespace
