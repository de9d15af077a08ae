// Reactions and chiral flags through the compact coding: the components
// named by their atoms come back as molecule groups chained into a
// reaction scheme, and each chiral flag finds its group.
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/molecule_builder.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include "core/memory/small_alloc.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kReactant = 1, kProduct = 2;

void SetRole(Sketch* s, const std::vector<int32_t>& atoms, int32_t role, int32_t number) {
  for (int32_t a : atoms) {
    SkAtom* r = AtomRec(s, a);
    r->displayInfo = (r->displayInfo & ~0x0FF00000u) | (static_cast<uint32_t>(role) << 20);
    SkAtomSetComponentNumber(r, number);
  }
}

// Ethanol + acetic acid -> ethyl acetate, laid out as the reaction
// numbering leaves a flattened reaction: atoms at the top level, each with
// its component's number and role.
struct Esterification {
  SketchHolder s{NewSketch(64)};
  std::vector<int32_t> ethanol, acid, ester;
  Esterification() {
    ethanol = BuildMolecule(s, {6, 6, 8}, {{0, 1, 1}, {1, 2, 1}});
    acid = BuildMolecule(s, {6, 6, 8, 8}, {{0, 1, 1}, {1, 2, 2}, {1, 3, 1}}, 2000);
    ester = BuildMolecule(s, {6, 6, 8, 8, 6, 6}, {{0, 1, 1}, {1, 2, 2}, {1, 3, 1}, {3, 4, 1}, {4, 5, 1}}, 5000);
    SetRole(s, ethanol, kReactant, 1);
    SetRole(s, acid, kReactant, 2);
    SetRole(s, ester, kProduct, 3);
    s.s->reactantCount = 2;
    s.s->productCount = 1;
  }
};

Sketch* RoundTrip(Sketch* s, int rebuild) {
  int32_t length = 0;
  uint8_t* data = PackCompactMolecule(s, &length);
  EXPECT_NE(data, nullptr) << "status " << CompactCodingLastStatusForTest();
  Sketch* back = data ? UnpackCompactMolecule(data, length, rebuild) : nullptr;
  qelfree(data);
  return back;
}

std::vector<int32_t> LiveItems(Sketch* s, int32_t type) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == type && !(s->items[i].flags & kItemDeleted)) out.push_back(i);
  return out;
}

// The group each component number's atoms name; fails the test when the
// atoms of one component name different groups or none.
std::map<int32_t, int32_t> GroupOfComponent(Sketch* s) {
  std::map<int32_t, int32_t> out;
  for (int32_t a : LiveItems(s, kObjAtom)) {
    int32_t n = SkAtomComponentNumber(AtomRec(s, a));
    int32_t g = GetObjMolIndex(s, a);
    EXPECT_TRUE(SkValidItem(s, g) && s->items[g].type == kObjMolGroup) << "atom " << a;
    auto [it, fresh] = out.emplace(n, g);
    EXPECT_EQ(it->second, g) << "component " << n;
  }
  return out;
}

void Wedge(Sketch* s, int32_t from, int32_t to) {
  int32_t b = SkGetBondBetweenAtoms(s, from, to);
  ASSERT_GE(b, 0);
  SkBond* r = BondRec(s, b);
  if (r->atom1 != from) std::swap(r->atom1, r->atom2);
  r->typeWord = (r->typeWord & ~(7u << 17)) | (1u << 17);
}

