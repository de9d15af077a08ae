// RDfile entries delivered product by product. Reader state lives for the
// process, so every case runs in a child process of its own.
#include "reaction/rxtype32/diagnostic_log.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace rxtype;
using rxfix::Atom;
using rxfix::Bond;
using rxfix::molBody;

namespace {

// Feeds RDfile text to readRdf and checks the reaction it leaves in current(). Each successful
// call delivers one product of an entry in component 0, with the reactants from component 1 on and
// any kept reagents after them; a false return means that no further product could be delivered.
// The helpers below build entries from a header and molecule blocks, mostly ethane with two atoms
// and ethanol with three, so that an atom count tells which molecule landed where. The reference
// returned here shows the latest delivery, since the next call reuses the records.
const RxMolRecord& component(int c) { return current().mols[c]; }
// Each component has a block of 600 entries, indexed by the record's row number from 1.
const int32_t* ringBondsOf(int c) { return current().ringBonds + 600 * c; }

// The two counts stand in fixed fields of three columns, so 15 reactants and 1 product give " 15
// 1". The name and comment lines are left blank but must be there, because the counts are found by
// their line position.
std::string rxnHeader(int reactants, int products) {
  char counts[16];
  std::snprintf(counts, sizeof counts, "%3d%3d", reactants, products);
  return std::string("$RXN\n\n      VOKA\n\n") + counts + "\n";
}

// Supplies the name and program lines; the body begins with the third header line, the comment,
// ahead of its atom and bond counts.
std::string molEntry(const std::string& body) { return "$MOL\n\n     VOKA          2D\n" + body; }

std::string ethane() { return molEntry(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}})); }
std::string ethanol() {
  return molEntry(molBody({{0, 0, "C"}, {1.5, 0, "C"}, {3, 0, "O"}}, {{1, 2, 1}, {2, 3, 1}}));
}

// The expected pairs are 0-based and the record's rows start at 1. A wrong count ends this helper
// before it reads rows that do not exist, but the calling test goes on.
void expectRows(const RxMolRecord& m, const std::vector<std::pair<int, int>>& rows) {
  ASSERT_EQ(m.nbonds, static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(m.blist[0][i + 1], rows[i].first) << i;
    EXPECT_EQ(m.blist[1][i + 1], rows[i].second) << i;
  }
}

// The first entry has two products and the second has one, so three reads succeed and the fourth
// returns false. Between the two products rxnno stays 1234 while rxnno2 changes from 85 to 10, so
// rxnno2 belongs to the product and not to the entry. The data line with product index 16 is
// reported in the log and otherwise passed over.
TEST(RdfReader, TwoEntriesProductByProduct) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    FILE* log = std::fopen(dir.file("log").c_str(), "w");
    setDiagnosticLogForTest(log);
    rxfix::File f(std::fopen(rxfix::fixture("two-entries.rdf").c_str(), "r"));
    ASSERT_TRUE(f);
    int32_t counter = 0;

    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 1234);
    EXPECT_EQ(current().rxn->rxnno2, 85);
    EXPECT_EQ(current().rxn->neduct, 2) << "the reagent of the data field is not kept";
    EXPECT_EQ(current().rxn->nproduct, 2);
    EXPECT_EQ(deliveredProduct(), 1);
    EXPECT_STREQ(component(1).moltext, "REACTANT");
    EXPECT_STREQ(component(2).moltext, "REACTANT");
    EXPECT_EQ(component(0).natoms, 8);
    EXPECT_EQ(component(0).moltext[0], '\0');
    const RxMolRecord& benzene = component(1);
    ASSERT_EQ(benzene.nbonds, 12);
    for (int r = 1; r <= 12; ++r) {
      // Six bonds make twelve rows, and all of them must be marked.
      EXPECT_EQ(benzene.aro_bond[r], 1) << r;
      // A ring is counted once for each start atom that finds it, so a row of a six-ring holds 6.
      EXPECT_EQ(ringBondsOf(1)[r], 6) << r;
    }
    for (int a = 1; a <= 6; ++a) EXPECT_EQ(benzene.nhydro[a], 1);
    expectRows(component(2), {{1, 2}, {2, 1}, {2, 3}, {3, 2}});
    EXPECT_EQ(component(2).nhydro[1], 3);
    EXPECT_EQ(component(2).nhydro[2], 2);
    EXPECT_EQ(component(2).attyp[3], 35);

    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(deliveredProduct(), 2);
    EXPECT_EQ(current().rxn->rxnno, 1234);
    EXPECT_EQ(current().rxn->rxnno2, 10);
    EXPECT_EQ(component(0).natoms, 1);
    EXPECT_EQ(component(0).attyp[1], 35);
    EXPECT_EQ(component(0).nhydro[1], 1);

    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 1) << "an entry without registry number takes the counter";
    EXPECT_EQ(current().rxn->neduct, 1);
    EXPECT_EQ(deliveredProduct(), 1);
    const RxMolRecord& aromaticOrders = component(1);
    ASSERT_EQ(aromaticOrders.nbonds, 12);
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(aromaticOrders.aro_bond[r], 0) << r;

    EXPECT_FALSE(readRdf(f.get(), counter, 0));
    setDiagnosticLogForTest(nullptr);
    std::fclose(log);
    EXPECT_EQ(rxfix::slurp(dir.file("log")),
              "    $DTYPE RXN:VARIATION(1):PRODUCT(16):YIELD\n"
              "    READ_RDF: illegal product_index\n");
  });
}

