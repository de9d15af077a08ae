// The mouse side of every drag engine and drawing tool: the poll of the
// window's mouse messages while the mouse is captured, the key state the
// last message carried, and the constrained-point service that snaps a
// direction to 15-degree steps and a length to the standard bond length,
// with the small drag handle that shows where the length locked.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr uint32_t kDragShift = 1;
constexpr uint32_t kDragCtrl = 2;

// Captures the mouse and switches exclusive-or drawing on; the key state
// starts as it was at the press.
void BeginDragTracking();
// Releases the capture and switches exclusive-or drawing off.
void EndDragTracking();
// Waits for the next move or the release (presses, double clicks and empty
// polls are passed over). 1 with the point of a move; 0 with the release
// point. An empty queue while no button is held means the release was
// lost: it counts as a release where the pointer last was.
int NextDragPoint(SkPoint* point);
// Shift and Ctrl (kDragShift, kDragCtrl) as the last mouse message had them.
uint32_t DragKeyState();

// Whether the direction and length constraint applies now: with "Any
// length/angle", in free-length mode or with a graphics tool while Shift
// is held, else (chemistry tools) unless Shift is held.
int IsConstraintActive();
void SetFreeLengthConstraint(int on);
int IsFreeLengthConstraint();
// Snaps the direction of anchor->point to 15 degrees; the length becomes
// `length` (standard-length setting), or stays free along the snapped
// direction and locks onto `length` near it.
void ConstrainPointFromAnchor(SkRealPoint anchor, SkRealPoint* point, double length, int showHandle);
void ConstrainPointAtStdLength(SkPoint anchor, SkPoint* point);
void ConstrainPointAtLength(SkPoint anchor, SkPoint* point, double length);
// Both offsets from the anchor become the smaller one, each keeping its sign.
void ConstrainToSquare(SkPoint anchor, SkPoint* point);
// Erases the shown drag handle, then shows one at the point (null: none).
void ShowDragHandle(const SkPoint* point);
// 1 while a drag handle is shown, and where.
int IsDragHandleShownForTest(SkPoint* where);
