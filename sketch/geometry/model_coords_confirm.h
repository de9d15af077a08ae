// The questions asked around edits that lose the original coordinates of
// a model (dialogs 2031 "Lost Original Coordinates": OK or Undo, and 2032
// "Lose Original Coordinates": OK or Cancel), and the program-wide request
// for the shell to undo the action once it has finished.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

int GetPendingUndoRequest();
void SetPendingUndoRequest(int on);

// Dialog 2032 over the window (a QELWindowRecord, or null): 1 for OK, 0
// for Cancel.
int AskLoseOriginalCoords(void* window);
// Dialog 2031: 1 for OK, 0 for Undo.
int LostOriginalCoordsDialog(void* window);

// 1 when the user asked for Undo (OK clears the model state).
int ConfirmModelEdit(Sketch* sketch);
// The pending undo request; asked = 1 when the question was shown.
int ConfirmJoinModels(Sketch* a, Sketch* b, int* asked);
// 1 to go on, 2 when cancelled.
int32_t AskLoseCoordsPartlySelected(Sketch* sketch);
int32_t AskLoseCoordsSelected(Sketch* sketch, int onlyWhenMixed);
int32_t AskLoseCoordsMultipleModels(Sketch* sketch);

// For tests of the tools that ask: a scripted answer to dialog 2031 (1 OK,
// 0 Undo, -1 show the dialog again) and how often it was asked.
void StubSetLostCoordsAnswer(int answer);
int32_t StubLostCoordsDialogCount();
