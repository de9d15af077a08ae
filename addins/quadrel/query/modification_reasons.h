// Which reasons the Modified Query Structure dialog lists, from the
// results of the query transforms (string ids of the add-in).
#pragma once

#include <vector>

struct QueryModificationResults {
  bool multivalentRgroup = false;      // HasMultivalentRgroup
  bool onlySubstitutionAtRgroups = false;  // the search option
  bool local = false;                  // the active database is local
  bool blockingChanged = false;        // AddExplicitHydrogens / AddSubstitutionCounts
  bool undefinedReplaced = false;      // ReplaceTerminalRgroupsWithA / ReplaceUndefinedRgroupsWithA
};

// The string ids in the order they are shown.
std::vector<unsigned> QueryModificationReasons(const QueryModificationResults& r);
