// Arrowheads: the size table and minimums, where heads and shafts end,
// and the shapes of the styles, read from the log of drawing calls.
#include "core/drawing/drawing_layer.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/view/arrowheads.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/picture_output_dir.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace {

std::vector<VokaDrawRecord> OfKind(const std::vector<VokaDrawRecord>& log, VokaDrawKind kind) {
  std::vector<VokaDrawRecord> out;
  for (const VokaDrawRecord& r : log)
    if (r.kind == kind) out.push_back(r);
  return out;
}

TEST(Arrowheads, SizeTableMinimumsAndLegacyCodes) {
  int32_t l, w, sp, notch, fill;
  EXPECT_EQ(GetArrowSizeRow(7, 1.5, &l, &w, &sp, &notch, &fill), 1);
  EXPECT_EQ(l, 225);
  EXPECT_EQ(w, 68);
  EXPECT_EQ(sp, 51);
  EXPECT_EQ(notch, 5);
  EXPECT_EQ(fill, 1);
  // A row from outside the table reads as no head.
  EXPECT_EQ(GetArrowSizeRow(17, 1.0, &l, &w, &sp, &notch, &fill), 0);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(GetArrowSizeRow(-1, 1.0, &l, &w, &sp, &notch, &fill), 0);
  EXPECT_EQ(GetArrowSizeRowWidth(16), 162);
  double hl, hw;
  GetHeadSize(1, 20, 100, &hl, &hw);
  EXPECT_EQ(hl, 33);
  EXPECT_EQ(hw, 100);
  GetHeadSize(14, 0, 0, &hl, &hw);
  EXPECT_EQ(hl, 63);
  EXPECT_EQ(hw, 59);
  GetHeadSize(15, 5, 6, &hl, &hw);
  EXPECT_EQ(hl, 5);
  EXPECT_EQ(hw, 6);

  SketchHolder s(NewSketch(2));
  int32_t line = AddLineObj(s, {0, 0, 100, 0});
  SetArrowFromLegacyCode(s, line, 6);
  EXPECT_EQ(GetObjArrowStyle(s, line), 3);
  GetObjArrowSize(s, line, &l, &w);
  EXPECT_EQ(l, 100);
  EXPECT_EQ(w, 70);
  int32_t lu, wu;
  GetObjArrowUnits(s, line, &lu, &wu);
  EXPECT_EQ(lu, 1);
  EXPECT_EQ(wu, 1);
  SetArrowFromLegacyCode(s, line, 10);
  EXPECT_EQ(GetObjArrowStyle(s, line), 0);
}

// Every row of the size table, every style's minimum and every legacy
// code, as the arrow tools and the older sketch files rely on them.
TEST(Arrowheads, EveryRowMinimumAndLegacyCodeHoldsItsSizes) {
  struct Row {
    int32_t length, width, spacing, fill, notch;
  } rows[] = {{0, 0, 0, 0, 0},     {75, 34, 28, 1, 0},   {75, 34, 28, 0, 0},   {75, 34, 28, 2, 0},
              {112, 51, 28, 1, 8}, {112, 51, 40, 0, 8},  {112, 51, 40, 2, 8},  {150, 68, 51, 1, 5},
              {150, 68, 60, 0, 5}, {150, 68, 60, 2, 5},  {150, 68, 40, 1, 5},  {150, 68, 40, 1, 0},
              {150, 68, 40, 0, 5}, {150, 68, 40, 0, 0},  {150, 68, 40, 2, 5},  {62, 108, 51, 1, 5},
              {93, 162, 76, 2, 8}};
  for (int32_t k = 0; k < 17; ++k) {
    int32_t l, w, sp, notch, fill;
    GetArrowSizeRow(k, 1.0, &l, &w, &sp, &notch, &fill);
    EXPECT_EQ(l, rows[k].length) << k;
    EXPECT_EQ(w, rows[k].width) << k;
    EXPECT_EQ(sp, rows[k].spacing) << k;
    EXPECT_EQ(fill, rows[k].fill) << k;
    EXPECT_EQ(notch, rows[k].notch) << k;
  }
  const double minimum[15][2] = {{0, 0},   {33, 16}, {39, 18}, {36, 17}, {57, 19}, {68, 23}, {63, 59}, {57, 19},
                                 {68, 23}, {63, 59}, {57, 19}, {33, 16}, {68, 23}, {39, 18}, {63, 59}};
  for (int32_t style = 1; style <= 14; ++style) {
    double l, w;
    GetHeadMinimumSize(style, &l, &w);
    EXPECT_EQ(l, minimum[style][0]) << style;
    EXPECT_EQ(w, minimum[style][1]) << style;
  }
  const int32_t legacy[10][3] = {{0, 0, 0},     {57, 64, 1},   {57, 64, 2},  {57, 64, 3},   {100, 70, 4},
                                 {100, 70, 5},  {100, 70, 3},  {151, 108, 4}, {151, 108, 5}, {151, 108, 3}};
  SketchHolder s(NewSketch(2));
  int32_t line = AddLineObj(s, {0, 0, 100, 0});
  for (int32_t code = 0; code < 10; ++code) {
    SetArrowFromLegacyCode(s, line, code);
    int32_t l, w;
    GetObjArrowSize(s, line, &l, &w);
    EXPECT_EQ(l, legacy[code][0]) << code;
    EXPECT_EQ(w, legacy[code][1]) << code;
    EXPECT_EQ(GetObjArrowStyle(s, line), legacy[code][2]) << code;
  }
}

