// Layout, drawing geometry and picking of 3D features.
#include "core/fonts/font_cache.h"
#include "core/locale/country.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/draw3d.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using query3d_test::Atoms;
using query3d_test::Feature;

constexpr double A = 240.0;

// Text is measured in a drawing bracket of the sketch's window, as the
// view lays items out.
struct SketchDrawing {
  explicit SketchDrawing(Sketch* s) : window(s) { BeginSketchDrawing(); }
  ~SketchDrawing() { EndSketchDrawing(); }
  TestSketchWindow window;
};

struct Layout3D : ::testing::Test {
  Sketch* s = NewSketch(64);
  SketchDrawing drawing{s};
  Sk3DObject* R(int32_t i) { return SkRec<Sk3DObject>(s, i); }
  void Lay() { CalcSketchBounds(s); }
  std::string Value(int32_t i) {
    char name[32], value[64];
    Format3DLabelTexts(s, i, name, value);
    return value;
  }
};

TEST_F(Layout3D, ALineOfTwoPointsReachesOneBondLengthPastEach) {
  auto a = AddChain(s, 2, 1000, 1000);  // one bond of 240
  int32_t line = Feature(s, kObj3DLine, {a[0], a[1]});
  Lay();
  SkPoint e1 = R(line)->corners[0], e2 = R(line)->corners[1];
  EXPECT_EQ(std::min(e1.x, e2.x), 1000 - 240);
  EXPECT_EQ(std::max(e1.x, e2.x), 1240 + 240);
  EXPECT_EQ(e1.y, 1000);
  EXPECT_EQ(R(line)->valueFlag, 0);  // no tolerance with fewer than 3 points
}

TEST_F(Layout3D, AnUnnamedValueTakesTheNamePosition) {
  auto a = AddChain(s, 2, 1000, 1000);
  int32_t d = Feature(s, 56, {a[0], a[1]});
  R(d)->valueFlag = 1;
  R(d)->low = 1;
  R(d)->high = 2;
  Lay();
  SkPoint unnamed = R(d)->valueLabel;
  Set3DName(s, d, "n");
  MarkObjChanged(s, d);
  Lay();
  EXPECT_EQ(R(d)->nameLabel.y, unnamed.y);
  EXPECT_GT(R(d)->valueLabel.y, unnamed.y);
  // Both labels lie below the horizontal segment.
  EXPECT_GT(unnamed.y, 1000);
}

TEST_F(Layout3D, FarCrossingLinesDrawAConnectorNearOnesAnArc) {
  // Two lines in the plane z = 0 and z = 240: crossing near their points,
  // then far (more than 12 angstroms) from every end of their spans.
  for (double offset : {0.0, 11 * A, 13 * A, 20 * A}) {
    SketchHolder t(NewSketch(32));
    auto a = Atoms(t, {{offset, 0, 0}, {offset + 2 * A, 0, 0}, {0, offset + A, A}, {0, offset + 3 * A, A}});
    int32_t l1 = Feature(t, kObj3DLine, {a[0], a[1]});
    int32_t l2 = Feature(t, kObj3DLine, {a[2], a[3]});
    int32_t ang = Feature(t, 60, {l1, l2});
    CalcSketchBounds(t);
    auto* r = SkRec<Sk3DObject>(t, ang);
    EXPECT_NEAR(r->measured, 90.0, 1e-9) << offset;
    EXPECT_EQ(r->atIntersection, offset <= 12 * A ? 1 : 0) << offset;
  }
}

TEST_F(Layout3D, MeasureModeShowsMeasuredValues) {
  auto a = AddChain(s, 3, 1000, 1000);
  int32_t d = Feature(s, 56, {a[0], a[2]});
  R(d)->valueFlag = 1;
  R(d)->low = 1;
  R(d)->high = 3;
  int32_t data = Feature(s, kObj3DAtomData, {a[0]});
  Set3DQueryText(s, data, ">0");
  Lay();
  EXPECT_EQ(Value(d), "1 - 3 \xC5");
  EXPECT_EQ(Value(data), ">0");
  Set3DMeasureMode(1);
  EXPECT_EQ(Value(d), "2 \xC5");
  EXPECT_EQ(Value(data), "");
  Set3DMeasureMode(0);
  char t[32];
  FormatMeasuredValue(104.26, 1, t, sizeof t);
  EXPECT_STREQ(t, "104.3 \xB0");
  FormatMeasuredValue(1.5, 0, t, sizeof t);
  EXPECT_STREQ(t, "1.5 \xC5");
}

TEST_F(Layout3D, UnitSignsStayOneByteInAnAnsiFaceOnAJapaneseSystem) {
  // The signs take their double-byte forms only under a face of another
  // character set; a Japanese system drawing in Arial keeps 0xB0 and 0xC5.
  WriteProfileString("intl", "iCountry", "81");
  QELInitCountry();
  HFONT ansi = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  QELSetFont(ansi);
  char t[32];
  FormatMeasuredValue(104.26, 1, t, sizeof t);
  EXPECT_STREQ(t, "104.3 \xB0");
  FormatMeasuredValue(1.5, 0, t, sizeof t);
  EXPECT_STREQ(t, "1.5 \xC5");
  QELSetFont(QELSystemFont());
  DeleteObject(ansi);
  WriteProfileString("intl", "iCountry", "1");
  QELInitCountry();
}

