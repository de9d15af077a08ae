// Bonds on screen: the second line of ring double bonds, the mitres of
// wedges, hashes, crossings and the marks on a bond, read from the log of
// drawing calls.
#include "core/drawing/drawing_layer.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"

#include "sketch/residues/residue_classes.h"
#include "sketch/residues/tests/residue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kBondLength = 198.4248;

struct Vec {
  double x, y;
};
Vec V(POINT p) { return {double(p.x), double(p.y)}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Len(Vec a) { return std::sqrt(Dot(a, a)); }

POINT AtomPoint(Sketch* s, int32_t atom) { return POINT{AtomRec(s, atom)->xInt, AtomRec(s, atom)->yInt}; }

// Bonds drawn from atom to atom, their junction bytes set as the bond-end
// layout sets them: at an atom without a label that has more than one bond,
// for bonds that are not single.
void LayOutBondEnds(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond) continue;
    SkBond* b = BondRec(s, i);
    b->drawnEnd1 = SkPoint{AtomRec(s, b->atom1)->xInt, AtomRec(s, b->atom1)->yInt};
    b->drawnEnd2 = SkPoint{AtomRec(s, b->atom2)->xInt, AtomRec(s, b->atom2)->yInt};
    bool multiple = SkBondType(b) != 1;
    b->endTrim1 = multiple && AtomRec(s, b->atom1)->bondCount > 1;
    b->endTrim2 = multiple && AtomRec(s, b->atom2)->bondCount > 1;
    s->items[i].flags &= ~kItemChanged;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~(kItemSelected | kItemChanged);
}

// A ring of n atoms about a centre; bonds k -> k+1 with the given types.
std::vector<int32_t> Ring(Sketch* s, POINT centre, const std::vector<int32_t>& types) {
  size_t n = types.size();
  double r = kBondLength / (2 * std::sin(M_PI / n));
  std::vector<int32_t> atoms;
  for (size_t k = 0; k < n; ++k) {
    double a = M_PI / 2 + 2 * M_PI * k / n;
    atoms.push_back(AddAtomObj(s, {centre.x + int32_t(std::lround(r * std::cos(a))),
                                   centre.y - int32_t(std::lround(r * std::sin(a)))}));
  }
  for (size_t k = 0; k < n; ++k) AddBondObj(s, types[k], atoms[k], atoms[(k + 1) % n]);
  return atoms;
}

// A ring sketch with its rings perceived and its bond ends laid out.
Sketch* PerceivedRing(POINT centre, const std::vector<int32_t>& types) {
  Sketch* s = NewSketch(16);
  Ring(s, centre, types);
  PerceiveRings(s, kPerceiveFull);
  LayOutBondEnds(s);
  return s;
}

TEST(BondRendering, RingDoubleBondsDrawTheirSecondLineInsideTheRingTrimmedAtBothEnds) {
  const POINT centre{1500, 1500};
  Sketch* s = PerceivedRing(centre, {2, 1, 2, 1, 2, 1});
  ViewCanvas canvas(s, 400, 400, 1.0);
  PaintSketch(s, kDrawNormal, nullptr);
  std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
  int32_t checked = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond || SkBondType(BondRec(s, i)) != 2) continue;
    SkBond* b = BondRec(s, i);
    POINT p = AtomPoint(s, b->atom1), q = AtomPoint(s, b->atom2);
    POINT dp = p, dq = q;
    QELVirtualToLocalPoint(&dp);
    QELVirtualToLocalPoint(&dq);
    int32_t spacing = QELXLocal(GetBondLineSpacing(s, i));
    ASSERT_GT(spacing, 1);
    Vec axis = Sub(V(dq), V(dp));
    double length = Len(axis);
    Vec unit{axis.x / length, axis.y / length};
    // The inner line: parallel to the bond at about the spacing, in device
    // pixels.
    const LoggedLine* inner = nullptr;
    for (const LoggedLine& l : lines) {
      double d1 = Cross(unit, Sub(V(l.da), V(dp))), d2 = Cross(unit, Sub(V(l.db), V(dp)));
      if (std::fabs(std::fabs(d1) - spacing) <= 1.5 && std::fabs(std::fabs(d2) - spacing) <= 1.5 &&
          d1 * d2 > 0) {
        double t1 = Dot(unit, Sub(V(l.da), V(dp))), t2 = Dot(unit, Sub(V(l.db), V(dp)));
        if (t1 > -1 && t1 < length + 1 && t2 > -1 && t2 < length + 1) inner = &l;
      }
    }
    ASSERT_NE(inner, nullptr) << "bond " << i;
    // Inside the ring: its middle is nearer the centre than the bond's.
    POINT mid{(inner->a.x + inner->b.x) / 2, (inner->a.y + inner->b.y) / 2};
    POINT bondMid{(p.x + q.x) / 2, (p.y + q.y) / 2};
    EXPECT_LT(Len(Sub(V(mid), V(centre))), Len(Sub(V(bondMid), V(centre)))) << "bond " << i;
    // Trimmed at both ends by at least 2/3 of the spacing.
    double t1 = Dot(unit, Sub(V(inner->da), V(dp))), t2 = Dot(unit, Sub(V(inner->db), V(dp)));
    double near = std::min(t1, t2), far = std::max(t1, t2);
    EXPECT_GE(near, 2.0 * spacing / 3 - 0.5) << "bond " << i;
    EXPECT_GE(length - far, 2.0 * spacing / 3 - 0.5) << "bond " << i;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

