// The Current Mol searches over ten small structures written by RDKit:
// alanine as L, D and without stereo, as a hydrochloride, zwitterion and
// 13C isotopomer; 2-hydroxypyridine and 2-pyridone; acetic acid and
// sodium acetate.
#include "search_test_support.h"

#include "sketch/chem/perception/structure_match.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace {

// Checks which stored structures a Current Mol search finds when flags or switches loosen the
// comparison, and what counts as a 3-D query. The search tests build a small database in a
// temporary path, store or import known structures, run DSFindCurrent or DSFindCurrentPlus, and
// compare the hits with what the rules should let through. The numbers here serve both as the
// value of the ID field and as the 1-based position of the record in variants.sdf, so their order
// has to follow that file.
enum : int32_t { kL = 1, kD, kRacemic, kSalt, kHydroxy, kPyridone, kZwitterion, kIsotope, kAcetate, kAcetic };

// Owns the ten sketches for the length of a test: they are stored in the database and also serve
// as queries. A failed assertion in SetUp skips the test body, but TearDown still runs and
// disposes of what was read so far.
class CurrentStructure : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    std::ifstream in(VOKA_SOURCE_ROOT "/vokalib/search/tests/data/variants.sdf");
    std::vector<std::string> record;
    for (std::string line; std::getline(in, line);) {
      // A record is handed over only when its closing $$$$ line is met, and without that line.
      // Text after the last $$$$ is never read as a structure.
      if (line != "$$$$") {
        record.push_back(line);
        continue;
      }
      sketches_.push_back(nci::ReadRecord(record));
      ASSERT_NE(sketches_.back(), nullptr);
      record.clear();
    }
    ASSERT_EQ(sketches_.size(), 10u);
    std::string path = Path("variants.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    // Each call returns the number of the new field, and the tests rely on these: 0 is the root, 1
    // the ID and 2 the structure that the searches name.
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_GE(DSOpen(path.c_str()), 0);
    for (int32_t id = 1; id <= 10; ++id) {
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
      // The sketch stays with the fixture after it is stored; TearDown disposes of it.
      ASSERT_EQ(DSPutField(2, sketches_[static_cast<size_t>(id - 1)], -1), 1);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  void TearDown() override {
    for (Sketch* s : sketches_) DisposeSketch(s);
    DsTest::TearDown();
  }
  Sketch* Mol(int32_t id) { return sketches_[static_cast<size_t>(id - 1)]; }

  static std::set<int32_t> Hits() { return HitKeySet(); }

  std::vector<Sketch*> sketches_;
};

using Ids = std::set<int32_t>;

// Each case: hits that must be there and structures that must not. (The
// identity test does not tell these two enantiomers apart today, so D is
// not listed either way where stereo counts.)
struct Expect {
  Ids found, notFound;
};

// An id in neither list may be hit or not without failing the case, so a row pins down only the
// ids it names. Expectations rather than assertions let one run report every mismatch.
void Check(const Ids& hits, const Expect& e, const std::string& what) {
  for (int32_t id : e.found) EXPECT_TRUE(hits.count(id)) << what << " misses " << id;
  for (int32_t id : e.notFound) EXPECT_FALSE(hits.count(id)) << what << " finds " << id;
}

TEST_F(CurrentStructure, FlagsChooseWhatMayDiffer) {
  // The isomers flag frees stereo alone, so L finds D and the form without stereo, but not the
  // isotopomer. The tautomers flag still compares atom charges, which keeps the zwitterion out.
  // The parent flag drops the carbon-free chloride, so L finds its hydrochloride, while stereo
  // still counts and keeps the racemic form out. Sodium acetate loses its sodium in the same way,
  // but the charge left on the acetate sets it apart from acetic acid.
  struct Case {
    int32_t query;
    int32_t exact, isomers, tautomers, parent;
    Expect expect;
  } cases[] = {
      {kL, 1, 0, 0, 0, {{kL}, {kRacemic, kSalt, kZwitterion, kIsotope}}},
      {kRacemic, 1, 0, 0, 0, {{kRacemic}, {kL, kD, kSalt}}},
      {kL, 0, 0, 0, 0, {{kL}, {kRacemic, kSalt}}},  // no flag is exact
      {kL, 0, 1, 0, 0, {{kL, kD, kRacemic}, {kSalt, kZwitterion, kIsotope}}},
      {kHydroxy, 1, 0, 0, 0, {{kHydroxy}, {kPyridone}}},
      {kHydroxy, 0, 0, 1, 0, {{kHydroxy, kPyridone}, {}}},
      {kPyridone, 0, 0, 1, 0, {{kHydroxy, kPyridone}, {}}},
      {kL, 0, 0, 1, 0, {{kL, kD, kRacemic}, {kZwitterion, kSalt}}},
      {kL, 0, 0, 0, 1, {{kL, kSalt}, {kRacemic, kZwitterion, kIsotope}}},
      {kAcetic, 0, 0, 0, 1, {{kAcetic}, {kAcetate}}},  // acetate is charged
  };
  for (const Case& c : cases) {
    std::string what = "query " + std::to_string(c.query) + " flags " + std::to_string(c.exact) +
                       std::to_string(c.isomers) + std::to_string(c.tautomers) + std::to_string(c.parent);
    ASSERT_EQ(DSFindCurrent(Mol(c.query), 2, c.exact, c.isomers, c.tautomers, c.parent), 1) << what;
    Check(Hits(), c.expect, what);
  }
}

TEST_F(CurrentStructure, SwitchesNormaliseWhatTheyLeaveOut) {
  // Naming BON with TAU and CHA with ION still gives the strict rules, as the stronger keyword of
  // each pair wins. The isomers text lacks STE, TAU and ION, yet only the missing STE changes the
  // rules.
  const char* exact = "/BON/CHA/DAT/END/FRA/HYD/ION/MAS/MET/MIX/MSU/POL/RAD/SAL/STE/TAU/TYP/VAL";
  const char* isomers = "/BON/CHA/DAT/END/FRA/HYD/MAS/MET/MIX/MSU/POL/RAD/SAL/TYP/VAL";
  // In "/BON/HYD/FRA/MAS/STE" the fragments count, but SAL is missing, so the chloride of the
  // hydrochloride is dropped before the comparison and L finds it. CHA and ION are missing too, so
  // the zwitterion's charges are cleared, and without VAL its hydrogens are derived anew, as in L.
  // With ION instead, the sums are compared: +1 and -1 give 0, the same as for L.
  struct Case {
    int32_t query;
    const char* switches;
    Expect expect;
  } cases[] = {
      {kL, exact, {{kL}, {kRacemic, kSalt, kZwitterion, kIsotope}}},
      {kL, isomers, {{kL, kD, kRacemic}, {kSalt, kZwitterion, kIsotope}}},
      {kL, "/CHA/STE/MET/FRA/SAL/BON/VAL/RAD/HYD", {{kL, kIsotope}, {kRacemic, kSalt, kZwitterion}}},  // MAS free
      {kL, "/BON/HYD/FRA/MAS/STE", {{kL, kSalt, kZwitterion}, {kRacemic, kIsotope}}},  // charges, salts free
      {kL, "/bon/fra/hyd/mas/ste/sal/ion", {{kL, kZwitterion}, {kSalt, kIsotope}}},  // net charge 0 both
      {kL, "/BON/FRA/HYD/MAS/STE/SAL/ION/CHA", {{kL}, {kZwitterion}}},                // CHA wins over ION
      {kAcetic, "/BON/HYD/FRA/MAS/STE", {{kAcetic, kAcetate}, {}}},
      {kAcetic, exact, {{kAcetic}, {kAcetate}}},
      {kHydroxy, "/TAU/FRA/HYD/MAS/STE/CHA", {{kHydroxy, kPyridone}, {}}},
      {kHydroxy, "/TAU/BON/FRA/HYD/MAS/STE/CHA", {{kHydroxy}, {kPyridone}}},  // BON wins over TAU
      {kZwitterion, "", {{kL, kD, kRacemic, kZwitterion, kSalt, kIsotope}, {kAcetic, kHydroxy}}},  // only the skeleton
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.query) + " " + c.switches;
    ASSERT_EQ(DSFindCurrentPlus(Mol(c.query), 2, c.switches), 1) << what;
    Check(Hits(), c.expect, what);
  }
}

