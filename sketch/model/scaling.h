// Scaling items from a source rectangle onto a destination rectangle, with
// or without their drawing attributes.
#pragma once

#include "sketch/model/seams/geometry_seam.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkScaleSpec {
  const SkRect* source;
  const SkRect* destination;
  int32_t scaleAttributes;
  int32_t scaleText;
  const double* factor;
  int32_t has3D;
  SkRect zSource;
  SkRect zDestination;
  int32_t keepMinimum;
};

// The factor of a rectangle scaling: the inclusive height ratio in
// thousandths.
double ScaleFactorOf(const SkRect& destination, const SkRect& source);
SkPoint MapPointBetweenRects(SkPoint p, const SkRect& source, const SkRect& destination);
void ScaleObj(Sketch* sketch, int32_t item, const SkScaleSpec& spec);
void ScaleSketchAround(Sketch* sketch, int32_t cx, int32_t cy, int32_t to, int32_t from, uint32_t filter);
