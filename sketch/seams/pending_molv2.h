// Calls into work that lands beside this branch; each is a stand-in until
// it does.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Stand-in until object bounds land: recomputes the bounds of the items of
// the tree that pass the filter.
void CalcMarkedBounds(Sketch* sketch, uint32_t filter);
