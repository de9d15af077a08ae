// Small selection and item helpers of the residue commands: leaving
// groups that follow their residue's selection, attachment stub bonds,
// whole-level selection and the first 3D feature.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Every leaving-group residue atom of the level without the bits whose
// bonds (at least one) all pass the filter receives the bits.
void ExtendSelectionToLeavingGroups(Sketch* sketch, uint32_t filter, uint32_t bits);
// Every bond passing the filter that is an attachment stub loses the
// filter's bits.
void ClearStubBondFlag(Sketch* sketch, uint32_t filter);
// For a classed residue (class above 1): each leaving group joined at one
// of its attachments, and that attachment's bond, takes the given
// selection state.
void SyncCapSelection(Sketch* sketch, int32_t residue, int selected);
// Every selected residue of the tree takes its leaving groups along
// (a selected container goes whole, its content is not visited).
void SelectCapsOfSelectedResidues(Sketch* sketch);
// Frees what the atom's record owns and makes it a plain carbon.
void ResetAtomToCarbon(Sketch* sketch, int32_t atom);
// 1 when every live item of the level is selected.
int AllItemsSelected(Sketch* sketch);
// The first item of the level that is a 3D feature, -1 when none.
int32_t First3DFeatureSlot(Sketch* sketch);
