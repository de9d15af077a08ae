// Where the input method composes text for a new text on a Japanese
// system: in the current drawing font, near the top left of the sketch.
#pragma once

#include "sketch/model/sketch_types.h"

// Gives the sketch window's composition window the current drawing font
// (the system font when there is none) and places it at the virtual point
// (30, 44) on the screen. Nothing on other systems or without a context.
void PlaceTextToolComposition(Sketch* sketch);