// The inner line of an aromatic bond at the standard length reads as
// dashed: its pen's own pattern is longer than the line, so it is drawn as
// at least three dashes with visible gaps, the first and last at its ends.
TEST(BondRendering, AromaticInnerLinesShowAtLeastThreeDashesAtTheStandardLength) {
  Sketch* s = PerceivedRing({1500, 1500}, {4, 4, 4, 4, 4, 4});
  ViewCanvas canvas(s, 400, 400, 1.0);
  PaintSketch(s, kDrawNormal, nullptr);
  std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
  int32_t checked = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond) continue;
    SkBond* b = BondRec(s, i);
    POINT dp = AtomPoint(s, b->atom1), dq = AtomPoint(s, b->atom2);
    QELVirtualToLocalPoint(&dp);
    QELVirtualToLocalPoint(&dq);
    int32_t spacing = QELXLocal(GetBondLineSpacing(s, i));
    Vec axis = Sub(V(dq), V(dp));
    double length = Len(axis);
    Vec unit{axis.x / length, axis.y / length};
    // The pieces of the inner line along the bond, in device pixels.
    std::vector<std::pair<double, double>> dashes;
    for (const LoggedLine& l : lines) {
      double d1 = Cross(unit, Sub(V(l.da), V(dp))), d2 = Cross(unit, Sub(V(l.db), V(dp)));
      if (std::fabs(std::fabs(d1) - spacing) > 1.5 || std::fabs(std::fabs(d2) - spacing) > 1.5 || d1 * d2 <= 0)
        continue;
      double t1 = Dot(unit, Sub(V(l.da), V(dp))), t2 = Dot(unit, Sub(V(l.db), V(dp)));
      if (std::min(t1, t2) < -1 || std::max(t1, t2) > length + 1) continue;
      dashes.push_back({std::min(t1, t2), std::max(t1, t2)});
    }
    std::sort(dashes.begin(), dashes.end());
    ASSERT_GE(dashes.size(), 3u) << "bond " << i;
    double span = dashes.back().second - dashes.front().first;
    for (size_t k = 0; k < dashes.size(); ++k) {
      EXPECT_LT(dashes[k].second - dashes[k].first, span / 3) << "bond " << i;
      if (k > 0) {
        EXPECT_GE(dashes[k].first - dashes[k - 1].second, 1.5) << "bond " << i << " gap " << k;
      }
    }
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

// Distance of a point from the line through a and b.
double LineDistance(POINT p, POINT a, POINT b) {
  Vec ab = Sub(V(b), V(a));
  return std::fabs(Cross(ab, Sub(V(p), V(a)))) / Len(ab);
}

std::vector<VokaDrawRecord> Polygons(const std::vector<VokaDrawRecord>& log) {
  std::vector<VokaDrawRecord> out;
  for (const VokaDrawRecord& r : log)
    if (r.kind == VOKA_DRAW_POLYGON) out.push_back(r);
  return out;
}

