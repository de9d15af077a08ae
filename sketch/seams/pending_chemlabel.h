// What the chemistry editing code calls of the sketch view and is not built
// yet: stand-ins until the bond rendering's line offset, the label text
// and the device mapping are reached from here.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Landed: the geometry operations and the bond marks of the view.
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"

// The distance of a bond's second line: a wedge's spacing, else the
// spacing in percent of the bond's length; at least two thirds of the pen
// width.
int32_t DoubleLineOffset(Sketch* sketch, int32_t bond);

// The atom's label as the text one would type to get it: the alias, or
// the mass number, symbol and charge.
void FormatAtomLabelText(Sketch* sketch, int32_t atom, char* dst, int32_t size);
// A sketch point in the device units of the current sketch window.
SkPoint VirtualToDevicePoint(SkPoint point);

// 1 when reacting centres are shown by hashing.
int IsRxnCenterHashMode();