TEST(CompactReaction, TwoReactantsAndAProductComeBackAsAChainedScheme) {
  ScopedVirtualDrawing drawing;
  Esterification r;
  SketchHolder back(RoundTrip(r.s, 1));
  ASSERT_NE(back.s, nullptr);
  EXPECT_EQ(back.s->reactantCount, 2);
  EXPECT_EQ(back.s->productCount, 1);
  std::vector<int32_t> groups = LiveItems(back, kObjMolGroup);
  ASSERT_EQ(groups.size(), 3u);
  // Flattened for export: the 13 atoms first, then the 10 bonds.
  for (int32_t i = 0; i < 13; ++i) EXPECT_EQ(back.s->items[i].type, kObjAtom) << i;
  for (int32_t i = 13; i < 23; ++i) EXPECT_EQ(back.s->items[i].type, kObjBond) << i;

  std::map<int32_t, int32_t> groupOf = GroupOfComponent(back);
  ASSERT_EQ(groupOf.size(), 3u);
  std::set<int32_t> distinct;
  for (auto [n, g] : groupOf) {
    distinct.insert(g);
    EXPECT_EQ(GetObjComponentNo(back, g), n);
    EXPECT_EQ(back.s->items[g].flags & kItemSelected, 0u) << "left selected";
  }
  EXPECT_EQ(distinct.size(), 3u);
  // Atoms keep their roles and the sizes of their components.
  std::map<int32_t, int32_t> atomsOf;
  for (int32_t a : LiveItems(back, kObjAtom)) {
    int32_t n = SkAtomComponentNumber(AtomRec(back, a));
    ++atomsOf[n];
    EXPECT_EQ((AtomRec(back, a)->displayInfo >> 20) & 0xFF, n == 3 ? 2u : 1u);
  }
  EXPECT_EQ(atomsOf, (std::map<int32_t, int32_t>{{1, 3}, {2, 4}, {3, 6}}));

  // ethanol + acid -> ester, along the chain.
  // The plus sign is a text item that the chain links.
  std::vector<int32_t> arrows = LiveItems(back, kObjRxnArrow), pluses = LiveItems(back, kObjText);
  ASSERT_EQ(arrows.size(), 1u);
  ASSERT_EQ(pluses.size(), 1u);
  EXPECT_EQ(GetObjLink(back, arrows[0], 1), groupOf[2]);
  EXPECT_EQ(GetObjLink(back, arrows[0], 2), groupOf[3]);
  EXPECT_EQ(GetObjLink(back, pluses[0], 1), groupOf[1]);
  EXPECT_EQ(GetObjLink(back, pluses[0], 2), groupOf[2]);
  EXPECT_EQ(IsSketchRxn(back), 1);
}

// Only component numbers 0-49 take part in the regrouping: a product
// numbered 50 is left out of the scheme, its atoms in no group.
TEST(CompactReaction, ComponentNumbersUpTo49AreRegrouped) {
  ScopedVirtualDrawing drawing;
  struct Case {
    int32_t productNumber;
    int32_t products;
  };
  const Case cases[] = {{49, 1}, {50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.productNumber);
    Esterification r;
    SetRole(r.s, r.ester, kProduct, c.productNumber);
    SketchHolder back(RoundTrip(r.s, 1));
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(back.s->reactantCount, 2);
    EXPECT_EQ(back.s->productCount, c.products);
    for (int32_t a : LiveItems(back, kObjAtom)) {
      bool ester = ((AtomRec(back, a)->displayInfo >> 20) & 0xFF) == kProduct;
      EXPECT_EQ(GetObjMolIndex(back, a) >= 0, !ester || c.products == 1) << "atom " << a;
    }
  }
}

// Without the rebuild flag the roles stay on the atoms and nothing is
// grouped.
TEST(CompactReaction, WithoutRebuildNothingIsGrouped) {
  Esterification r;
  SketchHolder back(RoundTrip(r.s, 0));
  ASSERT_NE(back.s, nullptr);
  EXPECT_TRUE(LiveItems(back, kObjMolGroup).empty());
  EXPECT_TRUE(LiveItems(back, kObjRxnArrow).empty());
  EXPECT_EQ(SkAtomComponentNumber(AtomRec(back, 12)), 3);
}

