// Stereoisomers told apart: five pairs of enantiomers and E/Z isomers
// (butan-2-ol, alanine, aspartic acid, but-2-ene, penta-1,3-diene), each
// drawn by Open Babel and by RDKit, without and with explicit hydrogens
// (the wedge then on the bond to a hydrogen), absolute configuration
// (chiral flag). Each drawing, searched for exactly, finds every drawing
// of its own isomer and none of its partner's; as a substructure it does
// the same once its double bonds ask for their geometry (stereo care). Run
// on both engines.
#include "../../ds/tests/ds_fixture.h"

#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/query/q_language.h"

#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace {

struct Drawing {
  std::string name;    // e.g. "L_alanine_rdkit_H"
  std::string isomer;  // e.g. "L_alanine"
  Sketch* sketch = nullptr;
};

// The isomer a drawing shows: its name without the drawing's suffixes.
std::string IsomerOf(std::string name) {
  for (const char* suffix : {"_rdkit_H", "_rdkit", "_H"}) {
    size_t n = std::strlen(suffix);
    if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) return name.substr(0, name.size() - n);
  }
  return name;
}

class StereoIdentity : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ifstream in(VOKA_SOURCE_ROOT "/vokalib/search/tests/data/stereo_pairs.sdf");
    std::vector<std::string> record;
    for (std::string line; std::getline(in, line);) {
      if (line != "$$$$") {
        record.push_back(line);
        continue;
      }
      Drawing d;
      d.name = record.at(0);
      d.isomer = IsomerOf(d.name);
      d.sketch = nci::ReadRecord(record);
      ASSERT_NE(d.sketch, nullptr) << d.name;
      drawings_.push_back(d);
      record.clear();
    }
    ASSERT_EQ(drawings_.size(), 40u);
    ASSERT_GT(DSOpen(CreateSample().c_str()), 0) << ErrorText();
    for (size_t k = 0; k < drawings_.size(); ++k) {
      int32_t id = static_cast<int32_t>(k + 1);
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
      ASSERT_EQ(DSSetCursorContext(2), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(4, drawings_[k].sketch, -1), 1) << ErrorText();
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1) << ErrorText();
    DSSetCursorContext(0);
  }
  void TearDown() override {
    for (Drawing& d : drawings_) DisposeSketch(d.sketch);
    DsTest::TearDown();
  }

  // The drawing names of the hit list.
  std::set<std::string> Hits() {
    std::set<std::string> names;
    DSSetCursorContext(0);
    int32_t total = DSGetCursorTot(1);
    for (int32_t i = 1; i <= total; ++i) {
      DSSetCursorIndex(i);
      names.insert(drawings_.at(static_cast<size_t>(std::stoi(Text(DSGetFormattedField(1, "%g", 0))) - 1)).name);
    }
    return names;
  }
  std::set<std::string> DrawingsOf(const std::string& isomer) {
    std::set<std::string> names;
    for (const Drawing& d : drawings_)
      if (d.isomer == isomer) names.insert(d.name);
    return names;
  }

  std::vector<Drawing> drawings_;
};

int32_t RunQuery(const std::string& text) {
  QParsed* parsed = QParse(text.c_str(), 0);
  int32_t ok = parsed ? QSearch(parsed) : 0;
  QFree(parsed);
  return ok;
}

std::string PartnerOf(const std::string& isomer) {
  static const std::map<std::string, std::string> partners = {
      {"butan2ol_R", "butan2ol_S"}, {"L_alanine", "D_alanine"}, {"L_aspartic", "D_aspartic"},
      {"E_but2ene", "Z_but2ene"},   {"E_pentadiene", "Z_pentadiene"}};
  for (const auto& [a, b] : partners) {
    if (a == isomer) return b;
    if (b == isomer) return a;
  }
  return "";
}

// The isomers a drawing may find as a substructure: its own and those that
// hold it with the same configuration.
std::set<std::string> HoldersOf(const std::string& isomer) {
  static const std::map<std::string, std::string> within = {{"L_alanine", "L_aspartic"},
                                                            {"D_alanine", "D_aspartic"},
                                                            {"E_but2ene", "E_pentadiene"},
                                                            {"Z_but2ene", "Z_pentadiene"}};
  std::set<std::string> holders{isomer};
  if (within.count(isomer)) holders.insert(within.at(isomer));
  return holders;
}

// Every stereo double bond of the sketch asks for its geometry.
void CareForDoubleBonds(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjBond && SkBondType(SkRec<SkBond>(s, i)) == 2)
      SkRec<SkBond>(s, i)->typeWord |= kBondStereoCare;
}

TEST_F(StereoIdentity, EachDrawingFindsItsOwnIsomerAndNotItsPartner) {
  for (const Drawing& d : drawings_) {
    SCOPED_TRACE(d.name);
    std::set<std::string> own = DrawingsOf(d.isomer);
    ASSERT_EQ(DSFindCurrent(d.sketch, 4, 1, 0, 0, 0), 1) << ErrorText();
    EXPECT_EQ(Hits(), own) << "DSFindCurrent";
    char name[16];
    ASSERT_EQ(DSMakeQueryName(9, d.sketch, name), 1);
    ASSERT_EQ(RunQuery(std::string("MOL = ") + name), 1);
    EXPECT_EQ(Hits(), own) << "MOL = query";
    // Without stereo the isomers are one structure.
    ASSERT_EQ(DSFindCurrent(d.sketch, 4, 0, 1, 0, 0), 1) << ErrorText();
    std::set<std::string> loose = Hits();
    for (const std::string& name : DrawingsOf(PartnerOf(d.isomer))) EXPECT_TRUE(loose.count(name)) << name;
  }
}

TEST_F(StereoIdentity, AsSubstructuresTheDrawingsTellTheirPartnersApart) {
  for (const Drawing& d : drawings_) {
    SCOPED_TRACE(d.name);
    Sketch* query = DuplicateSketch(d.sketch);
    ASSERT_NE(query, nullptr);
    CareForDoubleBonds(query);
    ASSERT_EQ(DSSubStructureSearch(query, 4, 0), 1) << ErrorText();
    std::set<std::string> hits = Hits();
    DisposeSketch(query);
    for (const std::string& own : DrawingsOf(d.isomer)) EXPECT_TRUE(hits.count(own)) << "misses " << own;
    std::set<std::string> holders = HoldersOf(d.isomer);
    for (const std::string& hit : hits) EXPECT_TRUE(holders.count(IsomerOf(hit))) << "finds " << hit;
  }
}

}  // namespace
