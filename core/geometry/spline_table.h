// The factors with which splines are solved: five runs of 51 values (the
// multipliers L, pivots D, corner column E, last-row multipliers F and
// last pivots G of the LU decomposition of the spline matrices), each
// rounded to six decimal places and kept in single precision, 1020 bytes
// in all when stored little-endian.
#pragma once

#include <cstdint>

constexpr int kSplineRun = 51;
constexpr int kSplineFactorCount = 5 * kSplineRun;

// The 255 factors in run order L, D, E, F, G; computed on first use.
const float* SplineFactorTable();
// The same as the 1020 bytes of the stored table (little-endian IEEE
// single precision).
void SplineFactorBytes(uint8_t out[4 * kSplineFactorCount]);
