// The rubber bands of the graphic drawing tools: an exclusive-or shape
// between the press point and the mouse until the release, with object
// snapping at both ends and the Shift constraints, and the verdict whether
// the shape is big enough to keep.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Shape kinds of the bands and of DrawRubberShape.
constexpr int32_t kShapeRect = 2;
constexpr int32_t kShapeRoundRect = 3;
constexpr int32_t kShapeLine = 4;
constexpr int32_t kShapeEllipse = 6;
constexpr int32_t kShapeBracketRect = 21;
constexpr int32_t kShapeBracket = 34;
constexpr int32_t kShapeCropFrame = 1132;

// What the two ends of a band snapped to: entry 0 the press point, entry 1
// the release point; item -1 when nothing.
struct ShapeSnapEntry {
  Sketch* sketch;
  int32_t item;
};
struct ShapeSnapInfo {
  ShapeSnapEntry ends[2];
};

// Exclusive-or drawing of one shape kind with the current pen; a line goes
// from the rectangle's first corner to its second.
void DrawRubberShape(int32_t kind, const SkRect& rect);
// The exclusive-or line from a to b with the current pen (drawn again, it
// is gone).
void XorLine(SkPoint a, SkPoint b);
// One shape with a one-unit pen of the style, in its own rubber-band
// bracket.
void DrawRubberShapeOnce(int32_t kind, int32_t penStyle, const SkRect& rect);

// The box-and-line band from the start point; 1 when the shape is big
// enough: a line (and a bracket drawn with Shift) when either inclusive
// dimension exceeds 1, any other shape when both do.
int TrackShapeRubberBand(Sketch* sketch, int32_t kind, SkPoint start, SkRect* out, int32_t penStyle,
                         ShapeSnapInfo* snap);
int TrackShapeRubberBandSimple(Sketch* sketch, int32_t kind, SkPoint start, SkRect* out, int32_t penStyle);
