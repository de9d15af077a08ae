// The exports: file and in-memory classification while the mapping search
// maps nothing (autoMap gives 1001, so a prepared reaction has status 2001),
// texts and their sizes, folding of
// element numbers, and the copy of the last reaction. The entries keep
// first-call state, so each case runs in a child process of its own.
#include "reaction/rxtype32/readers/mol_reader.h"
#include "reaction/rxtype32/rx_memory.h"
#include "reaction/rxtype32/rxtype32.h"
#include "reaction/rxtype32/tests/record_builder.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"
#include "reaction/rxtype32/work_areas.h"

#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using rxfix::MoleculeDesc;

namespace {

const std::string kZero = "000000000000000";

// Output texts sized exactly as the public header asks for `products`.
struct Texts {
  explicit Texts(int products)
      : error(RX_ERROR_TEXT_HEAD + RX_ERROR_TEXT_PER_PRODUCT * products + 1, 'x'),
        c0(RX_CODE_TEXT_PER_PRODUCT * products + 1, 'x'),
        c1(c0.size(), 'x'),
        c2(c0.size(), 'x') {
    error.back() = c0.back() = c1.back() = c2.back() = '\0';
  }
  std::vector<char> error, c0, c1, c2;
  std::string err() const { return error.data(); }
  std::string code(int level) const { return (level == 0 ? c0 : level == 1 ? c1 : c2).data(); }
};

// Records of a caller: the molecules live in the library's work areas here,
// the maps, flags and ring-bond counts in exactly sized arrays of the test.
struct CallerReaction {
  RxMolRecord* mols = nullptr;
  RxReactionRecord rxn{};
  std::vector<int16_t> maps;
  std::vector<unsigned char> flags;
  std::vector<int32_t> ringBonds;

  explicit CallerReaction(const std::vector<MoleculeDesc>& components) {
    rxtype::setupWorkAreas();
    mols = rxtype::workAreas().mols;
    for (size_t c = 0; c < components.size(); ++c)
      EXPECT_EQ(rxfix::buildRecord(&mols[c], components[c]), 1);
    rxn.neduct = static_cast<int16_t>(components.size() - 1);
    rxn.nproduct = 1;
    maps.assign(300 * components.size(), 0);
    flags.assign(900 * components.size(), 0xAB);
    ringBonds.assign(600 * components.size(), 0);
  }

  // A reaction of `count` components in records the caller owns (the
  // library's own areas hold 15), each made with room for the largest
  // molecule: water, but the components `pick` names.
  CallerReaction(int count, const std::function<const MoleculeDesc&(int)>& pick) {
    mols = rxtype::allocMolecules(count);
    for (int c = 0; c < count; ++c) {
      mols[c].ncomp = 1;
      mols[c].natoms = 300;
      mols[c].nbonds = 600;
      rxtype::allocMoleculeArrays(&mols[c]);
      EXPECT_EQ(rxfix::buildRecord(&mols[c], pick(c)), 1);
    }
    rxn.neduct = static_cast<int16_t>(count - 1);
    rxn.nproduct = 1;
    maps.assign(300 * static_cast<size_t>(count), 0);
    flags.assign(900 * static_cast<size_t>(count), 0);
    ringBonds.assign(600 * static_cast<size_t>(count), 0);
  }
};

const MoleculeDesc kEthanol{{6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}};
const MoleculeDesc kEthene{{6, 6}, {{1, 2, 2}}};
const MoleculeDesc kWater{{8}, {}};

std::string writeRdf(const rxfix::TempDir& dir, int products) {
  std::string text = "$RFMT $RIREG 7\n$RXN\n\n      VOKA\n\n";
  char counts[16];
  std::snprintf(counts, sizeof counts, "%3d%3d\n", 1, products);
  text += counts;
  std::string ethanol = rxfix::molBody({{0, 0, "C"}, {1.5, 0, "C"}, {3, 0, "O"}}, {{1, 2, 1}, {2, 3, 1}});
  text += "$MOL\n\n     VOKA          2D\n" + ethanol;
  for (int p = 0; p < products; ++p) text += "$MOL\n\n     VOKA          2D\n" + ethanol;
  dir.write("r.rdf", text);
  return dir.file("r.rdf");
}

TEST(EntryPoints, MissingFileIsAFileOpenError) {
  RX_IN_CHILD({
    Texts t(1);
    EXPECT_EQ(PVType("/nonexistent/reactions.rdf", nullptr, t.error.data(), t.c0.data(), t.c1.data(),
                     t.c2.data()),
              9999);
    EXPECT_EQ(t.err(), "File Open Error");
    EXPECT_EQ(t.code(0), "");
    Texts v2(1);
    EXPECT_EQ(PVTypeV2("/nonexistent/reactions.rdf", "", v2.error.data(), v2.c0.data(), v2.c1.data(),
                       v2.c2.data()),
              9999);
    EXPECT_EQ(v2.err(), "File Open Error");
  });
}

TEST(EntryPoints, EmptyFileGivesZeroAndEmptyCodes) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    dir.write("empty.rdf", "");
    Texts t(1);
    EXPECT_EQ(PVType(dir.file("empty.rdf").c_str(), nullptr, t.error.data(), t.c0.data(), t.c1.data(),
                     t.c2.data()),
              0);
    EXPECT_EQ(t.code(0), "");
    EXPECT_EQ(t.err().substr(0, 3), "xxx") << "the error text is left alone";
    Texts v2(1);
    EXPECT_EQ(PVTypeV2(dir.file("empty.rdf").c_str(), "", v2.error.data(), v2.c0.data(), v2.c1.data(),
                       v2.c2.data()),
              0);
    EXPECT_EQ(v2.err(), "");
    EXPECT_EQ(v2.code(2), "");
  });
}

