/*
 * Checks bond lengths, midpoints, double bond sides, bond tool clicks, style copying, bounds and
 * crossings on small sketches built in memory. The tests build on Holder, which owns the sketch
 * and adds atoms at exact positions, or on Hexagon, which adds a ring of alternating bonds to it.
 * A test calls one operation and reads the result back from the bond, atom or item record. Some
 * results depend on the item's changed flag or on a cached side in displayWord, so tests set these
 * by hand before the call.
 */
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_factory.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/bond_tool_click.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Owns one sketch for the length of a test. Pass it by reference, as the helpers below do, because
// the destructor disposes the sketch it points to.
struct Holder {
  Sketch* s = NewSketch(0);
  ~Holder() { DisposeSketch(s); }
  // The atom is made at the origin and then moved, because the second call takes doubles: lengths
  // such as 239.95 would be lost in a whole-unit point.
  int32_t Atom(double x, double y) {
    int32_t a = AddAtomObj(s, {0, 0});
    SkSetAtomXY(s, a, {x, y});
    return a;
  }
  SkBond* B(int32_t bond) { return SkBondItem(s, bond); }
};

// The side set explicitly, 0 to 3, where 0 leaves the choice automatic. The automatic choice is
// cached separately in the lowest two bits of displayWord.
uint32_t DblSide(const SkBond* b) { return (b->displayWord >> kBondShiftDblSide) & 3; }

// A regular hexagon of alternating double and single bonds around (0, 0).
struct Hexagon : Holder {
  std::vector<int32_t> atoms, bonds;
  // Bond k joins atoms k and k + 1, so bonds 0, 2 and 4 are double and bond 5 closes the ring to
  // atom 0. Substituents sit at twice the radius, straight out from their ring atoms.
  explicit Hexagon(bool substituents) {
    for (int k = 0; k < 6; ++k) atoms.push_back(Atom(240 * std::cos(k * M_PI / 3), 240 * std::sin(k * M_PI / 3)));
    for (int k = 0; k < 6; ++k) bonds.push_back(AddBondObj(s, k % 2 ? 1 : 2, atoms[k], atoms[(k + 1) % 6]));
    if (substituents)
      for (int k = 0; k < 6; ++k) {
        int32_t o = Atom(480 * std::cos(k * M_PI / 3), 480 * std::sin(k * M_PI / 3));
        AddBondObj(s, 1, atoms[k], o);
      }
  }
};

// A single length within 10 of the standard one gives the standard: 208.35 is 9.93 away and yields
// L, 208.5 is 10.08 away and is kept. Two bonds must agree within the same 10: 230 and 239.95 do,
// 230 and 240.05 do not, which gives L and sets irregular.
TEST(BondGeometry, LengthAtAnAtomFollowsItsBondsOnlyWhenTheyAgree) {
  struct Case {
    std::vector<double> lengths;
    double want;
    int irregular;
  };
  const double L = 198.4248;
  // The tolerance of 10 units, both ways.
  for (const Case& c : std::vector<Case>{{{230, 235}, 235, 0},
                                         {{230, 245}, L, 1},
                                         {{230, 240.05}, L, 1},
                                         {{230, 239.95}, 239.95, 0},
                                         {{205}, L, 0},
                                         {{208.5}, 208.5, 0},
                                         {{208.35}, L, 0},
                                         {{}, L, 0}}) {
    Holder h;
    int32_t a = h.Atom(0, 0);
    double angle = 0;
    for (double l : c.lengths) {
      AddBondObj(h.s, 1, a, h.Atom(l * std::cos(angle), l * std::sin(angle)));
      // Two radians per bond only spreads the directions; the lengths stay as listed.
      angle += 2;
    }
    // Neither expected value is 7, so a call that left the flag unwritten would fail.
    int irregular = 7;
    EXPECT_NEAR(GetAtomBondLength(h.s, a, &irregular), c.want, 1e-4) << c.lengths.size();
    EXPECT_EQ(irregular, c.irregular);
  }
  Holder h;
  // The sketch has no item 12 and no flag is asked for: the standard length comes back.
  EXPECT_NEAR(GetAtomBondLength(h.s, 12, nullptr), L, 1e-9);
}

