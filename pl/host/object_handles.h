// Chemistry object handles: the sketch and item ids through which PL
// programs and automation clients name host objects, and the coordinate
// units of the intrinsics.
#pragma once

#include "pl/host/sketch_model.h"

#include <cstdint>

namespace pl {

// Locked sketch of a sketch id, or 0. The caller unlocks it.
PLSketchHandle PLLockSketch(int32_t id);
int32_t PLNewSketchID(int capacity);
int32_t PLSketchID(PLSketchHandle sketch);
int32_t PLChildSketchID(PLSketchHandle parent, PLSketchHandle child);
PLSketchHandle PLLockRootSketch(int32_t id);
PLSketchHandle PLLockSketchAndParent(int32_t id, PLSketchHandle* parent);
void PLUnlockSketches(PLSketchHandle a, PLSketchHandle b);
// Frees a top-level sketch; a child sketch, or one that a window still
// shows, is refused with error 3 and left alone. True when freed.
bool PLDeleteSketch(int32_t id);

void SetPLUnits(int kind);
int GetPLUnits();
void SetPLAngstromFactor(double factor);
double GetPLAngstromFactor();
int32_t PLToSketchUnits(double value);
double SketchToPLUnits(int32_t value);

}  // namespace pl
