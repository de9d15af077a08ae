// What the S-group bracket code needs of the residue code: making an
// S-group from marked items and rebuilding one from them. The residues
// code replaces residue_sgroup_seam.cpp; until then the items must lie in
// one sketch level, and an S-group is never moved into another sketch.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kResidueIllegalObjects = 1085;  // only atoms and bonds
constexpr int32_t kResidueOverlap = 1055;         // overlaps another S-group without nesting
constexpr int32_t kResidueNoMemory = 1091;

// A new S-group of the type from the items passing the filter (an empty
// one for filter 0); its index in *outSketch, or -1 with *error set.
int32_t NewSgroup(Sketch* sketch, uint32_t filter, int32_t type, Sketch** outSketch, int32_t* error);
// Rebuilds the S-group's members and crossing bonds from the items of
// root's tree carrying the bit (bit 0: empties its entries and sets the
// type); 1 with *sketch and *sgroup updated, 0 with *error set.
int RebuildSgroupFromMarked(Sketch* root, uint32_t bit, int32_t type, Sketch** sketch, int32_t* sgroup,
                            int32_t* error);
