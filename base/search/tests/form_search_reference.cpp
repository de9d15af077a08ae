// The chemistry tests' RDKit reference (computed by their committed
// script, sketch/chem/perception/tests/data/substructure_reference.py),
// kept apart from the form headers; its files lie under VOKA_SOURCE_ROOT.
#include "base/search/tests/form_search_fixture.h"

#include "sketch/chem/perception/tests/substructure_reference.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/molfile/rxnfile.h"

#include <functional>

// An unknown query name gives an empty set, the same as a query without hits, so a test should
// also check the expected size.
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

// The file's atom list is taken to hold 6 elements already, and the rest are added from the table:
// 8 members adds 35 and 53, while 17 adds all eleven.
QELGlobalHandle FormSearchTest::AtomListReaction(int32_t members) {
  Sketch* sketch = ReadRxnFileByName(VOKA_SOURCE_ROOT "/sketch/molfile/tests/data/atom_list_reaction.rxn");
  if (sketch == nullptr) return 0;
  const int32_t more[] = {35, 53, 34, 14, 33, 5, 52, 32, 50, 51, 83};
  // A std::function captured by reference lets the lambda call itself, which it needs to reach
  // atoms in nested sketches.
  std::function<void(Sketch*)> grow = [&](Sketch* s) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      // The second bound keeps k inside the table when more than 17 members are asked for.
      if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemList)
        for (int32_t k = 0; k < members - 6 && k < 11; ++k) SkAddAtomListElement(s, i, more[k]);
      // An item without a child sketch passes null, which ends the recursion at the loop
      // condition.
      grow(GetObjChildSketch(s, i));
    }
  };
  grow(sketch);
  return UnlockSketch(sketch);
}
