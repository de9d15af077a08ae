/*
 * Checks how alias text is read as an element with hydrogens, when an atom is marked as
 * overvalent, and how bond orders are lowered to cure that. The valence cases build a centre atom
 * with its neighbours, run CheckAtomValence on the centre, then read its record, its item flags
 * and the mark bit. That bit is global state, so each case has to release it before the next one
 * starts, which Holder does on destruction.
 */
#include "sketch/chem/perception/valence_check.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Owns one sketch. The destructor clears the warning first, because wiping and handing back the
// mark bit needs the sketch still alive.
struct Holder {
  Sketch* s = NewSketch(0);
  ~Holder() {
    ClearValenceWarning(s);
    DisposeSketch(s);
  }
  // An atom with the given number of single-bonded carbon neighbours.
  int32_t Centre(int bonds) {
    int32_t a = AddAtomObj(s, {0, 0});
    for (int k = 0; k < bonds; ++k) AddBondObj(s, 1, a, AddAtomObj(s, {200, 100 * k}));
    return a;
  }
  std::string Alias(int32_t a) {
    char buf[32] = {0};
    SkGetAtomAlias(s, a, buf, sizeof buf);
    return buf;
  }
};

TEST(HydrideAlias, ElementsWithHydrogens) {
  struct Case {
    const char* text;
    int32_t element, hydrogens;
  };
  for (const Case& c : std::vector<Case>{{"OH", 8, 1},
                                         {"NH2", 7, 2},
                                         {"H2N", 7, 2},
                                         {"HO", 8, 1},
                                         {"cl", 17, 0},
                                         {"Cl", 17, 0},
                                         {"H", 1, 0},
                                         {"Hg", 80, 0},
                                         {"Th", 90, 0},
                                         {"nh2", 7, 2},
                                         {"Cl2", -1, 0},
                                         {"CO", -1, 0},
                                         {"NH2X", -1, 0},
                                         {"", -1, 0}}) {
    // Starts at a value no row expects, so a row expecting 0 proves that the parser wrote it.
    int32_t n = 9;
    EXPECT_EQ(ParseHydrideAlias(c.text, &n), c.element) << c.text;
    EXPECT_EQ(n, c.hydrogens) << c.text;
  }
}

// The alias gives way when the free valence equals its hydrogens: OH on one bond leaves oxygen
// room for 1, on two bonds for 0, so there the atom stays carbon.
TEST(ValenceCheck, AliasBecomesItsElementWhenTheHydrogensFit) {
  struct Case {
    const char* alias;
    int bonds;
    int32_t element;  // 6 with the alias kept
    bool hydrogensShown;
  };
  for (const Case& c : std::vector<Case>{{"OH", 1, 8, true},
                                         {"OH", 2, 6, false},
                                         {"NH2", 1, 7, true},
                                         {"H2N", 1, 7, true},
                                         {"NH2", 2, 6, false},
                                         {"cl", 1, 17, false},
                                         {"Cl2", 1, 6, false}}) {
    Holder h;
    int32_t a = h.Centre(c.bonds);
    SkSetAtomAlias(h.s, a, c.alias);
    CheckAtomValence(h.s, a);
    SkAtom* r = SkAtomItem(h.s, a);
    EXPECT_EQ(r->element, c.element) << c.alias << " " << c.bonds;
    EXPECT_EQ(h.Alias(a), c.element == 6 ? c.alias : "") << c.alias;
    EXPECT_EQ(SkAtomField(r->flags, kAtomShiftHShow, 3) == 3, c.hydrogensShown) << c.alias;
  }
}

TEST(ValenceCheck, FiveBondCarbonIsMarkedAndCannotBeReduced) {
  Holder h;
  int32_t a = h.Centre(5);
  CheckAtomValence(h.s, a);
  ASSERT_NE(GetValenceMarkBit(), 0u);
  EXPECT_NE(h.s->items[a].flags & GetValenceMarkBit(), 0u);
  EXPECT_NE(h.s->flags & kSketchValenceExceeded, 0u);
  EXPECT_EQ(SkAtomItem(h.s, a)->implicitH, -1);
  // Five single bonds have no order to give up, so the sum stays at -1.
  EXPECT_EQ(CanReduceBondOrders(h.s), 0);
  // Checked again while still overvalent: not marked a second time.
  ClearValenceWarning(h.s);
  CheckAtomValence(h.s, a);
  // implicitH still holds -1 from the first check, and that keeps the atom from being marked anew.
  EXPECT_EQ(GetValenceMarkBit(), 0u);
  EXPECT_EQ(h.s->flags & kSketchValenceExceeded, 0u);
}

// Orders 3 and 2 make 5, one more than carbon takes. Lowering the unselected triple bond once is
// enough, so the selected double bond keeps its order.
TEST(ValenceCheck, ReduceLowersUnselectedBondsFirst) {
  Holder h;
  int32_t c = AddAtomObj(h.s, {0, 0});
  int32_t triple = AddBondObj(h.s, 3, c, AddAtomObj(h.s, {200, 0}));
  int32_t dbl = AddBondObj(h.s, 2, c, AddAtomObj(h.s, {-200, 0}));
  h.s->items[triple].flags &= ~kItemSelected;
  h.s->items[dbl].flags |= kItemSelected;
  CheckAtomValence(h.s, c);
  ASSERT_NE(h.s->items[c].flags & GetValenceMarkBit(), 0u);
  EXPECT_EQ(CanReduceBondOrders(h.s), 1);
  EXPECT_EQ(ReduceBondOrders(h.s), 1);
  EXPECT_EQ(SkBondType(SkRec<SkBond>(h.s, triple)), 2);
  EXPECT_EQ(SkBondType(SkRec<SkBond>(h.s, dbl)), 2);
  EXPECT_EQ(SkAtomItem(h.s, c)->orderSum, 4);
}

TEST(ValenceCheck, LonePairNeighbourDoesNotMakeAnAtomOvervalent) {
  Holder h;
  int32_t n = h.Centre(4);
  int32_t lp = AddAtomObj(h.s, {0, 200});
  SkAtomItem(h.s, lp)->element = kElemLonePair;
  AddBondObj(h.s, 1, n, lp);
  // Five bonds alone would give -1; the lone pair neighbour adds one back, which makes 0.
  CheckAtomValence(h.s, n);
  EXPECT_EQ(GetValenceMarkBit(), 0u);
  EXPECT_EQ(SkAtomItem(h.s, n)->implicitH, 0);
}

}  // namespace
