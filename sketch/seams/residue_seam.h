// What the structure tests need of the residue code: expanding the
// selected residue atoms of one sketch level into their atoms. The
// headless stand-in knows no residue expansion: it leaves the atoms as
// they are and counts the levels it was asked about; the residue code
// replaces residue_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 1 when something was expanded or nothing matched.
int ExpandSelectedResidues(Sketch* sketch);

// Read-back of the stand-in: each level it was asked about, with the
// number of its items that were selected at the time.
struct ResidueExpansionCall {
  Sketch* level;
  int32_t selected;
};
int32_t StubResidueExpansionCount();
ResidueExpansionCall StubResidueExpansionCall(int32_t k);
void StubResetResidueSeam();