// The bonds are 300 and 100 long. Linking ab leaves only bc, so the average is 100; once both are
// linked nothing else is left, and both count again for 200.
TEST(BondGeometry, AverageFallsBackToLinkedBondsWhenNothingElseCounts) {
  Holder h;
  int32_t a = h.Atom(0, 0), b = h.Atom(300, 0), c = h.Atom(300, 100);
  int32_t ab = AddBondObj(h.s, 1, a, b);
  int32_t bc = AddBondObj(h.s, 1, b, c);
  // An arrow makes the level more than atoms and bonds: end links count.
  AppendObjOfType(h.s, kObjRxnArrow);
  EXPECT_NEAR(GetAverageBondLength(h.s, 0), 200, 1e-9);
  h.B(ab)->endLink1 = 7;
  EXPECT_NEAR(GetAverageBondLength(h.s, 0), 100, 1e-9);
  h.B(bc)->endLink2 = 7;
  EXPECT_NEAR(GetAverageBondLength(h.s, 0), 200, 1e-9);
  EXPECT_EQ(GetAverageBondLengthInt(h.s, 0), 200);
}

// A changed bond takes its midpoint from its atoms, an unchanged one from its drawn ends. For the
// ends (0, 0) and (-5, 3) the halves are -2.5 and 1.5, giving -2 and 1; rounding down would give
// -3.
TEST(BondGeometry, MidPointOfDrawnEndsTruncatesTowardZero) {
  Holder h;
  int32_t a = h.Atom(100, 100), b = h.Atom(300, 100);
  int32_t bond = AddBondObj(h.s, 1, a, b);
  SkPoint m;
  ASSERT_EQ(GetItemMidPoint(h.s, bond, &m), 1);  // bounds still dirty: the atoms
  EXPECT_EQ(m.x, 200);
  h.s->items[bond].flags &= ~kItemChanged;
  h.B(bond)->drawnEnd1 = {0, 0};
  h.B(bond)->drawnEnd2 = {-5, 3};
  ASSERT_EQ(GetItemMidPoint(h.s, bond, &m), 1);
  EXPECT_EQ(m.x, -2);
  EXPECT_EQ(m.y, 1);
}

// The centre of the ring lies on the side the automatic code chooses.
void ExpectInside(Hexagon& hx) {
  for (int k = 0; k < 6; k += 2) {
    // The function returns 0 to 2, while the cached form is one higher so that 0 can mean empty.
    // Code 1 matches a point side of 1, code 2 a point side of -1, and code 3 is centred.
    int32_t code = AutoDoubleBondSide(hx.s, hx.bonds[k]) + 1;
    ASSERT_NE(code, 3) << k;
    EXPECT_EQ(BondSideOfPoint(hx.s, hx.bonds[k], {0, 0}), code == 1 ? 1 : -1) << "bond " << k;
  }
}

// In the substituted ring each double bond has two ring neighbours on the inner side and two
// substituents on the outer one, so at least 3 + 3 stands against 1 + 1.
TEST(BondGeometry, HexagonDoubleBondsGoInside) {
  Hexagon plain(false);
  PerceiveRings(plain.s, 0);
  ExpectInside(plain);
  // Substituents weigh 1, ring neighbours 3 or 20.
  Hexagon substituted(true);
  PerceiveRings(substituted.s, 0);
  ExpectInside(substituted);
}

TEST(BondGeometry, TerminalDoubleBondSide) {
  // C=O on a carbon with two further bonds: centred.
  Holder h;
  int32_t c = h.Atom(0, 0), o = h.Atom(0, -200);
  int32_t co = AddBondObj(h.s, 2, c, o);
  AddBondObj(h.s, 1, c, h.Atom(-170, 100));
  EXPECT_NE(AutoDoubleBondSide(h.s, co), 2);  // one further bond: a side
  int32_t code = AutoDoubleBondSide(h.s, co) + 1;
  EXPECT_EQ(BondSideOfPoint(h.s, co, {-170, 100}), code == 1 ? 1 : -1);
  // This atom mirrors the first one across the C=O axis, so neither side wins and the result is 2,
  // centred.
  AddBondObj(h.s, 1, c, h.Atom(170, 100));
  EXPECT_EQ(AutoDoubleBondSide(h.s, co), 2);
}

