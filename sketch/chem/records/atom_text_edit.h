// The text tool's label editing on atoms: typing over an atom (or over
// nothing, or with several atoms selected) opens the styled in-place
// editor; its text is applied as a label when the edit ends. Enter alone
// repeats the last label.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Targets besides an atom index.
constexpr int32_t kTextEditNewAtom = -1;
constexpr int32_t kTextEditSelection = -2;

// Opens the editor on the atom of the holding sketch (-1 a new atom, -2
// the selected atoms) and types the character into it; Enter (13) with an
// empty last label, or with a holding sketch, applies the last label at
// once instead.
void StartAtomTextEdit(Sketch* top, int32_t atom, Sketch* holding, int32_t character);
// Ends an open editor and applies its text; 1 when one was open.
int FinishAtomTextEdit(Sketch* sketch);
int IsAtomTextEditOpen();
// Closes an open editor without applying its text; 1 when one was open.
int CancelAtomTextEdit();
