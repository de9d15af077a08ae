// The multi-bond tool: a zigzag chain of single bonds drawn with one drag,
// growing toward the mouse by 60-degree turns and shrinking when the mouse
// comes back; ring closures onto the chain's own points included.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkBondPath;

SkBondPath* NewBondPath(int startsAtNewAtom, double stepLength, int irregular);
void FreeBondPath(SkBondPath* path);
void PushBondPathPoint(SkBondPath** path, SkPoint point, int flag);
int PopBondPathPoint(SkBondPath* path, SkPoint* point);
int PeekBondPathPoint(SkBondPath* path, SkPoint* point);
int32_t BondPathLength(const SkBondPath* path);
SkPoint BondPathPoint(const SkBondPath* path, int32_t i);
int PathHasPointAt(const SkBondPath* path, SkPoint point);
// 3 stay, 1 turn -60 degrees, 0 turn +60 degrees, 2 back.
int ChooseZigzagTurn(SkRealPoint point, double direction, double length, SkPoint mouse);
// Grows or shrinks the path toward the mouse; direction in degrees.
void ExtendZigzagPath(SkBondPath** path, double* direction, SkPoint mouse);
int BuildBondPathChain(Sketch* sketch, int32_t startAtom, Sketch* startSketch, const SkBondPath* path);
void DoMultiBondTool(Sketch* sketch, SkPoint point);
