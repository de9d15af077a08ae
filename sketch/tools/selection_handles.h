// Selection handles and marks: the handle unit that keeps handles one
// screen size at every zoom, handle squares, and the exclusive-or marks
// that show which objects are selected (drawing them twice erases them).
// While the hover-mark mode is on, marks are grey outlines instead.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kInitialHandleUnit = 30;

// H, the half side of a size-1 handle, and five eighths of it for size 0.
int32_t GetHandleUnit();
int32_t GetSmallHandleUnitForTest();
// H = the virtual length of trunc(2 w / 5) device pixels, w the system
// font's average character width.
void RecomputeHandleUnit();
// Puts H back to its value before the first drawing (30).
void ResetHandleUnitForTest();
// Doubles H for one search; off recomputes it.
void SetDoubleHandleUnit(int on);

void SetHoverMarkMode(int on);
int IsHoverMarkMode();

void MakeHandleRect(SkRect* out, int32_t x, int32_t y, int32_t n);
int PtInHandle(SkPoint p, int32_t x, int32_t y, int32_t n);
void InflateByHandle(SkRect* rect);
void DrawHandle(int32_t x, int32_t y, int32_t n);
void DrawHandleAtPoint(SkPoint p);
void DrawRectHandles(const SkRect& rect, int middles);
// The selection mark of a small rectangle (a data tag): its corner handles.
void DrawRectSelectionMark(const SkRect& rect);
// The two end handles of a line or arrow: the corners of its geometry
// rectangle, or a curved arrow's end midpoints.
void GetLineHandlePoints(Sketch* sketch, int32_t item, SkPoint* a, SkPoint* b);
void DrawSegmentMark(SkPoint a, SkPoint b);
void DrawLabelMark(Sketch* sketch, int32_t item);
// 1 for the types whose control points show as handles.
int HasControlPointHandles(int32_t type);
// 0 for the types that show no edge-middle handles.
int HasMiddleHandles(int32_t type);
void GetAtomRect(Sketch* sketch, int32_t atom, SkRect* out);
void DrawSelectionMarks(Sketch* sketch, int32_t item);

// Small objects get handles of an eighth of their smaller side while their
// handles are drawn or searched; the unit is recomputed afterwards. Such an
// object offers no control point handles.
class SmallObjectUnit {
 public:
  explicit SmallObjectUnit(const SkRect& r);
  ~SmallObjectUnit();
  SmallObjectUnit(const SmallObjectUnit&) = delete;
  SmallObjectUnit& operator=(const SmallObjectUnit&) = delete;
  bool shrunk() const { return shrunk_; }

 private:
  bool shrunk_ = false;
};
