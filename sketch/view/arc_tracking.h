// The mouse side of circular arcs: the drag that builds a new arc from the
// press point and the drags of an existing arc's ends and middle point.
#pragma once

#include "sketch/model/obj_records.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/arrow_params.h"

#include <cstdint>

// Kinds of DragCircArc: the point that moves, or -1 for the mode already
// set in the record.
constexpr int32_t kArcDragPoint1 = 1;
constexpr int32_t kArcDragPoint2 = 2;
constexpr int32_t kArcDragMiddle = 3;
constexpr int32_t kArcDragAsSet = -1;

// The drag loop until the release; *point enters as the press point and
// leaves as the release point. A straight arc sets *straight and answers
// 1 when the release lies more than 30 units from the press; a curved one
// answers 1 when its circle is more than 1 unit wide and high.
int DragCircArc(Sketch* sketch, SkGraphicRec* arc, SkPoint* point, int32_t kind, int32_t* straight);
// A new arc from the start point: the band in the pen style, the record
// built by the drag; *end the release point.
int TrackCircArc(Sketch* sketch, SkGraphicRec* arc, SkPoint start, int32_t penStyle, int32_t* straight,
                 SkPoint* end);
// TrackCircArc with the parameters' pen style; the circle rectangle out.
int CreateCircArc(Sketch* sketch, const ArrowParams* params, SkGraphicRec* arc, SkPoint start, SkRect* out,
                  int32_t* straight, SkPoint* end);
// The record of a finished construction made ready for its item: a
// straight arc becomes the segment press - release, a curved one gets its
// circle rectangle.
void FinishCircArcRecord(SkGraphicRec* arc, SkPoint press, SkPoint release, int32_t straight);
