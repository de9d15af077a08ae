#include "nci_database.h"
#include "vokalib/search/structure_scan.h"

#include "sketch/chem/perception/match_perception.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_types.h"
#include "vokalib/ds/structure_keys.h"
#include "vokalib/store/definition.h"

#include <cstdio>

#include <sqlite3.h>

namespace {

Sketch* FromMolfile(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return nci::ReadRecord(lines);
}

// The hits of an unscreened search: every record fitted one by one.
std::set<int32_t> Unscreened(const std::vector<Sketch*>& targets, Sketch* query) {
  std::set<int32_t> hits;
  Sketch* prepared = CopySketchForMatch(query);
  for (size_t i = 0; i < targets.size(); ++i) {
    if (DSQueryFit(0, targets[i], prepared)) hits.insert(static_cast<int32_t>(i + 1));
    EXPECT_EQ(WasLastSearchStopped(), 0);
  }
  DisposeSketchAndMatchData(prepared);
  return hits;
}


TEST_F(NciSearch, TenQueriesFindTheReferenceHits) {
  int32_t total = 0;
  for (const SubstructureReference& ref : ReadSubstructureReference()) {
    SketchOwner query(ReadQueryMolfile(ref.name));
    ASSERT_NE(query.s, nullptr) << ref.name;
    ASSERT_EQ(DSSubStructureSearch(query.s, kNciMol, 0), 1) << ref.name << ": " << ErrorText();
    EXPECT_EQ(HitSet(), ref.hits) << ref.name;
    // The screen lets every hit through and keeps most others out.
    int32_t candidates = LastScanCandidatesForTest();
    EXPECT_GE(candidates, static_cast<int32_t>(ref.hits.size())) << ref.name;
    total += candidates;
  }
  // Of the 2,000 rows the ten searches look at, 401 pass their keys today
  // (640 on the match keys alone; hydroxyl, acid and amine fall to their
  // hits with the layer's keys).
  EXPECT_LT(total, 450) << total;
}

// Queries whose features the screen must not hold against a true hit:
// drawn hydrogens (on an aromatic carbon too), an atom list, any-bonds, a
// charge and the isotope -19.
TEST_F(NciSearch, ScreenedSearchesEqualUnscreened) {
  const char* aromaticCH =
      "\n  test\n\n  7  7  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    1.4000    0.0000 C   0  0\n    1.2124    0.7000    0.0000 C   0  0\n"
      "    1.2124   -0.7000    0.0000 C   0  0\n    0.0000   -1.4000    0.0000 C   0  0\n"
      "   -1.2124   -0.7000    0.0000 C   0  0\n   -1.2124    0.7000    0.0000 C   0  0\n"
      "    0.0000    2.5000    0.0000 H   0  0\n"
      "  1  2  2  0\n  2  3  1  0\n  3  4  2  0\n  4  5  1  0\n  5  6  2  0\n  6  1  1  0\n  1  7  1  0\n"
      "M  END\n";
  const char* carbonylList =
      "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.2000    0.7000    0.0000 O   0  0\n"
      "    1.2000   -0.7000    0.0000 L   0  0\n"
      "  1  2  2  0\n  1  3  1  0\n"
      "M  ALS   3  2 F N   O   \nM  END\n";
  const char* anyRing =
      "\n  test\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    1.4000    0.0000 C   0  0\n    1.2124    0.7000    0.0000 C   0  0\n"
      "    1.2124   -0.7000    0.0000 C   0  0\n    0.0000   -1.4000    0.0000 C   0  0\n"
      "   -1.2124   -0.7000    0.0000 C   0  0\n   -1.2124    0.7000    0.0000 N   0  0\n"
      "  1  2  8  0\n  2  3  8  0\n  3  4  8  0\n  4  5  8  0\n  5  6  8  0\n  6  1  8  0\nM  END\n";
  const char* butyl =
      "\n  test\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
      "    2.5981    0.0000    0.0000 C   0  0\n    3.8971    0.7500    0.0000 C   0  0\n"
      "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n";
  struct Case {
    const char* what;
    Sketch* query;
  } cases[] = {
      {"four carbons in a row", FromMolfile(butyl)},
      {"aromatic C-H drawn", FromMolfile(aromaticCH)},
      {"atom list", FromMolfile(carbonylList)},
      {"any-bond ring", FromMolfile(anyRing)},
      {"hydroxyl drawn with H", ReadQueryMolfile("hydroxyl")},
      {"carboxylic acid drawn with H", ReadQueryMolfile("carboxylic-acid")},
      {"nitro with charges", ReadQueryMolfile("nitro")},
      {"hydroxyl oxygen of any isotope", ReadQueryMolfile("hydroxyl")},
  };
  std::vector<Sketch*> targets;
  for (int32_t id = 1; id <= 200; ++id) {
    targets.push_back(RecordSketch(id));
    PerceiveRings(targets.back(), kPerceiveFull);
  }
  Sketch* isotopeQuery = cases[7].query;
  for (int32_t i = 0; i < isotopeQuery->atomCount; ++i)
    if (SkRec<SkAtom>(isotopeQuery, i)->element == 8) SkRec<SkAtom>(isotopeQuery, i)->msdif = -19;
  for (const Case& c : cases) {
    ASSERT_NE(c.query, nullptr) << c.what;
    std::set<int32_t> expected = Unscreened(targets, c.query);
    EXPECT_FALSE(expected.empty()) << c.what;
    ASSERT_EQ(DSSubStructureSearch(c.query, kNciMol, 0), 1) << c.what;
    EXPECT_EQ(HitSet(), expected) << c.what;
    DisposeSketch(c.query);
  }
  for (Sketch* t : targets) DisposeSketch(t);
}

// The ring-bond keys keep structures whose only six-rings are aromatic out
// of a cyclohexane search (the match keys let nearly all of them through)
// and never a hit; rows stored before the ring keys pass that part of the
// screen and are still found.
TEST_F(NciSearch, RingKeysKeepAromaticRingsOutAndRowsWithoutThemStillPass) {
  const char* cyclohexane =
      "\n  test\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    1.4000    0.0000 C   0  0\n    1.2124    0.7000    0.0000 C   0  0\n"
      "    1.2124   -0.7000    0.0000 C   0  0\n    0.0000   -1.4000    0.0000 C   0  0\n"
      "   -1.2124   -0.7000    0.0000 C   0  0\n   -1.2124    0.7000    0.0000 C   0  0\n"
      "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n  4  5  1  0\n  5  6  1  0\n  6  1  1  0\nM  END\n";
  SketchOwner query(FromMolfile(cyclohexane));
  ASSERT_NE(query.s, nullptr);
  std::vector<Sketch*> targets;
  for (int32_t id = 1; id <= 200; ++id) {
    targets.push_back(RecordSketch(id));
    PerceiveRings(targets.back(), kPerceiveFull);
  }
  std::set<int32_t> expected = Unscreened(targets, query.s);
  for (Sketch* t : targets) DisposeSketch(t);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(DSSubStructureSearch(query.s, kNciMol, 0), 1) << ErrorText();
  EXPECT_EQ(HitSet(), expected);
  int32_t screened = LastScanCandidatesForTest();
  EXPECT_LE(screened, 2 * static_cast<int32_t>(expected.size()));
  // The same rows as an earlier version stored them: no ring keys.
  ASSERT_EQ(DSClose(db_), 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path("nci.db").c_str(), &db), SQLITE_OK);
  std::string sql = "UPDATE " + SideTable(kNciMol) + " SET k0 = k0 & ~65534";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  ASSERT_GE(db_ = DSOpen(Path("nci.db").c_str()), 0);
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(DSSubStructureSearch(query.s, kNciMol, 0), 1) << ErrorText();
  EXPECT_EQ(HitSet(), expected);
  EXPECT_GT(LastScanCandidatesForTest(), 10 * screened);
}

