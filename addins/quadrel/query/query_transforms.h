// The rewrites of an R-group query before a substructure search: blocking
// substitution away from the R-group attachment points, handling undefined
// R-groups, and removing what the kind of database cannot search. Each
// works on a query sketch through host calls, visiting the molecule objects
// that are not R-group members from last to first and their atoms from
// last to first.
#pragma once

#include "addins/quadrel/query/modification_reasons.h"

#include <cstdint>

namespace quadrel {

// 1 when a molecule object holds an R atom (the query then needs work).
int32_t HasRgroupAtoms(int32_t query);
// 1 when an R atom has more than one bond on a local database, or more
// than one bond and a label without an R-group definition.
int32_t HasMultivalentRgroup(int32_t query, bool local);

// Each answers 1 when it changed the query.
int32_t AddExplicitHydrogens(int32_t query);
int32_t AddSubstitutionCounts(int32_t query);
int32_t ReplaceTerminalRgroupsWithA(int32_t query);
int32_t ReplaceUndefinedRgroupsWithA(int32_t query);
// Both answer 0.
int32_t RemoveRgroupsForLocalSearch(int32_t query);
int32_t RemoveUndefinedRgroups(int32_t query);

// The whole rewrite in its order; false when the query has no R atoms
// (then nothing was changed and no reason applies).
bool ModifyRgroupQuery(int32_t query, bool local, bool onlySubstitutionAtRgroups, bool allowHydrogen,
                       QueryModificationResults* results);

}  // namespace quadrel
