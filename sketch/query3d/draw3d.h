// Drawing, selection marks and picking of 3D features. All three read
// only what layout stored and the drawing positions of basis objects.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

void Draw3DObject(Sketch* sketch, int32_t item);
void Draw3DLabels(Sketch* sketch, int32_t item);
// Selection marks, drawn so that drawing twice erases them.
void Draw3DMarks(Sketch* sketch, int32_t item);
// Circles (XOR, palette colour 2) round the points of the feature whose
// basis is being edited; radius 57, 28 when small.
void Draw3DBasisEditMarks(const SkPoint* points, int32_t n, int small);
// 1 when the point picks the feature.
int Hit3DObject(Sketch* sketch, int32_t item, SkPoint point);
// 1 when a and b are atoms joined by a bond (the bond shows the leg).
int SegmentIsBond(Sketch* sketch, int32_t a, int32_t b);
// The marker triangle of a point feature or centroid.
void Get3DMarkerTriangle(Sketch* sketch, int32_t item, POINT out[3]);