TEST(BondRendering, AWedgeMeetingTwoBondsAtItsWideEndIsMitredAlongThem) {
  Sketch* s = NewSketch(8);
  int32_t narrow = AddAtomObj(s, {1000, 1500});
  int32_t wide = AddAtomObj(s, {1200, 1500});
  int32_t up = AddAtomObj(s, {1300, 1327});
  int32_t down = AddAtomObj(s, {1300, 1673});
  int32_t wedge = AddBondObj(s, 1 | (1 << 4), narrow, wide);
  AddBondObj(s, 1, wide, up);
  AddBondObj(s, 1, wide, down);
  LayOutBondEnds(s);
  BondRec(s, wedge)->spacing = 60;
  ViewCanvas canvas(s, 400, 400, 1.0);
  DrawBond(s, wedge, kDrawNormal);
  std::vector<VokaDrawRecord> polys = Polygons(canvas.Take());
  ASSERT_EQ(polys.size(), 1u);
  const std::vector<POINT>& p = polys[0].logical;
  ASSERT_EQ(p.size(), 5u);  // A, B, C, E, D
  POINT e = AtomPoint(s, wide), n1 = AtomPoint(s, up), n2 = AtomPoint(s, down);
  EXPECT_EQ(p[3].x, e.x);
  EXPECT_EQ(p[3].y, e.y);
  // Both wide corners lie on the neighbour bonds, beyond the plain corners
  // at E +- half the width: the wedge is cut along the two bonds.
  POINT c = p[2], d = p[4];
  POINT onUp = c.y < d.y ? c : d, onDown = c.y < d.y ? d : c;
  EXPECT_LE(LineDistance(onUp, e, n1), 2.0);
  EXPECT_LE(LineDistance(onDown, e, n2), 2.0);
  EXPECT_GT(onUp.x, e.x);
  EXPECT_GT(onDown.x, e.x);
  // The narrow end keeps its width.
  EXPECT_NEAR(Len(Sub(V(p[0]), V(p[1]))), BondRec(s, wedge)->hdr.penWidth, 2.0);
  // Filled in the pen colour.
  EXPECT_EQ(polys[0].brush_style, UINT(BS_SOLID));
  EXPECT_EQ(polys[0].brush_color, polys[0].pen_color);
}

TEST(BondRendering, AWedgeWithoutNeighboursIsAPlainTriangle) {
  Sketch* s = NewSketch(4);
  int32_t a = AddAtomObj(s, {1000, 1500});
  int32_t b = AddAtomObj(s, {1200, 1500});
  int32_t wedge = AddBondObj(s, 1 | (1 << 4), a, b);
  LayOutBondEnds(s);
  BondRec(s, wedge)->spacing = 60;
  ViewCanvas canvas(s, 400, 400, 1.0);
  DrawBond(s, wedge, kDrawNormal);
  std::vector<VokaDrawRecord> polys = Polygons(canvas.Take());
  ASSERT_EQ(polys.size(), 1u);
  const std::vector<POINT>& p = polys[0].logical;
  ASSERT_EQ(p.size(), 5u);
  int32_t half = GetWedgeWideWidth(s, wedge) / 2;
  EXPECT_EQ(p[2].x, 1200);
  EXPECT_EQ(p[4].x, 1200);
  EXPECT_EQ(std::abs(p[2].y - 1500), half);
  EXPECT_EQ(std::abs(p[4].y - 1500), half);
}

}  // namespace

namespace {

// Two bonds crossing at (1500, 1500): a horizontal one marked crossed and a
// vertical one; the bonds' bounds and ends as layout leaves them.
struct Crossing {
  Sketch* s;
  int32_t crossed, other;
};
Crossing MakeCrossing(int32_t descriptor) {
  Sketch* s = NewSketch(8);
  int32_t a = AddAtomObj(s, {1000, 1500}), b = AddAtomObj(s, {2000, 1500});
  int32_t c = AddAtomObj(s, {1500, 1000}), d = AddAtomObj(s, {1500, 2000});
  int32_t crossed = AddBondObj(s, descriptor, a, b);
  int32_t other = AddBondObj(s, 1, c, d);
  LayOutBondEnds(s);
  BondRec(s, crossed)->displayWord |= kBondCrossed;
  BondRec(s, crossed)->hdr.bounds = {1000, 1460, 2000, 1540};
  BondRec(s, other)->hdr.bounds = {1460, 1000, 1540, 2000};
  return {s, crossed, other};
}

TEST(BondRendering, ACrossedBondLeavesAGapOfOneHundredAroundTheCrossing) {
  Crossing x = MakeCrossing(1);
  ViewCanvas canvas(x.s, 400, 400, 1.0);
  canvas.Take();
  DrawBond(x.s, x.crossed, kDrawNormal);
  std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].a.x, 1000);
  EXPECT_EQ(lines[0].b.x, 1450);
  EXPECT_EQ(lines[1].a.x, 1550);
  EXPECT_EQ(lines[1].b.x, 2000);
}

