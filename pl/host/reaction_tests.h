// Whether a sketch holds a reaction: a reaction scheme kept in the sketch
// (a scheme container, one chain group holding one, or an arrow whose
// components are all the sketch's structures), or else a drawing that the
// scheme recognition accepts, whose components are then numbered.
#pragma once

#include "sketch/model/sketch.h"

namespace pl {

bool SketchHasReactionScheme(Sketch* sketch);
// The sketch is locked; the recognition runs in the PL window context.
bool SketchIsReaction(Sketch* sketch);

}  // namespace pl