TEST(EntryPoints, FileEntriesWriteOneTextPerProduct) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    std::string path = writeRdf(dir, 3);
    Texts t(3);
    EXPECT_EQ(PVType(path.c_str(), nullptr, t.error.data(), t.c0.data(), t.c1.data(), t.c2.data()), 2);
    // Ethanol to ethanol maps every atom and changes nothing: no centre.
    EXPECT_EQ(t.err(), "Error(s): 2, 2, 2");
    for (int level = 0; level <= 2; ++level) EXPECT_EQ(t.code(level), kZero + " " + kZero + " " + kZero);
    Texts v2(3);
    EXPECT_EQ(PVTypeV2(path.c_str(), "", v2.error.data(), v2.c0.data(), v2.c1.data(), v2.c2.data()), 0);
    EXPECT_EQ(v2.err(), "Error(s): 0, 0, 0");
    EXPECT_EQ(v2.code(1), kZero + " " + kZero + " " + kZero);
  });
}

// The second-generation file entry reads the caller's option file at every
// call: with cluster codes only level 0 is written; a missing option file
// is not created and the preset writes all three levels.
TEST(EntryPoints, SecondGenerationReadsTheCallersOptionFile) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    std::string path = writeRdf(dir, 1);
    dir.write("options.txt", "CLUSTER_HASHCODES   1\n");
    Texts cluster(1);
    EXPECT_EQ(PVTypeV2(path.c_str(), dir.file("options.txt").c_str(), cluster.error.data(), cluster.c0.data(),
                       cluster.c1.data(), cluster.c2.data()),
              0);
    EXPECT_EQ(cluster.err(), "Error(s): 0");
    EXPECT_EQ(cluster.code(0).size(), 15u);
    EXPECT_EQ(cluster.code(1), "") << "levels above 0 are not written";
    EXPECT_EQ(cluster.code(2), "");
    Texts preset(1);
    std::string missing = dir.file("missing.txt");
    EXPECT_EQ(PVTypeV2(path.c_str(), missing.c_str(), preset.error.data(), preset.c0.data(), preset.c1.data(),
                       preset.c2.data()),
              0);
    EXPECT_EQ(preset.code(2), kZero) << "the option file of the earlier call no longer counts";
    EXPECT_FALSE(std::ifstream(missing).good()) << "no listing for the classification presets";
  });
}

// The readers' messages reach the caller of the file entry through the
// debugger output: the fixture names a yield for product 16.
TEST(EntryPoints, ReaderMessagesGoToTheDebuggerOutput) {
  RX_IN_CHILD({
    Texts t(2);
    VokaDebugCaptureStart();
    PVType(rxfix::fixture("two-entries.rdf").c_str(), nullptr, t.error.data(), t.c0.data(), t.c1.data(),
           t.c2.data());
    EXPECT_EQ(VokaDebugCaptureStop(),
              "    $DTYPE RXN:VARIATION(1):PRODUCT(16):YIELD\n"
              "    READ_RDF: illegal product_index\n");
  });
}