TEST(BondRendering, ACrossedWavyBondDrawsOneWaveWithAGap) {
  Crossing x = MakeCrossing(1 | (4 << 4));
  ViewCanvas canvas(x.s, 400, 400, 1.0);
  canvas.Take();
  DrawBond(x.s, x.crossed, kDrawNormal);
  std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
  ASSERT_FALSE(lines.empty());
  double drawn = 0;
  for (const LoggedLine& l : lines) {
    double from = std::min(l.a.x, l.b.x), to = std::max(l.a.x, l.b.x);
    // Nothing of the wave lies in the gap.
    EXPECT_FALSE(from < 1450 && to > 1450 + 1) << from << " " << to;
    EXPECT_FALSE(from < 1550 - 1 && to > 1550) << from << " " << to;
    drawn += to - from;
  }
  // The wave is drawn once: its pieces cover the bond but for the gap.
  EXPECT_NEAR(drawn, 1000 - 100, 4);
}

TEST(BondRendering, ThickenedReactingCentresAndHashMarks) {
  struct Case {
    int32_t penWidth, drawnWidth;
  } widths[] = {{5, 19}, {20, 40}};
  for (const Case& c : widths) {
    Sketch* s = NewSketch(4);
    int32_t a = AddAtomObj(s, {1000, 1500}), b = AddAtomObj(s, {1400, 1500});
    int32_t bond = AddBondObj(s, 1, a, b);
    LayOutBondEnds(s);
    BondRec(s, bond)->typeWord |= 1u << 27;  // reacting centre
    ViewCanvas canvas(s, 400, 400, 1.0);
    SetRxnCenterDisplayOverride(kRxnCenterThicken);
    COLORREF black = RGB(0, 0, 0);
    QELPenAttribute(c.penWidth, &black, PS_SOLID);
    BondRec(s, bond)->hdr.penWidth = c.penWidth;
    canvas.Take();
    DrawBond(s, bond, kDrawNormal);
    SetRxnCenterDisplayOverride(-1);
    std::vector<VokaDrawRecord> log = canvas.Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].pen_width, c.drawnWidth) << c.penWidth;
  }
  // Colour mode: a centre, and a bond marked as no centre, are drawn in
  // red 200, 0, 0; a bond marked as unchanged keeps its colour.
  struct Colour {
    uint32_t code;
    COLORREF pen;
  } colours[] = {{1, RGB(200, 0, 0)}, {15, RGB(200, 0, 0)}, {2, RGB(0, 0, 255)}};
  for (const Colour& c : colours) {
    Sketch* s = NewSketch(4);
    int32_t a = AddAtomObj(s, {1000, 1500}), b = AddAtomObj(s, {1400, 1500});
    int32_t bond = AddBondObj(s, 1, a, b);
    LayOutBondEnds(s);
    BondRec(s, bond)->typeWord |= c.code << 27;
    ViewCanvas canvas(s, 400, 400, 1.0);
    SetRxnCenterDisplayOverride(kRxnCenterColor);
    COLORREF blue = RGB(0, 0, 255);
    QELPenAttribute(5, &blue, PS_SOLID);
    canvas.Take();
    DrawBond(s, bond, kDrawNormal);
    SetRxnCenterDisplayOverride(-1);
    std::vector<VokaDrawRecord> log = canvas.Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].pen_color, c.pen) << c.code;
  }
  // Hash mode: code 4 two marks across the bond, 8 one, 12 three, 2 none.
  struct Marks {
    int32_t code, marks;
  } marks[] = {{4, 2}, {8, 1}, {12, 3}, {2, 0}};
  for (const Marks& m : marks) {
    Sketch* s = NewSketch(4);
    int32_t a = AddAtomObj(s, {1000, 1500}), b = AddAtomObj(s, {1400, 1500});
    int32_t bond = AddBondObj(s, 1, a, b);
    LayOutBondEnds(s);
    BondRec(s, bond)->typeWord |= static_cast<uint32_t>(m.code) << 27;
    ViewCanvas canvas(s, 400, 400, 1.0);
    SetRxnCenterDisplayOverride(kRxnCenterHash);
    canvas.Take();
    DrawBond(s, bond, kDrawNormal);
    SetRxnCenterDisplayOverride(-1);
    int32_t across = 0;
    for (const LoggedLine& l : LoggedLines(canvas.Take())) across += (l.a.x == l.b.x && l.a.y != l.b.y) ? 1 : 0;
    EXPECT_EQ(across, m.marks) << m.code;
  }
}

