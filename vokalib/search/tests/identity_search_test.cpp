// Exact, similarity and formula searches over the NCI database, and the
// same searches as terms of the query language.
#include "nci_database.h"

#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_types.h"
#include "vokalib/query/q_language.h"

#include <cstring>
#include <string>

namespace {

// RDKit's formulas of the 200 records: record number -> element counts.
std::map<int32_t, std::map<std::string, int32_t>> RdkitFormulas() {
  std::map<int32_t, std::map<std::string, int32_t>> out;
  for (const std::string& line : FileLines(ChemistryDataDir() + "nci-200-formula.txt")) {
    if (line.rfind("mol ", 0) != 0) continue;
    std::istringstream f(line);
    std::string word, formula, symbol;
    int32_t id = 0;
    f >> word >> id >> formula;
    for (int32_t n; f >> symbol >> n;) out[id][symbol] = n;
  }
  return out;
}

int32_t RunQuery(const std::string& text) {
  QParsed* parsed = QParse(text.c_str(), 0);
  int32_t ok = parsed ? QSearch(parsed) : 0;
  QFree(parsed);
  return ok;
}

TEST_F(NciSearch, EveryRecordFindsItselfExactlyAndBySimilarity) {
  for (int32_t id = 1; id <= 200; ++id) {
    SketchOwner query(RecordSketch(id));
    ASSERT_EQ(DSFindCurrent(query.s, kNciMol, 1, 0, 0, 0), 1) << id << ": " << ErrorText();
    std::vector<int32_t> exact = HitIds();
    EXPECT_TRUE(std::count(exact.begin(), exact.end(), id)) << id;
    ASSERT_EQ(DSSimilaritySearch(query.s, kNciMol, 0, 100, 0), 1) << id;
    std::vector<int32_t> similar = HitIds();
    EXPECT_TRUE(std::count(similar.begin(), similar.end(), id)) << id;
    // Identical structures share their keys, so every exact hit is 100 %
    // similar.
    for (int32_t hit : exact) EXPECT_TRUE(std::count(similar.begin(), similar.end(), hit)) << id << " " << hit;
  }
}

TEST_F(NciSearch, SimilarityComesBestFirstAndReadsItsBounds) {
  SketchOwner query(RecordSketch(1));
  ASSERT_EQ(DSSimilaritySearch(query.s, kNciMol, 0, 60, 0), 1);
  std::vector<int32_t> loose = HitIds();
  ASSERT_GT(loose.size(), 1u);
  EXPECT_EQ(loose[0], 1);  // itself, 100 %
  // A value above 100 is read as 100.
  ASSERT_EQ(DSSimilaritySearch(query.s, kNciMol, 0, 250, 0), 1);
  std::vector<int32_t> strict = HitIds();
  ASSERT_EQ(DSSimilaritySearch(query.s, kNciMol, 0, 100, 0), 1);
  EXPECT_EQ(HitIds(), strict);
  // Query in record (1) and record in query (2) each find at least what
  // Tanimoto finds at the same value.
  std::set<int32_t> wider;
  for (int32_t kind : {1, 2}) {
    ASSERT_EQ(DSSimilaritySearch(query.s, kNciMol, kind, 60, 0), 1);
    wider = HitSet();
    for (int32_t id : loose) EXPECT_TRUE(wider.count(id)) << kind << " " << id;
  }
  // A molecule value below 1 is refused and the hit list stays.
  EXPECT_EQ(DSSimilaritySearch(query.s, kNciMol, 0, 0, 0), 0);
  EXPECT_NE(ErrorText().find("greater than 0"), std::string::npos);
  EXPECT_EQ(DSSimilaritySearch(query.s, kNciMol, 3, 50, 0), 0);
  EXPECT_EQ(HitSet(), wider);
}

TEST_F(NciSearch, FormulaSearchExactAndSubformula) {
  auto formulas = RdkitFormulas();
  std::set<int32_t> exact, atLeast;
  for (const auto& [id, counts] : formulas) {
    std::map<std::string, int32_t> want = {{"C", 7}, {"H", 5}, {"N", 1}, {"O", 4}};
    if (counts == want) exact.insert(id);
    bool all = true;
    for (const auto& [symbol, n] : want) all &= counts.count(symbol) && counts.at(symbol) >= n;
    if (all) atLeast.insert(id);
  }
  ASSERT_EQ(exact.size(), 3u);
  char out[256];
  ASSERT_EQ(DSFormulaSearch(kNciMol, "C7H5NO4", out, 1), 1) << ErrorText();
  EXPECT_STREQ(out, "*fmla_MOL = \"C7H5NO4\"");
  EXPECT_EQ(HitSet(), exact);
  // The query text fills the caller's 256 bytes at most: 255 characters
  // (the formula padded with blanks) and the terminator; one more is refused.
  std::string padded = "C7H5NO4" + std::string(234, ' ');
  ASSERT_EQ(DSFormulaSearch(kNciMol, padded.c_str(), out, 1), 1) << ErrorText();
  EXPECT_EQ(std::strlen(out), 255u);
  EXPECT_EQ(HitSet(), exact);
  padded += ' ';
  EXPECT_EQ(DSFormulaSearch(kNciMol, padded.c_str(), out, 1), 0);
  EXPECT_NE(ErrorText().find("too long"), std::string::npos);
  ASSERT_EQ(DSFormulaSearch(kNciMol, "C7H5NO4", out, 0), 1);
  EXPECT_STREQ(out, "*fmla_MOL >= \"C7H5NO4\"");
  EXPECT_EQ(HitSet(), atLeast);
  EXPECT_GT(atLeast.size(), exact.size());
  // The text handed back repeats the search.
  ASSERT_EQ(RunQuery("*fmla_MOL = \"C7H5NO4\""), 1);
  EXPECT_EQ(HitSet(), exact);
  // Ranges, and what is no formula.
  ASSERT_EQ(RunQuery("*fmla_MOL = \"C7H5-6NO4\""), 1);
  std::set<int32_t> ranged = HitSet();
  for (int32_t id : exact) EXPECT_TRUE(ranged.count(id));
  for (int32_t id : ranged) EXPECT_EQ(formulas[id].at("C"), 7);
  for (const char* bad : {"c7h5", "Xx2", "C2-1", ""}) {
    EXPECT_EQ(DSFormulaSearch(kNciMol, bad, out, 1), 0) << bad;
    EXPECT_EQ(HitSet(), ranged) << bad;
  }
  EXPECT_EQ(DSFormulaSearch(kNciWeight, "C6H6", out, 1), 0);
}

TEST_F(NciSearch, StructureTermsOfTheQueryLanguage) {
  std::set<int32_t> benzene, nitro;
  for (const SubstructureReference& ref : ReadSubstructureReference()) {
    if (ref.name == "benzene") benzene = ref.hits;
    if (ref.name == "nitro") nitro = ref.hits;
  }
  SketchOwner ring(ReadQueryMolfile("benzene")), no2(ReadQueryMolfile("nitro")), first(RecordSketch(1));
  char ringName[16], nitroName[16], firstName[16];
  ASSERT_EQ(DSMakeQueryName(9, ring.s, ringName), 1);
  ASSERT_EQ(DSMakeQueryName(9, no2.s, nitroName), 1);
  ASSERT_EQ(DSMakeQueryName(9, first.s, firstName), 1);
  EXPECT_STRNE(ringName, nitroName);
  std::set<int32_t> both, neither;
  for (int32_t id = 1; id <= 200; ++id) {
    if (benzene.count(id) && nitro.count(id)) both.insert(id);
    if (!benzene.count(id) && !nitro.count(id)) neither.insert(id);
  }
  ASSERT_EQ(RunQuery(std::string("MOL sss ") + ringName), 1);
  EXPECT_EQ(HitSet(), benzene);
  ASSERT_EQ(RunQuery(std::string("MOL sss ") + ringName + " and MOL sss " + nitroName), 1);
  EXPECT_EQ(HitSet(), both);
  ASSERT_EQ(RunQuery(std::string("not (MOL sss ") + ringName + " or MOL sss " + nitroName + ")"), 1);
  EXPECT_EQ(HitSet(), neither);
  ASSERT_EQ(RunQuery(std::string("MOL = ") + firstName + " and ID < 2"), 1);
  EXPECT_EQ(HitIds(), (std::vector<int32_t>{1}));
  // A structure object of the database, by its name.
  ASSERT_GE(DSPutObj(-1, "query", 1, &no2.s, -1, nullptr), 0);
  ASSERT_EQ(RunQuery("MOL sss query"), 1);
  EXPECT_EQ(HitSet(), nitro);
  // An unknown name does not validate; the hit list stays.
  EXPECT_EQ(QValid("MOL sss nosuch", 0), 0);
  EXPECT_EQ(RunQuery("MOL sss nosuch"), 0);
  EXPECT_EQ(HitSet(), nitro);
  // Names restart after a reset; the old ones are gone.
  DSResetQueryNames();
  EXPECT_EQ(RunQuery(std::string("MOL sss ") + nitroName), 0);
  char again[16];
  ASSERT_EQ(DSMakeQueryName(9, ring.s, again), 1);
  EXPECT_STREQ(again, ringName);
  EXPECT_EQ(DSMakeQueryName(3, ring.s, again), 0);  // no structure field type
}

TEST_F(NciSearch, QueryStructuresByIdAndTheAutomationSearches) {
  SketchOwner ring(ReadQueryMolfile("benzene")), no2(ReadQueryMolfile("nitro"));
  std::set<int32_t> benzene, nitro;
  for (const SubstructureReference& ref : ReadSubstructureReference()) {
    if (ref.name == "benzene") benzene = ref.hits;
    if (ref.name == "nitro") nitro = ref.hits;
  }
  EXPECT_LT(DSFindQrySkID(ring.s), 0);
  int32_t id = DSAddQrySk(ring.s);
  ASSERT_GT(id, 0);
  EXPECT_EQ(DSFindQrySkID(ring.s), id);
  ASSERT_EQ(ExecuteMolSearch(id, kNciMol, 0), 1);
  EXPECT_EQ(HitSet(), benzene);
  // Sending replaces what the id stands for.
  ASSERT_EQ(DSSendQuery(no2.s, id, kNciMol), 1);
  ASSERT_EQ(RunQuery("MOL sss " + std::to_string(id)), 1);
  EXPECT_EQ(HitSet(), nitro);
  EXPECT_EQ(ExecuteMolSearch(id, kNciMol, 7), 0);
  DSDeleteQrySk(ring.s);
  EXPECT_LT(DSFindQrySkID(ring.s), 0);
  EXPECT_EQ(ExecuteMolSearch(id, kNciMol, 0), 0);
  EXPECT_EQ(DSSendQuery(no2.s, id, kNciMol), 0);
  // A saved structure by name, searched exactly (type 10).
  SketchOwner seventh(RecordSketch(7));
  ASSERT_GE(DSPutObj(-1, "seven", 0, &seventh.s, -1, nullptr), 0);
  int32_t saved = RestoreQueryStructure("seven");
  ASSERT_GT(saved, 0);
  EXPECT_EQ(RestoreQueryStructure("eight"), 0);
  ASSERT_EQ(ExecuteMolSearch(saved, kNciMol, 10), 1);
  std::set<int32_t> hits = HitSet();
  EXPECT_TRUE(hits.count(7));
  // Key values: the list's order, each record once; a bad value refuses.
  ASSERT_EQ(ExecuteIDQuery("12,3 12\n7;999"), 1);
  EXPECT_EQ(HitIds(), (std::vector<int32_t>{12, 3, 7}));
  EXPECT_EQ(ExecuteIDQuery("4 x"), 0);
  EXPECT_EQ(HitIds(), (std::vector<int32_t>{12, 3, 7}));
  // The layer's end forgets every query structure.
  DSEnd();
  DSInit(10, nullptr);
  ASSERT_GE(DSOpen(Path("nci.db").c_str()), 0);
  EXPECT_EQ(ExecuteMolSearch(saved, kNciMol, 10), 0);
  char name[16];
  ASSERT_EQ(DSMakeQueryName(9, seventh.s, name), 1);
  EXPECT_STREQ(name, "qs1");
}

}  // namespace
