// What scaling and bond-length normalisation need of the view and the
// drawing settings. The headless stub answers with fixed values and
// records what it was asked; the view and settings code replace
// scaling_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The drawing settings' arrow length; 0 when not set.
int32_t GetSettingsArrowLength();