TEST(BondRendering, HashedWedgesSpaceTheirHashesAndAShortOneDrawsNone) {
  Sketch* s = NewSketch(4);
  int32_t a = AddAtomObj(s, {1000, 1500}), b = AddAtomObj(s, {1300, 1500});
  int32_t bond = AddBondObj(s, 1 | (6 << 4), a, b);
  LayOutBondEnds(s);
  BondRec(s, bond)->spacing = 60;
  BondRec(s, bond)->hashSpacing = 30;
  ViewCanvas canvas(s, 400, 400, 1.0);
  canvas.Take();
  DrawBond(s, bond, kDrawNormal);
  std::vector<LoggedLine> hashes = LoggedLines(canvas.Take());
  ASSERT_GE(hashes.size(), 5u);
  // Across the bond, growing from the narrow end to the wide one.
  for (const LoggedLine& h : hashes) EXPECT_NEAR(h.a.x, h.b.x, 8);
  EXPECT_LT(std::abs(hashes.front().a.y - hashes.front().b.y), std::abs(hashes.back().a.y - hashes.back().b.y));
  EXPECT_LT(hashes.front().a.x, hashes.back().a.x);
  // A wedge shorter than half a step shows no hash.
  DrawHashedWedge(POINT{1000, 1500}, POINT{1010, 1500}, 0, 60, 30);
  EXPECT_TRUE(LoggedLines(canvas.Take()).empty());
}

}  // namespace

