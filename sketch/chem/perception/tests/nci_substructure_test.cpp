// Substructure search of ten small queries over the 200 NCI structures,
// against hit sets RDKit computed once from the same query molfiles
// (data/substructure_reference.py). Each target is read through the
// connection-table reader and gets full ring perception, as the molfile
// reader gives it. Every disagreement is listed below with its reason.
#include "sketch/chem/perception/match_query.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/perception/tests/substructure_reference.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where the two toolkits may disagree, and why: (query, record number).
// Aromaticity here is that of six-membered rings drawn with alternating
// bonds (and rings fused to them through a shared double bond), where
// RDKit's model also knows five-membered and charged aromatic rings; an
// aromatic query bond meets only an aromatic target bond. A hydrogen is
// demanded only where the query draws one. In these 200 structures the
// hit sets of the ten queries agree record for record, so the list is
// empty.
const std::map<std::pair<std::string, int32_t>, const char*> kKnownDifferences = {};

TEST(NciSubstructure, HitSetsMatchRdkit) {
  auto records = nci::ReadRecords();
  ASSERT_EQ(records.size(), 200u);
  std::vector<nci::SubstructureReference> reference = nci::ReadSubstructureReference();
  ASSERT_EQ(reference.size(), 10u);
  std::vector<Sketch*> targets;
  for (const auto& record : records) {
    Sketch* t = nci::ReadRecord(record);
    ASSERT_NE(t, nullptr);
    PerceiveRings(t, kPerceiveFull);
    targets.push_back(t);
  }
  std::vector<std::string> differences;
  for (const nci::SubstructureReference& ref : reference) {
    SketchHolder query(nci::ReadQueryMolfile(ref.name));
    ASSERT_NE(query.s, nullptr) << ref.name;
    for (size_t i = 0; i < targets.size(); ++i) {
      int32_t number = static_cast<int32_t>(i + 1);
      bool ours = DSQueryFit(0, targets[i], query) != nullptr;
      ASSERT_EQ(WasLastSearchStopped(), 0);
      bool theirs = ref.hits.count(number) != 0;
      if (ours == theirs) continue;
      if (kKnownDifferences.count({ref.name, number})) continue;
      differences.push_back(ref.name + " record " + std::to_string(number) + (ours ? ": hit here only" : ": missed"));
    }
  }
  for (Sketch* t : targets) DisposeSketch(t);
  EXPECT_TRUE(differences.empty()) << [&] {
    std::string all;
    for (const std::string& d : differences) all += d + "\n";
    return all;
  }();
}

}  // namespace
