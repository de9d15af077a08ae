// The program-wide switches that show atom-atom map numbers and the
// inversion/retention marks beside the atoms (Options menu); the renderer
// reads them, the program sets them from the active window.
#pragma once

#include <cstdint>

int32_t* GetShowAtomMapsPtr();
int32_t* GetShowInvRetMarksPtr();
