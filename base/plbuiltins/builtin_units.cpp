// Lengths between the PL program's chosen units and the form's deci-points
// (1/720 inch): the units the PL library keeps for every program.
#include "base/plbuiltins/builtin_dispatch.h"

#include "pl/host/object_handles.h"

int32_t PLUnitsToDeciPoints(double value) { return pl::PLToSketchUnits(value); }
double DeciPointsToPLUnits(int32_t value) { return pl::SketchToPLUnits(value); }
