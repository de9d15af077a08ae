// Release and deep copy of the resources an item record owns (styled
// texts, point arrays, child sketches, metafiles, OLE objects, label
// texts, tables, basis lists and the atom's own blocks), and the copy,
// move and transplant of single items between sketches.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

void FreeObjResources(Sketch* sketch, int32_t item);
void FreeDeletedObjResources(Sketch* sketch);
int FixCopiedObj(Sketch* sketch, int32_t index, SkObjSlot* slot);
void FixMovedObj(Sketch* sketch, int32_t index, SkObjSlot* slot);
int32_t CopyObjToSketch(Sketch* dst, Sketch* src, int32_t item);
int CopyObjInto(Sketch* dst, int32_t dstItem, Sketch* src, int32_t srcItem);
int32_t MoveObjToSketch(Sketch* dst, Sketch* src, int32_t item);
int32_t TransplantObjToSketch(Sketch* dst, Sketch* src, int32_t item);
// A copy of a plain memory block; 0 for 0 or on failure.
QELGlobalHandle CopyGlobalBlock(QELGlobalHandle h);