TEST(BondGeometry, RefreshMarksOnlyStaleAutomaticDoubleBonds) {
  Hexagon hx(false);
  PerceiveRings(hx.s, 0);
  // New bonds start out marked as changed; clearing them all means a mark found later was set by
  // the refresh.
  for (int32_t b : hx.bonds) hx.s->items[b].flags &= ~kItemChanged;
  SkBond* b0 = hx.B(hx.bonds[0]);
  // Stores the current answer in the cache bits, so the refresh at atom 0 finds nothing stale on
  // bond 0.
  b0->displayWord = (b0->displayWord & ~3u) | static_cast<uint32_t>(AutoDoubleBondSide(hx.s, hx.bonds[0]) + 1);
  RefreshNeighbourDoubleBonds(hx.s, hx.atoms[0]);
  EXPECT_EQ(hx.s->items[hx.bonds[0]].flags & kItemChanged, 0u);  // cache up to date
  EXPECT_EQ(hx.s->items[hx.bonds[5]].flags & kItemChanged, 0u);  // single bond
  RefreshNeighbourDoubleBonds(hx.s, hx.atoms[2]);
  EXPECT_EQ(hx.s->items[hx.bonds[2]].flags & kItemChanged, kItemChanged);  // cache empty
}

TEST(BondToolOnBond, RepeatedDoubleToolCyclesTheSide) {
  Holder h;
  int32_t bond = AddBondObj(h.s, 2, h.Atom(0, 0), h.Atom(200, 0));
  std::vector<uint32_t> sides;
  for (int k = 0; k < 4; ++k) {
    ApplyBondToolToBond(h.s, bond, 2);
    sides.push_back(DblSide(h.B(bond)));
  }
  // The first click leaves the automatic side 0 for side 1, and the fourth wraps from 3 to 1, not
  // back to automatic.
  EXPECT_EQ(sides, (std::vector<uint32_t>{1, 2, 3, 1}));
  // From an automatic side cached as 2 the cycle starts at 3.
  h.B(bond)->displayWord = 2;
  ApplyBondToolToBond(h.s, bond, 2);
  EXPECT_EQ(DblSide(h.B(bond)), 3u);
}

// 273 is 17 + 256, the up wedge with the alternate bit. The first click with it retypes and leaves
// b first; the second finds its own style and reverses, so a is first again.
TEST(BondToolOnBond, SameWedgeToolReversesAndOtherToolRetypes) {
  Holder h;
  int32_t a = h.Atom(0, 0), b = h.Atom(200, 0);
  int32_t bond = AddBondObj(h.s, 17, a, b);
  ApplyBondToolToBond(h.s, bond, 17);
  EXPECT_EQ(h.B(bond)->atom1, b);
  EXPECT_EQ(BondStyleCode(h.B(bond)), 17);
  // The alternate up tool is another descriptor: retype, keep direction.
  ApplyBondToolToBond(h.s, bond, 273);
  EXPECT_EQ(h.B(bond)->atom1, b);
  EXPECT_NE(h.B(bond)->typeWord & kBondAltStereo, 0u);
  ApplyBondToolToBond(h.s, bond, 273);
  EXPECT_EQ(h.B(bond)->atom1, a);
  ApplyBondToolToBond(h.s, bond, 2);
  EXPECT_EQ(BondStyleCode(h.B(bond)), 2);
  EXPECT_EQ(SkAtomItem(h.s, a)->orderSum, 2);
}

// With no extra bonds the clicks give 2, 3, 1. With two, the second carbon already has an order
// sum of 4 once the bond is double, so no hydrogen is left for a triple bond and the clicks give
// 2, 1, 2.
TEST(BondToolOnBond, SingleToolCyclesByHydrogensLeft) {
  struct Case {
    int extraBonds;  // further bonds on the second carbon
    int32_t want;
  };
  for (const Case& c : std::vector<Case>{{0, 3}, {2, 1}}) {
    Holder h;
    int32_t a = h.Atom(0, 0), b = h.Atom(200, 0);
    int32_t bond = AddBondObj(h.s, 1, a, b);
    for (int k = 0; k < c.extraBonds; ++k) AddBondObj(h.s, 1, b, h.Atom(300, 100.0 * k));
    ApplyBondToolToBond(h.s, bond, 1);
    EXPECT_EQ(SkBondType(h.B(bond)), 2);
    ApplyBondToolToBond(h.s, bond, 1);
    EXPECT_EQ(SkBondType(h.B(bond)), c.want) << c.extraBonds;
    // The first atom has no other bond, so its order sum must equal the new type.
    EXPECT_EQ(SkAtomItem(h.s, a)->orderSum, c.want);
    ApplyBondToolToBond(h.s, bond, 1);
    EXPECT_EQ(SkBondType(h.B(bond)), c.want == 3 ? 1 : 2);
  }
}

