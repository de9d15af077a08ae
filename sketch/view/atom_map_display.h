// The program-wide switches that show atom-atom map numbers beside the
// atoms (Options menu, and the object commands' toggle) and the
// inversion/retention marks of reaction atoms.
#pragma once

#include <cstdint>

int32_t* GetShowAtomMapsPtr();
// 1 (the default) shows the ".inv."/".ret." marks in atom labels.
int32_t* GetShowReactionMarksPtr();
