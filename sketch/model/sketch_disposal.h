// Freeing a sketch that a caller further up the stack may still hold: a
// script's call can run a message loop (an error box, a dialog) while an
// intrinsic holds the sketch, and a delete made from that loop must not
// pull the sketch from under the holder.
#pragma once

#include "sketch/model/sketch.h"

// Disposes a locked sketch at once when the caller's lock is its only
// one. Otherwise its object id goes now (so that nothing new can name it)
// and the sketch itself goes when its outermost holder unlocks it; the
// caller's lock is given back. True when disposed at once.
bool DisposeSketchWhenFree(Sketch* sketch);
