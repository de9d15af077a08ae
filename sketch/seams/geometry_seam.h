// The per-item geometry work behind the object operations: moving,
// transforming, rescaling and copying geometry, and scaling size
// attributes. The transforms and scaling code replaces geometry_seam.cpp;
// the stub moves positions and rectangles by integer and real offsets.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void MoveObj(Sketch* sketch, int32_t item, int32_t dx, int32_t dy);
void MoveObjReal(Sketch* sketch, int32_t item, double dx, double dy);
void TransformObj(Sketch* sketch, int32_t item, const void* transform);
void ScaleObjRect(Sketch* sketch, int32_t item, const void* spec);
void CopyObjGeometry(Sketch* sketch, int32_t item, Sketch* source);
void ScaleObjAttributes(Sketch* sketch, int32_t item, double factor);
