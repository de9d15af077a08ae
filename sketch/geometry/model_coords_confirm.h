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

// Whether an edit of the items carrying the bits (a container carrying them
// with all it holds; with topOnly only the top level's items count) spoils
// a model: a move or a uniform scale spoils one when it took some but not
// all of the model's atoms; a stretch (aspect not kept) spoils every model
// it touched.
int EditSpoilsModel(Sketch* sketch, uint32_t bits, int topOnly, int stretch);
// The stretched models lose their model state.
void ClearStretchedModels(Sketch* sketch, uint32_t bits, int topOnly);
// Dialog 2031 after an edit that spoiled a model: Undo sets the pending
// undo request. 1 for OK, 0 for Undo.
int ConfirmSpoiledModels();

// Who answers dialog 2031: the dialog itself (ShowLostCoordsDialog) unless
// another answer was installed (tests answer it without a dialog); null
// brings the dialog back.
using LostCoordsQuestion = int (*)(void* window);
void SetLostCoordsQuestionForTest(LostCoordsQuestion ask);
int ShowLostCoordsDialog(void* window);
