// Drawn and original coordinates of a model: the scale between them,
// restoring the original coordinates, and writing drawn coordinates back
// into the original ones before export.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// The per-axis scale vector of the original coordinates of the tree; 1
// when per-axis scaling is in use (the answer is 0 and the vector 1, 1, 1
// while no atom has original coordinates).
int GetOriginalCoordScale(Sketch* sketch, double scale[3]);
// d1 / d2 of the first two atoms (drawn and original distance); 1 when the
// two differ by more than 0.1, otherwise scale 1.0 and 0.
int GetModelScale(Sketch* sketch, double* scale, int* perAxis, double vector[3]);
void RestoreOriginalCoords(Sketch* sketch);
void RestoreModelCoords(Sketch* sketch, uint32_t filter);
void WriteBackModelCoords(Sketch* sketch);
