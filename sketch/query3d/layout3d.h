// Layout of 3D features: from the basis objects, everything a feature
// keeps for drawing and picking (measured value, drawn geometry, label
// positions, geometry and bounding rectangles).
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Lays one dirty feature out (basis objects first); 0 when that already
// laid it out or the item is no feature.
int Layout3DObject(Sketch* sketch, int32_t item);

// The current window's measure mode (0 without a window): range labels
// show the measured values instead. The 3D > Measure switch sets it.
int Get3DMeasureMode();

// The name and value label texts (name at most 30, value at most 63
// characters).
void Format3DLabelTexts(Sketch* sketch, int32_t item, char name[32], char value[64]);
// A measured value with its unit: "%.1lf" for degrees, "%.2lf" else,
// trailing zeros and a bare point removed.
void FormatMeasuredValue(double value, int degrees, char* out, int32_t size);
// 1 and the value when the feature has a measured value.
int Get3DMeasuredValue(Sketch* sketch, int32_t item, double* value);
// The stored position of a point feature or centroid.
void Set3DFeaturePosition(Sketch* sketch, int32_t item, double x, double y, double z);
