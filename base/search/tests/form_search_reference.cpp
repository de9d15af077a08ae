// The chemistry tests' RDKit reference (computed by their committed
// script, sketch/chem/perception/tests/data/substructure_reference.py),
// kept apart from the form headers; its files lie under VOKA_SOURCE_ROOT.
#include "base/search/tests/form_search_fixture.h"

#include "sketch/chem/perception/tests/substructure_reference.h"
#include "sketch/molfile/rxnfile.h"

std::set<int32_t> FormSearchTest::RdkitHits(const std::string& query) {
  for (const nci::SubstructureReference& r : nci::ReadSubstructureReference()) {
    if (r.name == query) return r.hits;
  }
  return {};
}

QELGlobalHandle FormSearchTest::ReferenceQuery(const std::string& query) {
  Sketch* sketch = nci::ReadQueryMolfile(query);
  return sketch ? UnlockSketch(sketch) : 0;
}

QELGlobalHandle FormSearchTest::SampleReaction() {
  Sketch* sketch = ReadRxnFileByName(VOKA_SOURCE_ROOT "/samples/mapped-reaction.rxn");
  return sketch ? UnlockSketch(sketch) : 0;
}