TEST(BondToolOnBond, SingleToolResetsSpacing) {
  Holder h;
  int32_t bond = AddBondObj(h.s, 2, h.Atom(0, 0), h.Atom(200, 0));
  h.B(bond)->spacing = 40;
  ApplyBondToolToBond(h.s, bond, 1);
  EXPECT_EQ(h.B(bond)->spacing, GetDrawSettings()->bondSpacing);
  // The tool has already restored the setting, so there is nothing to reset and the result is 0.
  EXPECT_EQ(ResetBondSpacing(h.s, bond), 0);
}

// Works on a bare record without a sketch. An automatic side cached as 1 becomes the explicit side
// 2, a centred bond stays centred, and a single bond has its ends exchanged instead.
TEST(BondGeometry, FlipExchangesSidesOrReverses) {
  SkBond b{};
  b.atom1 = 1;
  b.atom2 = 2;
  b.typeWord = 2u << kBondShiftType;
  b.displayWord = 1;  // automatic side cached as 1
  FlipDoubleBondSide(&b);
  EXPECT_EQ(DblSide(&b), 2u);
  b.displayWord = 3u << kBondShiftDblSide;
  FlipDoubleBondSide(&b);
  EXPECT_EQ(DblSide(&b), 3u);
  b.typeWord = 1u << kBondShiftType;
  FlipDoubleBondSide(&b);
  EXPECT_EQ(b.atom1, 2);
}

}  // namespace

namespace {

TEST(BondStyleCopy, SpacingConvertsBetweenWedgesAndPlainBonds) {
  const SkDrawSettings* d = GetDrawSettings();
  struct Case {
    double length;  // of the destination wedge
    int32_t want;
  };
  for (const Case& c : std::vector<Case>{{198.4248, d->wedgeSpacing},
                                         {198.4248 * 1.2 + 0.01, static_cast<int32_t>(1.2 * d->wedgeSpacing)},
                                         {198.4248 * 1.05, d->wedgeSpacing}}) {
    Holder h;
    int32_t single = AddBondObj(h.s, 1, h.Atom(0, 0), h.Atom(200, 0));
    int32_t up = AddBondObj(h.s, 17, h.Atom(0, 500), h.Atom(c.length, 500));
    // The spacing of 33 must not reach the wedge, since the two kinds measure it differently; the
    // hash spacing and pen width are copied as they are.
    h.B(single)->spacing = 33;
    h.B(single)->hashSpacing = 44;
    h.B(single)->hdr.penWidth = 7;
    CopyBondStyleBetween(h.s, up, h.s, single);
    EXPECT_EQ(h.B(up)->spacing, c.want) << c.length;
    EXPECT_EQ(h.B(up)->hashSpacing, 44);
    EXPECT_EQ(h.B(up)->hdr.penWidth, 7);
    // Back onto a plain bond: the bond-spacing setting.
    CopyBondSpacing(h.s, single, h.s, up);
    EXPECT_EQ(h.B(single)->spacing, d->bondSpacing);
  }
}

TEST(BondStyleCopy, TemplateReachesMoleculeBondsAndChecksValence) {
  Holder h;
  Sketch* child = NewSketch(0);
  int32_t a = AddAtomObj(child, {0, 0});
  int32_t b = AddAtomObj(child, {200, 0});
  int32_t bond = AddBondObj(child, 1, a, b);
  int32_t other = AddBondObj(child, 1, a, AddAtomObj(child, {0, 200}));
  int32_t group = AddContainerObj(h.s, child, kObjMolGroup);
  ASSERT_GE(group, 0);
  SkBond tpl{};
  tpl.typeWord = 3u << kBondShiftType;
  // In a template ringClosure holds the mask of the attributes that are set, not ring data.
  // Without this bit the type would not count as given.
  tpl.ringClosure = static_cast<int32_t>(kBondAttrTypeStereo);
  tpl.spacing = 21;
  tpl.hashSpacing = 30;
  ApplyBondAttrsToItem(h.s, group, &tpl);
  Sketch* c = GetObjChildSketch(h.s, group);
  EXPECT_EQ(SkBondType(SkBondItem(c, bond)), 3);
  EXPECT_EQ(SkBondType(SkBondItem(c, other)), 3);
  EXPECT_EQ(SkBondItem(c, bond)->spacing, 21);
  EXPECT_EQ(SkAtomItem(c, a)->orderSum, 6);
  // Four valences less an order sum of 6 gives -2.
  EXPECT_EQ(SkAtomItem(c, a)->implicitH, -2);  // checked: two triple bonds on carbon
  EXPECT_NE(h.s->flags & kSketchValenceExceeded, 0u);
  ClearValenceWarning(h.s);
  GetBondAttrs(c, bond, &tpl);
  EXPECT_EQ(SkBondAttrMask(&tpl), 0xFFFFu);
}

}  // namespace

