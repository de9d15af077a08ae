// The drawing program's side of the host services that pass packed
// sketches, and its fixed answers to the hooks that in the database
// program reach its database layer.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

namespace pl {

void PLInstallHostSketchServices();

// Database hooks: no database layer in this program.
// The id a sketch handed to a host gets (kind 9 molecule, 10 reaction):
// none here.
int32_t RegisterHostSketch(Sketch* sketch, int32_t kind);
int HostSketchIsReaction(Sketch* sketch);

}  // namespace pl
