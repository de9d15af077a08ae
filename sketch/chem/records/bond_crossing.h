// Which bond of a sketch tree crosses a segment: the gaps of bonds drawn
// as passing under others are cut where another bond crosses them.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The first bond of the root sketch tree of `sketch`, other than `bond`,
// whose bounds meet the bond's bounds and whose drawn segment strictly
// crosses p-q; its crossing point in *at. 0 when none does.
int FindBondCrossing(Sketch* sketch, int32_t bond, SkPoint p, SkPoint q, SkPoint* at);
