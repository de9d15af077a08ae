// Query-feature counts of single atoms and bonds, as stereo perception
// asks them. Stand-in until the query-feature counts land.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Atom and bond checks of one atom or bond item (mol groups and residue
// atoms are not looked into here). Count all 0 stops at the first feature.
int32_t CountAtomItemQueryFeatures(Sketch* sketch, int32_t item, int withStereoCare, uint32_t filter,
                                   int countAll);
int32_t CountBondItemQueryFeatures(Sketch* sketch, int32_t item, int withStereoCare, uint32_t filter,
                                   int countAll);
