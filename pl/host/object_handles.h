// Chemistry object handles: the sketch and item ids through which PL
// programs and automation clients name host objects (entries of the sketch
// model's object-ID registry), and the coordinate units of the intrinsics.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

namespace pl {

// Item index of a registry entry that names a sketch itself.
inline constexpr int32_t kPLSketchItemIndex = -5;

// The locked sketch of a sketch id, or null. The caller unlocks it.
Sketch* PLLockSketch(int32_t id);
// A new empty top-level sketch (room for capacity items) and its id; 0 on
// failure.
int32_t PLNewSketchID(int32_t capacity);
// The id of a locked sketch, registered as top-level on first request.
int32_t PLSketchID(Sketch* sketch);
// The id of a child sketch, registered with its parent's id on first request.
int32_t PLChildSketchID(Sketch* parent, Sketch* child);
// The outermost sketch of the id's parent chain, locked, with the given
// sketch locked through it; null otherwise.
Sketch* PLLockRootSketch(int32_t id);
// A child sketch that its parent's lock does not reach, locked, with its
// parent locked in *parent; null otherwise.
Sketch* PLLockSketchAndParent(int32_t id, Sketch** parent);
void PLUnlockSketches(Sketch* a, Sketch* b);
// Frees a top-level sketch. A child sketch, and a sketch that a window
// still shows, are refused with error 3 and left alone. A sketch that a
// caller further up the stack still holds loses its id now and is freed
// when that holder unlocks it. True when freed or so marked.
bool PLDeleteSketch(int32_t id);

void SetPLUnits(int kind);
int GetPLUnits();
void SetPLAngstromFactor(double factor);
double GetPLAngstromFactor();
int32_t PLToSketchUnits(double value);
double SketchToPLUnits(int32_t value);

}  // namespace pl
