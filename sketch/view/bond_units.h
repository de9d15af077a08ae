// The units the parallel lines and hashes of bonds are computed in:
// device pixels on screen and paper, so that spacings are pixel-exact at
// every zoom, and virtual units while a metafile is recorded.
#pragma once

#include "platform/platform.h"

#include <cstdint>

bool BondDeviceUnits();
POINT BondToUnits(POINT p);
POINT BondFromUnits(POINT p);
int32_t BondLengthToUnits(int32_t n);
