// The host services that pass packed sketches, and the registration of a
// sketch they unpack: the drawing program gives such a sketch no id (so the
// services answer 0 there); the database programs install a registration
// that makes it a PL sketch.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

namespace pl {

void PLInstallHostSketchServices();

struct HostSketchRegistration {
  // The id the sketch gets (kind 9 molecule, 10 reaction); 0 for none.
  int32_t (*registerSketch)(Sketch* sketch, int32_t kind) = nullptr;
  int (*isReaction)(Sketch* sketch) = nullptr;
};
// Installs the registration (copied); null takes it away.
void SetHostSketchRegistration(const HostSketchRegistration* registration);

// Without an installed registration both answer 0.
int32_t RegisterHostSketch(Sketch* sketch, int32_t kind);
int HostSketchIsReaction(Sketch* sketch);

}  // namespace pl