TEST(EntryPoints, LaterReactionOverwritesTheTexts) {
  RX_IN_CHILD({
    Texts t(2);
    EXPECT_EQ(PVType(rxfix::fixture("two-entries.rdf").c_str(), nullptr, t.error.data(), t.c0.data(),
                     t.c1.data(), t.c2.data()),
              0);
    EXPECT_EQ(t.err(), "Error(s): 0");
    // The second entry's reaction is mapped, so its centre hashes to a code.
    EXPECT_NE(t.code(0), kZero);
    EXPECT_EQ(t.code(0).size(), kZero.size());
  });
}

TEST(EntryPoints, InMemoryEntries) {
  RX_IN_CHILD({
    CallerReaction r({kEthanol, kEthene, kWater});
    Texts t(1);
    EXPECT_EQ(PVTypeDirect(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(),
                           t.error.data(), t.c0.data(), t.c1.data(), t.c2.data()),
              0);
    EXPECT_EQ(t.err(), "Error(s): 0");
    EXPECT_NE(t.code(2), kZero);
    Texts ex(1);
    EXPECT_EQ(PVTypeEx(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(),
                       ex.error.data(), ex.c0.data(), 5),
              0);
    EXPECT_EQ(ex.code(0), kZero);
  });
}

TEST(EntryPoints, InMemoryEntriesDoNotFoldElements) {
  RX_IN_CHILD({
    MoleculeDesc heavy{{6, 120}, {{1, 2, 1}}};
    CallerReaction r({kEthanol, heavy});
    Texts t(1);
    EXPECT_EQ(PVTypeDirect(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(),
                           t.error.data(), t.c0.data(), t.c1.data(), t.c2.data()),
              1006);
    EXPECT_EQ(t.code(0), kZero);
  });
}

TEST(EntryPoints, SecondGenerationFoldsAndRestoresElements) {
  RX_IN_CHILD({
    MoleculeDesc heavy{{6, 120}, {{1, 2, 1}}};
    CallerReaction r({kEthanol, heavy});
    r.mols[1].mass[2] = 3;
    Texts t(1);
    EXPECT_EQ(PVTypeV2Direct(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(), "",
                             t.error.data(), t.c0.data(), t.c1.data(), t.c2.data()),
              2001)
        << "the folded element is accepted by the mapping";
    EXPECT_EQ(r.mols[1].attyp[2], 120);
    EXPECT_EQ(r.mols[1].mass[2], 3);
    EXPECT_EQ(t.err(), "Error(s): 2001");
    EXPECT_EQ(t.code(0), kZero);
  });
}

TEST(EntryPoints, SecondGenerationClearsOnlyTheCallersFlagSlices) {
  RX_IN_CHILD({
    // Exactly two flag slices: clearing more would be caught by the sanitizer.
    CallerReaction r({kEthanol, kEthanol});
    Texts t(1);
    PVTypeV2Direct(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(), "",
                   t.error.data(), t.c0.data(), t.c1.data(), t.c2.data());
    for (unsigned char f : r.flags) EXPECT_EQ(f, 0);
  });
}

// The second generation keeps copies of at most 15 components: a caller's
// reaction of 15 educts is refused with 111 before it is mapped, one of 14
// is mapped (the records are the caller's, so the library's own areas do
// not bound them).
TEST(EntryPoints, SecondGenerationRefusesMoreThanFourteenEducts) {
  RX_IN_CHILD({
    const struct {
      int educts;
      int32_t status;
      const char* error;
    } rows[] = {{14, 0, "Error(s): 0"}, {15, 1111, "Error(s): 1111"}};
    for (const auto& row : rows) {
      SCOPED_TRACE(row.educts);
      CallerReaction r(row.educts + 1, [](int c) -> const MoleculeDesc& { return c < 2 ? kEthanol : kWater; });
      Texts t(1);
      EXPECT_EQ(PVTypeV2Direct(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(), "", t.error.data(),
                               t.c0.data(), t.c1.data(), t.c2.data()),
                row.status);
      EXPECT_EQ(t.err(), row.error);
      EXPECT_EQ(r.maps[1] != 0, row.status == 0) << "the product is mapped only when accepted";
    }
  });
}

