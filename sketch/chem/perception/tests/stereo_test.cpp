// Stereo ranking and perception on small drawings: priorities by atomic
// number, by deeper spheres and by hydrogen mass; ties and query atoms;
// the configuration of a wedged centre and its mirror image; E/Z of
// 2-butene.
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/perception/stereo_ranking.h"
#include "sketch/chem/perception/tests/drawn_molecules.h"

#include <gtest/gtest.h>

namespace {

using drawn::Atom;
using drawn::Bond;

struct Ranked {
  int32_t code = 0;
  std::vector<int32_t> atoms, ranks;
};

Ranked Rank(Sketch* s, int32_t centre) {
  Ranked r;
  int32_t count = 0, atoms[5], ranks[5];
  BeginStereoRanking(s);
  r.code = RankAtomNeighbours(centre, 5, &count, atoms, ranks);
  EndStereoRanking();
  if (r.code == kRankResolved) {
    r.atoms.assign(atoms, atoms + count);
    r.ranks.assign(ranks, ranks + count);
  }
  return r;
}

TEST(StereoRanking, HalogensRankByAtomicNumber) {
  SketchHolder s(drawn::Build({{"C", 0, 0}, {"F", 0, -240}, {"Cl", 240, 0}, {"Br", 0, 240}, {"I", -240, 0}},
                              {{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  Ranked r = Rank(s, 0);
  ASSERT_EQ(r.code, kRankResolved);
  EXPECT_EQ(r.atoms, (std::vector<int32_t>{4, 3, 2, 1}));  // I, Br, Cl, F
  EXPECT_EQ(r.ranks, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(StereoRanking, DeeperSpheresSeparateEqualFirstAtoms) {
  // C bearing OH, CH3 and CH2-CH3 (its hydrogen implicit): the oxygen first,
  // then ethyl over methyl in the next sphere.
  SketchHolder s(drawn::Build({{"C", 0, 0}, {"O", 0, -240}, {"C", -208, 120}, {"C", 208, 120}, {"C", 416, 0}},
                              {{0, 1}, {0, 2}, {0, 3}, {3, 4}}));
  Ranked r = Rank(s, 0);
  ASSERT_EQ(r.code, kRankResolved);
  EXPECT_EQ(r.atoms, (std::vector<int32_t>{1, 3, 2}));
}

TEST(StereoRanking, HydrogenIsotopesNeedTheMassRound) {
  SketchHolder s(drawn::Build({{"C", 0, 0}, {"H", 0, -240}, {"H", 240, 0}, {"H", 0, 240}, {"Cl", -240, 0}},
                              {{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  AtomRec(s, 2)->element = 104;  // deuterium
  AtomRec(s, 3)->element = 105;  // tritium
  Ranked r = Rank(s, 0);
  ASSERT_EQ(r.code, kRankResolved);
  EXPECT_EQ(r.atoms, (std::vector<int32_t>{4, 3, 2, 1}));  // Cl, T, D, H
}

// The masses the mass round compares: hydrogen 1.00797 (1 when its nominal
// mass is given, 1 + the isotope shift otherwise), deuterium 3, tritium 5.
TEST(StereoRanking, HydrogenMassesOfTheMassRound) {
  struct Case {
    const char* name;
    int32_t first, firstShift, second, secondShift;
    int32_t code;
    int32_t higher;  // 1 or 2: which of the two ranks first
  } cases[] = {
      {"2H beside D", 1, 1, 104, 0, kRankResolved, 2},
      {"3H ties with D", 1, 2, 104, 0, kRankTie, 0},
      {"3H below T", 1, 2, 105, 0, kRankResolved, 2},
      {"4H ties with T", 1, 4, 105, 0, kRankTie, 0},
      {"nominal H below natural H", 1, -19, 1, 0, kRankResolved, 2},
  };
  for (const Case& c : cases) {
    SketchHolder s(drawn::Build({{"C", 0, 0}, {"H", 0, -240}, {"H", 240, 0}, {"Cl", 0, 240}, {"Br", -240, 0}},
                                {{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    AtomRec(s, 1)->element = c.first;
    AtomRec(s, 1)->msdif = static_cast<int8_t>(c.firstShift);
    AtomRec(s, 2)->element = c.second;
    AtomRec(s, 2)->msdif = static_cast<int8_t>(c.secondShift);
    Ranked r = Rank(s, 0);
    ASSERT_EQ(r.code, c.code) << c.name;
    if (c.code != kRankResolved) continue;
    EXPECT_EQ(r.atoms, (std::vector<int32_t>{4, 3, c.higher == 1 ? 1 : 2, c.higher == 1 ? 2 : 1})) << c.name;
  }
}

TEST(StereoRanking, VinylDuplicateMatchesIsopropylAndTheNextSphereDecides) {
  // Vinyl (C=C) against isopropyl: (C, C, H) each in the first sphere; the
  // vinyl's far carbon carries a duplicate, so vinyl wins further out.
  SketchHolder s(drawn::Build({{"C", 0, 0},
                               {"C", -240, 0},
                               {"C", -360, -208},
                               {"C", 240, 0},
                               {"C", 360, -208},
                               {"C", 360, 208},
                               {"Cl", 0, -240}},
                              {{0, 1}, {1, 2, 2}, {0, 3}, {3, 4}, {3, 5}, {0, 6}}));
  Ranked r = Rank(s, 0);
  ASSERT_EQ(r.code, kRankResolved);
  EXPECT_EQ(r.atoms, (std::vector<int32_t>{6, 1, 3}));
}

TEST(StereoRanking, TiesAndQueryAtoms) {
  SketchHolder twins(drawn::Build({{"C", 0, 0}, {"C", 0, -240}, {"C", 0, 240}, {"Cl", 240, 0}},
                                  {{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(Rank(twins, 0).code, kRankTie);
  EXPECT_EQ(ComputeAtomStereoConfig(twins, 0), 0);
  SketchHolder query(drawn::Build({{"C", 0, 0}, {"C", 0, -240}, {"O", 0, 240}, {"Cl", 240, 0}},
                                  {{0, 1}, {0, 2}, {0, 3}}));
  AtomRec(query, 1)->element = kElemA;
  EXPECT_EQ(Rank(query, 0).code, kRankQueryOrLimit);
}

// Two substituents that differ only in their ninth sphere (CH2Cl against
// CH2F at the end of a tree of quaternary carbons), beside a fluorine: the
// eighth sphere of each holds `nodes` nodes, hydrogens counted. A sphere of
// 1000 nodes is not grown further and the ranking stops; one of 999 is.
// A PL program sees the stopped ranking as the configuration -3, the
// ranked centre without a wedge as 3.
TEST(StereoRanking, ASphereOfAThousandNodesStopsTheRanking) {
  struct Case {
    int32_t nodes;
    int32_t code;
    int32_t config;
  } cases[] = {{999, kRankResolved, 3}, {1000, kRankQueryOrLimit, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodes);
    std::vector<drawn::Atom> atoms = {{"C", 0, 0}, {"F", 0, -240}};
    std::vector<drawn::Bond> bonds = {{0, 1}};
    auto add = [&](const char* symbol, int32_t parent) {
      int32_t n = static_cast<int32_t>(atoms.size());
      atoms.push_back({symbol, 240 * (n % 128), 240 * (n / 128)});
      bonds.push_back({parent, n});
      return n;
    };
    std::vector<int32_t> firsts;
    for (const char* tip : {"Cl", "F"}) {
      std::vector<int32_t> sphere = {add("C", 0)};
      firsts.push_back(sphere[0]);
      for (int k = 1; k <= 6; ++k) {
        std::vector<int32_t> next;
        for (int32_t parent : sphere)
          for (int j = 0; j < 3; ++j) next.push_back(add(k < 6 ? "C" : "F", parent));
        sphere = next;
      }
      // The seventh sphere's 729 atoms: methyls give three hydrogens each
      // to the eighth, hydroxyls one, fluorines none.
      int32_t methyls = 270, hydroxyls = c.nodes - 3 * methyls;
      for (int32_t k = 0; k < methyls + hydroxyls; ++k)
        atoms[static_cast<size_t>(sphere[static_cast<size_t>(k)])].symbol = k < methyls ? "C" : "O";
      add(tip, add("C", sphere[0]));
    }
    SketchHolder s(drawn::Build(atoms, bonds));
    Ranked r = Rank(s, 0);
    ASSERT_EQ(r.code, c.code);
    if (c.code == kRankResolved) {
      EXPECT_EQ(r.atoms, (std::vector<int32_t>{1, firsts[0], firsts[1]}));
    }
    EXPECT_EQ(ComputeAtomStereoConfig(s, 0), c.config);
  }
}

// CHBrClF with the bromine wedged toward the viewer: seen with the
// implicit hydrogen away, Br -> Cl -> F runs counter-clockwise (S).
std::vector<Atom> Halomethane(int32_t mirror) {
  return {{"C", 0, 0}, {"Br", 0, -240}, {"Cl", mirror * -208, 120}, {"F", mirror * 208, 120}};
}

TEST(StereoPerception, WedgedCentreAndItsMirrorImage) {
  std::vector<Bond> bonds = {{0, 1, 1, 1}, {0, 2}, {0, 3}};
  SketchHolder s(drawn::Build(Halomethane(1), bonds));
  SketchHolder m(drawn::Build(Halomethane(-1), bonds));
  EXPECT_EQ(ComputeAtomStereoConfig(s, 0), -1);
  EXPECT_EQ(ComputeAtomStereoConfig(m, 0), 1);
  int32_t p = GetMolfileAtomParity(s, 0);
  EXPECT_TRUE(p == 1 || p == 2);
  EXPECT_EQ(GetMolfileAtomParity(m, 0), 3 - p);
  // The same wedge drawn from the neighbour's end does not make the centre.
  SketchHolder fromNeighbour(drawn::Build(Halomethane(1), {{1, 0, 1, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(ComputeAtomStereoConfig(fromNeighbour, 0), 3);
  // A centre that no wedge settles is "either" in a molfile, not "none".
  EXPECT_EQ(GetMolfileAtomParity(fromNeighbour, 0), 3);
  SketchHolder plain(drawn::Build(Halomethane(1), {{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(ComputeAtomStereoConfig(plain, 0), 3);
  EXPECT_EQ(GetMolfileAtomParity(plain, 0), 3);
  // No candidate (a CH2 with two implicit hydrogens) stays 0.
  SketchHolder ch2(drawn::Build({{"C", 0, 0}, {"Cl", 240, 0}, {"Br", -240, 0}}, {{0, 1, 1, 1}, {0, 2}}));
  EXPECT_EQ(GetMolfileAtomParity(ch2, 0), 0);
}

TEST(StereoPerception, CandidateTests) {
  // A CH2 is no centre; nitrogen with three substituents is.
  SketchHolder ch2(drawn::Build({{"C", 0, 0}, {"Cl", 240, 0}, {"Br", -240, 0}}, {{0, 1}, {0, 2}}));
  EXPECT_EQ(IsStereoCentreCandidate(ch2, 0), 0);
  SketchHolder amine(drawn::Build({{"N", 0, 0}, {"C", 240, 0}, {"O", -240, 0}, {"Cl", 0, 240}},
                                  {{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(IsStereoCentreCandidate(amine, 0), 1);
  SketchHolder carbonyl(drawn::Build({{"C", 0, 0}, {"O", 240, 0}, {"Cl", -240, 0}}, {{0, 1, 2}, {0, 2}}));
  EXPECT_EQ(IsStereoCentreCandidate(carbonyl, 0), 0);
}

TEST(StereoPerception, ButeneDoubleBondConfiguration) {
  struct Case {
    const char* name;
    int32_t c4y;
    int32_t stereo;
    bool lonePair;  // a lone pair drawn on C2 besides a methyl
    int32_t expected;
  };
  // An end with four bonds, a drawn lone pair among them, cannot be ranked:
  // -4.
  const Case cases[] = {{"trans", -208, 0, false, 2},
                        {"cis", 208, 0, false, -2},
                        {"either", -208, 3, false, 3},
                        {"lone pair on a full end", -208, 0, true, -4}};
  for (const Case& c : cases) {
    std::vector<drawn::Atom> atoms = {{"C", -120, 208}, {"C", 0, 0}, {"C", 240, 0}, {"C", 360, c.c4y}};
    std::vector<drawn::Bond> bonds = {{0, 1}, {1, 2, 2, c.stereo}, {2, 3}};
    if (c.lonePair) {
      atoms.push_back({"C", -120, -208});
      atoms.push_back({"C", -240, 0});
      bonds.push_back({1, 4});
      bonds.push_back({1, 5});
    }
    SketchHolder s(drawn::Build(atoms, bonds));
    if (c.lonePair) AtomRec(s, 5)->element = kElemLonePair;
    int32_t doubleBond = static_cast<int32_t>(atoms.size()) + 1;
    EXPECT_EQ(ComputeBondStereoConfig(s, doubleBond), c.expected) << c.name;
  }
  SketchHolder propene(drawn::Build({{"C", -120, 208}, {"C", 0, 0}, {"C", 240, 0}}, {{0, 1}, {1, 2, 2}}));
  EXPECT_EQ(ComputeBondStereoConfig(propene, 4), 0);
  SketchHolder benzene(drawn::Benzene());
  EXPECT_EQ(ComputeBondStereoConfig(benzene, 7), 0);  // aromatic
}

TEST(StereoPerception, SignedVolumeNeedsThreeNeighbours) {
  StereoPoint p[5] = {{0, 0, 0}, {0, 1, 0}, {0.87, -0.5, 0}, {-0.87, -0.5, 0}, {0, 0, -1}};
  int32_t status = 5;
  EXPECT_EQ(SignedVolumeSign(3, 5, p, &status), 0);
  EXPECT_EQ(status, -1);
  // Clockwise seen from the front, the fourth neighbour away from the viewer.
  EXPECT_EQ(SignedVolumeSign(5, 5, p, &status), 1);
  EXPECT_EQ(status, 0);
  std::swap(p[2], p[3]);
  EXPECT_EQ(SignedVolumeSign(5, 5, p, &status), 0);
}

}  // namespace
