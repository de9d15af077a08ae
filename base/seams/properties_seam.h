// What the form model calls of the object properties subsystem until it is
// built.
#pragma once

#include <cstdint>

struct FormObject;

// Scales an object's coordinates and a box's fonts by thousandths (taken
// modulo 10000).
void ScaleFormObj(FormObject* object, int32_t set, int32_t scale);
