// The 3D menu's Create command and its dialog 2020 "Create 3D Object":
// the kinds of feature the selection allows, the measured value, and the
// feature made on OK.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Runs Create over the selection of the sketch tree; 1 when a feature was
// made.
int Create3DObjectCommand(Sketch* sketch);
// The dialog offers the entry of the last creation again; tests start each
// from a session that has created nothing.
void ResetCreate3DChoiceForTests();
// Event procedure of dialog 2020.
int32_t Create3DDialogProc(QELEvent* event);
// The popup entry (1 to 11) of a class and the class of an entry.
int32_t Create3DEntryOfClassForTest(int32_t cls);
int32_t Create3DClassOfEntry(int32_t entry);
