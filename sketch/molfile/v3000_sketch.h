// The sketch bindings of the V3000 engines: a V3000 body read into a new
// sketch, and a sketch written as a V3000 body.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// The counts line that announces a V3000 body.
constexpr const char* kV3000CountsLine = "  0  0  0     0  0              0 V3000";

// Missing-features bits this reader adds to the caller's mask.
constexpr int kV30MissingSgroupType = 1;
constexpr int kV30MissingStarType = 2;
constexpr int kV30MissingAtomType = 4;

// Reads the body that follows a V3000 counts line from the file (null:
// the memory medium) into a new sketch; null with *error set (the
// engine's code) when it fails, every sketch made on the way freed.
Sketch* ReadSketchV3000(FILE* file, uint32_t* missing, int32_t* error);
// Writes the V3000 counts line and the body of the sketch; 1 when every
// line was written.
int WriteSketchV3000(Sketch* sketch, FILE* file);