TEST(EntryPoints, CopyOfTheLastReactionReachesTheThirtiethEduct) {
  RX_IN_CHILD({
    // The product and the 30 educts the mapping accepts, in records of the
    // caller (the library's own areas hold 15); the last educt differs.
    constexpr int kCount = 31;
    CallerReaction r(kCount, [](int c) -> const MoleculeDesc& { return c == kCount - 1 ? kEthanol : kWater; });
    Texts t(1);
    PVTypeDirect(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(), t.error.data(), t.c0.data(),
                 t.c1.data(), t.c2.data());
    r.maps[300 * (kCount - 1) + 2] = 7;
    r.flags[900 * (kCount - 1) + 2] = 5;
    r.ringBonds[600 * (kCount - 1) + 3] = 42;
    std::vector<RxMolRecord> copy(kCount);
    RxReactionRecord copyRxn{};
    std::vector<int16_t> copyMaps(300 * kCount);
    std::vector<unsigned char> copyFlags(900 * kCount);
    std::vector<int32_t> copyRings(600 * kCount);
    EXPECT_EQ(pv_rxn_data(copy.data(), &copyRxn, copyMaps.data(), copyFlags.data(), copyRings.data()), 0);
    EXPECT_EQ(copyRxn.neduct, 30);
    EXPECT_EQ(copy[kCount - 1].natoms, 3);
    EXPECT_EQ(copyMaps[300 * (kCount - 1) + 2], 7);
    EXPECT_EQ(copyFlags[900 * (kCount - 1) + 2], 5);
    EXPECT_EQ(copyRings[600 * (kCount - 1) + 3], 42);
  });
}

// A caller's reaction of 31 educts is refused by the mapping; the copy of
// it stops at the 30 educts a reaction may have, and the caller's 32nd
// slice is not written.
TEST(EntryPoints, CopyOfARefusedReactionStopsAtTheThirtiethEduct) {
  RX_IN_CHILD({
    constexpr int kCount = 32;
    CallerReaction r(kCount, [](int c) -> const MoleculeDesc& { return c == kCount - 1 ? kEthanol : kWater; });
    Texts t(1);
    EXPECT_NE(PVTypeDirect(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(), t.error.data(),
                           t.c0.data(), t.c1.data(), t.c2.data()),
              0);
    std::vector<RxMolRecord> copy(kCount);
    RxReactionRecord copyRxn{};
    std::vector<int16_t> copyMaps(300 * kCount, -7);
    std::vector<unsigned char> copyFlags(900 * kCount, 0xCD);
    std::vector<int32_t> copyRings(600 * kCount, -7);
    EXPECT_EQ(pv_rxn_data(copy.data(), &copyRxn, copyMaps.data(), copyFlags.data(), copyRings.data()), 0);
    EXPECT_EQ(copy[kCount - 2].natoms, 1) << "the 30th educt is copied";
    EXPECT_EQ(copy[kCount - 1].natoms, 0) << "the 31st is not";
    EXPECT_EQ(copyMaps[300 * (kCount - 1) + 1], -7);
    EXPECT_EQ(copyFlags[900 * (kCount - 1) + 1], 0xCD);
    EXPECT_EQ(copyRings[600 * (kCount - 1) + 1], -7);
  });
}

TEST(EntryPoints, CopyOfTheLastReaction) {
  RX_IN_CHILD({
    CallerReaction r({kEthanol, kEthene});
    Texts t(1);
    PVTypeDirect(r.mols, &r.rxn, r.flags.data(), r.maps.data(), r.ringBonds.data(), t.error.data(),
                 t.c0.data(), t.c1.data(), t.c2.data());
    r.ringBonds[600 + 3] = 42;
    std::vector<RxMolRecord> mols(2);
    RxReactionRecord rxn{};
    std::vector<int16_t> maps(600);
    std::vector<unsigned char> flags(1800);
    std::vector<int32_t> rings(1200);
    EXPECT_EQ(pv_rxn_data(mols.data(), &rxn, maps.data(), flags.data(), rings.data()), 0);
    EXPECT_EQ(rxn.neduct, 1);
    EXPECT_EQ(mols[0].natoms, 3);
    EXPECT_EQ(mols[0].attyp, r.mols[0].attyp) << "arrays are shared, not copied";
    EXPECT_EQ(mols[1].natoms, 2);
    EXPECT_EQ(rings[600 + 3], 42);
  });
}

