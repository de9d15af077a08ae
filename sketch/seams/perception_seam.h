// What the sketch model needs of structure perception: freeing the data it
// hangs on a sketch (the match code's own, in chem/perception) and fusing
// atoms that lie on each other (still a stand-in in perception_seam.cpp,
// until fusing is built).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void FreePerceptionData(Sketch* sketch);