TEST(Arrowheads, AShortHeadTakesTheMinimumButTheShaftLosesOnlyTheGivenLength) {
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  canvas.Take();
  DrawLineWithHeads(1, 1, POINT{100, 500}, POINT{1100, 500}, 20, 16);
  std::vector<VokaDrawRecord> log = canvas.Take();
  std::vector<LoggedLine> lines = LoggedLines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].a.x, 100);
  EXPECT_EQ(lines[0].b.x, 1080);
  std::vector<VokaDrawRecord> heads = OfKind(log, VOKA_DRAW_POLYGON);
  ASSERT_EQ(heads.size(), 1u);
  // Base centre, barb, tip, barb, base: the tip at B, the base 33 back.
  const std::vector<POINT>& p = heads[0].logical;
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[2].x, 1100);
  EXPECT_EQ(p[0].x, 1100 - 33);
  EXPECT_EQ(heads[0].brush_style, UINT(BS_SOLID));
}

TEST(Arrowheads, VHeadsKeepTheWholeShaft) {
  for (int32_t style : {3, 14}) {
    ViewCanvas canvas(nullptr, 400, 400, 1.0);
    canvas.Take();
    DrawLineWithHeads(style, 1, POINT{100, 500}, POINT{1100, 500}, 75, 34);
    std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
    // The shaft to the end, then one barb (half V) or two.
    ASSERT_EQ(lines.size(), style == 3 ? 3u : 2u) << style;
    EXPECT_EQ(lines[0].b.x, 1100) << style;
    EXPECT_EQ(lines[1].b.x, 1100) << style;
  }
}

TEST(Arrowheads, ASweptBackHeadHasItsNotchSeventyPercentBack) {
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  canvas.Take();
  DrawHeadAtTip(POINT{1000, 500}, POINT{0, 500}, -1, 4, 100, 60);
  std::vector<VokaDrawRecord> heads = OfKind(canvas.Take(), VOKA_DRAW_POLYGON);
  ASSERT_EQ(heads.size(), 1u);
  // B, N, C1, T, C2, N.
  const std::vector<POINT>& p = heads[0].logical;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].x, 900);
  EXPECT_EQ(p[1].x, 930);
  EXPECT_EQ(p[3].x, 1000);
  EXPECT_EQ(std::abs(p[2].y - 500), 30);
  EXPECT_EQ(p[2].y, 1000 - p[4].y);
}

TEST(Arrowheads, HalfHeadsKeepTheirBarbOnTheSignsSide) {
  auto barbY = [](int32_t sign) {
    ViewCanvas canvas(nullptr, 400, 400, 1.0);
    canvas.Take();
    DrawHeadAtTip(POINT{1000, 500}, POINT{0, 500}, sign, 11, 100, 60);
    std::vector<VokaDrawRecord> heads = OfKind(canvas.Take(), VOKA_DRAW_POLYGON);
    return heads.size() == 1 && heads[0].logical.size() == 4 ? heads[0].logical[1].y : 0;
  };
  int32_t minus = barbY(-1), plus = barbY(1);
  // Pointing right along +x, sign -1 puts the barb on the left of the
  // direction: above on the screen.
  EXPECT_EQ(minus, 470);
  EXPECT_EQ(plus, 530);
}

TEST(Arrowheads, ABroadArrowWithFullNotchHasItsTipAtTheShaftsMidpoint) {
  ArrowParams p{};
  p.type = kArrowBroad;
  p.style = 3;  // row 3: fill kind 2
  p.position = kHeadAtFinish;
  p.headLength = 75;
  p.headWidth = 34;
  p.shaftSpacing = 40;
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  canvas.Take();
  DrawArrowFromParams(POINT{100, 500}, POINT{1100, 500}, p);
  std::vector<VokaDrawRecord> log = canvas.Take();
  std::vector<VokaDrawRecord> outline = OfKind(log, VOKA_DRAW_POLYLINE);
  ASSERT_EQ(outline.size(), 1u);
  // A, B, Mb moved out, tip, Mb moved out, control B, control A, back to A.
  const std::vector<POINT>& q = outline[0].logical;
  ASSERT_EQ(q.size(), 8u);
  EXPECT_EQ(q[3].x, 1100);
  EXPECT_EQ(q[3].y, (q[1].y + q[5].y) / 2);
  EXPECT_EQ(q.front().x, q.back().x);
  EXPECT_EQ(q.front().y, q.back().y);
}

