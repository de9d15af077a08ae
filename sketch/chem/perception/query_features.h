// Counting the query features of a sketch or selection: generic atoms,
// atom lists, query bonds, query counts on atoms, 3D features, R-groups,
// link nodes and data queries. A sketch with any is a structure query and
// has no formula or weight. Counts are signed 16-bit values; with count
// all 0 a walk stops at the first feature it meets.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Error mark bits (mark word 1) the walks place for the chemistry checks.
constexpr uint32_t kMarkQueryInGroup = 0x20;
constexpr uint32_t kMark3DFeature = 0x40;

int16_t CountQueryFeatures(Sketch* sketch, int withStereoCare, uint32_t filter, int countAll);
int16_t CountAtomQueryFeatures(Sketch* sketch, int withStereoCare, uint32_t filter, int countAll);
int16_t CountAtomItemQueryFeatures(Sketch* sketch, int32_t item, int withStereoCare, uint32_t filter, int countAll);
int16_t CountBondQueryFeatures(Sketch* sketch, int withStereoCare, uint32_t filter, int countAll);
int16_t CountBondItemQueryFeatures(Sketch* sketch, int32_t item, int withStereoCare, uint32_t filter, int countAll);
int16_t Count3DQueryFeatures(Sketch* sketch, uint32_t filter, int countAll);
// With count all 0: 1 when the sketch holds no 3D feature, 0 when it holds
// one; with count all 1: their number.
int16_t Check3DQueryFeatures(Sketch* sketch, uint32_t filter, int countAll);
