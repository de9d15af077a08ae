// Structure searches on a reaction field: 60 of the mapped reactions of the
// test data, a molecule query in any component, a reaction as a subset
// reaction, and similarity; screened searches must find what fitting every
// reaction finds.
#include "search_test_support.h"

#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/molfile/rxnfile.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"

#include <fstream>
#include <set>

namespace {

// Reaction ids run from 1 to this number and sit at id - 1 in reactions_. The ids used as queries
// below, up to 23, must stay within it.
constexpr int32_t kReactions = 30;

// Reads the text through an in-memory stream. The const_cast is sound because the stream is opened
// for reading, and the text needs to live only until fclose. The caller owns the sketch; null
// means that no stream could be opened or nothing was read.
Sketch* ReadReaction(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return nullptr;
  Sketch* s = ReadRxnfileStream(f, 0);
  std::fclose(f);
  return s;
}

// Keeps every reaction twice, as a record in the database and as a sketch in reactions_, so that a
// search can be compared with fitting the same reactions directly. The fixture owns the sketches.
class ReactionSearch : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    std::ifstream in(VOKA_SOURCE_ROOT "/testdata/reactions/mapped-300.rdf");
    std::string text;
    bool inside = false;
    for (std::string line; std::getline(in, line) && reactions_.size() < kReactions;) {
      // A trailing carriage return would make the comparison with $RXN fail.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "$RXN") inside = true;
      // The next $DTYPE or $RFMT line ends a reaction. Clearing inside before the append below
      // keeps that line out of the text, which starts empty for the next one.
      if (inside && (line.rfind("$DTYPE", 0) == 0 || line.rfind("$RFMT", 0) == 0)) {
        reactions_.push_back(ReadReaction(text));
        ASSERT_NE(reactions_.back(), nullptr) << reactions_.size();
        text.clear();
        inside = false;
      }
      if (inside) text += line + "\n";
    }
    ASSERT_EQ(reactions_.size(), static_cast<size_t>(kReactions));
    std::string path = Path("reactions.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    // The returned numbers are checked because the tests use 1 and 2 directly as the field numbers
    // of ID and RXN.
    ASSERT_EQ(WSCreateAddField(h, "RXN", 10, 0, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_GE(DSOpen(path.c_str()), 0);
    for (int32_t id = 1; id <= kReactions; ++id) {
      // Goes back to the root before each new entry, so that every reaction gets its own record.
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
      ASSERT_EQ(DSPutField(2, reactions_[static_cast<size_t>(id - 1)], -1), 1);
    }
    // Writes out the last entries before any test searches.
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  void TearDown() override {
    for (Sketch* s : reactions_) DisposeSketch(s);
    DsTest::TearDown();
  }

  static std::set<int32_t> Hits() { return HitKeySet(); }

  // Every stored reaction fitted, unscreened.
  std::set<int32_t> Unscreened(Sketch* query) {
    std::set<int32_t> hits;
    // The query is prepared once and serves all the targets.
    Sketch* prepared = CopySketchForMatch(query);
    for (int32_t id = 1; id <= kReactions; ++id) {
      // Rings are perceived on a copy, which leaves the sketch in reactions_ as it was read. The
      // copies carry match data, so they need the disposal call that frees that as well.
      Sketch* target = CopySketchForMatch(reactions_[static_cast<size_t>(id - 1)]);
      PerceiveRings(target, kPerceiveFull);
      if (DSQueryFit(2, target, prepared)) hits.insert(id);
      DisposeSketchAndMatchData(target);
    }
    DisposeSketchAndMatchData(prepared);
    return hits;
  }

  std::vector<Sketch*> reactions_;
};

TEST_F(ReactionSearch, ScreenedEqualsUnscreened) {
  // Molecule queries met in any component.
  for (const char* name : {"benzene", "amide", "hydroxyl", "carboxylic-acid", "carbon-chlorine"}) {
    Sketch* query = nci::ReadRecord([&] {
      std::ifstream in(std::string(VOKA_SOURCE_ROOT "/sketch/chem/perception/tests/data/substructure/") + name + ".mol");
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines;
    }());
    ASSERT_NE(query, nullptr) << name;
    // Fitting every reaction gives the reference: a screen that drops a true hit, or lets a false
    // one through, makes the sets differ.
    std::set<int32_t> expected = Unscreened(query);
    ASSERT_EQ(DSSubStructureSearch(query, 2, 0), 1) << name;
    EXPECT_EQ(Hits(), expected) << name;
    // Without this, two empty sets would pass as agreement.
    EXPECT_FALSE(expected.empty()) << name;
    DisposeSketch(query);
  }
  // Each of the first reactions as a subset-reaction query finds itself,
  // and the screen keeps what fitting finds.
  for (int32_t id : {1, 7, 23}) {
    // Borrowed from reactions_, so it is not disposed here; TearDown does that.
    Sketch* query = reactions_[static_cast<size_t>(id - 1)];
    std::set<int32_t> expected = Unscreened(query);
    EXPECT_TRUE(expected.count(id)) << id;
    ASSERT_EQ(DSSubsetRxn(query, 2), 1) << id << ": " << ErrorText();
    EXPECT_EQ(Hits(), expected) << id;
    ASSERT_EQ(DSSimilaritySearch(query, 2, 0, 100, 100), 1) << id;
    // Other reactions may reach 100 as well, so the test asks just that the query's own record is
    // among the hits.
    EXPECT_TRUE(Hits().count(id)) << id;
  }
  // Reaction similarity: both values below 1 are refused, one is enough.
  EXPECT_EQ(DSSimilaritySearch(reactions_[0], 2, 0, 0, 0), 0);
  EXPECT_EQ(DSSimilaritySearch(reactions_[0], 2, 0, 0, 50), 1);
  EXPECT_EQ(DSSimilaritySearch(reactions_[0], 2, 0, 70, 0), 1);
  // Looks at the hits of the last search, the one with 70 and 0.
  EXPECT_TRUE(Hits().count(1));
}

}  // namespace
