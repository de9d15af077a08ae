// Faults of a 2-D layout that make a picture unreadable: atoms drawn on
// top of each other and bonds that cross.
#pragma once

#include <cstdint>

struct LayoutFaults {
  int32_t overlaps = 0;   // atom pairs closer than half the mean bond length
  int32_t crossings = 0;  // pairs of bonds without a common atom that cross
};

LayoutFaults QvxLayoutFaults(int16_t slot);
