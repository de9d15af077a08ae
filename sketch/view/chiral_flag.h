// The chiral flag ("Chiral" beside a molecule whose stereo centres are
// absolute), drag images of text-like items, and text drawn by inverting
// the pixels of its glyphs.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void DrawChiralFlag(Sketch* sketch, int32_t item, int32_t mode);
void CalcChiralFlagBounds(Sketch* sketch, int32_t item);