// The chiral flag: of a reaction component (one record each), of the
// whole reaction (each component gets one), and of a plain molecule. The
// stream keeps the sketch's own flag only beside a stereo bond, so the
// ester and the molecule carry a wedge.
TEST(CompactReaction, ChiralFlagsFindTheirGroups) {
  ScopedVirtualDrawing drawing;
  {
    SCOPED_TRACE("flags of components 1 and 3");
    Esterification r;
    r.s.s->flags |= kSketchChiral;
    for (int32_t n : {1, 3}) SetObjSelectOrder(r.s, AddChiralObj(r.s, 0, 0), n);
    SketchHolder back(RoundTrip(r.s, 1));
    ASSERT_NE(back.s, nullptr);
    std::map<int32_t, int32_t> groupOf = GroupOfComponent(back);
    std::vector<int32_t> flags = LiveItems(back, kObjChiral);
    ASSERT_EQ(flags.size(), 2u);
    std::set<int32_t> named;
    for (int32_t c : flags) named.insert(GetObjMolIndex(back, c));
    EXPECT_EQ(named, (std::set<int32_t>{groupOf[1], groupOf[3]}));
  }
  {
    SCOPED_TRACE("flag of the reaction without items");
    Esterification r;
    r.s.s->flags |= kSketchChiral;
    Wedge(r.s, r.ester[4], r.ester[5]);
    SketchHolder back(RoundTrip(r.s, 1));
    ASSERT_NE(back.s, nullptr);
    std::map<int32_t, int32_t> groupOf = GroupOfComponent(back);
    std::set<int32_t> named;
    for (int32_t c : LiveItems(back, kObjChiral)) named.insert(GetObjMolIndex(back, c));
    EXPECT_EQ(named, (std::set<int32_t>{groupOf[1], groupOf[2], groupOf[3]}));
    EXPECT_EQ(LiveItems(back, kObjChiral).size(), 3u);
  }
  {
    SCOPED_TRACE("flag of a molecule");
    SketchHolder s(NewSketch(16));
    std::vector<int32_t> a = BuildMolecule(s, {6, 6, 8, 7}, {{0, 1, 1}, {1, 2, 1}, {1, 3, 1}});
    s.s->flags |= kSketchChiral;
    Wedge(s, a[1], a[0]);
    SketchHolder back(RoundTrip(s, 1));
    ASSERT_NE(back.s, nullptr);
    std::vector<int32_t> groups = LiveItems(back, kObjMolGroup), flags = LiveItems(back, kObjChiral);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(GetObjChildSketch(back, groups[0]), nullptr);
    EXPECT_NE(back.s->items[groups[0]].flags & kItemSelected, 0u);
    EXPECT_EQ(GetObjMolIndex(back, flags[0]), groups[0]);
    for (int32_t a : LiveItems(back, kObjAtom)) EXPECT_EQ(GetObjMolIndex(back, a), groups[0]);
    EXPECT_NE(back.s->flags & kSketchChiral, 0u);
  }
}

// Damaged reaction streams (components that share a fragment, numbers
// out of range, roles that are neither reactant nor product): no crash,
// and every atom of what comes back names a live molecule group or none.
TEST(CompactReaction, DamagedReactionStreamsStayWhole) {
  ScopedVirtualDrawing drawing;
  Esterification r;
  r.s.s->flags |= kSketchChiral;
  Wedge(r.s, r.ester[4], r.ester[5]);
  SetObjSelectOrder(r.s, AddChiralObj(r.s, 0, 0), 2);
  int32_t length = 0;
  uint8_t* data = PackCompactMolecule(r.s, &length);
  ASSERT_NE(data, nullptr);
  std::vector<uint8_t> good(data, data + length);
  qelfree(data);
  std::mt19937 rng(26);
  int32_t regrouped = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> v = good;
    int flips = 1 + static_cast<int>(rng() % 3);
    for (int f = 0; f < flips; ++f) v[rng() % v.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    SketchHolder back(UnpackCompactMolecule(v.data(), static_cast<int32_t>(v.size()), 1));
    if (!back.s) continue;
    for (int32_t a : LiveItems(back, kObjAtom)) {
      int32_t g = GetObjMolIndex(back, a);
      ASSERT_TRUE(g == -1 || (SkValidItem(back, g) && back.s->items[g].type == kObjMolGroup &&
                              !(back.s->items[g].flags & kItemDeleted)))
          << "round " << round << " atom " << a << " names " << g;
    }
    regrouped += LiveItems(back, kObjRxnArrow).empty() ? 0 : 1;
  }
  EXPECT_GT(regrouped, 100);  // most damage leaves a reaction to regroup
}

}  // namespace