TEST(Arrowheads, EquilibriumArrowsHeadTheirShaftsAtOppositeEnds) {
  ArrowParams p{};
  p.type = kArrowEquilibrium;
  p.style = 10;
  p.position = kHeadEquilibrium;
  p.headLength = 75;
  p.headWidth = 34;
  p.shaftSpacing = 40;
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  canvas.Take();
  DrawArrowFromParams(POINT{100, 500}, POINT{1100, 500}, p);
  std::vector<VokaDrawRecord> log = canvas.Take();
  std::vector<LoggedLine> lines = LoggedLines(log);
  std::vector<VokaDrawRecord> heads = OfKind(log, VOKA_DRAW_POLYGON);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(heads.size(), 2u);
  // The first shaft is shortened at its finish, the second (40 away, on
  // the -n side) at its start.
  EXPECT_EQ(lines[0].a.x, 100);
  EXPECT_EQ(lines[0].b.x, 1025);
  EXPECT_EQ(std::abs(lines[1].a.y - 500), 40);
  EXPECT_EQ(lines[1].a.x, 175);
  EXPECT_EQ(lines[1].b.x, 1100);
}

TEST(Arrowheads, CurvedArrowBandSurroundsBothShaftsAndHeads) {
  SketchHolder s(NewSketch(2));
  int32_t line = AddLineObj(s, {100, 500, 1100, 500});
  SetObjArrowType(s, line, kArrowDoubleShaft);
  SetObjArrowDir(s, line, kHeadAtFinish);
  SetObjArrowStyle(s, line, 3);
  SetObjArrowSize(s, line, 75, 34);
  ASSERT_EQ(SetArrowShaftSpacing(s, line, 40, 0), 1);
  POINT c[4];
  CurvedArrowCorners(s, line, c);
  // The head end moves out by the head length; the band is the spacing
  // plus a head width wide.
  EXPECT_EQ(c[0].x, 100);
  EXPECT_EQ(c[3].x, 1175);
  EXPECT_EQ(std::abs(c[0].y - c[1].y), 40 + 2 * 17);
  EXPECT_EQ(std::abs(c[3].y - c[2].y), 40 + 2 * 17);
  SkRect mid;
  CurvedArrowMidLine(&mid, s, line, POINT{100, 500}, POINT{1100, 500});
  // Half-way between the shafts, the headed end pulled in.
  EXPECT_EQ(mid.right, 1025);
  EXPECT_EQ(std::abs(mid.top - 500), 20);
  EXPECT_EQ(mid.top, mid.bottom);
}

TEST(Arrowheads, CircularArcsHandTheirBulgeSideToTheArcPrimitive) {
  SkGraphicRec arc{};
  arc.circArc[0] = {0, 0};
  arc.circArc[1] = {200, 0};
  arc.corner = {100, 0};
  arc.geom = {0, -100, 200, 100};
  // Bulging up (y smaller) and down: the ends are handed over in the order
  // that puts the bulge on the counter-clockwise side.
  arc.circArc[2] = {100, -100};
  RECT r;
  POINT from, to;
  CircArcToArcParams(&arc, &r, &from, &to);
  POINT upFrom = from;
  arc.circArc[2] = {100, 100};
  CircArcToArcParams(&arc, &r, &from, &to);
  EXPECT_NE(upFrom.x, from.x);
  EXPECT_EQ(IsArcStraight(&arc), 0);
  arc.plusFlag = 1;
  EXPECT_EQ(IsArcStraight(&arc), 1);
  arc.plusFlag = 0;
  arc.corner = arc.circArc[2];
  EXPECT_EQ(IsArcStraight(&arc), 1);
}

