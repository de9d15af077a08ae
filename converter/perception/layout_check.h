// Faults of a 2-D layout that make a picture unreadable: atoms drawn on
// top of each other and bonds that cross.
#pragma once

#include <cstdint>

struct LayoutFaults {
  int32_t overlaps = 0;   // atom pairs closer than half the mean bond length
  int32_t crossings = 0;  // pairs of bonds without a common atom that cross
};

LayoutFaults QvxLayoutFaults(int16_t slot);

// True when segments a-b and c-d cross at a point inside both; touching
// ends and collinear runs do not count.
bool QvxSegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
