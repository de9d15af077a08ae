// The grid of a sketch window and the standard bond length it carries.
// Each window keeps a GridSettings record; applying one derives the
// process-wide lattice (origin, two vectors, length, divisor) that
// snapping and the grid dots use, and the standard bond length of new
// bonds, templates and chains. The lattice follows the last record
// applied; asking a window whether its grid is on applies its own.
//
// Grid records come from settings files and old sketches: a lattice whose
// length or divisor is below one unit neither snaps nor draws.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/grid_settings.h"

#include <cstdint>

constexpr double kDefaultStdBondLength = 198.4248;  // 0.7 cm
constexpr int32_t kGridSnapTolerance = 72;
constexpr int32_t kGridSnapAlwaysTolerance = 10000;

// The lattice derived from the last record applied.
struct DerivedGrid {
  int32_t ox, oy;    // origin
  int32_t ux, uy;    // first vector
  int32_t vx, vy;    // second vector, turned by 60 or 90 degrees
  int32_t length;    // L
  int32_t third;     // L / 3
  int32_t divisor;   // D
};
const DerivedGrid& GetDerivedGridForTest();

void InitDefaultGrid();
void ApplyGridSettings(const GridSettings* grid);
// A new length in the window's grid units; the direction stays.
void SetGridLength(double length);
// Aligns the grid to the line from a to b.
void SetGridFromLine(SkPoint a, SkPoint b);
void UpdateGridLength(GridSettings* grid);
int32_t GetGridUnits();
int IsGridOn();
void SetGridOn(int on);
int IsSnapActive();
// Snaps to the grid or the ruler ticks, whichever is on; 1 when the point
// was snapped (always 0 while the tools constrain the drawing).
int SnapPoint(SkPoint* point);
int SnapToGrid(SkPoint* point);
// 0 (nothing written) for a lattice that cannot snap.
int PointToLattice(SkPoint p, int32_t* i, int32_t* j);
SkPoint LatticeToPoint(int32_t i, int32_t j);
// One pixel at each lattice point inside the rectangle (virtual units).
void DrawGridDots(const SkRect& rect);
void SetGridSnapAlways(int on);

double GetStdBondLength();
int32_t GetStdBondLengthInt();
void SetStdBondLength(int32_t fixedLength);
// The current window's grid length in its display units.
double GetGridLengthInUnits();
