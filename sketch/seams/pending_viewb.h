// Stand-ins for what the sketch view's renderers call of work not built
// yet (the structure scaling, the shape tools); each
// goes when that work lands.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/draw_colors.h"

#include <cstdint>

// stand-in until the sketch model's structure scaling lands
int GetStructureScaling(double* factor);

// stand-in until the shape tools land: the middle two points of an
// S-curve from its two ends (points 0 and 3).
void ComputeSCurvePoints(POINT points[4]);

