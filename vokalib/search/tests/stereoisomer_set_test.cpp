// Every stereoisomer of 29 small molecules as RDKit draws them (2D, its
// wedges, chiral flag set), once without and once with explicit hydrogens
// (testdata/molecules/make_stereoisomers_rdkit.py). Each record carries RDKit's canonical
// isomeric SMILES: searched for exactly, a record must find the records of
// the same SMILES and no other; searched as a substructure with its double
// bonds asking for their geometry it must find at least those. Run on both
// engines.
#include "../../ds/tests/ds_fixture.h"

#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"

#include <fstream>
#include <set>

namespace {

struct Record {
  std::string name;
  std::string isomer;  // RDKit's canonical isomeric SMILES
  std::string flat;    // the same without stereo
  Sketch* sketch = nullptr;
};

// The value of an SD data item ">  <NAME>" of the record's lines.
std::string DataItem(const std::vector<std::string>& lines, const std::string& name) {
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind(">", 0) == 0 && lines[i].find("<" + name + ">") != std::string::npos) return lines[i + 1];
  return "";
}

class StereoisomerSet : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ifstream in(VOKA_SOURCE_ROOT "/testdata/molecules/stereoisomers-rdkit.sdf");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line != "$$$$") {
        lines.push_back(line);
        continue;
      }
      Record r;
      r.name = lines.at(0);
      r.isomer = DataItem(lines, "ISOMER");
      r.flat = DataItem(lines, "FLAT");
      r.sketch = nci::ReadRecord(lines);
      ASSERT_NE(r.sketch, nullptr) << r.name;
      records_.push_back(r);
      lines.clear();
    }
    ASSERT_EQ(records_.size(), 182u);
    ASSERT_GT(DSOpen(CreateSample().c_str()), 0) << ErrorText();
    for (size_t k = 0; k < records_.size(); ++k) {
      int32_t id = static_cast<int32_t>(k + 1);
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
      ASSERT_EQ(DSSetCursorContext(2), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(4, records_[k].sketch, -1), 1) << ErrorText();
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1) << ErrorText();
    DSSetCursorContext(0);
  }
  void TearDown() override {
    for (Record& r : records_) DisposeSketch(r.sketch);
    DsTest::TearDown();
  }

  std::set<std::string> Hits() {
    std::set<std::string> names;
    DSSetCursorContext(0);
    int32_t total = DSGetCursorTot(1);
    for (int32_t i = 1; i <= total; ++i) {
      DSSetCursorIndex(i);
      names.insert(records_.at(static_cast<size_t>(std::stoi(Text(DSGetFormattedField(1, "%g", 0))) - 1)).name);
    }
    return names;
  }
  std::set<std::string> NamesWhere(bool (*keep)(const Record&, const Record&), const Record& of) {
    std::set<std::string> names;
    for (const Record& r : records_)
      if (keep(r, of)) names.insert(r.name);
    return names;
  }

  std::vector<Record> records_;
};

TEST_F(StereoisomerSet, ExactSearchFindsTheSameIsomerOnly) {
  for (const Record& r : records_) {
    SCOPED_TRACE(r.name + " " + r.isomer);
    ASSERT_EQ(DSFindCurrent(r.sketch, 4, 1, 0, 0, 0), 1) << ErrorText();
    EXPECT_EQ(Hits(), NamesWhere([](const Record& a, const Record& b) { return a.isomer == b.isomer; }, r));
  }
}

TEST_F(StereoisomerSet, SubstructureSearchFindsAtLeastTheSameIsomer) {
  for (const Record& r : records_) {
    SCOPED_TRACE(r.name + " " + r.isomer);
    Sketch* query = DuplicateSketch(r.sketch);
    ASSERT_NE(query, nullptr);
    for (int32_t i = 0; i < query->itemCount; ++i)
      if (query->items[i].type == kObjBond && SkBondType(SkRec<SkBond>(query, i)) == 2)
        SkRec<SkBond>(query, i)->typeWord |= kBondStereoCare;
    ASSERT_EQ(DSSubStructureSearch(query, 4, 0), 1) << ErrorText();
    DisposeSketch(query);
    std::set<std::string> hits = Hits();
    for (const std::string& own :
         NamesWhere([](const Record& a, const Record& b) { return a.isomer == b.isomer; }, r))
      EXPECT_TRUE(hits.count(own)) << "misses " << own;
    // A hit of another isomer must at least be the same constitution or larger.
    for (const std::string& hit : hits) {
      const Record* other = nullptr;
      for (const Record& x : records_)
        if (x.name == hit) other = &x;
      ASSERT_NE(other, nullptr);
      if (other->flat == r.flat) {
        EXPECT_EQ(other->isomer, r.isomer) << "finds " << hit;
      }
    }
  }
}

}  // namespace
