// The reasons for a modified query: the multivalent R-group (with the
// advice when substitution is not blocked), the blocking of substitution
// by explicit hydrogens (local) or substitution counts (remote), and the
// undefined R-groups replaced with A atoms.
#include "addins/quadrel/query/modification_reasons.h"

std::vector<unsigned> QueryModificationReasons(const QueryModificationResults& r) {
  std::vector<unsigned> ids;
  if (r.multivalentRgroup && !r.onlySubstitutionAtRgroups) {
    ids.push_back(7010);
    ids.push_back(7011);
  }
  if (r.multivalentRgroup && r.onlySubstitutionAtRgroups) ids.push_back(7015);
  if (r.blockingChanged) ids.push_back(r.local ? 7014 : 7012);
  if (r.undefinedReplaced) ids.push_back(7013);
  return ids;
}
