// Match perception, query preparation and the atom-by-atom matcher on
// small drawings: feature codes and renumbering, the search order and its
// demands, bond and atom tests, repeated matching, marking and stereo.
#include "sketch/chem/perception/match_atom_by_atom.h"
#include "sketch/chem/perception/match_perception.h"
#include "sketch/chem/perception/match_query.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/drawn_molecules.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

namespace {

using drawn::Atom;
using drawn::Bond;

bool HasKey(Sketch* s, int32_t bit) {
  uint8_t keys[kMatchKeyBytes];
  return GetMatchKeys(s, keys) && (keys[bit / 8] >> (bit % 8)) & 1;
}

// Prepares a query as the substructure fit does.
void Prepare(Sketch* q, int exact = 0) { PrepareQueryInPlace(q, exact); }

int32_t Substructure(Sketch* query, Sketch* target) {
  NormalizeSketchStructure(target);
  PerceiveRings(target, kPerceiveFull);
  if (!GetMatchData(query)) Prepare(query);
  return MatchAtomByAtom(query, target, 0, kMarkTestOnly, 0);
}

Sketch* Cyclohexene() {
  std::vector<Atom> a;
  std::vector<Bond> b;
  drawn::AddRing(&a, &b, {"C", "C", "C", "C", "C", "C"}, {2, 1, 1, 1, 1, 1});
  return drawn::Build(a, b);
}

TEST(MatchPerception, EmptySketchAndExplicitHydrogens) {
  SketchHolder empty(NewSketch(4));
  EXPECT_EQ(PerceiveForMatch(empty, kMatchSubstructure), 0);
  EXPECT_EQ(empty->perceptionData, 0u);
  // Methane with four drawn hydrogens: only the carbon counts, and with no
  // heavy neighbour it gets no code at all.
  SketchHolder methane(drawn::Build({{"C", 0, 0}, {"H", 240, 0}, {"H", -240, 0}, {"H", 0, 240}, {"H", 0, -240}},
                                    {{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  ASSERT_EQ(PerceiveForMatch(methane, kMatchExact), 1);
  EXPECT_TRUE(LastMatchFeatureCodesForTest(0).empty());
  uint8_t keys[kMatchKeyBytes];
  ASSERT_TRUE(GetMatchKeys(methane, keys));
  EXPECT_EQ(keys[0] | keys[1], 0);
}

TEST(MatchPerception, ThreeRingsAndRenumbering) {
  std::vector<Atom> a;
  std::vector<Bond> b;
  drawn::AddRing(&a, &b, {"C", "C", "C"}, {1, 1, 1});
  SketchHolder cyclopropane(drawn::Build(a, b));
  PerceiveRings(cyclopropane, kPerceiveFull);
  ASSERT_EQ(PerceiveForMatch(cyclopropane, kMatchSubstructure), 1);
  std::vector<int32_t> codes = LastMatchFeatureCodesForTest(0);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 29), codes.end());
  EXPECT_TRUE(HasKey(cyclopropane, 16 + 11));
  SketchHolder benzene(drawn::Benzene());
  PerceiveRings(benzene, kPerceiveFull);
  ASSERT_EQ(PerceiveForMatch(benzene, kMatchSubstructure), 1);
  codes = LastMatchFeatureCodesForTest(0);
  EXPECT_EQ(std::find(codes.begin(), codes.end(), 29), codes.end());
  SketchHolder ring(drawn::Benzene());
  PerceiveRings(ring, kPerceiveFull);
  ASSERT_EQ(PerceiveForMatch(ring, kMatchExact), 1);
  for (int32_t i = 0; i < 6; ++i) {  // six equal atoms share one class
    EXPECT_EQ(GetMatchClasses(ring)->classFirst[static_cast<size_t>(i)], 0);
    EXPECT_EQ(GetMatchClasses(ring)->classLast[static_cast<size_t>(i)], 5);
  }
  EXPECT_FALSE(HasKey(benzene, 16 + 11));
  EXPECT_TRUE(HasKey(benzene, 16 + 16));  // aromatic atoms
  // Ethanol drawn O first: the renumbering puts the atom with the largest
  // invariant (the oxygen) first and keeps every bond on its atoms.
  SketchHolder ethanol(drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 480, 0}}, {{0, 1}, {1, 2}}));
  PerceiveRings(ethanol, kPerceiveFull);
  ASSERT_EQ(PerceiveForMatch(ethanol, kMatchExact), 1);
  EXPECT_EQ(AtomRec(ethanol, 0)->element, 8);
  for (int32_t i = 3; i < 5; ++i) {
    SkBond* bond = BondRec(ethanol, i);
    EXPECT_EQ(SkGetBondBetweenAtoms(ethanol, bond->atom1, bond->atom2), i);
  }
  const MatchClasses* c = GetMatchClasses(ethanol);
  ASSERT_NE(c, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c->classFirst[static_cast<size_t>(i)], i);
    EXPECT_EQ(c->classLast[static_cast<size_t>(i)], i);
  }
}