TEST_F(Layout3D, PointFeaturesSitWhereTheirBasisPutsThem) {
  auto a = Atoms(s, {{0, 0, 0}, {4 * A, 0, 0}});
  int32_t p = Feature(s, kObj3DPointDistance, {a[0], a[1]});
  R(p)->distance = R(p)->drawDistance = 1.5;
  int32_t q = Feature(s, kObj3DPointPercent, {a[0], a[1]});
  R(q)->distance = R(q)->drawDistance = 0.25;
  int32_t c = Feature(s, kObj3DCentroid, {a[0], a[1], q});
  Lay();
  EXPECT_EQ(R(p)->pos[0], 360);
  EXPECT_EQ(R(q)->pos[0], 240);
  EXPECT_EQ(R(c)->pos[0], (0 + 960 + 240) / 3);
  // Moving an atom lays the features on it out again.
  double m[3] = {8 * A, 0, 0};
  SkSetAtomXYZ(s, a[1], m);
  MarkObjChanged(s, q);
  Lay();
  EXPECT_EQ(R(q)->pos[0], 480);
  EXPECT_EQ(R(c)->pos[0], (0 + 1920 + 480) / 3);
}

// Where labels go: below a point feature's marker, 20 units beside a
// segment that runs downwards, and the arc of an angle of points at 0.45
// of its shorter leg.
TEST_F(Layout3D, LabelPlacesAndTheArcOfAnAngle) {
  int32_t wn = 0, h = 0;
  GetDefaultLabelExtent("Pt", &wn, &h);
  ASSERT_GT(h, 0);
  auto a = Atoms(s, {{1000, 1480, 0}, {1000, 1000, 0}, {3400, 1000, 0}});
  int32_t p = Feature(s, kObj3DPointPercent, {a[0], a[1]});
  R(p)->distance = R(p)->drawDistance = 0.5;
  Set3DName(s, p, "Pt");
  int32_t d = Feature(s, 56, {a[0], a[1]});
  Set3DName(s, d, "Pt");
  int32_t ang = Feature(s, 59, {a[0], a[1], a[2]});
  Lay();
  int32_t x = R(p)->pos[0], y = R(p)->pos[1];
  ASSERT_EQ(x, 1000);
  ASSERT_EQ(y, 1240);
  EXPECT_EQ(R(p)->nameLabel.x, x - wn / 2);
  EXPECT_EQ(R(p)->nameLabel.y, y + h + 23);
  SkRect box{x - 40, y - 46, x + 40, y + 23};
  InflateByHandle(&box);
  InflateByHandle(&box);
  SkRect g;
  GetObjBounds(s, p, &g);
  EXPECT_EQ(g.left, box.left);
  EXPECT_EQ(g.top, box.top);
  EXPECT_EQ(g.right, box.right);
  EXPECT_EQ(g.bottom, box.bottom);
  // The segment from (1000, 1480) up to (1000, 1000): labels to its right.
  EXPECT_EQ(R(d)->nameLabel.x, 1000 + 20);
  EXPECT_EQ(R(d)->nameLabel.y, 1240 + h);
  // Legs of 480 and 2400: the arc starts and ends 216 units from the vertex.
  EXPECT_NEAR(R(ang)->arc[0][1], 1000 + 216, 1e-9);
  EXPECT_NEAR(R(ang)->arc[1][0], 1000 + 216, 1e-9);
}

TEST_F(Layout3D, MarkerTriangleAtScaleZero) {
  auto a = AddChain(s, 2);
  int32_t p = Feature(s, kObj3DPointDistance, {a[0], a[1]});
  R(p)->markerScale = 0;
  R(p)->pos[0] = 100;
  R(p)->pos[1] = 200;
  POINT t[3];
  Get3DMarkerTriangle(s, p, t);
  EXPECT_EQ(t[0].x, 60);
  EXPECT_EQ(t[0].y, 223);
  EXPECT_EQ(t[1].y, 154);
  EXPECT_EQ(t[2].x, 140);
  EXPECT_EQ(Hit3DObject(s, p, {100, 200}), 1);
  EXPECT_EQ(Hit3DObject(s, p, {100, 240}), 0);
}

TEST_F(Layout3D, LegsAlongBondsAreNotPicked) {
  // An angle of points over a bonded pair (0-1) and an unbonded one (1-2).
  auto a = Atoms(s, {{0, 0, 0}, {2400, 0, 0}, {2400, 2400, 0}});
  AddBondObj(s, 1, a[0], a[1]);
  int32_t ang = Feature(s, 59, {a[0], a[1], a[2]});
  Lay();
  ResetHandleUnitForTest();  // picking squares of 2 x 30 units
  EXPECT_EQ(Hit3DObject(s, ang, {600, 0}), 0);      // on the bond
  EXPECT_EQ(Hit3DObject(s, ang, {2400, 1800}), 1);  // on the unbonded leg
  EXPECT_EQ(SegmentIsBond(s, a[0], a[1]), 1);
  EXPECT_EQ(SegmentIsBond(s, a[1], a[2]), 0);
}

TEST_F(Layout3D, ASphereAtTheOriginStillHasThreeAxes) {
  auto a = Atoms(s, {{0, 0, 0}});
  int32_t e = Feature(s, 63, {a[0]});
  R(e)->exclusionRadius[0] = R(e)->exclusionRadius[1] = 1;
  Lay();
  SkRect g = SkHeader(s, e)->bounds;
  EXPECT_LE(g.left, -240);
  EXPECT_GE(g.right, 240);
  EXPECT_EQ(Hit3DObject(s, e, {0, 239}), 1);
  EXPECT_EQ(Hit3DObject(s, e, {0, 241}), 0);
}

}  // namespace