TEST_F(CurrentStructure, AQueryWithQueryFeaturesIsRefused) {
  // A search that succeeds comes first, so that there is a known hit list which the refused
  // searches must leave untouched.
  ASSERT_EQ(DSFindCurrent(Mol(kL), 2, 1, 0, 0, 0), 1);
  Ids before = Hits();
  // The query is altered below, so it has to be a copy: the fixture's own sketch must stay as it
  // was stored.
  Sketch* query = CopySketchForMatch(Mol(kAcetic));
  // An any-bond makes it a query structure.
  for (int32_t i = 0; i < query->itemCount; ++i)
    if (query->items[i].type == kObjBond) {
      SkRec<SkBond>(query, i)->typeWord = (SkRec<SkBond>(query, i)->typeWord & ~0xFF00u) | (8u << 8);
      break;
    }
  // Makes sure the changed bond really turned the sketch into a query; otherwise the refusals
  // below would prove nothing.
  ASSERT_NE(DSQueryStruct(query, 0), 0);
  EXPECT_EQ(DSFindCurrent(query, 2, 1, 0, 0, 0), 0);
  EXPECT_EQ(DSFindCurrentPlus(query, 2, "/BON"), 0);
  EXPECT_NE(ErrorText().find("not valid for search current"), std::string::npos);
  EXPECT_EQ(Hits(), before);
  DisposeSketchAndMatchData(query);
}

}  // namespace