// Substructure keys of small molecules worked out by hand from their
// feature codes: the code counts, the counters and the listed pair cells
// each give their own bit.
TEST(MatchPerception, ScreeningKeysOfSmallMolecules) {
  struct Case {
    const char* name;
    Sketch* (*build)();
    std::vector<int32_t> keys;
  };
  const Case cases[] = {
      // O: codes 2, 17. One oxygen.
      {"ethanol", [] { return drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 480, 0}}, {{0, 1}, {1, 2}}); }, {42}},
      // The oxygen has two heavy neighbours: counter 18.
      {"dimethyl ether",
       [] { return drawn::Build({{"C", 0, 0}, {"O", 240, 0}, {"C", 480, 0}}, {{0, 1}, {1, 2}}); },
       {16 + 18, 42}},
      // C: codes 3, 4, 22, 23; each F: 2, 27. Counter 12 (fluorine), code 23
      // once and 4 once; same-atom cells 3/22 and 4/22; the bonded cell
      // 3/27; the two-bonds-apart cells 2/2, 2/27 and 27/27.
      {"trifluoromethane",
       [] {
         return drawn::Build({{"C", 0, 0}, {"F", 240, 0}, {"F", -120, 208}, {"F", -120, -208}},
                             {{0, 1}, {0, 2}, {0, 3}});
       },
       {16 + 12, 47, 50, 64 + 15, 64 + 21, 103 + 27, 146, 146 + 15, 146 + 41}},
      // A substructure perception counts drawn hydrogens only: the carbon
      // with three of them gets code 8 (the only way to it), the O 2, 17.
      {"methanol with drawn hydrogens",
       [] {
         return drawn::Build({{"C", 0, 0}, {"O", 240, 0}, {"H", -240, 0}, {"H", 0, 240}, {"H", 0, -240}},
                             {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
       },
       {42, 63}},
      // HO-CH2-CH2-CH3 with the two hydrogens of C2 drawn: C2 gets code 6,
      // two bonds from the oxygen's 2 (cell 2/6, two apart).
      {"propanol with drawn hydrogens on C2",
       [] {
         return drawn::Build({{"O", 0, 0}, {"C", 240, 0}, {"C", 480, 0}, {"C", 720, 0}, {"H", 480, 240}, {"H", 480, -240}},
                             {{0, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}});
       },
       {42, 146 + 2}},
      // Trioxane with its rings perceived: each O 2, 17, 18, 31 (hetero in
      // a ring, so exactly three code-31 atoms), each C 22. Counters 17
      // (ring atoms) and 18 (oxygens with two heavy neighbours); code 17
      // three times, 18 and 22 three times, 31 three times; same-atom 2/18
      // and 17/31; O-C-O gives 2/2, 2/17, 2/31, 17/17, 31/31 two apart;
      // opposite atoms 2/22 three apart; O-C-O-C-O 2/2 and 17/17 four apart.
      {"trioxane",
       [] {
         std::vector<Atom> a;
         std::vector<Bond> b;
         drawn::AddRing(&a, &b, {"O", "C", "O", "C", "O", "C"}, {1, 1, 1, 1, 1, 1});
         Sketch* s = drawn::Build(a, b);
         PerceiveRings(s, kPerceiveFull);
         return s;
       },
       {16 + 17, 16 + 18, 42, 43, 44, 45, 46, 54, 55, 60, 61, 62, 64 + 4, 64 + 34, 146, 146 + 8, 146 + 18, 146 + 38,
        146 + 42, 189 + 11, 230, 230 + 2}},
  };
  for (const Case& c : cases) {
    SketchHolder s(c.build());
    ASSERT_EQ(PerceiveForMatch(s, kMatchSubstructure), 1) << c.name;
    std::vector<int32_t> keys;
    for (int32_t bit = 0; bit < 8 * kMatchKeyBytes; ++bit)
      if (HasKey(s, bit)) keys.push_back(bit);
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(QueryPreparation, OrderDemandsAndIsotopes) {
  // Two fragments: a carbon with three drawn hydrogens bonded to an oxygen,
  // and a lone chlorine.
  SketchHolder q(drawn::Build(
      {{"C", 0, 0}, {"H", -240, 0}, {"H", 0, 240}, {"H", 0, -240}, {"O", 240, 0}, {"Cl", 960, 0, 0, 7}},
      {{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  PerceiveRings(q, kPerceiveFull);
  PrepareMatchQuery(q, 0);
  MatchData* md = GetMatchData(q);
  ASSERT_NE(md, nullptr);
  std::vector<int32_t> order;
  for (int32_t p = 0; md->order[static_cast<size_t>(p)] >= 0; ++p) order.push_back(md->order[static_cast<size_t>(p)]);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 4, 5}));
  EXPECT_EQ(md->parentAtom[2], -1);  // the chlorine starts a component
  EXPECT_EQ(md->hydrogens[0], 3);
  EXPECT_EQ(md->heavyDegree[0], 1);
  EXPECT_TRUE(md->checks[0] & kCheckHydrogens);
  // An isotope of mass difference 7 asks for the same isotope.
  EXPECT_TRUE(md->checks[2] & kCheckIsotope);
  // A ring bond asked to be a chain bond can never match.
  SketchHolder ring(Cyclohexene());
  BondRec(ring, 6)->typeWord |= 2u << kBondShiftQueryTopology;
  Prepare(ring);
  EXPECT_EQ(GetMatchData(ring)->bondRing[0], 3);
}

TEST(QueryPreparation, ParityOfFarApartAtomsIsComputedWithoutOverflow) {
  // A wedged centre whose neighbours lie 100,000 units away: the 32-bit
  // determinant would overflow; the parity must equal that of the same
  // drawing at normal size.
  auto centre = [](int32_t scale) {
    return drawn::Build({{"C", 0, 0}, {"Br", 0, -240 * scale}, {"Cl", -208 * scale, 120 * scale},
                         {"F", 208 * scale, 120 * scale}, {"O", 120 * scale, -208 * scale}},
                        {{0, 1, 1, 1}, {0, 2}, {0, 3}, {0, 4}});
  };
  SketchHolder small(centre(1));
  SketchHolder large(centre(500));
  int32_t p = StereoCentreParity(small, nullptr, nullptr, 0);
  EXPECT_NE(p, 0);
  EXPECT_EQ(StereoCentreParity(large, nullptr, nullptr, 0), p);
}

TEST(QueryPreparation, ParitiesOfWedgedHydrogenAndUnwedgedCentres) {
  // Three heavy neighbours and a drawn hydrogen carrying the only wedge:
  // the hydrogen's height lifts the centre row and gives a parity.
  std::vector<Atom> atoms = {{"C", 0, 0}, {"Br", 0, -240}, {"Cl", -208, 120}, {"F", 208, 120}, {"H", 120, -208}};
  SketchHolder wedgedH(drawn::Build(atoms, {{0, 1}, {0, 2}, {0, 3}, {0, 4, 1, 1}}));
  EXPECT_NE(StereoCentreParity(wedgedH, nullptr, nullptr, 0), 0);
  atoms[4].symbol = "O";
  SketchHolder noWedge(drawn::Build(atoms, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  EXPECT_EQ(StereoCentreParity(noWedge, nullptr, nullptr, 0), 0);
  PrepareMatchQuery(noWedge, 0);
  EXPECT_EQ(QueryHasStereo(noWedge), 0);
}

TEST(Matcher, StereoDoubleBondWithStereoCare) {
  auto butene = [](int32_t c4y, bool care) {
    Sketch* s = drawn::Build({{"C", -120, 208}, {"C", 0, 0}, {"C", 240, 0}, {"C", 360, c4y}},
                             {{0, 1}, {1, 2, 2}, {2, 3}});
    if (care) BondRec(s, 5)->typeWord |= kBondStereoCare;
    return s;
  };
  SketchHolder trans(butene(-208, false));
  SketchHolder cis(butene(208, false));
  SketchHolder query(butene(-208, true));
  EXPECT_EQ(Substructure(query, trans), 1);
  EXPECT_EQ(Substructure(query, cis), 0);
  SketchHolder anyGeometry(butene(-208, false));
  EXPECT_EQ(Substructure(anyGeometry, cis), 1);
}

TEST(Matcher, BondAndAtomTests) {
  struct Case {
    const char* name;
    Sketch* query;
    Sketch* target;
    int32_t hit;
  };
  std::vector<Atom> pa;
  std::vector<Bond> pb;
  drawn::AddRing(&pa, &pb, {"C", "C", "C", "C", "C", "C"}, {1, 2, 1, 2, 1, 2});
  pa.push_back({"C", 480, 0});
  pb.push_back({0, 6, 1});  // a methyl on the ring
  // A carbon marked as carrying no implicit hydrogens asks for exactly none.
  auto bareCarbon = [] {
    Sketch* s = drawn::Build({{"C", 0, 0}}, {});
    AtomRec(s, 0)->flags |= kAtomH0;
    return s;
  };
  // Ethane with its second carbon marked as carrying no implicit hydrogens.
  auto bareEnd = [] {
    Sketch* s = drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1}});
    AtomRec(s, 1)->flags |= kAtomH0;
    return s;
  };
  // A doublet radical carbon, with a drawn hydrogen or alone.
  auto radical = [](bool hydrogen) {
    Sketch* s = hydrogen ? drawn::Build({{"C", 0, 0}, {"H", 240, 0}}, {{0, 1}}) : drawn::Build({{"C", 0, 0}}, {});
    AtomRec(s, 0)->rad = 2;
    return s;
  };
  Case cases[] = {
      {"C-C in a lone carbon", drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1}}), drawn::Build({{"C", 0, 0}}, {}),
       0},
      {"benzene in cyclohexene", drawn::Benzene(), Cyclohexene(), 0},
      {"benzene in benzene", drawn::Benzene(), drawn::Benzene(), 1},
      {"single-or-aromatic bond to an aromatic bond", drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1, 6}}),
       drawn::Benzene(), 0},
      {"single-or-aromatic bond to a chain bond", drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1, 6}}),
       drawn::Build(pa, pb), 1},
      {"single-or-double bond to a chain double bond", drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1, 5}}),
       drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1, 2}}), 1},
      {"13C against 12C", drawn::Build({{"C", 0, 0, 0, 1}}, {}), drawn::Build({{"C", 0, 0}}, {}), 0},
      {"12C given as its nominal mass against plain carbon", drawn::Build({{"C", 0, 0, 0, -19}}, {}),
       drawn::Build({{"C", 0, 0}}, {}), 1},
      {"19C against plain carbon", drawn::Build({{"C", 0, 0, 0, 7}}, {}), drawn::Build({{"C", 0, 0}}, {}), 0},
      {"19C against 19C", drawn::Build({{"C", 0, 0, 0, 7}}, {}), drawn::Build({{"C", 0, 0, 0, 7}}, {}), 1},
      {"charged N against neutral N", drawn::Build({{"N", 0, 0, 1}}, {}), drawn::Build({{"N", 0, 0}}, {}), 0},
      {"carbon without hydrogens against methane", bareCarbon(), drawn::Build({{"C", 0, 0}}, {}), 0},
      {"carbon with a drawn hydrogen against methane", drawn::Build({{"C", 0, 0}, {"H", 240, 0}}, {{0, 1}}),
       drawn::Build({{"C", 0, 0}}, {}), 1},
      {"charged N against charged N with its hydrogens", drawn::Build({{"N", 0, 0, 1}}, {}),
       drawn::Build({{"N", 0, 0, 1}}, {}), 1},
      {"13C with a drawn hydrogen against 13C methane", drawn::Build({{"C", 0, 0, 0, 1}, {"H", 240, 0}}, {{0, 1}}),
       drawn::Build({{"C", 0, 0, 0, 1}}, {}), 1},
      {"radical carbon with a drawn hydrogen against a methyl radical", radical(true), radical(false), 1},
      // A charge asks for the same charge only: the drawn hydrogen is
      // still "at least one".
      {"charged N with a drawn hydrogen against charged N with its hydrogens",
       drawn::Build({{"N", 0, 0, 1}, {"H", 240, 0}}, {{0, 1}}), drawn::Build({{"N", 0, 0, 1}}, {}), 1},
      // Only an atom list of hydrogen may stand for an implicit hydrogen.
      {"carbon without hydrogens on a carbon against methanol", bareEnd(),
       drawn::Build({{"C", 0, 0}, {"O", 240, 0}}, {{0, 1}}), 0},
      {"carbon without hydrogens against a quaternary carbon", bareCarbon(),
       drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"C", -240, 0}, {"C", 0, 240}, {"C", 0, -240}},
                    {{0, 1}, {0, 2}, {0, 3}, {0, 4}}),
       1},
      {"two fragments", drawn::Build({{"O", 0, 0}, {"N", 480, 0}}, {}),
       drawn::Build({{"C", 0, 0}, {"N", 240, 0}, {"C", 480, 0}, {"O", 720, 0}}, {{0, 1}, {1, 2}, {2, 3}}), 1},
  };
  for (Case& c : cases) {
    EXPECT_EQ(Substructure(c.query, c.target), c.hit) << c.name;
    DisposeSketch(c.query);
    DisposeSketch(c.target);
  }
}

