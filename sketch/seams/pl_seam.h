// What the sketch model needs of the procedure language host. The
// windows registered under PL window ids live in the view's PL window
// table, reached from here as well.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/pl_window_table.h"

#include <cstdint>

// 1 when the compact molecule coding writes coordinates only where stereo
// bonds or double bonds need them (the drawing program's answer); tests
// may set 0 to have them always written.
int CompactCoordsOptional();
void StubSetCompactCoordsOptional(int answer);

// Tests place windows at fixed ids through this name.
inline void StubRegisterPLWindow(int32_t id, void* window) {
  SetPLWindowSlot(id, static_cast<QELWindowRecord*>(window));
}

// Asked by structure searches that run longer than 15 seconds (code 22
// from match perception, 20 from the atom-by-atom matcher). The drawing
// program answers -1; tests set another answer.
int32_t LongSearchHook(int32_t code, int32_t argument);
void StubSetLongSearchHookAnswer(int32_t answer);
// Calls since the last reset, and the code of the last one.
int32_t StubLongSearchHookCalls();
int32_t StubLastLongSearchHookCode();
void StubResetLongSearchHook();
// A host that does its own structure fits: HostMatchFlag answers non-zero
// (the drawing program: 0), HostSourceId names its data source (-1), and
// HostQueryFit fits the query in the target there (the drawing program's
// answers the target unchanged). Tests may set the flag.
int HostMatchFlag();
int32_t HostSourceId();
Sketch* HostQueryFit(int32_t source, int32_t fieldNumber, Sketch* query, Sketch* target);
void StubSetHostMatchFlag(int flag);
int32_t StubHostQueryFitCalls();
// Makes the procedure language's drawing target current around work that
// may draw, and ends it; the stand-in only counts the nesting.
void PushPLDrawTarget();
void PopPLDrawTarget();
