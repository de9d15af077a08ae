// DSFindCurrent and DSFindCurrentPlus: records whose structure is the
// query's under the rules the flags or switches give. Both sides are
// normalised alike and compared by the identity test; tautomers must also
// share the formula, ionic charge matching the net charge.
#include "sketch/chem/perception/structure_match.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/search/structure_searches.h"
#include "vokalib/search/structure_variants.h"

namespace {

int32_t FindCurrentByRules(Sketch* query, int32_t field, const CompareRules& rules) {
  Session* session = StructureSearchSession(field, query, false);
  if (!session) return 0;
  if (QueryFeatureCount(query)) {
    SetDSError(kDSErrArgument, 5, "A query structure is not valid for search current.");
    return 0;
  }
  std::vector<unsigned char> packed;
  if (!PackStructure(query, &packed)) {
    SetDSError(kDSErrArgument, 3, "The query structure cannot be read.");
    return 0;
  }
  OwnedSketch normal = NormalisedCopy(query, rules);
  if (!normal) return 0;
  StructureKeys keys;
  ComputeStructureKeys(packed, &keys);
  ElementCounts queryCounts{};
  StructureElementCounts(packed.data(), static_cast<int32_t>(packed.size()), queryCounts.data());
  int32_t charge = NetCharge(query);
  StructureScreen screen;
  if (RulesKeepFormula(rules)) {
    screen.useExactKey = true;
    screen.exactKey = keys.exactKey;
  } else if (RulesKeepKeys(rules)) {
    OwnedSketch part = rules.fragments && rules.salts ? MatchCopy(query) : LargestFragmentCopy(query);
    if (part) {
      QueryScreenKeys(part.get(), screen.keys);
      screen.useKeys = true;
    }
  }
  std::set<int64_t> domain;
  std::vector<int64_t> entries;
  ScanEnd end = ScanStructures(
      session, field, screen, DomainEntries(session, field, &domain),
      [&](const StoredStructure& row) -> int32_t {
        OwnedSketch target = UnpackStructure(row.sketch, row.sketchSize);
        if (!target) return kUnreadable;
        if (rules.bonds == 1) {
          ElementCounts counts{};
          if (!StoredFormula(row, &counts) || counts != queryCounts) return 0;
        }
        if (rules.charges == 1 && NetCharge(target.get()) != charge) return 0;
        OwnedSketch normalTarget = NormalisedCopy(target.get(), rules);
        if (!normalTarget) return 0;
        // The identity test asks the target for the stereo its query draws;
        // asked both ways, a structure drawn without stereo is not the same
        // as one drawn with it.
        if (ExactMatch(normalTarget.get(), normal.get()) == 1 &&
            (!rules.stereo || ExactMatch(normal.get(), normalTarget.get()) == 1))
          return 1;
        return WasLastSearchStopped() ? -1 : 0;
      },
      &entries);
  return FinishStructureSearch(session, field, end, entries);
}

}  // namespace

int32_t DSFindCurrent(Sketch* query, int32_t field, int32_t exact, int32_t isomers, int32_t tautomers, int32_t parent) {
  return FindCurrentByRules(query, field, RulesFromFlags(exact, isomers, tautomers, parent));
}

int32_t DSFindCurrentPlus(Sketch* query, int32_t field, const char* switches) {
  return FindCurrentByRules(query, field, RulesFromSwitches(switches));
}
