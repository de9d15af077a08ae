// Stand-ins for what the select tools' double click opens of work not
// built yet (the residue windows, the shell's OLE activation); each goes
// when that work lands.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

#include "sketch/residues/residue_windows.h"

// stand-in until the shell's OLE activation lands: activates an embedded
// OLE object in place in its rectangle.
void ActivateOleObject(QELWindowRecord* window, QELGlobalHandle object, const RECT* rect);

// Read-back of the stand-ins: the calls so far and the last atom or
// object.
struct Canvas4StandInCalls {
  int32_t residueWindows;
  int32_t lastResidueAtom;
  int32_t oleActivations;
};
Canvas4StandInCalls StubCanvas4Calls();
void StubResetCanvas4Calls();
