// Setting bond lengths in place: chains stretch, selected rings scale about
// their entry atom, unselected rings ride along rigidly.
#include "sketch/chem/perception/bond_lengths.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void Deselect(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    Deselect(GetObjChildSketch(s, i));
  }
}

double Dist(SkPoint a, SkPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

struct Group {
  SketchHolder root{NewSketch(4)};
  Sketch* child = NewSketch(32);
  int32_t item = -1;
  void Close() { item = AddContainerObj(root, child, kObjMolGroup); }
};

TEST(BondLengths, SelectedChainBondStretchesAndEverythingBeyondMovesAlong) {
  Group g;
  auto a = AddChain(g.child, 4, 0, 0);  // 240 apart
  SkSetAtomPoint(g.child, a[2], {438, 0});
  SkSetAtomPoint(g.child, a[3], {678, 0});  // bond 1-2 is 198 long
  g.Close();
  Deselect(g.root);
  int32_t b12 = -1;
  for (int32_t i = 0; i < g.child->itemCount; ++i)
    if (g.child->items[i].type == kObjBond && SkRec<SkBond>(g.child, i)->atom1 == a[1]) b12 = i;
  ASSERT_GE(b12, 0);
  g.child->items[b12].flags |= kItemSelected;
  SetSelectedBondLengths(g.root, 300);
  EXPECT_EQ(SkGetAtomPoint(g.child, a[0]).x, 0);
  EXPECT_EQ(SkGetAtomPoint(g.child, a[1]).x, 240);
  EXPECT_EQ(SkGetAtomPoint(g.child, a[2]).x, 540);
  EXPECT_EQ(SkGetAtomPoint(g.child, a[3]).x, 780);
  EXPECT_TRUE(g.child->items[b12].flags & kItemSelected) << "the user's selection stays";
}

// Cyclohexane (atoms 0-5) with a methyl on atom 3 and a chain bond leading
// in to atom 0 from atom 6.
struct Cyclohexane {
  Group g;
  std::vector<int32_t> ring;
  int32_t methyl, lead, entryBond = -1, ringBond = -1;
  Cyclohexane() {
    for (int i = 0; i < 6; ++i)
      ring.push_back(AddAtomObj(g.child, {static_cast<int32_t>(1000 + 200 * std::cos(i * M_PI / 3)),
                                          static_cast<int32_t>(1000 + 200 * std::sin(i * M_PI / 3))}));
    for (int i = 0; i < 6; ++i) {
      int32_t b = AddBondObj(g.child, 1, ring[i], ring[(i + 1) % 6]);
      if (i == 0) ringBond = b;
    }
    methyl = AddAtomObj(g.child, {600, 1000});
    AddBondObj(g.child, 1, ring[3], methyl);
    lead = AddAtomObj(g.child, {1400, 1000});
    entryBond = AddBondObj(g.child, 1, ring[0], lead);
    g.Close();
    Deselect(g.root);
  }
};

TEST(BondLengths, SelectedRingBondScalesTheRingAboutItsEntryAtom) {
  Cyclohexane c;
  c.g.child->items[c.ringBond].flags |= kItemSelected;
  double mean = BondLengthInt(c.g.child, c.ringBond);
  SkPoint centre = SkGetAtomPoint(c.g.child, c.ring[0]);
  std::vector<double> before;
  for (int32_t a : c.ring) before.push_back(Dist(centre, SkGetAtomPoint(c.g.child, a)));
  double methylBond = Dist(SkGetAtomPoint(c.g.child, c.ring[3]), SkGetAtomPoint(c.g.child, c.methyl));
  SetSelectedBondLengths(c.g.root, static_cast<int32_t>(2 * mean));
  // The walk starts at the bond's first atom, ring atom 0: it stays put.
  EXPECT_EQ(SkGetAtomPoint(c.g.child, c.ring[0]).x, centre.x);
  for (size_t i = 1; i < c.ring.size(); ++i)
    EXPECT_NEAR(Dist(centre, SkGetAtomPoint(c.g.child, c.ring[i])), 2 * before[i], 3) << i;
  EXPECT_NEAR(Dist(SkGetAtomPoint(c.g.child, c.ring[3]), SkGetAtomPoint(c.g.child, c.methyl)), methylBond, 1.5);
  EXPECT_NEAR(BondLengthInt(c.g.child, c.entryBond), 200, 1);
}

// The labels of the ring's level grow with the ring: by the ratio of the
// inclusive heights of the two squares, to three decimals.
TEST(BondLengths, ScalingARingScalesTheFontsOfItsLevel) {
  Cyclohexane c;
  c.g.child->items[c.ringBond].flags |= kItemSelected;
  auto fontSize = [&](int32_t atom) {
    FontSpec font{};
    int32_t index = GetObjFontIndex(c.g.child, atom);
    if (index <= 0 || !GetTableFont(index, &font)) GetDefaultFontSpec(&font);
    return font.fontSize;
  };
  int64_t sum = 0;
  for (int32_t i = 0; i < c.g.child->itemCount; ++i)
    if (c.g.child->items[i].type == kObjBond && i != c.entryBond && SkRec<SkBond>(c.g.child, i)->atom2 != c.methyl)
      sum += BondLengthInt(c.g.child, i);
  const int32_t r = static_cast<int32_t>(static_cast<double>(sum) / 6);
  const int32_t length = 2 * r + 37;
  const double factor = static_cast<double>((2 * length + 1) * 1000 / (2 * r + 1)) / 1000.0;
  const int32_t before = fontSize(c.methyl);
  SetSelectedBondLengths(c.g.root, length);
  for (int32_t atom : {c.ring[2], c.methyl, c.lead})
    EXPECT_EQ(fontSize(atom), static_cast<int32_t>(before * factor)) << atom;
  EXPECT_GT(fontSize(c.methyl), before);
}

TEST(BondLengths, UnselectedRingReachedThroughAStretchedChainBondMovesRigidly) {
  Cyclohexane c;
  c.g.child->items[c.entryBond].flags |= kItemSelected;
  std::vector<SkPoint> before;
  for (int32_t a : c.ring) before.push_back(SkGetAtomPoint(c.g.child, a));
  SkPoint lead = SkGetAtomPoint(c.g.child, c.lead);
  // The walk starts at ring atom 0 (the bond's first atom): the lead atom
  // moves out to the new length, the ring is carried by (0, 0).
  SetSelectedBondLengths(c.g.root, 300);
  EXPECT_NEAR(BondLengthInt(c.g.child, c.entryBond), 300, 1);
  for (size_t i = 0; i < c.ring.size(); ++i) {
    EXPECT_EQ(SkGetAtomPoint(c.g.child, c.ring[i]).x, before[i].x) << i;
    EXPECT_EQ(SkGetAtomPoint(c.g.child, c.ring[i]).y, before[i].y) << i;
  }
  EXPECT_EQ(SkGetAtomPoint(c.g.child, c.lead).x, lead.x + 100);
}

TEST(BondLengths, SelectedGroupTakesTheLengthEverywhereAndGroupsWithoutBondsAreLeft) {
  SketchHolder root(NewSketch(8));
  Sketch* c1 = NewSketch(16);
  Sketch* c2 = NewSketch(4);
  Sketch* c3 = NewSketch(16);
  AddChain(c1, 4, 0, 0);
  AddAtomObj(c2, {5000, 0});
  auto other = AddChain(c3, 2, 9000, 0);
  int32_t g1 = AddContainerObj(root, c1, kObjMolGroup);
  int32_t g2 = AddContainerObj(root, c2, kObjMolGroup);
  AddContainerObj(root, c3, kObjMolGroup);
  Deselect(root);
  root->items[g1].flags |= kItemSelected;
  root->items[g2].flags |= kItemSelected;
  // A bond selected inside an unselected group keeps its selection (and
  // takes the length, being selected).
  int32_t otherBond = -1;
  for (int32_t i = 0; i < c3->itemCount; ++i)
    if (c3->items[i].type == kObjBond) otherBond = i;
  c3->items[otherBond].flags |= kItemSelected;
  SetSelectedBondLengths(root, 100);
  for (int32_t i = 0; i < c1->itemCount; ++i) {
    if (c1->items[i].type != kObjBond) continue;
    EXPECT_NEAR(BondLengthInt(c1, i), 100, 1);
    EXPECT_FALSE(c1->items[i].flags & kItemSelected);
  }
  EXPECT_EQ(SkGetAtomPoint(c2, 0).x, 5000);
  EXPECT_TRUE(c3->items[otherBond].flags & kItemSelected);
  EXPECT_NEAR(Dist(SkGetAtomPoint(c3, other[0]), SkGetAtomPoint(c3, other[1])), 100, 1);
}

// A long chain, every bond selected: the walk is deep but iterative.
TEST(BondLengths, LongChainsDoNotExhaustTheStack) {
  Group g;
  auto a = AddChain(g.child, 20000, 0, 0);
  g.Close();
  SetSelectedBondLengths(g.root, 100);
  EXPECT_EQ(SkGetAtomPoint(g.child, a.back()).x, 19999 * 100);
}

}  // namespace
