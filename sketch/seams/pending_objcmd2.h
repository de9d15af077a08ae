// Calls of the object commands, the Edit Objects dialog and the templates
// into work that other people are building now; each is a stand-in until
// its owner lands.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// stand-in until the text tool lands: restyles every character of a text
// object with the font under its mask, sets its alignment and marks it
// changed.
void RestyleTextObj(Sketch* sketch, int32_t item, const FontSpec* font);
