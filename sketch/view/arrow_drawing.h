// Drawing arrow objects: lines and reaction arrows of every arrow type,
// elliptical arcs, polylines, circular arcs and smooth splines with heads,
// the shafts and control points of double, broad and equilibrium arrows,
// and the band a curved arrow covers.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/arrow_params.h"

#include <cstdint>

// Draws an arrow object (shaft and heads); 1 when something was drawn.
int DrawArrowObj(Sketch* sketch, int32_t item, int outline);
void DrawLineArrow(Sketch* sketch, int32_t item, int32_t headLength, int32_t headWidth, double spacing);
// Tools and preview: an arrow from A to B built from its record.
void DrawArrowFromParams(POINT a, POINT b, const ArrowParams& params);
// The second shaft (or S-curve points) into the record; with the snap flag
// the direction is constrained and a length near the default snaps to it
// (answer 1 when B moved so).
int ComputeArrowControlPoints(POINT a, POINT* b, ArrowParams* params, int snap);
void DrawArrowShafts(POINT a, POINT b, const ArrowParams& params);
// Pulls the headed ends in by the head length (not for the V styles).
void ShortenShaftForHeads(POINT* a, POINT* b, int32_t style, int32_t position, double length);
// The four corners of a curved arrow's band, and the midpoints of its two
// short sides.
void CurvedArrowCorners(Sketch* sketch, int32_t item, POINT corners[4]);
void CurvedArrowEndMidpoints(Sketch* sketch, int32_t item, POINT* start, POINT* finish);
// The line half-way between the shafts while an end of A-B is dragged:
// (left, top) and (right, bottom) of the result.
void CurvedArrowMidLine(SkRect* out, Sketch* sketch, int32_t item, POINT a, POINT b);
// The drawing settings' arrow length, else 397 at the default bond length.
int32_t GetDefaultArrowLength();
