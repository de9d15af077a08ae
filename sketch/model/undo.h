// The single undo snapshot: a deep copy of the current window's sketch
// taken before each edit; undo swaps it with the window's sketch, so a
// second undo redoes.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

void SaveUndoSnapshot();
void RestoreUndoSnapshot();
void FreeUndoSnapshot();
int HasUndoSnapshot();
QELGlobalHandle GetUndoSnapshot();
int RestoreGeometryFromUndo(Sketch* sketch, uint32_t filter);
void Reenter3DTool(Sketch* sketch);
// The window's sketch was just saved (or handed back to the database): a
// snapshot of that window no longer matches what was kept, so undoing to
// it leaves the window changed.
void MarkUndoSnapshotUnsaved(void* window);