// Chlorobenzene and hydroxide to phenol, the rings drawn with aromatic
// bonds (order 4), the product's atoms numbered from `start` round the ring:
// the codes name the reaction, not the drawing.
std::string aromaticSubstitution(int start) {
  const double kRing[6][2] = {{1.4, 0}, {0.7, 1.21}, {-0.7, 1.21}, {-1.4, 0}, {-0.7, -1.21}, {0.7, -1.21}};
  std::vector<rxfix::Atom> educt, product(7);
  std::vector<rxfix::Bond> eductBonds, productBonds;
  for (int i = 0; i < 6; ++i) {
    educt.push_back({kRing[i][0], kRing[i][1], "C"});
    eductBonds.push_back({i + 1, (i + 1) % 6 + 1, 4});
  }
  educt.push_back({2.9, 0, "Cl"});
  eductBonds.push_back({1, 7, 1});
  // Ring position i of the product is atom (i + start) % 6 + 1.
  auto at = [start](int i) { return (i + start) % 6 + 1; };
  for (int i = 0; i < 6; ++i) {
    product[static_cast<size_t>(at(i) - 1)] = {kRing[i][0], kRing[i][1], "C"};
    productBonds.push_back({at(i), at((i + 1) % 6), 4});
  }
  product[6] = {2.9, 0, "O"};
  productBonds.push_back({at(0), 7, 1});
  std::string text = "$RDFILE 1\n$DATM    12/13/26 00:00\n$RFMT $RIREG 1\n$RXN\n\n      VOKA\n\n  2  1\n";
  text += "$MOL\n\n     VOKA          2D\n" + rxfix::molBody(educt, eductBonds);
  text += "$MOL\n\n     VOKA          2D\n" + rxfix::molBody({{0, 0, "O", 0, 5}}, {});
  text += "$MOL\n\n     VOKA          2D\n" + rxfix::molBody(product, productBonds);
  return text;
}

TEST(EntryPoints, AromaticRingsGiveTheSameCodesHoweverTheProductIsNumbered) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    std::vector<std::string> first, second;
    for (int start = 0; start < 6; ++start) {
      dir.write("r.rdf", aromaticSubstitution(start));
      Texts t(1), v2(1);
      PVType(dir.file("r.rdf").c_str(), nullptr, t.error.data(), t.c0.data(), t.c1.data(), t.c2.data());
      EXPECT_EQ(PVTypeV2(dir.file("r.rdf").c_str(), "", v2.error.data(), v2.c0.data(), v2.c1.data(),
                         v2.c2.data()),
                0);
      first.push_back(t.code(0) + "/" + t.code(1) + "/" + t.code(2));
      second.push_back(v2.code(0) + "/" + v2.code(1) + "/" + v2.code(2));
      EXPECT_NE(v2.code(0), kZero);
      EXPECT_EQ(first.back(), first.front()) << "product numbered from ring position " << start;
      EXPECT_EQ(second.back(), second.front()) << "product numbered from ring position " << start;
    }
  });
}

}  // namespace

