// Stand-ins for what the sketch view's renderers call of work not built
// yet (the structure scaling); each
// goes when that work lands.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/draw_colors.h"

#include <cstdint>

// stand-in until the sketch model's structure scaling lands
int GetStructureScaling(double* factor);


