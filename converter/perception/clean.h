// 2-D clean: rings as regular polygons, fused rings edge to edge, bridges
// as zig-zag paths, chains grown with 120-degree angles. Bond length 10000.
#pragma once

#include <cstdint>

constexpr int kCleanHiddenOnly = 1;
constexpr int kCleanKeepRings = 2;
constexpr int16_t kMarkFixed = 127;

// 1 done; 0 when the slot is too large for the perception.
int QvxClean(int16_t slot, int mode);
int QvxPlaceNextAtom(int16_t slot, int placed, int unplaced, int32_t out[2], int bond_type,
                     int db_marks);
int QvxPlaceBridge(int16_t slot, int ring);
int QvxRegularPolygon(int k, double start_bearing, int32_t cx, int32_t cy, int32_t out[][2]);
double QvxPolygonRadius(int k);
int QvxPositionTaken(int16_t slot, int32_t x, int32_t y);
int QvxPlacedCentroid(int16_t slot, int32_t* x, int32_t* y);