namespace {

// A bond with its drawn ends at its atoms and its bounds computed.
int32_t LaidOutBond(Holder& h, SkPoint a, SkPoint b) {
  int32_t bond = AddBondObj(h.s, 1, h.Atom(a.x, a.y), h.Atom(b.x, b.y));
  h.B(bond)->drawnEnd1 = a;
  h.B(bond)->drawnEnd2 = b;
  CalcBondBounds(h.s, bond);
  return bond;
}

TEST(BondBounds, MarginGrowsForMarks) {
  // A mark's size comes from the bond's font, measured in a sketch
  // window's drawing bracket.
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  Holder h;
  int32_t bond = LaidOutBond(h, {0, 0}, {200, 100});
  // The bounds are the drawn ends widened by 40 on each side, so the right edge without a mark is
  // 240.
  SkRect r = SkHeader(h.s, bond)->bounds;
  EXPECT_EQ(r.left, -40);
  EXPECT_EQ(r.bottom, 140);
  h.B(bond)->typeWord |= 1u << kBondShiftQueryTopology;
  CalcBondBounds(h.s, bond);
  EXPECT_GT(SkHeader(h.s, bond)->bounds.right, 240);
}

TEST(BondBounds, AReactingCentreMarkCountsOnlyWhileCentresAreHashed) {
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  Holder h;
  int32_t bond = LaidOutBond(h, {0, 0}, {200, 100});
  h.B(bond)->typeWord |= 1u << kBondShiftRxnCenter;
  // The display mode is shared beyond this sketch, so it is put back at the end for later tests.
  int32_t saved = GetRxnCenterDisplayMode();
  SetRxnCenterDisplayMode(kRxnCenterColor);
  CalcBondBounds(h.s, bond);
  EXPECT_EQ(SkHeader(h.s, bond)->bounds.right, 240);
  SetRxnCenterDisplayMode(kRxnCenterHash);
  CalcBondBounds(h.s, bond);
  EXPECT_GT(SkHeader(h.s, bond)->bounds.right, 240);
  SetRxnCenterDisplayMode(saved);
}

TEST(BondCrossing, OnlyRealCrossingsCount) {
  Holder h;
  int32_t x = LaidOutBond(h, {0, 0}, {200, 200});
  int32_t y = LaidOutBond(h, {0, 200}, {200, 0});
  int32_t touching = LaidOutBond(h, {200, 200}, {400, 200});
  int32_t far = LaidOutBond(h, {1000, 0}, {1200, 200});
  SkPoint at;
  // The two diagonals meet at (100, 100). The last argument 0 accepts a crossing with any bond,
  // not only one that carries the crossed flag.
  ASSERT_EQ(FindBondCrossing(h.s, x, &at, {0, 0}, {200, 200}, 0), 1);
  EXPECT_EQ(at.x, 100);
  EXPECT_EQ(at.y, 100);
  // This bond shares only the point (200, 200) with x, and meeting at an end is no crossing.
  EXPECT_EQ(FindBondCrossing(h.s, touching, &at, {200, 200}, {400, 200}, 0), 0);
  EXPECT_EQ(FindBondCrossing(h.s, far, &at, {1000, 0}, {1200, 200}, 0), 0);
  // Crossed only: y must carry the crossed flag.
  EXPECT_EQ(FindCrossedBondCrossing(h.s, x), 0);
  h.B(y)->displayWord |= kBondCrossed;
  EXPECT_EQ(FindCrossedBondCrossing(h.s, x), 1);
  // The segment crosses far's line, but far's bounds do not meet x's.
  EXPECT_EQ(FindBondCrossing(h.s, x, &at, {1000, 200}, {1200, 0}, 0), 0);
}

}  // namespace
