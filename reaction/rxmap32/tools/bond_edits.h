// Bond edits that an atom map implies for one product record: bonds formed,
// broken and changed in order between heavy atoms, restricted to the bonds
// at the product's atoms or at the educt atoms mapped into it.
#pragma once

#include "reaction/rxmap32/tools/rdf_reference.h"

#include <set>
#include <string>
#include <vector>

namespace rxreport {

// maps[0] for the product, maps[c] for reactant c (1-based), atoms at a - 1.
std::multiset<std::string> bondEdits(const std::vector<const RefMolecule*>& mols,
                                     const std::vector<std::vector<int>>& maps);

}  // namespace rxreport