TEST(Arrowheads, ACircularArcIsPaintedOnTheSideOfItsMiddlePoint) {
  // A circle of radius 750 round (1500, 1500); the ends a quarter turn
  // apart, the middle point on the short or the long way between them.
  // At 100 % a pixel covers 7.5 units.
  struct Case {
    SkPoint p1, p2, middle;
  };
  const int32_t r = 750, c = 1500;
  const int32_t d = 530;  // r / sqrt(2)
  const Case cases[] = {
      {{c + r, c}, {c, c - r}, {c + d, c - d}},  // east to north, short way
      {{c + r, c}, {c, c - r}, {c - d, c + d}},  // the long way round
      {{c, c - r}, {c + r, c}, {c + d, c - d}},  // the ends exchanged
      {{c, c - r}, {c + r, c}, {c - d, c + d}},
      {{c - r, c}, {c, c + r}, {c - d, c + d}},  // west to south
      {{c - r, c}, {c, c + r}, {c + d, c - d}},
  };
  for (const Case& k : cases) {
    SkGraphicRec arc{};
    arc.circArc[0] = k.p1;
    arc.circArc[1] = k.p2;
    arc.circArc[2] = k.middle;
    arc.corner = {c, c};
    arc.geom = {c - r, c - r, c + r, c + r};
    ViewCanvas canvas(nullptr, 400, 400, 1.0);
    canvas.Clear();
    DrawCircArcHeads(&arc, 0, 0);
    HDC dc = GetDC(canvas.window());
    // Whether anything is painted within two pixels of a sketch point.
    auto inked = [&](SkPoint p) {
      int px = static_cast<int>(p.x / 7.5), py = static_cast<int>(p.y / 7.5);
      for (int y = py - 2; y <= py + 2; ++y)
        for (int x = px - 2; x <= px + 2; ++x)
          if (GetPixel(dc, x, y) == RGB(0, 0, 0)) return true;
      return false;
    };
    SkPoint opposite{2 * c - k.middle.x, 2 * c - k.middle.y};
    EXPECT_TRUE(inked(k.middle)) << k.p1.x << "," << k.p1.y << " middle " << k.middle.x << "," << k.middle.y;
    EXPECT_FALSE(inked(opposite)) << k.p1.x << "," << k.p1.y << " middle " << k.middle.x << "," << k.middle.y;
    ReleaseDC(canvas.window(), dc);
  }
}

}  // namespace

namespace {

// A reaction arrow as the rxnfile reader and the reaction layout make it
// carries the default head: 75 by 34 virtual units (10 by 4.5 pixels at
// 100 %), not the smallest head a style may be drawn with. Measured on the
// painted picture, which is kept for a person (VOKA_PNG_DIR).
TEST(Arrowheads, AReactionArrowsHeadHasTheDefaultSize) {
  Sketch* s = NewSketch(4);
  SkRect r{1000, 1500, 2000, 1500};
  int32_t arrow = AddRxnArrowObj(s, -1, -1, &r);
  ASSERT_GE(arrow, 0);
  int32_t length = 0, width = 0;
  GetObjArrowSize(s, arrow, &length, &width);
  EXPECT_EQ(length, 75);
  EXPECT_EQ(width, 34);
  EXPECT_EQ(GetObjArrowDir(s, arrow), 1);
  s->items[arrow].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 200, 100, 1.0, 900, 1425);
  canvas.Clear();
  canvas.Take();
  PaintSketch(s, kDrawNormal, nullptr);
  std::vector<VokaDrawRecord> heads = OfKind(canvas.Take(), VOKA_DRAW_POLYGON);
  ASSERT_EQ(heads.size(), 1u);
  int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
  for (const POINT& p : heads[0].logical) {
    left = std::min<int32_t>(left, p.x), right = std::max<int32_t>(right, p.x);
    top = std::min<int32_t>(top, p.y), bottom = std::max<int32_t>(bottom, p.y);
  }
  EXPECT_EQ(right, 2000) << "the tip at the arrow's end";
  EXPECT_EQ(right - left, 75);
  EXPECT_NEAR(bottom - top, 34, 1);
  // On the picture: dark pixels of the head span about 10 by 4.5 pixels.
  std::string dir = PictureOutputDir("voka_arrow_pictures");
  std::string png = dir + "/reaction_arrow_head.png";
  ASSERT_TRUE(canvas.WritePng(png));
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
  int w = cairo_image_surface_get_width(img), stride = cairo_image_surface_get_stride(img) / 4;
  const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img));
  // The dark pixels within 11 pixels of the tip, off the shaft's row:
  // the barbs reach about 2 pixels above and below it.
  int tipX = (2000 - 900) * 10 / 75;
  ASSERT_LT(tipX, w);
  int high = INT_MAX, low = INT_MIN, back = INT_MAX;
  for (int y = 0; y < cairo_image_surface_get_height(img); ++y)
    for (int x = tipX - 14; x <= tipX + 1; ++x)
      if ((px[y * stride + x] & 0xFF) < 160) {
        high = std::min(high, y), low = std::max(low, y);
        if (std::abs(y - 10) > 1) back = std::min(back, x);  // the shaft runs along row 10
      }
  EXPECT_GE(low - high + 1, 4) << "the head is as wide as it is meant to be";
  EXPECT_GE(tipX - back, 8) << "and as long";
  cairo_surface_destroy(img);
}

}  // namespace
