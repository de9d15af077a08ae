// What the sketch model needs of structure perception: freeing the data it
// hangs on a sketch (the match code's own, in chem/perception) and fusing
// atoms that lie on each other (still a stand-in in perception_seam.cpp,
// until fusing is built).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void FreePerceptionData(Sketch* sketch);

// Opens the chemistry inspector on a check (7180 the reaction registration
// check), or refreshes it; the stand-in remembers the last check asked.
void RunChemInspector(int32_t check);
int32_t StubLastChemInspectorCheck();