// The molecules a search keeps for the next one are tested in place: a test
// must leave them as a fresh read would be. Every query of the table runs
// twice over, so the second round meets molecules every query has seen,
// and the hits stay those of targets read afresh (a wedged centre and a
// drawn hydrogen among the queries: the tests that read most of a target).
TEST_F(NciSearch, KeptMoleculesAnswerAsFreshOnes) {
  const char* wedgedCentre =
      "\n  test\n\n  4  3  0  0  1  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
      "   -1.2990    0.7500    0.0000 O   0  0\n    0.0000   -1.5000    0.0000 N   0  0\n"
      "  1  2  1  0\n  1  3  1  1\n  1  4  1  0\nM  END\n";
  std::vector<Sketch*> queries = {FromMolfile(wedgedCentre)};
  for (const SubstructureReference& ref : ReadSubstructureReference()) queries.push_back(ReadQueryMolfile(ref.name));
  std::vector<Sketch*> targets;
  for (int32_t id = 1; id <= 200; ++id) {
    targets.push_back(RecordSketch(id));
    PerceiveRings(targets.back(), kPerceiveFull);
  }
  std::vector<std::set<int32_t>> expected;
  for (Sketch* q : queries) {
    ASSERT_NE(q, nullptr);
    expected.push_back(Unscreened(targets, q));
  }
  for (int round = 0; round < 2; ++round)
    for (size_t k = 0; k < queries.size(); ++k) {
      ASSERT_EQ(DSSubStructureSearch(queries[k], kNciMol, 0), 1) << k;
      EXPECT_EQ(HitSet(), expected[k]) << "query " << k << ", round " << round;
    }
  for (Sketch* s : queries) DisposeSketch(s);
  for (Sketch* t : targets) DisposeSketch(t);
}

