// Arrow objects as the tools and the Arrow page see them: the arrow type
// of lines and reaction arrows, the arrow record a tool builds and its
// transfer to and from an item, the direction constraint, the head cycle
// of a click on an arrow, and scaling an arrow to a length.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/arrow_params.h"

#include <cstdint>

// The arrow type of a line or reaction arrow; -1 for other kinds.
int32_t GetArrowType(Sketch* sketch, int32_t item);
// Lines and reaction arrows only.
void SetArrowType(Sketch* sketch, int32_t item, int32_t type);

// b becomes the point at the current distance from a whose direction is a
// multiple of 15 degrees.
void ConstrainArrowDirection(SkPoint a, SkPoint* b);

// The record of an arrow tool's row (type, head style and position, head
// size and shaft spacing of its size row); false for other tools.
bool InitArrowParamsFromTool(ArrowParams* params, int32_t tool);
// Size, size units, position, style, pen and fill style; for types 0 to 4
// also the arrow type and the shaft spacing.
void ApplyArrowParams(Sketch* sketch, int32_t item, const ArrowParams& params);
void ReadArrowParams(Sketch* sketch, int32_t item, ArrowParams* params);

// Scales an arrow with heads (not a 3D normal) about its centre so that
// its end-to-end distance becomes the length; 1 when it did.
int ScaleArrowObjToLength(Sketch* sketch, int32_t item, int32_t length, int32_t flag);

// A click of an arrow tool on an arrow with heads cycles them finish ->
// both -> start -> finish (an equilibrium arrow stays); 1 when it did.
// A click on a line end the tool may continue, or on nothing, answers 0.
int CycleArrowheadsAtPoint(Sketch* sketch, int32_t tool, SkPoint point);