// A counter that starts above zero replaces the registry numbers 1234 and 77: the entries become 5
// and 6. The caller passes the same variable each time, since readRdf advances it.
TEST(RdfReader, CounterAboveZeroNumbersEveryEntry) {
  RX_IN_CHILD({
    std::string text = "$RFMT $RIREG 1234\n" + rxnHeader(1, 1) + ethane() + ethanol() +
                       "$RFMT $RIREG 77\n" + rxnHeader(1, 1) + ethane() + ethanol();
    rxfix::MemFile f(text);
    int32_t counter = 5;
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 5);
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 6);
    EXPECT_FALSE(readRdf(f.get(), counter, 0));
  });
}

// With a counter of 0 the registry number is used where there is one. A registry number of 0
// counts as none and takes 1 from the counter; the last entry, which has no $RFMT line at all,
// takes 2.
TEST(RdfReader, RegistryNumbersAfterAFirstCallWithZero) {
  RX_IN_CHILD({
    std::string text = "$RFMT $RIREG 1234\n" + rxnHeader(1, 1) + ethane() + ethanol() +
                       "$RFMT $RIREG 0\n" + rxnHeader(1, 1) + ethane() + ethanol() +
                       rxnHeader(1, 1) + ethane() + ethanol();
    rxfix::MemFile f(text);
    int32_t counter = 0;
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 1234);
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 1);
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 2);
    EXPECT_FALSE(readRdf(f.get(), counter, 0));
  });
}

// The charge line names atom 400 in a molecule of two atoms. That entry is dropped as a whole and
// logged, and the same call goes on to the next one, so the caller's first result is entry 11 and
// not a failure.
TEST(RdfReader, EntryBeyondTheLimitsIsSkippedAndReadingGoesOn) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    FILE* log = std::fopen(dir.file("log").c_str(), "w");
    setDiagnosticLogForTest(log);
    std::string badMol = molEntry(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"M  CHG  1 400   1"}));
    std::string text = "$RFMT $RIREG 10\n" + rxnHeader(1, 1) + badMol + ethanol() +
                       "$RFMT $RIREG 11\n" + rxnHeader(1, 1) + ethane() + ethanol();
    rxfix::MemFile f(text);
    int32_t counter = 0;
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 11);
    EXPECT_EQ(component(1).natoms, 2);
    EXPECT_EQ(component(0).natoms, 3);
    EXPECT_FALSE(readRdf(f.get(), counter, 0));
    setDiagnosticLogForTest(nullptr);
    std::fclose(log);
    EXPECT_NE(rxfix::slurp(dir.file("log")).find("READ_RDF: reaction 10 skipped"), std::string::npos);
  });
}

