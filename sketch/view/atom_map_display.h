// The program-wide switch that shows atom-atom map numbers beside the
// atoms (Options menu, and the object commands' toggle).
#pragma once

#include <cstdint>

int32_t* GetShowAtomMapsPtr();
