// Substructure search of ten small queries over the 200 NCI structures,
// against hit sets RDKit computed once from the same query molfiles
// (data/substructure_reference.py). Each target is read through the
// connection-table reader and gets full ring perception, as the molfile
// reader gives it. Every disagreement is listed below with its reason.
#include "sketch/chem/perception/match_query.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kDataDir = VOKA_SOURCE_ROOT "/sketch/chem/perception/tests/data/";

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

struct Reference {
  std::string name;
  std::set<int32_t> hits;
};

std::vector<Reference> ReadReference() {
  std::vector<Reference> out;
  for (const std::string& line : FileLines(std::string(kDataDir) + "nci-200-substructure-rdkit.txt")) {
    std::istringstream f(line);
    Reference r;
    std::string smarts;
    f >> r.name >> smarts;
    for (int32_t n; f >> n;) r.hits.insert(n);
    out.push_back(r);
  }
  return out;
}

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
  std::vector<Reference> reference = ReadReference();
  ASSERT_EQ(reference.size(), 10u);
  std::vector<Sketch*> targets;
  for (const auto& record : records) {
    Sketch* t = nci::ReadRecord(record);
    ASSERT_NE(t, nullptr);
    PerceiveRings(t, kPerceiveFull);
    targets.push_back(t);
  }
  std::vector<std::string> differences;
  for (const Reference& ref : reference) {
    SketchHolder query(nci::ReadRecord(FileLines(std::string(kDataDir) + "substructure/" + ref.name + ".mol")));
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