// A molecule read but not as announced (here one without atoms) does not
// spoil its entry the way a molecule cut short by the end of input does.
TEST(RdfReader, AMoleculeWithoutAtomsLeavesItsEntryReadable) {
  // The header announces two reactants and the second is the empty one. It still uses up its
  // place, so the ethanol after it is taken as the product and component 0 has 3 atoms.
  RX_IN_CHILD({
    std::string empty = molEntry(molBody({}, {}));
    std::string text = "$RFMT $RIREG 10\n" + rxnHeader(2, 1) + ethane() + empty + ethanol();
    rxfix::MemFile f(text);
    int32_t counter = 0;
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 10);
    EXPECT_EQ(component(0).natoms, 3);
  });
}

// 26 atoms allow 26 * 25 / 2 = 325 pairs, enough for 300 bonds with few atoms. Those need 600
// rows, two more than the 598 of the largest build that fits, so the failure comes from the rows
// and not from the atom count. Both loops test the size so that the list stops at exactly 300. The
// log must hold the builder's message as well as the reader's notice of the skipped entry.
TEST(RdfReader, MoleculeWhoseRowsOverflowIsNotDelivered) {
  RX_IN_CHILD({
    rxfix::TempDir dir;
    FILE* log = std::fopen(dir.file("log").c_str(), "w");
    setDiagnosticLogForTest(log);
    std::vector<Atom> atoms;
    for (int a = 0; a < 26; ++a) atoms.push_back({a * 1.5, (a % 2) * 1.5, "C"});
    std::vector<Bond> bonds;
    for (int i = 1; i <= 26 && bonds.size() < 300; ++i)
      for (int j = i + 1; j <= 26 && bonds.size() < 300; ++j) bonds.push_back({i, j, 1});
    std::string text = "$RFMT $RIREG 20\n" + rxnHeader(1, 1) + molEntry(molBody(atoms, bonds)) + ethanol() +
                       "$RFMT $RIREG 21\n" + rxnHeader(1, 1) + ethane() + ethanol();
    rxfix::MemFile f(text);
    int32_t counter = 0;
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 21);
    EXPECT_FALSE(readRdf(f.get(), counter, 0));
    setDiagnosticLogForTest(nullptr);
    std::fclose(log);
    std::string messages = rxfix::slurp(dir.file("log"));
    EXPECT_NE(messages.find("    FILL_MOLECULE: BLSORT-ERROR \n"), std::string::npos) << messages;
    EXPECT_NE(messages.find("READ_RDF: reaction 20 skipped"), std::string::npos) << messages;
  });
}

TEST(RdfReader, MoreThanFourteenReactantsAreReadAndDropped) {
  // A dropped reactant too large for the arrays does not spoil the entry
  // either: it is read past, not cut short.
  std::vector<Atom> many;
  // One atom more than the 299 a record holds.
  for (int a = 0; a < 300; ++a) many.push_back({a * 1.5, 0, "C"});
  // The 15th reactant comes once in a size that would fit and once in one that would not; both
  // must be dropped in the same way.
  const std::pair<const char*, std::string> fifteenth[] = {{"ethane", ethane()},
                                                           {"300 atoms", molEntry(molBody(many, {}))}};
  // Each variant runs in its own child, so the second does not inherit the reader state of the
  // first.
  for (const auto& [what, last] : fifteenth) {
    SCOPED_TRACE(what);
    RX_IN_CHILD({
      std::string text = "$RFMT $RIREG 3\n" + rxnHeader(15, 1);
      for (int i = 0; i < 14; ++i) text += ethane();
      text += last + ethanol();
      rxfix::MemFile f(text);
      int32_t counter = 0;
      ASSERT_TRUE(readRdf(f.get(), counter, 0));
      EXPECT_EQ(current().rxn->rxnno, 3);
      EXPECT_EQ(current().rxn->neduct, 14);
      EXPECT_EQ(component(0).natoms, 3) << "the 15th reactant does not become a product";
      EXPECT_FALSE(readRdf(f.get(), counter, 0));
    });
  }
}

