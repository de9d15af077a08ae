// Classification of an RDfile end to end: the reactions are mapped, and the
// centre flags of the last product record agree with the bond edits that its
// own maps imply.
#include "reaction/rxtype32/rxtype32.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using rxfix::Atom;
using rxfix::Bond;

const std::string kZero = "000000000000000";

std::string molecule(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  return "$MOL\n\n     VOKA          2D\n" + rxfix::molBody(atoms, bonds);
}

// Ethyl acetate and water to acetic acid and ethanol.
std::string hydrolysisRdf() {
  // The counts line announces two reactants and two products, so the blocks below must keep this
  // order: ester, water, acid, ethanol.
  std::string text = "$RDFILE 1\n$DATM    12/13/26 00:00\n$RFMT $RIREG 11\n$RXN\n\n      VOKA\n\n  2  2\n";
  text += molecule({{0, 0, "C"}, {1.5, 0, "C"}, {2.2, 1.2, "O"}, {2.2, -1.2, "O"}, {3.7, -1.2, "C"}, {4.4, 0, "C"}},
                   {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {5, 6, 1}});
  text += molecule({{0, 0, "O"}}, {});
  text += molecule({{0, 0, "C"}, {1.5, 0, "C"}, {2.2, 1.2, "O"}, {2.2, -1.2, "O"}},
                   {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  // Ethanol stands last because the test expects the last product, with three atoms, in record 0
  // after the run.
  text += molecule({{0, 0, "C"}, {1.5, 0, "C"}, {2.2, 1.2, "O"}}, {{1, 2, 1}, {2, 3, 1}});
  return text;
}

// Matches the ordered pair only and ignores the bond order, so a double bond turned single still
// counts as present.
bool hasRow(const RxMolRecord& m, int a, int b) {
  for (int r = 1; r <= m.nbonds; ++r)
    if (m.blist[0][r] == a && m.blist[1][r] == b) return true;
  return false;
}

// Hydrogens, pi electrons and valence from the record.
std::tuple<int, int, int> counts(const RxMolRecord& m, int a) {
  // Only rows with the atom in the first column are added up, so the sums are complete only when
  // each bond is listed from both ends. A carbon with bonds of order 1, 2 and 1 and no hydrogen
  // gives (0, 1, 4).
  int pi = 0, sum = 0;
  for (int r = 1; r <= m.nbonds; ++r)
    if (m.blist[0][r] == a && m.blist[2][r] >= 1 && m.blist[2][r] <= 3) {
      pi += m.blist[2][r] - 1;
      sum += m.blist[2][r];
    }
  return {m.nhydro[a], pi, sum + m.nhydro[a]};
}

TEST(MappedCentre, FlagsOfTheLastProductRecordFollowItsMaps) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    dir.write("hydrolysis.rdf", hydrolysisRdf());
    std::vector<char> error(256), c0(64), c1(64), c2(64);
    ASSERT_EQ(PVType(dir.file("hydrolysis.rdf").c_str(), nullptr, error.data(), c0.data(), c1.data(), c2.data()), 0);
    EXPECT_STREQ(error.data(), "Error(s): 0, 0");
    for (const std::vector<char>* text : {&c0, &c1, &c2}) {
      std::istringstream codes(text->data());
      std::string code;
      int n = 0;
      while (codes >> code) {
        ++n;
        EXPECT_NE(code, kZero);
      }
      EXPECT_EQ(n, 2);
    }

    std::vector<RxMolRecord> mols(3);
    RxReactionRecord rxn{};
    std::vector<int16_t> maps(3 * 300);
    std::vector<unsigned char> flags(3 * 900);
    std::vector<int32_t> rings(4 * 600);
    ASSERT_EQ(pv_rxn_data(mols.data(), &rxn, maps.data(), flags.data(), rings.data()), 0);
    ASSERT_EQ(rxn.neduct, 2);
    const RxMolRecord& P = mols[0];
    ASSERT_EQ(P.natoms, 3) << "the last product record is ethanol";

    // Educt atom of each map number, and product atom of each.
    std::vector<std::pair<int, int>> eductOf(40, {0, 0});
    std::vector<int> productOf(40, 0);
    for (int c = 1; c <= rxn.neduct; ++c)
      for (int a = 1; a <= mols[c].natoms; ++a)
        if (maps[300 * c + a] > 0) eductOf[maps[300 * c + a]] = {c, a};
    int mappedProductAtoms = 0;
    for (int p = 1; p <= P.natoms; ++p)
      if (maps[p] > 0) {
        // Map number 0 means unmapped and is not entered, so slot 0 of both tables stays empty for
        // the lookups below.
        productOf[maps[p]] = p;
        ++mappedProductAtoms;
      }
    EXPECT_EQ(mappedProductAtoms, 3);

    std::set<std::pair<int, int>> centreAtoms;  // (record, atom)
    for (int r = 1; r <= P.nbonds; ++r) {
      int p = P.blist[0][r], q = P.blist[1][r];
      auto ep = eductOf[maps[p]], eq = eductOf[maps[q]];
      // A product bond is kept only if both ends are mapped into the same educt and joined there.
      // If the ethanol oxygen came from water and its carbon from the ester, the records differ
      // and the row must be flagged 1.
      bool formed = !(maps[p] > 0 && maps[q] > 0 && ep.first == eq.first &&
                      hasRow(mols[ep.first], ep.second, eq.second));
      // Each record has 900 flag bytes, with atoms counted from offset 0 and bond rows from offset
      // 300.
      EXPECT_EQ(flags[300 + r], formed ? 1 : 0) << "product row " << p << "-" << q;
      if (formed) centreAtoms.insert({0, p}), centreAtoms.insert({0, q});
    }
    for (int c = 1; c <= rxn.neduct; ++c) {
      const RxMolRecord& E = mols[c];
      for (int r = 1; r <= E.nbonds; ++r) {
        int a = E.blist[0][r], b = E.blist[1][r];
        int ma = maps[300 * c + a], mb = maps[300 * c + b];
        // A bond with no mapped end is expected to be unflagged. If only the oxygen of ester row
        // 2-4 is mapped, that row is broken, and its unmapped carbon joins the centre too.
        bool touches = ma > 0 || mb > 0;
        bool broken = touches && !(ma > 0 && mb > 0 && hasRow(P, productOf[ma], productOf[mb]));
        EXPECT_EQ(flags[900 * c + 300 + r], broken ? 1 : 0) << "educt " << c << " row " << a << "-" << b;
        if (broken) centreAtoms.insert({c, a}), centreAtoms.insert({c, b});
      }
    }
    for (int p = 1; p <= P.natoms; ++p) {
      // An atom whose product bonds are all kept can still belong to the centre: an ester oxygen
      // with two single bonds gives (0, 0, 2), an alcohol oxygen with one bond and one hydrogen
      // (1, 0, 2).
      auto e = eductOf[maps[p]];
      if (maps[p] > 0 && counts(P, p) != counts(mols[e.first], e.second))
        centreAtoms.insert({0, p}), centreAtoms.insert({e.first, e.second});
    }
    EXPECT_FALSE(centreAtoms.empty());
    for (int c = 0; c <= rxn.neduct; ++c)
      for (int a = 1; a <= mols[c].natoms; ++a)
        EXPECT_EQ(flags[900 * c + a], centreAtoms.count({c, a}) ? 1 : 0) << "record " << c << " atom " << a;
  });
}

}  // namespace
