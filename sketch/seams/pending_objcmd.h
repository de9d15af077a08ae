// Calls of the object commands into work that is being built elsewhere
// now; each is a stand-in until its owner lands.
#pragma once

#include "sketch/model/sketch_types.h"
// Flip > Chem Group is the residue code's.
#include "sketch/residues/residue_commands.h"

#include <cstdint>

// The next residue along the sequence, -1 (stand-in until the residues
// and sequences code lands: no sequences).
int32_t NextResidue(Sketch* sketch, int32_t residue);
// Where a new object made from a menu goes: the point remembered by the
// canvas, else the centre of the visible area (stand-in until the shell
// lands: the centre of the visible area).
SkPoint GetNewObjectPoint();