// Fifteen products are announced, and fourteen calls deliver one each from the same entry. The
// entry after it has its molecules swapped: its product is ethane with 2 atoms, which cannot be
// mistaken for a leftover ethanol with 3.
TEST(RdfReader, MoreThanFourteenProductsAreReadAndDropped) {
  RX_IN_CHILD({
    std::string text = "$RFMT $RIREG 4\n" + rxnHeader(1, 15) + ethane();
    for (int i = 0; i < 15; ++i) text += ethanol();
    text += "$RFMT $RIREG 5\n" + rxnHeader(1, 1) + ethanol() + ethane();
    rxfix::MemFile f(text);
    int32_t counter = 0;
    for (int product = 1; product <= 14; ++product) {
      ASSERT_TRUE(readRdf(f.get(), counter, 0)) << product;
      EXPECT_EQ(current().rxn->rxnno, 4) << product;
      EXPECT_EQ(component(0).natoms, 3) << product;
      // nproduct stops at 4 while deliveries run on to 14, so it cannot be used to tell how many
      // calls an entry will take.
      EXPECT_EQ(current().rxn->nproduct, 4) << "the first four products are listed";
    }
    ASSERT_TRUE(readRdf(f.get(), counter, 0));
    EXPECT_EQ(current().rxn->rxnno, 5) << "the 15th product is not delivered";
    EXPECT_EQ(component(0).natoms, 2);
    EXPECT_FALSE(readRdf(f.get(), counter, 0));
  });
}

// Names as long as the writers make them (one writes a molecule's whole
// name on its first header line): a header line of 79 characters or more
// is cut, and the line after it is still read as the next header line.
TEST(RdfReader, LongHeaderLinesAreCutWithoutShiftingTheNextLines) {
  // Lengths of the three header lines under test; 0 leaves the line empty.
  struct Case {
    int reactionName, moleculeName, commentLine;
  };
  // 78 is the longest line kept whole and 79 the shortest that is cut. The larger values leave a
  // longer rest to discard, and the last case cuts all three lines in one entry.
  const Case cases[] = {{78, 0, 0}, {79, 0, 0}, {80, 0, 0}, {0, 79, 0}, {0, 101, 0}, {0, 0, 99},
                        {0, 0, 100}, {150, 150, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reactionName << " " << c.moleculeName << " " << c.commentLine);
    // If the rest of a cut line were taken for the next line, the counts would be looked for one
    // line too early and the molecules would not come out with 2 and 3 atoms. The comment text has
    // no line end of its own because the body begins with it. The entry starts directly at $RXN,
    // which the reader accepts without a $RFMT line.
    RX_IN_CHILD({
      std::string text = "$RXN\n" + std::string(c.reactionName, 'R') + "\n      VOKA\n\n  1  1\n";
      std::string name = std::string(c.moleculeName, 'N');
      std::string ethaneBody = molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}});
      std::string ethanolBody =
          molBody({{0, 0, "C"}, {1.5, 0, "C"}, {3, 0, "O"}}, {{1, 2, 1}, {2, 3, 1}});
      std::string comment(c.commentLine, 'c');
      text += "$MOL\n" + name + "\n     VOKA          2D\n" + comment + ethaneBody;
      text += "$MOL\n" + name + "\n     VOKA          2D\n" + comment + ethanolBody;
      rxfix::MemFile f(text);
      int32_t counter = 0;
      ASSERT_TRUE(readRdf(f.get(), counter, 0));
      EXPECT_EQ(current().rxn->neduct, 1);
      EXPECT_EQ(component(1).natoms, 2);
      EXPECT_EQ(component(0).natoms, 3);
      expectRows(component(0), {{1, 2}, {2, 1}, {2, 3}, {3, 2}});
      EXPECT_FALSE(readRdf(f.get(), counter, 0));
    });
  }
}

// The reactant is complete but the product stops after its $MOL line. Such an entry is not
// delivered in part.
TEST(RdfReader, EndOfInputAfterMolGivesFalse) {
  RX_IN_CHILD({
    rxfix::MemFile f("$RFMT $RIREG 3\n" + rxnHeader(1, 1) + ethane() + "$MOL\n");
    int32_t counter = 0;
    EXPECT_FALSE(readRdf(f.get(), counter, 0));
  });
}

