// What the form model still calls of browsing that nobody builds yet.
#include "base/seams/browse_seam.h"

void PositionMapRows(void*, int32_t, int32_t, int32_t) {}
