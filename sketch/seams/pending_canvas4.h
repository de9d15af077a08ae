// Stand-ins for what the select tools' double click opens of work not
// built yet (the residue windows); each goes
// when that work lands.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

#include "sketch/residues/residue_windows.h"

// Read-back of the stand-ins: the calls so far and the last atom or
// object.
struct Canvas4StandInCalls {
  int32_t residueWindows;
  int32_t lastResidueAtom;
};
Canvas4StandInCalls StubCanvas4Calls();
void StubResetCanvas4Calls();
