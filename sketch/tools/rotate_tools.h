// The 3D view switches of a sketch window: the 3D-rotate switch of the
// rotate tool (tool 1001 turns the selection in the plane about the
// rotation centre, or in 3D while the window's flag is on), and the 3D >
// Measure switch (the 3D features show their measured values).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Switches the current window's flag: with a rotate tool in use everything
// is deselected and the centre mark hidden (3D) or shown again (2D).
void Set3DRotateFlag(int on);
// Stores the flag without side effects.
void Store3DRotateFlag(int on);
int Is3DRotateMode();

// Checks 3D > Measure (5639) as on; when the window's flag changes, the
// features whose labels show measurements are marked for a new layout.
void Set3DMeasureMode(int on);
// Stores the current window's measure flag without side effects.
void StoreMeasureFlag(int on);
// Marks changed every line, plane, distance, angle and dihedral feature and
// every 3D atom and atom-pair data item of the tree, with the containers
// holding them; 1 when any was marked.
int MarkMeasuredFeatures(Sketch* sketch);
