// The 3D-rotate switch of the rotate tool: tool 1001 turns the selection in
// the plane about the rotation centre, or in 3D while the window's flag is
// on.
#pragma once

#include <cstdint>

// Switches the current window's flag: with a rotate tool in use everything
// is deselected and the centre mark hidden (3D) or shown again (2D).
void Set3DRotateFlag(int on);
// Stores the flag without side effects.
void Store3DRotateFlag(int on);
int Is3DRotateMode();