namespace {

constexpr int32_t kWedge = 1 | (1 << 4);

// Distance of p from the line through a and b, in doubles.
double OffLine(POINT p, POINT a, POINT b) { return LineDistance(p, a, b); }

// A wedge from (1000,1500) to its wide end at (1200,1500), and a second
// bond at that atom whose far atom is `far`.
struct WideJoin {
  Sketch* s;
  int32_t wedge, other, narrow, wide, far;
};
WideJoin MakeWideJoin(POINT far, int32_t otherType, bool otherStartsAtJoin) {
  Sketch* s = NewSketch(8);
  int32_t narrow = AddAtomObj(s, {1000, 1500});
  int32_t wide = AddAtomObj(s, {1200, 1500});
  int32_t f = AddAtomObj(s, {far.x, far.y});
  int32_t wedge = AddBondObj(s, kWedge, narrow, wide);
  int32_t other = otherStartsAtJoin ? AddBondObj(s, otherType, wide, f) : AddBondObj(s, otherType, f, wide);
  LayOutBondEnds(s);
  BondRec(s, wedge)->spacing = 60;
  BondRec(s, other)->spacing = 60;
  return {s, wedge, other, narrow, wide, f};
}

// The canvas owns the sketch: it lives as long as the test.
std::vector<POINT> DrawnPolygon(ViewCanvas& canvas, Sketch* s, int32_t bond) {
  canvas.Take();
  DrawBond(s, bond, kDrawNormal);
  std::vector<VokaDrawRecord> polys = Polygons(canvas.Take());
  return polys.size() == 1 ? polys[0].logical : std::vector<POINT>{};
}

TEST(StereoJoins, AWedgeMeetingAnotherWedgesWideEndInLineIsAPlainTriangle) {
  WideJoin j = MakeWideJoin({1400, 1500}, kWedge, false);
  ViewCanvas canvas(j.s, 400, 400, 1.0);
  std::vector<POINT> p = DrawnPolygon(canvas, j.s, j.wedge);
  ASSERT_EQ(p.size(), 3u);  // W1, S, W2: no notch towards the other wedge
  int32_t half = GetWedgeWideWidth(j.s, j.wedge) / 2;
  EXPECT_EQ(p[1].x, 1000);
  EXPECT_EQ(p[1].y, 1500);
  for (POINT w : {p[0], p[2]}) {
    EXPECT_EQ(w.x, 1200);
    EXPECT_EQ(std::abs(w.y - 1500), half);
  }
  EXPECT_NE(p[0].y, p[2].y);
}

TEST(StereoJoins, AWedgeMeetingAnotherWedgesWideEndAtAnAngleIsCutAlongItsEdges) {
  WideJoin j = MakeWideJoin({1300, 1327}, kWedge, false);
  ViewCanvas canvas(j.s, 400, 400, 1.0);
  std::vector<POINT> p = DrawnPolygon(canvas, j.s, j.wedge);
  ASSERT_EQ(p.size(), 4u);  // V1, S, V3, K1
  POINT s = AtomPoint(j.s, j.narrow), e = AtomPoint(j.s, j.wide), n = AtomPoint(j.s, j.far);
  EXPECT_EQ(p[1].x, s.x);
  EXPECT_EQ(p[1].y, s.y);
  // V1 lies on the wedge's own edge towards the neighbour and on the
  // neighbour's near edge (E + 30 m to N).
  int32_t h = GetWedgeWideWidth(j.s, j.wedge) / 2;
  POINT w1{e.x, e.y - h};
  EXPECT_LE(OffLine(p[0], w1, s), 1.5);
  double len = Len(Sub(V(n), V(e)));
  POINT k2{int32_t(std::lround(e.x + 30 * (n.y - e.y) / len)), int32_t(std::lround(e.y - 30 * (n.x - e.x) / len))};
  EXPECT_LE(OffLine(p[0], k2, n), 1.5);
  // The far corner is the neighbour's corner on the other side of E, and
  // V3 lies on the neighbour's far edge.
  POINT k1{2 * e.x - k2.x, 2 * e.y - k2.y};
  EXPECT_LE(Len(Sub(V(p[3]), V(k1))), 1.5);
  EXPECT_LE(OffLine(p[2], k1, n), 1.5);
  EXPECT_GT(p[2].y, e.y);
}

TEST(StereoJoins, ABoldBondIsMitredAlongAPlainNeighbour) {
  WideJoin j = MakeWideJoin({1300, 1327}, 1, true);
  BondRec(j.s, j.wedge)->typeWord |= kBondAltStereo;
  ViewCanvas canvas(j.s, 400, 400, 1.0);
  std::vector<POINT> p = DrawnPolygon(canvas, j.s, j.wedge);
  ASSERT_EQ(p.size(), 6u);  // P1, S, P3, P4, E, P6
  POINT s = AtomPoint(j.s, j.narrow), e = AtomPoint(j.s, j.wide), n = AtomPoint(j.s, j.far);
  // Both corners at E lie on the line through E and the neighbour's atom.
  EXPECT_LE(OffLine(p[3], e, n), 1.5);
  EXPECT_LE(OffLine(p[5], e, n), 1.5);
  // The corners at S (no neighbour there) keep the bond's width.
  int32_t width = GetBoldBondWidth(j.s, j.wedge);
  EXPECT_NEAR(Len(Sub(V(p[0]), V(p[2]))), width - width % 2, 1.5);
  EXPECT_EQ(p[0].x, s.x);
}

TEST(StereoJoins, TwoBoldBondsMeetWithoutANotch) {
  WideJoin j = MakeWideJoin({1300, 1327}, kWedge, true);
  BondRec(j.s, j.wedge)->typeWord |= kBondAltStereo;
  BondRec(j.s, j.other)->typeWord |= kBondAltStereo;
  ViewCanvas canvas(j.s, 400, 400, 1.0);
  std::vector<POINT> p = DrawnPolygon(canvas, j.s, j.wedge);
  ASSERT_EQ(p.size(), 6u);
  POINT s = AtomPoint(j.s, j.narrow), e = AtomPoint(j.s, j.wide), n = AtomPoint(j.s, j.far);
  int32_t r = GetBoldBondWidth(j.s, j.wedge) / 2;
  // The inner corner (towards the neighbour, the upper side) is on the
  // neighbour's centre line; the outer corner is where the two bonds' outer
  // edges meet: r from this bond's line and 30 (half the neighbour's
  // spacing) from the neighbour's.
  POINT inner = p[3].y < p[5].y ? p[3] : p[5], outer = p[3].y < p[5].y ? p[5] : p[3];
  EXPECT_LE(OffLine(inner, e, n), 1.5);
  EXPECT_NEAR(OffLine(outer, s, e), r, 1.5);
  EXPECT_NEAR(OffLine(outer, e, n), 30, 1.5);
  EXPECT_GT(outer.x, e.x);
}

}  // namespace

