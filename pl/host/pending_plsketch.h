// Calls of the PL intrinsics into work that other helpers are building now.
#pragma once

#include <cstdint>

// The word the chemistry inspector ANDs with its check options before
// each inspection; all bits set until changed. Stand-in until the
// chemistry inspector lands.
void SetChemInspectorMask(uint32_t mask);
uint32_t GetChemInspectorMask();

struct Sketch;
struct SkPoint;

// Object commands. Stand-ins until the object commands land.
// Mirrors the item about the centre: mode 0 left-right, 1 top-bottom.
void FlipObj(Sketch* sketch, int32_t item, SkPoint centre, int32_t mode);
// The selected items become one group item; its index, -1 when none.
int32_t GroupSelectedObjs(Sketch* sketch, int32_t flag);
void UngroupSelectedObjs(Sketch* sketch, int32_t flag);
void ReorderSelectedObjs(Sketch* sketch, int32_t toFront);