// The screening copy drops drawn hydrogens: a query's match keys are the
// same drawn with or without them, and a stored structure that draws none
// holds every key of either (its implicit hydrogen answers the layer's key
// of a hydroxyl). The chemistry's own keys of the query with drawn
// hydrogens would ask for more.
TEST(QueryScreenKeys, DrawnHydrogensDoNotChangeTheKeys) {
  const char* withH =
      "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.2000    0.0000    0.0000 O   0  0\n"
      "    2.0000    0.5000    0.0000 H   0  0\n  1  2  1  0\n  2  3  1  0\nM  END\n";
  const char* withoutH =
      "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.2000    0.0000    0.0000 O   0  0\n  1  2  1  0\nM  END\n";
  SketchOwner a(FromMolfile(withH)), b(FromMolfile(withoutH));
  uint64_t ka[4], kb[4];
  QueryScreenKeys(a.s, ka);
  QueryScreenKeys(b.s, kb);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(ka[k] & ~(k == 0 ? kLayerKeyBits : 0), kb[k] & ~(k == 0 ? kLayerKeyBits : 0)) << "word " << k;
  EXPECT_NE(ka[0] | ka[1] | ka[2] | ka[3], 0u);
  EXPECT_NE(ka[0] & kLayerKeyBits, kb[0] & kLayerKeyBits) << "the drawn hydrogen asks for a hydroxyl";
  std::vector<unsigned char> packed;
  ASSERT_TRUE(PackStructure(b.s, &packed));
  StructureKeys stored;
  ComputeStructureKeys(packed, &stored);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ka[k] & ~stored.screen[k], 0u) << "word " << k;
  // The hydroxyl's own keys, perceived with its hydrogen drawn.
  Sketch* raw = CopySketchForMatch(a.s);
  NormalizeSketchStructure(raw);
  PerceiveRings(raw, kPerceiveFull);
  ASSERT_EQ(PerceiveForMatch(raw, kMatchSubstructure), 1);
  uint8_t block[kMatchKeyBytes];
  ASSERT_EQ(GetMatchKeys(raw, block), 1);
  DisposeSketchAndMatchData(raw);
  bool extra = false;
  for (int k = 0; k < 4; ++k)
    for (int b2 = 0; b2 < 8; ++b2) {
      uint64_t bit = (static_cast<uint64_t>(block[8 * k + b2]) << (8 * b2));
      extra |= (bit & ~kb[k]) != 0;
    }
  EXPECT_TRUE(extra) << "the drawn hydrogen adds keys that targets without it lack";
}

TEST(QueryScreenKeys, ACutKeyPassLosesItsFourBondKeys) {
  // The four-bond keys, all set as a cut pass leaves them, go; a block
  // with only some of them keeps them.
  uint8_t all[kMatchKeyBytes];
  std::memset(all, 0xFF, sizeof all);
  EXPECT_EQ(DropCutFourBondKeys(all), 1);
  int32_t cleared = 0;
  for (uint8_t byte : all) cleared += 8 - __builtin_popcount(byte);
  EXPECT_EQ(cleared, 7);  // six pair keys and the four-bond ring count
  uint8_t some[kMatchKeyBytes];
  std::memcpy(some, all, sizeof some);
  EXPECT_EQ(DropCutFourBondKeys(some), 0);
  EXPECT_EQ(std::memcmp(some, all, sizeof some), 0);
}

