// The rubber band of the thirty arrow tools: a straight, dotted, double,
// broad or equilibrium arrow dragged from the press point (a click gives
// the default length to the right), an S-curve arrow, and the hand-over of
// arc and polyline arrows to their own bands.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/view/arrow_params.h"

#include <cstdint>

// What an arrow band yields.
struct ArrowTrack {
  // 1 when there is a shape to create.
  int ok = 0;
  // Straight arrows: start (left, top) to end (right, bottom), not ordered.
  SkRect rect{};
  // S-curve and polyline arrows: the point list (the caller owns it).
  QELGlobalHandle points = 0;
  int32_t count = 0;
  // Arc arrows: the record is built in the caller's arc record; whether it
  // came out straight and where the drag was released.
  int32_t straight = 0;
  SkPoint release{};
  ShapeSnapInfo snap{};
};

// The band of the tool's arrow from the start point; params is filled
// from the tool's row.
ArrowTrack TrackArrow(Sketch* sketch, int32_t tool, SkPoint start, ArrowParams* params, SkGraphicRec* arc);
