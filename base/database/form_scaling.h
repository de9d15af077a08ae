// Scaling one form object for the form revup: rectangles by a factor,
// labels and data fonts shrunk or fitted (their internal leading taken
// off).
#pragma once

#include <cstdint>

struct FormObject;

// The scale code: thousandths modulo 10000 (950 or 1000), plus 10000 when
// fonts are fitted.
int32_t FormScaleCode(int scaleDown, int fitFonts);
// Operation 51 of the form-object walk: scales the object by the code; a
// code of 1000 changes no rectangle.
void ScaleFormObject(FormObject* object, int32_t set, int32_t code);