TEST(Matcher, HydrogenListTakesAnImplicitHydrogen) {
  // C bonded to a list [H, F]: in methane drawn without hydrogens the list
  // takes one of the carbon's implicit hydrogens.
  SketchHolder q(drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1}}));
  AtomRec(q, 1)->element = kElemList;
  ASSERT_TRUE(SkNewAtomList(q, 1));
  SkAddAtomListElement(q, 1, kElemHydrogen);
  SkAddAtomListElement(q, 1, 9);
  SketchHolder methane(drawn::Build({{"C", 0, 0}}, {}));
  EXPECT_EQ(Substructure(q, methane), 1);
  SketchHolder neon(drawn::Build({{"Ne", 0, 0}}, {}));
  UnPrepStructure(q);
  EXPECT_EQ(Substructure(q, neon), 0);
}

TEST(Matcher, RepeatedMatchingWithAndWithoutTheSymmetryFilter) {
  for (int filter : {1, 0}) {
    SketchHolder q(drawn::Benzene());
    SketchHolder t(drawn::Benzene());
    PerceiveRings(t, kPerceiveFull);
    ASSERT_EQ(PrepStructForMultiple(t, q, filter), 1);
    int hits = 0;
    while (DSQueryFit(0, t, q) && hits < 100) ++hits;
    EXPECT_EQ(hits, filter ? 1 : 12) << "filter " << filter;
    EXPECT_EQ(DSQueryFit(0, t, q), nullptr);
    UnPrepStructure(q);
  }
}

