// What the sketch model needs of structure perception: freeing the data it
// hangs on a sketch and fusing atoms that lie on each other. The stub has
// no perception; the perception code replaces perception_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

void FreePerceptionData(Sketch* sketch);
void FuseAllOverlappingAtoms(Sketch* sketch);
