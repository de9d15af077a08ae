// The bond tools' click path: a click on an atom sprouts a bond from it, a
// click on a bond applies the tool to that bond, a click in empty space
// makes a new molecule with one bond.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Applies a bond tool to an existing bond: the single-bond tool cycles
// single -> double -> triple (or back to single), other tools set their
// kind or, when the bond already has it, flip it.
void ApplyBondToolToBond(Sketch* sketch, int32_t bond, int32_t descriptor);
int ClickBondTool(Sketch* sketch, SkPoint point, int32_t descriptor);
// Sprouts a new bond from the atom at the point (or from a new atom there);
// 1 when a bond was added.
int SproutBond(Sketch* sketch, SkPoint point, int32_t descriptor, int redraw);
