// Hit testing: whether a point hits an object, which object of a kind lies
// under a point (descending into molecule groups), and which handle,
// control point, line end or crop handle of an object is under it. Points
// and tolerances are virtual units of the current sketch window; the
// tolerances follow the handle unit.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// What FindHandleAtPoint found.
enum HitPart : int32_t {
  kHitBody = 0,
  kHitCrop = 1,
  kHitResize = 2,
  kHitControlPoint = 3,
  kHitAtom = 4,
  kHitBond = 5,
  kHit3D = 6,
  kHitDataValue = 7,
};

// Handle codes: edges and the corners they make.
constexpr int32_t kHandleTop = 1;
constexpr int32_t kHandleBottom = 2;
constexpr int32_t kHandleRight = 4;
constexpr int32_t kHandleLeft = 8;

// The flag filter of every search: 0 every item, kFilterUnselected the
// unselected ones, any other value items carrying one of its bits.
bool PassesFlagFilter(uint32_t flags, uint32_t filter);

// Whether a molecule group's geometry rectangle holds the point; bounds
// not computed yet (a group made during the current action) cannot tell,
// so such a group is searched.
int GroupMayHoldPoint(Sketch* sketch, int32_t item, SkPoint point);
int HitTestObject(Sketch* sketch, int32_t item, SkPoint point);
int32_t FindObjOfKindAtPoint(Sketch* sketch, uint32_t filter, int32_t kind, SkPoint point, Sketch** level);
int32_t FindAtomAtPoint(Sketch* sketch, uint32_t filter, SkPoint point, Sketch** level);
int32_t FindBondAtPoint(Sketch* sketch, uint32_t filter, SkPoint point, Sketch** level);
int32_t FindSgroupAtPoint(Sketch* sketch, uint32_t filter, SkPoint point, Sketch** level);
// As FindObjOfKindAtPoint, but a hit inside a molecule group answers the
// group's index in the given sketch (level is then the given sketch).
int32_t FindTopObjOfKindAtPoint(Sketch* sketch, uint32_t filter, int32_t kind, SkPoint point, Sketch** level);
// An item of the container's child sketch under the point, when the
// container itself is hit; else -1.
int32_t FindChildObjAtPoint(Sketch* sketch, int32_t container, SkPoint point);

int32_t FindHandleAtPoint(Sketch* sketch, SkPoint point, uint32_t filter, int32_t kind, int32_t* part,
                          int32_t* handle, int plainClick, Sketch** level);
int32_t FindSelectedHandleAtPoint(Sketch* sketch, SkPoint point, int32_t* part, int32_t* handle, int plainClick,
                                  Sketch** level);
int32_t ResizeHandleAtPoint(Sketch* sketch, int32_t item, SkPoint point);
int32_t RectHandleAtPoint(SkPoint point, const SkRect& rect, int middles);
int ControlPointAtPoint(Sketch* sketch, int32_t item, SkPoint point, int32_t* n);
int32_t CropHandleAtPoint(Sketch* sketch, int32_t item, SkPoint point);
SkPoint GetHandlePoint(const SkRect& rect, int32_t code);
SkPoint PickEndByHandleCode(SkPoint a, SkPoint b, int32_t code);
int32_t LineEndHandleCode(SkPoint grabbed, SkPoint other);
// A line or continuous line whose end is under the point and that the tool
// may extend; -1 (part -1, handle 0) when there is none.
int32_t FindLineEndToExtend(Sketch* sketch, SkPoint point, int32_t tool, int32_t* part, int32_t* handle,
                            Sketch** level);
// A continuous line that is not smoothed, or a line or reaction arrow
// without arrowhead or with head shape 0, 1 or 7.
int IsJoinableLine(Sketch* sketch, int32_t item);