TEST(Matcher, MapOfRepeatedMatchingOnly) {
  SketchHolder q(drawn::Build({{"O", 0, 0}}, {}));
  SketchHolder t(drawn::Build({{"C", 0, 0}, {"O", 240, 0}}, {{0, 1}}));
  PerceiveRings(t, kPerceiveFull);
  ASSERT_EQ(DSQueryFit(0, t, q), t.s);
  EXPECT_EQ(MappedAtom(t, q, 1, 0), -1);
  EXPECT_EQ(GetAtomIDOfOtherAtomInMap(t, q, 1, 0), 0);
  UnPrepStructure(q);
  ASSERT_EQ(PrepStructForMultiple(t, q, 1), 1);
  ASSERT_EQ(DSQueryFit(0, t, q), t.s);
  int32_t oxygen = AtomRec(t, 0)->element == 8 ? 0 : 1;
  EXPECT_EQ(MappedAtom(t, q, 0, 0), oxygen);
  EXPECT_EQ(MappedAtom(t, q, 1, oxygen), 0);
  EXPECT_GT(GetAtomIDOfOtherAtomInMap(t, q, 0, 0), 0);
  UnPrepStructure(q);
}

TEST(Matcher, HitIsMarkedWithColourAndCollection) {
  SketchHolder q(drawn::Build({{"C", 0, 0}, {"O", 240, 0}}, {{0, 1}}));
  SketchHolder t(drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 480, 0}}, {{0, 1}, {1, 2}}));
  PerceiveRings(t, kPerceiveFull);
  uint32_t red = 0x0000FF;
  uint32_t saved = GetSSSHitMarkColor(nullptr);
  SetSSSHitMarkColor(&red);
  SetSSSHitMarkCollection(3);
  ASSERT_EQ(DSQueryFit(0, t, q), t.s);
  int marked = 0;
  for (int32_t i = 0; i < t->itemCount; ++i)
    if (SkHeader(t, i)->penColor == red) {
      ++marked;
      EXPECT_EQ(SkHeader(t, i)->markBits & (1u << 3), 1u << 3);
    }
  EXPECT_EQ(marked, 3);  // C, O and their bond
  SetSSSHitMarkColor(&saved);
  SetSSSHitMarkCollection(0);
}