// The last argument of readRdf allows extra molecules from the data fields; the other tests pass 0
// and get none. Here it is 3, so the catalyst is added behind the one reactant: neduct rises to 2,
// and component 2 carries the role as its text and palladium, element 46, as its atom.
TEST(RdfReader, EmbeddedReagentIsKeptWithinTheExtraLimit) {
  RX_IN_CHILD({
    std::string text = "$RFMT $RIREG 3\n" + rxnHeader(1, 1) + ethane() + ethanol() +
                       "$DTYPE RXN:VARIATION(1):CATALYST(1):REGNO\n$DATUM $MFMT $MIREG 9\n"
                       "name\n  -VOKA-  catalyst\n" +
                       molBody({{0, 0, "Pd"}}, {});
    rxfix::MemFile f(text);
    int32_t counter = 0;
    ASSERT_TRUE(readRdf(f.get(), counter, 3));
    EXPECT_EQ(current().rxn->neduct, 2);
    EXPECT_STREQ(component(2).moltext, "CATALYST");
    EXPECT_EQ(component(2).attyp[1], 46);
  });
}

// A single number sets both ends, and a comma is read as a decimal point, so "1,5-2,5" runs from
// 1.5 to 2.5. A range open on one side ends at plus or minus 1.0e8. A lone "-" is accepted and
// gives 0 for both ends, while text without a number returns 1.
TEST(RdfReader, RangeValues) {
  struct Case {
    const char* text;
    int32_t result;
    float low, high;
  } cases[] = {{"85.5", 0, 85.5f, 85.5f},   {"1,5-2,5", 0, 1.5f, 2.5f}, {">= 10", 0, 10.0f, 1.0e8f},
               {"< 3", 0, -1.0e8f, 2.0f},   {"abc", 1, 0, 0},            {"-", 0, 0, 0}};
  for (const Case& c : cases) {
    float low = 0, high = 0;
    EXPECT_EQ(rangeValue(c.text, low, high, 0.5f), c.result) << c.text;
    // The ends are compared for accepted text alone; after a failure the test expects nothing of
    // them.
    if (c.result == 0) {
      EXPECT_FLOAT_EQ(low, c.low) << c.text;
      EXPECT_FLOAT_EQ(high, c.high) << c.text;
    }
  }
}

}  // namespace

namespace {

// The copy holds the entry's header lines and, for each molecule, $MOL with its name and program
// lines. The atom and bond lines are not in it, although they are read: the delivered product has
// its 3 atoms. The output is closed before it is compared so that buffered text has reached the
// file. The registry number is found behind a wide run of blanks.
TEST(RdfEcho, CopiesTheLinesItReads) {
  RX_IN_CHILD({
    std::string ethanolBlock =
        "ethanol\n  -VOKA-  2D\n" + molBody({{0, 0, "C"}, {1.5, 0, "C"}, {3, 0, "O"}}, {{1, 2, 1}, {2, 3, 1}});
    std::string text = "$RFMT $RIREG                     42\n$RXN\n\n      VOKA\n\n  1  1\n$MOL\n" +
                       ethanolBlock +
                       "$MOL\n" + ethanolBlock;
    rxfix::MemFile in(text);
    rxfix::TempDir dir;
    FILE* out = std::fopen(dir.file("out").c_str(), "w");
    EXPECT_EQ(readRdfEcho(in.get(), out), 1);
    std::fclose(out);
    EXPECT_EQ(current().rxn->rxnno, 42);
    EXPECT_EQ(current().mols[0].natoms, 3);
    std::string copied = rxfix::slurp(dir.file("out"));
    EXPECT_EQ(copied,
              "$RFMT $RIREG                     42\n$RXN\n\n      VOKA\n\n  1  1\n$MOL\nethanol\n"
              "  -VOKA-  2D\n"
              "$MOL\nethanol\n  -VOKA-  2D\n");
  });
}

}  // namespace
