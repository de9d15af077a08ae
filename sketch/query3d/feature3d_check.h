// What a basis list must hold: the kind of object at each position, the
// least length of each type, and no feature resting on itself. Serves the
// readers of outside input (molfiles, sketch files) and the commands.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

// 1 when the entries suit a feature of the type: each names a live item of
// the kind its position needs and the list has the type's length.
int Check3DBasisKinds(Sketch* sketch, int32_t type, const std::vector<int32_t>& entries);
// One pass over the sketch's features after a read: a feature whose list
// fails Check3DBasisKinds, or that rests on itself, is deleted (as are the
// features that rested on it); the items stay flagged deleted until the
// caller compacts. The number deleted.
int32_t Drop3DFeaturesWithBadBasis(Sketch* sketch);