namespace {

// (R)- and (S)-butan-2-ol loaded from an SD file that draws every hydrogen
// (the stereo on the bond to a hydrogen): Current Mol with the molecule
// drawn without hydrogens finds its own enantiomer, as the stored
// record's own molfile does.
class ExplicitHydrogenRecords : public DsTest {};

// Copies from the line equal to the name up to and including the next $$$$, so results can be
// joined into one SD file. The whole line must match: "butan2ol_R" does not pick up
// "butan2ol_R_H". An unknown name gives an empty text.
std::string RecordOf(const std::string& name) {
  std::ifstream in(VOKA_SOURCE_ROOT "/vokalib/search/tests/data/stereo_pairs.sdf");
  std::string text, line;
  bool on = false;
  while (std::getline(in, line)) {
    if (!on && line == name) on = true;
    if (on) text += line + "\n";
    if (on && line == "$$$$") break;
  }
  return text;
}

TEST_F(ExplicitHydrogenRecords, AMoleculeDrawnWithoutHydrogensFindsItsImportedSelf) {
  std::string path = Path("h.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateClose(h), 1);
  std::string sd = Path("h.sdf");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(sd) << RecordOf("butan2ol_R_H") << RecordOf("butan2ol_S_H") << RecordOf("butan2ol_R_rdkit_H");
  ASSERT_GE(DSOpen(path.c_str()), 0);
  ASSERT_EQ(DSLoadSDFile(sd.c_str(), 4, 4, 1), 1) << ErrorText();
  ASSERT_EQ(DSFindAll(), 1);
  DSSetCursorContext(0);
  ASSERT_EQ(DSGetCursorTot(1), 3);
  for (const char* drawn : {"butan2ol_R", "butan2ol_R_rdkit"}) {
    SCOPED_TRACE(drawn);
    std::string text = RecordOf(drawn);
    std::vector<std::string> lines;
    // Splits the record into lines and stops at $$$$, because ReadRecord gets its records without
    // that line, as in the fixture above.
    for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos && text.compare(at, 4, "$$$$") != 0;
         at = next + 1)
      lines.push_back(text.substr(at, next - at));
    Sketch* query = nci::ReadRecord(lines);
    ASSERT_NE(query, nullptr);
    ASSERT_EQ(DSFindCurrent(query, 1, 1, 0, 0, 0), 1) << ErrorText();
    DSSetCursorContext(0);
    // Three records were loaded, two drawings of R and one of S. A count of 2 fits both R drawings
    // matching and S staying out; 3 would mean that stereo was ignored, 1 that one way of drawing
    // it was missed.
    EXPECT_EQ(DSGetCursorTot(1), 2);
    DisposeSketch(query);
  }
}

}  // namespace

namespace {

// Only 3-D query objects make a 3-D query: atom and bond query features do
// not, and neither does a structure without features.
TEST(ThreeDQuery, OnlyThreeDObjectsMakeOne) {
  // The counts line announces 3 atoms and 2 bonds, so each tail below has to start with exactly
  // two bond lines; property lines may follow them.
  const std::string head =
      "q\n  -VOKA-  0101261200\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.4000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    2.1000    1.2000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n";
  struct Row {
    const char* what;
    std::string tail;
    int32_t threeD;
  };
  const Row rows[] = {
      {"plain", "  1  2  1  0  0  0  0\n  2  3  1  0  0  0  0\n", 0},
      {"any bond", "  1  2  8  0  0  0  0\n  2  3  1  0  0  0  0\n", 0},
      {"centroid", "  1  2  1  0  0  0  0\n  2  3  1  0  0  0  0\n"
                   "M  $3D  1\nM  $3D -7  0 ring\nM  $3D  3\nM  $3D  1  2  3\n", 1},
  };
  for (const Row& row : rows) {
    Sketch* s = ReadConnectionTableText(head + row.tail + "M  END\n");
    ASSERT_NE(s, nullptr) << row.what;
    EXPECT_EQ(DS3DQueryStruct(s), row.threeD) << row.what;
    DisposeSketch(s);
  }
  EXPECT_EQ(DS3DQueryStruct(nullptr), 0);
}

}  // namespace