namespace {

// An isotope named in an "M  ISO" line is kept in the record as its
// difference from the element's nominal mass, so an isotope given at the
// nominal mass reads as no label at all. Two atoms of every element the
// reader knows (1..103): the first given at its nominal mass, the second one
// above; the copy of the last reaction shows the records as a caller gets
// them.
// Elements 1-103 come from atom symbols; a blank symbol reads as element
// 104, and a fragment file may give element numbers 0 and 105-109 with
// absolute masses of its own. Every one is given at its nominal mass plus
// one (and 1-103 at the nominal mass too).
TEST(EntryPoints, IsotopesAreKeptAsDifferencesFromTheNominalMass) {
  static const int kNominal[110] = {
      0,   1,   4,   7,   9,   11,  12,  14,  16,  19,  20,  23,  24,  27,  28,  31,  32,  35,
      40,  39,  40,  45,  48,  51,  52,  55,  56,  59,  58,  63,  64,  69,  74,  75,  80,  79,
      84,  85,  88,  89,  90,  93,  98,  99,  102, 103, 106, 107, 114, 115, 120, 121, 130, 127,
      132, 133, 138, 139, 140, 141, 142, 147, 152, 153, 158, 159, 164, 165, 166, 169, 174, 175,
      180, 181, 184, 187, 192, 193, 195, 197, 202, 205, 208, 209, 210, 215, 219, 223, 223, 227,
      232, 231, 238, 237, 239, 243, 247, 247, 249, 252, 253, 255, 253, 257, 261, 262, 263, 262,
      265, 266};
  // The alias atom becomes the fragment's first atom (element 0), the other
  // five are appended in order.
  static const int kFragment[6] = {0, 105, 106, 107, 108, 109};
  RX_IN_CHILD({
    const int kElements = 103, kAtoms = 2 * kElements;
    const int kBlank = kAtoms + 1, kAlias = kAtoms + 2;
    std::vector<rxfix::Atom> atoms;
    std::vector<std::string> props;
    auto isotope = [&](int a, int mass) {
      if (props.empty() || props.back().size() >= 6 + 8 * 8) props.push_back("M  ISO");
      char pair[16];
      std::snprintf(pair, sizeof pair, " %3d %3d", a, mass);
      props.back() += pair;
    };
    for (int a = 1; a <= kAtoms; ++a) {
      int z = (a - 1) % kElements + 1;
      atoms.push_back({1.5 * ((a - 1) % 15), 1.5 * ((a - 1) / 15), rxfix::kElementSymbols[z]});
      isotope(a, kNominal[z] + (a > kElements ? 1 : 0));
    }
    atoms.push_back({0, -3, ""});
    isotope(kBlank, kNominal[104] + 1);
    atoms.push_back({3, -3, "C"});
    for (std::string& p : props) {
      char head[16];
      std::snprintf(head, sizeof head, "M  ISO%3d", static_cast<int>((p.size() - 6) / 8));
      p.replace(0, 6, head);
    }
    char aliasLine[16];
    std::snprintf(aliasLine, sizeof aliasLine, "A  %3d", kAlias);
    props.push_back(aliasLine);
    props.push_back("HEAVY");
    rxfix::TempDir dir;
    std::string frg = "fragment     6           0\nfragment     6\n";
    for (int z : kFragment) {
      char line[48];
      std::snprintf(line, sizeof line, "%-20d0         0         0\n", z);
      frg += line;
    }
    frg += "          at_mass 6\n";
    for (int k = 1; k <= 6; ++k) {
      char line[32];
      std::snprintf(line, sizeof line, "%-12d%d\n", k, kNominal[kFragment[k - 1]] + 1);
      frg += line;
    }
    dir.write("HEAVY.frg", frg);
    rxtype::setFragmentDirectoryForTest(dir.path());
    std::string text = "$RDFILE 1\n$DATM    12/13/26 00:00\n$RFMT $RIREG 1\n$RXN\n\n      VOKA\n\n  1  1\n";
    text += "$MOL\n\n     VOKA          2D\n" + rxfix::molBody(atoms, {}, props);
    text += "$MOL\n\n     VOKA          2D\n" + rxfix::molBody({{0, 0, "C"}}, {});
    dir.write("r.rdf", text);
    Texts t(1);
    PVType(dir.file("r.rdf").c_str(), nullptr, t.error.data(), t.c0.data(), t.c1.data(), t.c2.data());
    std::vector<RxMolRecord> mols(2);
    RxReactionRecord rxn{};
    std::vector<int16_t> maps(600);
    std::vector<unsigned char> flags(1800);
    std::vector<int32_t> rings(1200);
    ASSERT_EQ(pv_rxn_data(mols.data(), &rxn, maps.data(), flags.data(), rings.data()), 0);
    const RxMolRecord& educt = mols[1];
    ASSERT_EQ(educt.natoms, kAlias + 5);
    for (int a = 1; a <= kAtoms; ++a) {
      int z = (a - 1) % kElements + 1;
      int above = a > kElements ? 1 : 0;
      EXPECT_EQ(educt.attyp[a], z);
      EXPECT_EQ(educt.mass[a], above) << rxfix::kElementSymbols[z] << " given as " << kNominal[z] + above;
    }
    EXPECT_EQ(educt.attyp[kBlank], 104);
    EXPECT_EQ(educt.mass[kBlank], 1) << "element 104";
    for (int k = 0; k < 6; ++k) {
      int a = k == 0 ? kAlias : kAlias + k;
      EXPECT_EQ(educt.attyp[a], kFragment[k]);
      EXPECT_EQ(educt.mass[a], 1) << "element " << kFragment[k];
    }
  });
}

}  // namespace
