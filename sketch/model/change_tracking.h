// Change tracking: after an edit, recompute the bounds of changed items,
// collect their areas into the root's repaint rectangle, invalidate it
// once and raise the modified bit; also deletion and item locking.
#pragma once

#include "sketch/model/sketch.h"

void UpdateChangedObjs(Sketch* sketch);
void RecalcChangedBounds(Sketch* sketch);
int UpdateChangedObjsModified(Sketch* sketch);
// Invalidates the changed areas without telling an embedding client;
// 1 when there was one.
int InvalidateChangedArea(Sketch* root);
int RefreshSketch(Sketch* root);
Sketch* DeleteObj(Sketch* sketch, int32_t item);
int IsSketchEmpty(Sketch* sketch);
void LockSelectedObjs(Sketch* sketch);
void UnlockSelectedObjs(Sketch* sketch);
