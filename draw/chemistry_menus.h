// The menu groups the dispatch hands on as chemistry: Templates,
// Chemistry, Residue, 3D, R-Query and Calculate Mol Values, with the
// states of their items.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/selection_summary.h"

#include <cstdint>

// The group when it is none of these, else 0.
int32_t DoChemistryMenus(Sketch* sketch, int32_t group, int32_t item);
void DoChemistryMenu(Sketch* sketch, int32_t item);
// Asks for a name and gives it to every selected residue atom of the
// tree; an empty name changes nothing.
void RenameResidue(Sketch* sketch);
void UpdateChemistryMenuStates(Sketch* sketch, const SelectionSummary* summary);
