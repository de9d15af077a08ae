// Stand-ins for what the sketch view's renderers call of work not built
// yet (the structure scaling, the shape tools, the colour table); each
// goes when that work lands.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// stand-in until the sketch model's structure scaling lands
int GetStructureScaling(double* factor);

// stand-in until the shape tools land: the middle two points of an
// S-curve from its two ends (points 0 and 3).
void ComputeSCurvePoints(POINT points[4]);


// stand-in until the colour table lands: entry n of the program's colours
COLORREF GetPaletteColor(int32_t entry);
// stand-in until the colour table lands: the entry 1 to 9 of a colour, 0
// when it is none
int32_t PaletteIndexOf(COLORREF colour);