namespace {

// A bond between two residue atoms of a sequence, marked as a crosslink
// when asked.
struct ResidueBond {
  Sketch* s;
  int32_t bond;
};
ResidueBond MakeResidueBond(int32_t crosslink) {
  Sketch* s = NewSketch(4);
  int32_t aa = RegisterSgroupClass("AA");
  int32_t a = AddFixtureResidue(s, {1000, 1500}, "A", aa, {{1, 'r', true}});
  int32_t b = AddFixtureResidue(s, {1400, 1500}, "C", aa, {{-1, 'l', true}});
  int32_t bond = AddBondObj(s, 1, a, b);
  LayOutBondEnds(s);
  BondRec(s, bond)->crosslinkNumber = crosslink;
  return {s, bond};
}

TEST(BondRendering, TheSequenceDisplayHidesSequenceAndCrosslinkBonds) {
  struct Case {
    int32_t option, crosslink, mode;
    size_t lines;
  } cases[] = {
      {kShowSequenceBonds, 0, kDrawNormal, 0},
      {kShowSequenceBonds, 0, kDrawOwnPen | kDrawOutline, 1},  // feedback still shows it
      {kShowCrosslinkBonds, 1, kDrawNormal, 0},
      {kShowCrosslinkBonds, 1, kDrawOwnPen | kDrawOutline, 0},
      {kShowCrosslinkBonds, 0, kDrawNormal, 1},
  };
  // The settings are the program's: put back what the test found.
  const int32_t shownBonds = GetSequenceShowField(kShowSequenceBonds);
  const int32_t shownCrosslinks = GetSequenceShowField(kShowCrosslinkBonds);
  for (const Case& c : cases) {
    ResidueBond r = MakeResidueBond(c.crosslink);
    SetSequenceShowField(c.option, 1);
    ViewCanvas canvas(r.s, 400, 400, 1.0);
    canvas.Take();
    DrawBond(r.s, r.bond, kDrawNormal);
    EXPECT_EQ(LoggedLines(canvas.Take()).size(), 1u) << "shown while the option is on";
    SetSequenceShowField(c.option, 0);
    DrawBond(r.s, r.bond, c.mode);
    SetSequenceShowField(c.option, 1);
    EXPECT_EQ(LoggedLines(canvas.Take()).size(), c.lines) << c.option << " " << c.crosslink << " " << c.mode;
  }
  SetSequenceShowField(kShowSequenceBonds, shownBonds);
  SetSequenceShowField(kShowCrosslinkBonds, shownCrosslinks);
}

TEST(BondRendering, DebugNumberingWritesTheBondsLabelAtItsMidpoint) {
  Sketch* s = NewSketch(4);
  int32_t a = AddAtomObj(s, {1000, 1500}), b = AddAtomObj(s, {1400, 1500});
  int32_t bond = AddBondObj(s, 1, a, b);
  LayOutBondEnds(s);
  BondRec(s, bond)->typeWord |= 1u << 24;  // ring topology: "Rn" without debug numbers
  ViewCanvas canvas(s, 400, 400, 1.0);
  auto texts = [&]() {
    std::vector<std::string> out;
    for (const VokaDrawRecord& r : canvas.Take())
      if (r.kind == VOKA_DRAW_TEXT) out.push_back(r.text);
    return out;
  };
  canvas.Take();
  DrawBond(s, bond, kDrawNormal);
  EXPECT_EQ(texts(), std::vector<std::string>{"Rn"});
  SetDebugNumberingMode(kDebugNumberingOn);
  DrawBond(s, bond, kDrawNormal);
  SetDebugNumberingMode(0);
  // Debug numbers belong to atoms and S-groups: a bond's label is empty,
  // and it takes the place of the topology text.
  EXPECT_EQ(texts(), std::vector<std::string>{""});
}

}  // namespace

namespace {

TEST(BondRendering, TheThreeDRotateRedrawRunsBondsBetweenAtomsColouredByThem) {
  Sketch* s = NewSketch(4);
  int32_t a = AddAtomObj(s, {1000, 1500}), b = AddAtomObj(s, {1400, 1500});
  int32_t bond = AddBondObj(s, 1, a, b);
  LayOutBondEnds(s);
  // Ends as a label would leave them, short of the atoms.
  BondRec(s, bond)->drawnEnd1 = SkPoint{1060, 1500};
  BondRec(s, bond)->drawnEnd2 = SkPoint{1340, 1500};
  AtomRec(s, a)->hdr.penColor = RGB(200, 0, 0);
  AtomRec(s, b)->hdr.penColor = RGB(0, 0, 200);
  ViewCanvas canvas(s, 400, 400, 1.0);
  canvas.Take();
  Set3DRotateRedraw(1);
  SetRotationDrawOptions(1, 0);
  DrawBond(s, bond, kDrawIgnoreCrop | kDrawOutline);
  std::vector<VokaDrawRecord> log = canvas.Take();
  std::vector<VokaDrawRecord> halves;
  for (const VokaDrawRecord& r : log)
    if (r.kind == VOKA_DRAW_LINE) halves.push_back(r);
  ASSERT_EQ(halves.size(), 2u);
  EXPECT_EQ(halves[0].pen_color, RGB(200, 0, 0));
  EXPECT_EQ(halves[0].logical[0].x, 1000);
  EXPECT_EQ(halves[0].logical[1].x, 1200);
  EXPECT_EQ(halves[1].pen_color, RGB(0, 0, 200));
  EXPECT_EQ(halves[1].logical[0].x, 1400);
  EXPECT_EQ(halves[1].logical[1].x, 1200);
  // The normal drawing of the redraw joins the atoms, not the laid-out ends.
  DrawBond(s, bond, kDrawNormal);
  std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
  SetRotationDrawOptions(0, 0);
  Set3DRotateRedraw(0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::min(lines[0].a.x, lines[0].b.x), 1000);
  EXPECT_EQ(std::max(lines[0].a.x, lines[0].b.x), 1400);
  DrawBond(s, bond, kDrawNormal);
  lines = LoggedLines(canvas.Take());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::min(lines[0].a.x, lines[0].b.x), 1060);
}

}  // namespace