namespace {

// "MET" left out drops the bonds to metals on both sides, so a carbon
// bonded to a metal finds the same two atoms stored apart, and a carbon
// bonded to any other element does not. One row for every element the
// rule names as no metal and for the metals beside them.
class MetalBonds : public DsTest {};

std::string TwoAtoms(const char* symbol, bool bonded) {
  char line[128];
  std::string text = "m\n  -VOKA-  0101261200\n\n";
  // The bond count given here has to agree with the bond line that is added, or left out, at the
  // end.
  text += bonded ? "  2  1  0  0  0  0  0  0  0  0999 V2000\n" : "  2  0  0  0  0  0  0  0  0  0999 V2000\n";
  text += "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
  // The symbol is padded to three characters because molfile columns are fixed: "B" and "Li" must
  // leave the fields after them in the same place.
  std::snprintf(line, sizeof line, "    1.5000    0.0000    0.0000 %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", symbol);
  text += line;
  if (bonded) text += "  1  2  1  0  0  0  0\n";
  return text + "M  END\n";
}

TEST_F(MetalBonds, OnlyBondsToMetalsAreDroppedWhenMetalBondsAreFree) {
  struct Row {
    int32_t element;
    const char* symbol;
    bool metal;
  } const rows[] = {
      {3, "Li", true},   {4, "Be", true},   {5, "B", false},   {6, "C", false},   {7, "N", false},
      {8, "O", false},   {9, "F", false},   {10, "Ne", false}, {11, "Na", true},  {12, "Mg", true},
      {13, "Al", true},  {14, "Si", false}, {15, "P", false},  {16, "S", false},  {17, "Cl", false},
      {18, "Ar", false}, {19, "K", true},   {20, "Ca", true},  {31, "Ga", true},  {32, "Ge", false},
      {33, "As", false}, {34, "Se", false}, {35, "Br", false}, {36, "Kr", false}, {37, "Rb", true},
      {50, "Sn", true},  {51, "Sb", false}, {52, "Te", false}, {53, "I", false},  {54, "Xe", false},
      {55, "Cs", true},  {84, "Po", true},  {85, "At", false}, {86, "Rn", false}, {87, "Fr", true},
  };
  std::string path = Path("metals.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 2);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_GE(DSOpen(path.c_str()), 0);
  for (const Row& row : rows) {
    Sketch* apart = ReadConnectionTableText(TwoAtoms(row.symbol, false));
    ASSERT_NE(apart, nullptr) << row.symbol;
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    // The atomic number is the key of the entry, so a set of hits reads directly as a set of
    // elements.
    ASSERT_EQ(DSPutField(1, &row.element, sizeof row.element), 1);
    ASSERT_EQ(DSPutField(2, apart, -1), 1);
    DisposeSketch(apart);
  }
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  for (const Row& row : rows) {
    SketchOwner query(ReadConnectionTableText(TwoAtoms(row.symbol, true)));
    ASSERT_NE(query.s, nullptr) << row.symbol;
    // MET is left out, which is what is being tested. SAL has to be present: without it a metal
    // cut off from its carbon would be dropped as a carbon-free fragment, and the lone carbon left
    // over would match the records of other elements as well. HYD is left out, so the hydrogens
    // that carbon gains or loses with the bond do not matter.
    ASSERT_EQ(DSFindCurrentPlus(query.s, 2, "/FRA/BON/MAS/STE/SAL/RAD/CHA"), 1) << row.symbol << ErrorText();
    // For sodium, 11, the query's bond is dropped and the two separate atoms match record 11
    // alone. For silicon, 14, the bond stays, and as no stored record has a bond, nothing may be
    // found. The whole set is compared, so a stray hit fails too.
    std::set<int32_t> expected;
    if (row.metal) expected.insert(row.element);
    EXPECT_EQ(HitKeySet(), expected) << row.symbol;
  }
}

}  // namespace
