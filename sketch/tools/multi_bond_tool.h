// The multi-bond tool: a zigzag chain of single bonds drawn with one drag,
// growing toward the mouse by 60-degree turns and shrinking when the mouse
// comes back, with a running count; ring closures onto the chain's own
// points included.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkBondPath;

SkBondPath* NewBondPath(int startsAtNewAtom, double stepLength, int irregular);
void FreeBondPath(SkBondPath* path);
// Appends a point; nothing is added when the path cannot grow.
void PushBondPathPoint(SkBondPath** path, SkPoint point, int flag);
// The flag of the removed last point (0 when empty).
int PopBondPathPoint(SkBondPath* path, SkPoint* point);
int PeekBondPathPoint(SkBondPath* path, SkPoint* point);
int32_t BondPathLength(const SkBondPath* path);
SkPoint BondPathPoint(const SkBondPath* path, int32_t i);
int BondPathFlagForTest(const SkBondPath* path, int32_t i);
double BondPathStepForTest(const SkBondPath* path);
// 1 when an unflagged point of the path lies within the selection-handle
// square of size 2 around the point.
int PathHasPointAt(const SkBondPath* path, SkPoint point);
// 1 when a and b are consecutive points among the first count points.
int PathSegmentAdjacent(const SkBondPath* path, SkPoint a, SkPoint b, int32_t count);
// Segment i joins point i-1 to point i; it is retraced when it runs along
// an earlier segment of the path.
int IsPathSegmentRetraced(const SkBondPath* path, int32_t i);
// 1 when segment i is no retraced segment and atoms of the level lie at
// both its ends.
int GetPathSegmentAtoms(const SkBondPath* path, int32_t i, Sketch* sketch, int32_t* a, int32_t* b);
// 3 stay, 1 turn -60 degrees, 0 turn +60 degrees, 2 back.
int ChooseZigzagTurn(SkRealPoint point, double direction, double length, SkPoint mouse);
// Grows or shrinks the path toward the mouse; direction in degrees.
void ExtendZigzagPath(SkBondPath** path, double* direction, SkPoint mouse);
// Snaps the first segment's direction to 30-degree steps from the base
// direction (Ctrl up) and, with Shift up and the end farther than half a
// step, puts the end at one step length (answering 1); with Shift down the
// step length becomes the distance.
int ConstrainFirstSegment(SkBondPath* path, SkPoint start, SkPoint* end, double distance, double baseDirection);
// The number shown beside the path's last point.
int32_t BondPathCount(const SkBondPath* path);
// Erases the count last drawn and draws the current one at the point; a
// null point only erases.
void ShowPathCount(SkBondPath* path, const SkPoint* point);
void ErasePathLines(SkBondPath* path);
// Makes the atoms and bonds of the path; 1 when built.
int BuildBondPathChain(Sketch* sketch, int32_t startAtom, Sketch* startSketch, const SkBondPath* path);
void DoMultiBondTool(Sketch* sketch, SkPoint point);
