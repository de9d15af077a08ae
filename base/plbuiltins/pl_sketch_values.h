// PL sketches as the data built-ins pass them: copies between a PL
// program's sketch ids and the sketch handles that boxes and cells hold,
// kept apart from the form records (the two models share names).
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

bool PLSketchExists(int32_t skId);
// A sketch handle copied from PL sketch skId; 0 when there is none.
QELGlobalHandle CopyPLSketchToHandle(int32_t skId);
// A new PL sketch copied from a sketch handle; its id, 0 when none.
int32_t MakePLSketchFromHandle(QELGlobalHandle sketch);
// Sends PL sketch skId as the query structure `query` (registered with the
// data source when new) for the field; true when sent.
bool SendPLSketchAsQuery(int32_t skId, QELGlobalHandle query, int32_t field);
// Scales PL sketch skId into the rectangle (virtual units); false when
// there is no such sketch.
bool FitPLSketchIntoRect(int32_t skId, const RECT& rect);