namespace {

// A carbonyl on a carbon with two more bonds (acetone's C=O): the double
// bond is centred on its axis, and at the carbon, which shows no label,
// its two lines fork onto the two single bonds.
TEST(BondRendering, ACentredCarbonylForksOntoTheCarbonsSingleBonds) {
  Sketch* s = NewSketch(8);
  const POINT c{1500, 1500};
  auto at = [&](double degrees) {
    double a = degrees * M_PI / 180;
    return SkPoint{c.x + int32_t(std::lround(kBondLength * std::cos(a))),
                   c.y - int32_t(std::lround(kBondLength * std::sin(a)))};
  };
  int32_t carbon = AddAtomObj(s, {c.x, c.y});
  int32_t m1 = AddAtomObj(s, at(120)), m2 = AddAtomObj(s, at(240)), o = AddAtomObj(s, at(0));
  AtomRec(s, o)->element = 8;
  AddBondObj(s, 1, carbon, m1);
  AddBondObj(s, 1, carbon, m2);
  int32_t dbl = AddBondObj(s, 2, carbon, o);
  PerceiveRings(s, kPerceiveFull);
  LayOutBondEnds(s);
  // Four times the size, so that a device pixel is small beside the
  // distances looked at.
  ViewCanvas canvas(s, 400, 400, 4.0, 1300, 1300);
  PaintSketch(s, kDrawNormal, nullptr);
  std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
  EXPECT_EQ(BondRec(s, dbl)->displayWord & 3u, 3u) << "centred";
  Vec axis = Sub(V(AtomPoint(s, o)), V(AtomPoint(s, carbon)));
  double length = Len(axis);
  Vec unit{axis.x / length, axis.y / length};
  // The lines along the C=O axis, off it on either side.
  std::vector<const LoggedLine*> pair;
  for (const LoggedLine& l : lines) {
    Vec d = Sub(V(l.b), V(l.a));
    if (Len(d) < 20 || std::fabs(Cross(unit, d)) / Len(d) > 0.05) continue;
    double off = Cross(unit, Sub(V(l.a), V(AtomPoint(s, carbon))));
    if (std::fabs(off) > 2) pair.push_back(&l);
  }
  ASSERT_EQ(pair.size(), 2u);
  double off1 = Cross(unit, Sub(V(pair[0]->a), V(AtomPoint(s, carbon))));
  double off2 = Cross(unit, Sub(V(pair[1]->a), V(AtomPoint(s, carbon))));
  EXPECT_LT(off1 * off2, 0) << "one line on each side";
  // Equal distances, up to the device pixel the lines are rounded to.
  EXPECT_NEAR(std::fabs(off1), std::fabs(off2), 4) << "at equal distances";
  // Each line's end at the carbon lies on one of the single bonds.
  int onBonds = 0;
  for (const LoggedLine* l : pair) {
    POINT end = Len(Sub(V(l->a), V(AtomPoint(s, carbon)))) < Len(Sub(V(l->b), V(AtomPoint(s, carbon)))) ? l->a : l->b;
    for (int32_t m : {m1, m2}) {
      Vec along = Sub(V(AtomPoint(s, m)), V(AtomPoint(s, carbon)));
      Vec to = Sub(V(end), V(AtomPoint(s, carbon)));
      if (std::fabs(Cross(along, to)) / Len(along) <= 4 && Dot(along, to) > 0) ++onBonds;
    }
  }
  EXPECT_EQ(onBonds, 2);
}

}  // namespace