// Until something sets another colour, hits are marked blue: asked in a
// fresh process (re-run, not forked), where no earlier test has set one.
TEST(Matcher, AFreshProcessMarksHitsBlue) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(GetSSSHitMarkColor(nullptr) == 0x00FF0000u ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Collections 1 to 15 give their bit; any other number marks no collection.
TEST(Matcher, MarkCollectionNumbersAndTheBlueMark) {
  const std::pair<int32_t, uint32_t> rows[] = {{0, 0u}, {1, 2u}, {15, 0x8000u}, {16, 0u}, {-1, 0u}, {7, 0x80u}};
  for (const auto& [n, bits] : rows) {
    SetSSSHitMarkCollection(n);
    EXPECT_EQ(GetSSSHitMarkCollectionBits(), bits) << n;
  }
  SetSSSHitMarkCollection(0);
  uint32_t blue = 0x00FF0000;  // RGB(0, 0, 255)
  SetSSSHitMarkColor(&blue);
  uint32_t out = 0;
  EXPECT_EQ(GetSSSHitMarkColor(&out), blue);
  EXPECT_EQ(out, blue);
}

TEST(Matcher, ChiralFlagAsksForAbsoluteConfiguration) {
  std::vector<Bond> bonds = {{0, 1, 1, 1}, {0, 2}, {0, 3}, {0, 4}};
  auto centre = [&](int32_t mirror, bool chiral) {
    return drawn::Build({{"C", 0, 0}, {"Br", 0, -240}, {"Cl", mirror * -208, 120}, {"F", mirror * 208, 120},
                         {"O", mirror * 208, -120}},
                        bonds, chiral);
  };
  for (bool chiral : {true, false}) {
    SketchHolder q(centre(1, chiral));
    SketchHolder same(centre(1, false));
    SketchHolder mirror(centre(-1, false));
    EXPECT_EQ(Substructure(q, same), 1) << chiral;
    EXPECT_EQ(Substructure(q, mirror), chiral ? 0 : 1) << chiral;
  }
}

// The key tables as the screening keys are defined: code, minimum count
// and key bit of the code counts, and the listed pair cells of each
// relation bit, whose entry h sets key bit 64 + h over all groups.
struct KeyThreshold {
  int32_t code, minimum, bit;
};
const KeyThreshold kKeyThresholds[] = {
    {31, 1, 60}, {31, 2, 61}, {31, 3, 62}, {8, 1, 63},  {20, 1, 37}, {28, 1, 38}, {24, 1, 39}, {24, 2, 40},
    {24, 3, 41}, {17, 1, 42}, {17, 2, 43}, {17, 3, 44}, {22, 2, 45}, {22, 3, 46}, {23, 1, 47}, {11, 1, 48},
    {11, 3, 49}, {4, 1, 50},  {4, 2, 51},  {21, 1, 52}, {21, 2, 53}, {18, 1, 54}, {18, 2, 55}, {16, 1, 56},
    {15, 1, 57}, {25, 1, 58}, {25, 3, 59}};
struct KeyCellGroup {
  int bit;
  const char* cells;
};
const KeyCellGroup kKeyCellGroups[] = {
    {0x01,
     "1/3 1/22 2/14 2/15 2/18 2/21 2/22 2/23 2/25 2/30 3/13 3/14 3/15 3/18 3/21 3/22 3/24 3/25 3/30 3/31 4/9 "
     "4/22 4/30 5/17 5/24 6/6 6/13 6/14 6/15 6/21 9/22 9/25 10/11 11/25 17/31 24/30 24/31 28/31 29/31"},
    {0x02,
     "1/27 2/2 2/6 2/9 2/11 2/13 2/14 2/17 2/18 2/20 2/21 2/24 2/27 2/28 2/30 2/31 3/5 3/6 3/9 3/11 3/14 3/17 "
     "3/18 3/20 3/22 3/23 3/24 3/27 3/30 3/31 6/6 6/8 6/16 9/27 11/11 11/31 13/24 17/17 17/24 17/28 23/24 "
     "24/28 30/30"},
    {0x04,
     "2/2 2/5 2/6 2/9 2/11 2/14 2/15 2/16 2/17 2/20 2/21 2/22 2/23 2/24 2/25 2/27 2/28 2/30 2/31 3/5 3/6 3/9 "
     "3/11 3/13 3/17 3/18 3/21 3/22 3/23 3/24 3/25 3/27 3/30 3/31 6/6 6/8 11/11 11/31 17/17 17/24 24/24 27/27 "
     "31/31"},
    {0x08,
     "2/2 2/5 2/6 2/9 2/11 2/13 2/14 2/17 2/18 2/20 2/21 2/22 2/23 2/24 2/27 2/28 2/30 2/31 3/5 3/6 3/9 3/11 "
     "3/14 3/15 3/17 3/18 3/20 3/21 3/22 3/23 3/24 3/27 3/28 3/30 3/31 6/6 11/11 17/17 17/24 24/24 31/31"},
    {0x10, "2/2 11/11 17/17 17/24 24/24 25/25"},
    {0x20, "11/11 9/10 10/10 3/3 2/2 17/24 17/28 24/25 25/28"},
    {0x40, "2/2 3/3 17/24 17/28 28/28"},
    {0x80, "3/3 11/11"}};

// Heavy atoms along x, the first `chain` of them (all when -1) bonded in a
// row, then `extraBonds`, with `hydrogens[i]` hydrogens drawn on atom i:
// the drawn rows below reach cells only drawn hydrogens give.
Sketch* DrawnAtoms(const std::vector<std::string>& symbols, const std::vector<drawn::Bond>& extraBonds,
                   const std::vector<int32_t>& hydrogens, int32_t chain = -1) {
  std::vector<drawn::Atom> atoms;
  std::vector<drawn::Bond> bonds;
  for (size_t i = 0; i < symbols.size(); ++i) {
    atoms.push_back({symbols[i], static_cast<int32_t>(240 * i), i % 2 ? 120 : 0});
    if (i > 0 && (chain < 0 || static_cast<int32_t>(i) < chain)) bonds.push_back({static_cast<int32_t>(i - 1), static_cast<int32_t>(i)});
  }
  for (const drawn::Bond& b : extraBonds) bonds.push_back(b);
  for (size_t i = 0; i < hydrogens.size(); ++i)
    for (int32_t k = 0; k < hydrogens[i]; ++k) {
      atoms.push_back({"H", atoms[i].x + 60 * k - 60, atoms[i].y - 200});
      bonds.push_back({static_cast<int32_t>(i), static_cast<int32_t>(atoms.size() - 1)});
    }
  return drawn::Build(atoms, bonds);
}

// The code-count and pair-cell keys (bits 37 to 251) a substructure
// perception must give, worked out from the feature codes it gave each
// atom and the bonds as drawn before it renumbered them.
struct DrawnBond {
  int32_t a, b, bit;  // bit: 0x80 aromatic, 0x20 single, 0x40 double, else 0
};
std::vector<int32_t> ExpectedCodeAndPairKeys(const std::vector<std::vector<int32_t>>& codes,
                                             const std::vector<DrawnBond>& bonds) {
  size_t n = codes.size();
  std::vector<std::vector<int32_t>> around(n);
  for (const DrawnBond& b : bonds) {
    around[static_cast<size_t>(b.a)].push_back(b.b);
    around[static_cast<size_t>(b.b)].push_back(b.a);
  }
  std::vector<int> cells(1024, 0);
  auto mark = [&](int32_t x, int32_t y, int bit) {
    for (int32_t p : codes[static_cast<size_t>(x)])
      for (int32_t q : codes[static_cast<size_t>(y)]) cells[static_cast<size_t>(32 * std::min(p, q) + std::max(p, q))] |= bit;
  };
  std::vector<int> count(32, 0);
  for (size_t a = 0; a < n; ++a) {
    const std::vector<int32_t>& c = codes[a];
    for (int32_t code : c) ++count[static_cast<size_t>(code)];
    for (size_t x = 0; x < c.size(); ++x)
      for (size_t y = x + 1; y < c.size(); ++y)
        cells[static_cast<size_t>(32 * std::min(c[x], c[y]) + std::max(c[x], c[y]))] |= 0x01;
  }
  for (const DrawnBond& b : bonds) {
    mark(b.a, b.b, 0x02 | b.bit);
    for (int32_t k : around[static_cast<size_t>(b.a)])
      for (int32_t l : around[static_cast<size_t>(b.b)])
        if (k != b.b && l != b.a && l != k) mark(k, l, 0x08);
  }
  for (size_t a = 0; a < n; ++a) {
    const std::vector<int32_t>& r = around[a];
    for (size_t i = 0; i < r.size(); ++i)
      for (size_t j = i + 1; j < r.size(); ++j) {
        int32_t p = r[i], q = r[j];
        mark(p, q, 0x04);
        for (int32_t x : around[static_cast<size_t>(p)])
          for (int32_t y : around[static_cast<size_t>(q)])
            if (x != static_cast<int32_t>(a) && x != q && y != static_cast<int32_t>(a) && y != p && y != x) mark(x, y, 0x10);
      }
  }
  std::vector<int32_t> keys;
  for (const KeyThreshold& t : kKeyThresholds)
    if (count[static_cast<size_t>(t.code)] >= t.minimum) keys.push_back(t.bit);
  int32_t entry = 0;
  for (const KeyCellGroup& g : kKeyCellGroups) {
    std::istringstream in(g.cells);
    std::string cell;
    while (in >> cell) {
      int32_t p = std::stoi(cell), q = std::stoi(cell.substr(cell.find('/') + 1));
      if (cells[static_cast<size_t>(32 * p + q)] & g.bit) keys.push_back(64 + entry);
      ++entry;
    }
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The code-count and pair-cell keys a substructure perception gives a
// stored target (normalized and ring-perceived), and those the key tables
// give its feature codes; false when the perception fails.
bool StoredTargetKeys(Sketch* s, std::vector<int32_t>* got, std::vector<int32_t>* want) {
  NormalizeSketchStructure(s);
  PerceiveRings(s, kPerceiveFull);
  std::vector<DrawnBond> bonds;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond) continue;
    SkBond* b = BondRec(s, i);
    int bit = BondAromState(b) == 1 || SkBondType(b) == 4 ? 0x80 : SkBondType(b) == 1 ? 0x20 : SkBondType(b) == 2 ? 0x40 : 0;
    bonds.push_back({b->atom1, b->atom2, bit});
  }
  int32_t atoms = s->atomCount;
  if (PerceiveForMatch(s, kMatchSubstructure) != 1) return false;
  std::vector<std::vector<int32_t>> codes;
  for (int32_t a = 0; a < atoms; ++a) codes.push_back(LastMatchFeatureCodesForTest(a));
  for (int32_t bit = 37; bit < 252; ++bit)
    if (HasKey(s, bit)) got->push_back(bit);
  *want = ExpectedCodeAndPairKeys(codes, bonds);
  return true;
}

// Every code-count and pair-cell key of the 200 NCI structures, each read
// and ring-perceived as a stored target is, against the key tables; then
// drawn structures for the counts and cells the NCI set never reaches.
TEST(MatchPerception, ScreeningKeysOfTheNciStructuresFollowTheKeyTables) {
  auto records = nci::ReadRecords();
  ASSERT_EQ(records.size(), 200u);
  std::vector<int> seen(256, 0);
  for (size_t r = 0; r < records.size(); ++r) {
    SketchHolder s(nci::ReadRecord(records[r]));
    ASSERT_NE(s.s, nullptr);
    std::vector<int32_t> got, want;
    ASSERT_TRUE(StoredTargetKeys(s, &got, &want)) << "record " << r + 1;
    EXPECT_EQ(got, want) << "record " << r + 1;
    for (int32_t bit : want) ++seen[static_cast<size_t>(bit)];
  }
  // The structures reach most of the listed cells, so a wrong entry shows.
  int32_t reached = 0;
  for (int32_t bit = 64; bit < 252; ++bit) reached += seen[static_cast<size_t>(bit)] ? 1 : 0;
  EXPECT_GT(reached, 120);

  struct Drawn {
    const char* name;
    Sketch* (*build)();
    int32_t key;  // the key the structure is here for; -1: a cell no key lists
  };
  const Drawn drawnTargets[] = {
      // Bridgeheads 0 and 2 have three ring bonds, the spiro atom 1 four:
      // exactly three code-11 atoms.
      {"bicyclobutane with a spiro cyclopropane",
       [] {
         return drawn::Build({{"C", 0, 0}, {"C", 240, 240}, {"C", 480, 0}, {"C", 240, -240}, {"C", 120, 480}, {"C", 360, 480}},
                             {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 4}, {4, 5}, {5, 1}});
       },
       49},
      // Code 5 needs hydrogens, and a substructure perception counts drawn
      // ones only: the nitrogen with two drawn hydrogens has codes 5 and 24
      // (same-atom cell 5/24, key 64 + 24).
      {"methylamine with drawn hydrogens on N",
       [] {
         return drawn::Build({{"C", 0, 0}, {"N", 240, 0}, {"H", 360, 208}, {"H", 360, -208}}, {{0, 1}, {1, 2}, {1, 3}});
       },
       64 + 24},
      // Butanone with the two hydrogens of C3 drawn: C3 gets code 6 beside
      // the carbonyl carbon, a branch (code 3) with only two single bonds
      // (no code 4): bonded cell 3/6, key 64 + 39 + 17.
      {"butanone with drawn hydrogens on C3",
       [] {
         return drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 240, 240}, {"C", 480, 0}, {"C", 720, 0},
                              {"H", 480, 240}, {"H", 480, -240}},
                             {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}, {3, 5}, {3, 6}});
       },
       64 + 39 + 17},
      // Hexan-2-one with the hydrogens of C5 drawn: the carbonyl carbon
      // (code 3, no code 4) three bonds from C5 (code 6): cell 3/6 (key
      // 189 + 19).
      {"hexan-2-one with drawn hydrogens on C5",
       [] {
         return drawn::Build({{"C", 0, 0}, {"C", 240, 120}, {"O", 240, 360}, {"C", 480, 0}, {"C", 720, 120},
                              {"C", 960, 0}, {"C", 1200, 120}, {"H", 960, -240}, {"H", 1100, -200}},
                             {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}, {4, 5}, {5, 6}, {5, 7}, {5, 8}});
       },
       189 + 19},
      // Heptan-2-one with the hydrogens of C3 and C6 drawn: two code-6
      // atoms three bonds apart, cell 6/6 (key 189 + 35).
      {"heptan-2-one with drawn hydrogens on C3 and C6",
       [] {
         return drawn::Build({{"C", 0, 0}, {"C", 240, 120}, {"O", 240, 360}, {"C", 480, 0}, {"C", 720, 120},
                              {"C", 960, 0}, {"C", 1200, 120}, {"C", 1440, 0}, {"H", 480, -240}, {"H", 600, -200},
                              {"H", 1200, 360}, {"H", 1320, 320}},
                             {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {3, 8}, {3, 9}, {6, 10}, {6, 11}});
       },
       189 + 35},
      // Cells of code 5 (a heteroatom with a drawn hydrogen): the hydroxy
      // O is codes 2, 5 and 17 (same-atom cell 5/17, key 64 + 23); here an
      // ether O two bonds away (two-apart cell 2/5, key 146 + 1), no branch.
      {"methoxymethanol with a drawn hydrogen on O", [] { return DrawnAtoms({"O", "C", "O", "C"}, {}, {1}); }, 64 + 23},
      // ... an ether O three bonds away (three-apart cell 2/5, key 189 + 1).
      {"2-methoxyethanol with a drawn hydrogen on O", [] { return DrawnAtoms({"O", "C", "C", "O", "C"}, {}, {1}); },
       189 + 1},
      // ... and branches one, two and three bonds away (C2, C3, C4 of
      // 2,3,4-trimethylpentan-2-ol: cells 3/5 bonded, two and three apart,
      // keys 103 + 16, 146 + 19, 189 + 18), no other heteroatom.
      {"2,3,4-trimethylpentan-2-ol with a drawn hydrogen on O",
       [] {
         return DrawnAtoms({"C", "C", "C", "C", "C", "O", "C", "C", "C"}, {{1, 5}, {1, 6}, {2, 7}, {3, 8}}, {0, 0, 0, 0, 0, 1},
                      5);
       },
       103 + 16},
      // Cells of codes 6 and 8 (a carbon with two, three drawn hydrogens):
      // pentane with hydrogens on C1-C4 has 6/6 and 6/8 bonded (keys 103 +
      // 30, 103 + 31) and two apart (146 + 34, 146 + 35).
      {"pentane with drawn hydrogens on C1 to C4", [] { return DrawnAtoms({"C", "C", "C", "C", "C"}, {}, {3, 2, 2, 2}); },
       146 + 34},
      // 2,3,5,6-tetramethylheptane with the hydrogens of C4 drawn: C4 (code
      // 6) lies between two branches that have branches beside them (codes
      // 14, 15 and 21 on it: same-atom cells 6/14, 6/15, 6/21, keys 64 + 27
      // to 64 + 29), beside C3 of code 16 (bonded 6/16, key 103 + 32) and two
      // bonds from the branch C2 (two-apart 3/6, key 146 + 20).
      {"2,3,5,6-tetramethylheptane with drawn hydrogens on C4",
       [] {
         return DrawnAtoms({"C", "C", "C", "C", "C", "C", "C", "C", "C", "C", "C"}, {{1, 7}, {2, 8}, {4, 9}, {5, 10}},
                      {0, 0, 0, 2}, 7);
       },
       64 + 29},
      // Butan-1-ol with the hydrogens of C1 and C3 drawn: O beside one code-6
      // carbon (bonded 2/6, key 103 + 2) and three bonds from the other
      // (three-apart 2/6, key 189 + 2).
      {"butan-1-ol with drawn hydrogens on C1 and C3", [] { return DrawnAtoms({"O", "C", "C", "C", "C"}, {}, {0, 2, 0, 2}); },
       103 + 2},
      // An O-O bond (bonded 17/17, key 103 + 37) and an S=S bond (double
      // bond cell 28/28, key 245 + 4).
      {"dimethyl peroxide", [] { return DrawnAtoms({"C", "O", "O", "C"}, {}, {}); }, 103 + 37},
      {"disulfur", [] { return DrawnAtoms({"S", "S"}, {{0, 1, 2}}, {}, 0); }, 245 + 4},
      // Two halogens on one carbon, two bonds apart (cell 27/27, key 146 +
      // 41), with no code-30 atom two bonds from either.
      {"1,1-dichloroethane", [] { return DrawnAtoms({"Cl", "C", "C", "Cl"}, {{1, 3}}, {}, 3); }, 146 + 41},
      // The O of an epoxide: a three-ring heteroatom (same-atom 29/31, key 64
      // + 38).
      {"methyloxirane", [] { return DrawnAtoms({"C", "C", "O", "C"}, {{1, 2}, {2, 3}, {3, 1}, {0, 1}}, {}, 0); },
       64 + 38},
      // The N of N-methylpyrrole drawn with aromatic bonds: a branch in a
      // ring with one single bond only (same-atom 3/31 without code 4, key
      // 64 + 19).
      {"N-methylpyrrole drawn aromatic",
       [] {
         return DrawnAtoms({"N", "C", "C", "C", "C", "C"}, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 0, 4}, {0, 5}},
                      {}, 0);
       },
       64 + 19},
      // A hydroxy O beside, two and three bonds from carbonyl carbons:
      // branches without code 4 (two single bonds each), so cells 3/5 and
      // never 4/5.
      {"2,3-dioxobutanoic acid with a drawn hydrogen on OH",
       [] {
         return DrawnAtoms({"O", "C", "C", "C", "C", "O", "O", "O"}, {{1, 5, 2}, {2, 6, 2}, {3, 7, 2}}, {1}, 5);
       },
       103 + 16},
      // Pentan-2-one with the hydrogens of C4 drawn: the carbonyl carbon (a
      // branch without code 4) two bonds from a code-6 carbon, cell 3/6
      // without 4/6 (key 146 + 20).
      {"pentan-2-one with drawn hydrogens on C4",
       [] { return DrawnAtoms({"C", "C", "C", "C", "C", "O"}, {{1, 5, 2}}, {0, 0, 0, 2}, 5); }, 146 + 20},
      // A code-6 carbon with code 14 and not 15 (its two neighbours each
      // beside a branch, neither a branch: C4 of 2,6-dimethylheptane), one
      // with 15 and not 14 (beside one branch and one atom beside a branch:
      // C3 of 2,5-dimethylhexane), and one beside a code-16 branch with no
      // code-15 atom near (C4 of 2,3-dimethylpentane, bonded 6/16 without
      // 6/15).
      {"2,6-dimethylheptane with drawn hydrogens on C4",
       [] { return DrawnAtoms({"C", "C", "C", "C", "C", "C", "C", "C", "C"}, {{1, 7}, {5, 8}}, {0, 0, 0, 2}, 7); },
       64 + 27},
      {"2,5-dimethylhexane with drawn hydrogens on C3",
       [] { return DrawnAtoms({"C", "C", "C", "C", "C", "C", "C", "C"}, {{1, 6}, {4, 7}}, {0, 0, 2}, 6); }, 64 + 28},
      {"2,3-dimethylpentane with drawn hydrogens on C4",
       [] { return DrawnAtoms({"C", "C", "C", "C", "C", "C", "C"}, {{1, 5}, {2, 6}}, {0, 0, 0, 2}, 5); }, 103 + 32},
      // The fusion bond of naphthalene drawn aromatic joins two atoms of
      // three ring bonds (aromatic cell 11/11, key 250 + 1); no atom has a
      // single bond (no cell with code 10).
      {"naphthalene drawn aromatic",
       [] {
         return DrawnAtoms({"C", "C", "C", "C", "C", "C", "C", "C", "C", "C"},
                           {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 0, 4}, {5, 6, 4}, {6, 7, 4},
                            {7, 8, 4}, {8, 9, 4}, {9, 0, 4}},
                           {}, 0);
       },
       250 + 1},
      // Methyls with three drawn hydrogens (code 8) beside, two and three
      // bonds from heteroatoms and branches, and beside an aromatic atom:
      // cells next to the listed ones of code 9, which no atom has, so
      // those keys stay off (no key of their own: -1).
      {"chloromethane with drawn hydrogens", [] { return DrawnAtoms({"C", "Cl"}, {}, {3}); }, -1},
      {"1,2-dichloropropane with the hydrogens of C3 drawn",
       [] { return DrawnAtoms({"Cl", "C", "C", "C", "Cl"}, {{2, 4}}, {0, 0, 0, 3}, 4); }, -1},
      {"3-methylhexane with the hydrogens of C1 and C6 drawn",
       [] { return DrawnAtoms({"C", "C", "C", "C", "C", "C", "C"}, {{2, 6}}, {3, 0, 0, 0, 0, 3}, 6); }, -1},
      {"toluene drawn aromatic with the hydrogens of the methyl drawn",
       [] {
         return DrawnAtoms({"C", "C", "C", "C", "C", "C", "C"},
                           {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 0, 4}, {0, 6}}, {0, 0, 0, 0, 0, 0, 3},
                           0);
       },
       -1},
      // Ring atoms drawn aromatic with exocyclic bonds past a carbon's
      // valence: a thiophene S with a methyl and an =O (codes 10 and 25 on
      // one atom), a phosphole P with three methyls (codes 4 and 10).
      {"thiophene drawn aromatic with a methyl and an =O on S",
       [] {
         return DrawnAtoms({"S", "C", "C", "C", "C", "C", "O"},
                           {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 0, 4}, {0, 5}, {0, 6, 2}}, {}, 0);
       },
       -1},
      {"phosphole drawn aromatic with three methyls on P",
       [] {
         return DrawnAtoms({"P", "C", "C", "C", "C", "C", "C", "C"},
                           {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 0, 4}, {0, 5}, {0, 6}, {0, 7}}, {}, 0);
       },
       -1},
      // Pyrrole drawn aromatic with its N-H drawn: the N has code 5 (a
      // heteroatom with a hydrogen) and code 6 (an aromatic atom with one).
      {"pyrrole drawn aromatic with a drawn hydrogen on N",
       [] {
         return DrawnAtoms({"N", "C", "C", "C", "C"}, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 0, 4}}, {1}, 0);
       },
       -1},
      // Carbons drawn with hydrogens past their valence get the codes of
      // both: three hydrogens with three single bonds, two of them to O
      // (codes 4, 8 and 22 on one atom); three hydrogens and a C=C (8 and
      // 25) beside two hydrogens and two C=C (6 and 13); an aromatic carbon
      // with two hydrogens (code 6 twice).
      {"a carbon drawn with three hydrogens, two O and a methyl",
       [] { return DrawnAtoms({"C", "O", "O", "C"}, {{0, 1}, {0, 2}, {0, 3}}, {3}, 0); }, -1},
      {"a chain drawn with three, then two hydrogens on double-bonded carbons",
       [] { return DrawnAtoms({"C", "C", "C", "C"}, {{0, 1, 2}, {1, 2, 2}, {2, 3}}, {3, 2}, 0); }, -1},
      {"benzene drawn aromatic with two hydrogens on one carbon",
       [] {
         return DrawnAtoms({"C", "C", "C", "C", "C", "C"}, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 0, 4}},
                           {2}, 0);
       },
       -1},
  };
  for (const Drawn& d : drawnTargets) {
    SketchHolder s(d.build());
    std::vector<int32_t> got, want;
    ASSERT_TRUE(StoredTargetKeys(s, &got, &want)) << d.name;
    EXPECT_EQ(got, want) << d.name;
    if (d.key >= 0) {
      EXPECT_NE(std::find(want.begin(), want.end(), d.key), want.end()) << d.name;
    }
  }
}

}  // namespace