// The host is asked before the first candidate and every 64 after it (its
// answer costs far more than a test); the third answer stops the search.
TEST_F(NciSearch, StoppedSearchKeepsTheHitsFoundSoFar) {
  static int32_t polls = 0, searching = 0;
  static std::vector<int32_t> reported;
  polls = searching = 0;
  reported.clear();
  DSSetStatusCallback([](int32_t code, int32_t value, int32_t) -> int32_t {
    if (code == 22) {
      ++searching;
      reported.push_back(value);
    }
    if (code != 30) return 0;
    return ++polls >= 3 ? 1 : 0;
  });
  SketchOwner query(ReadQueryMolfile("benzene"));
  std::set<int32_t> all;
  for (const SubstructureReference& ref : ReadSubstructureReference())
    if (ref.name == "benzene") all = ref.hits;
  EXPECT_EQ(DSSubStructureSearch(query.s, kNciMol, 0), 0);
  int32_t major = 0, minor = 0;
  char text[200];
  DSGetErrorText(text, sizeof text, &major, &minor);
  EXPECT_EQ(major, kDSErrInterrupted);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(searching, 3);
  EXPECT_EQ(reported, (std::vector<int32_t>{0, 64, 128}));
  EXPECT_EQ(LastScanCandidatesForTest(), 128);
  std::set<int32_t> found = HitSet();
  EXPECT_FALSE(found.empty());
  EXPECT_LT(found.size(), all.size());
  for (int32_t id : found) EXPECT_TRUE(all.count(id)) << id;
}

// A search keeps the structures it read for the next one; a structure
// edited in between is matched as it now stands, in both directions.
TEST_F(NciSearch, RepeatedSearchSeesAnEditedStructure) {
  SketchOwner query(ReadQueryMolfile("benzene"));
  std::set<int32_t> benzene;
  for (const SubstructureReference& ref : ReadSubstructureReference())
    if (ref.name == "benzene") benzene = ref.hits;
  ASSERT_EQ(DSSubStructureSearch(query.s, kNciMol, 0), 1);
  ASSERT_EQ(HitSet(), benzene);
  int32_t hit = *benzene.begin(), miss = 1;
  while (benzene.count(miss)) ++miss;
  // Record `hit` takes the structure of `miss` and the other way round.
  for (auto [id, from] : {std::pair<int32_t, int32_t>{hit, miss}, {miss, hit}}) {
    ASSERT_EQ(ExecuteIDQuery(std::to_string(id).c_str()), 1);
    DSSetCursorContext(0);
    DSSetCursorIndex(1);
    SketchOwner other(RecordSketch(from));
    ASSERT_EQ(DSPutField(kNciMol, other.s, -1), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(DSSubStructureSearch(query.s, kNciMol, 0), 1);
  std::set<int32_t> expected = benzene;
  expected.erase(hit);
  expected.insert(miss);
  EXPECT_EQ(HitSet(), expected);
}

TEST_F(NciSearch, DomainLimitsTheSearch) {
  ASSERT_EQ(ExecuteIDQuery("1, 2 3;4\n5 6 7 8 9 10"), 1);
  EXPECT_EQ(HitIds(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(DSSetDomain(), 1);
  SketchOwner query(ReadQueryMolfile("benzene"));
  ASSERT_EQ(DSSubStructureSearch(query.s, kNciMol, 0), 1);
  EXPECT_EQ(HitIds(), (std::vector<int32_t>{2, 3, 5, 6, 7, 8, 10}));
}

TEST_F(NciSearch, RefusesWhatIsNoStructureSearch) {
  SketchOwner query(ReadQueryMolfile("benzene"));
  ASSERT_EQ(ExecuteIDQuery("4 1"), 1);
  EXPECT_EQ(DSSubStructureSearch(query.s, kNciWeight, 0), 0);
  EXPECT_EQ(DSSubStructureSearch(nullptr, kNciMol, 0), 0);
  EXPECT_EQ(DSSubsetRxn(query.s, kNciMol), 0);  // a molecule is no reaction query
  EXPECT_EQ(HitIds(), (std::vector<int32_t>{4, 1}));
}

}  // namespace
