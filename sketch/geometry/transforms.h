// Moving, rotating and reshaping items: integer and real moves, the
// similarity transform built from three points or an angle, aligning a
// bond with an axis, and copying the geometry of an item onto its twin.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/geometry_ops.h"

#include <cstdint>

// A point (x, y) maps to (ox + scale (dx c - dy s), oy + scale (dx s + dy c))
// with dx = x - ox, dy = y - oy.
struct SkTransform {
  double c;
  double s;
  double scale;
  double ox;
  double oy;
  int32_t keepModel;
};

// One item's geometry: moved by integer or real offsets, transformed by an
// SkTransform, or copied from its twin in the source sketch.
void MoveObj(Sketch* sketch, int32_t item, int32_t dx, int32_t dy);
void MoveObjReal(Sketch* sketch, int32_t item, double dx, double dy);
void TransformObj(Sketch* sketch, int32_t item, const void* transform);
void CopyObjGeometry(Sketch* sketch, int32_t item, Sketch* source);
void MoveSketchObjs(Sketch* sketch, int32_t dx, int32_t dy);
void MoveSketchObjsFiltered(Sketch* sketch, uint32_t filter, int32_t dx, int32_t dy);
void MoveAtomXY(Sketch* sketch, int32_t atom, double dx, double dy);
// Moves an item by a vector of doubles: containers move every child item
// the same way, atoms move in x, y and z, other items by the truncated x
// and y. Crop rectangles move by the truncated vector.
void MoveObj3D(Sketch* sketch, int32_t item, const double v[3]);
void MoveAtom3D(Sketch* sketch, int32_t atom, const double v[3]);
int MakeTransformFromPoints(SkTransform* t, SkPoint p0, SkPoint p1, SkPoint p2);
int MakeTransformFromDPoints(SkTransform* t, SkRealPoint p0, SkRealPoint p1, SkRealPoint p2);
void MakeRotationTransform(SkTransform* t, SkPoint centre, double degrees);
SkRealPoint TransformPoint(SkRealPoint p, const SkTransform& t);
SkPoint TransformIntPoint(SkPoint p, const SkTransform& t);
// Transforms every item of the tree that carries slot flag 0x8.
void RotateSketchObjs(Sketch* sketch, SkPoint p0, SkPoint p1, SkPoint p2, int keepModel);
void RotateSketchObjsD(Sketch* sketch, SkRealPoint p0, SkRealPoint p1, SkRealPoint p2, int keepModel);
// Rotation about p0 that carries p1 towards p2, scaled by |p2-p0|/|p1-p0|
// when scaleAttributes is set (otherwise a pure rotation). While dragging
// (interactive) the scale of the attributes is only remembered for the
// preview; otherwise the attributes inside containers are scaled too.
void RotateScaleSketchObjs(Sketch* sketch, SkPoint p0, SkPoint p1, SkPoint p2, int interactive,
                           int scaleAttributes);
int AlignBondAxis(Sketch* sketch, int32_t bond, int axis);
