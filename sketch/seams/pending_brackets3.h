// Stand-ins for services other work builds now (the editing tools' current
// bond attributes, the shell's unit of the standard bond length); the
// coordinator removes them when those land.
#pragma once

#include "sketch/chem/records/bond.h"

#include <cstdint>

// Stand-in until the editing tools' current bond attributes land: a
// single plain bond with every attribute in the mask.
void GetCurrentBondAttrs(SkBond* tpl);
// Stand-in until the shell's settings reach the sketch code: the display
// unit of the standard bond length (1 centimetres).
int32_t GetStdBondLengthUnits();
