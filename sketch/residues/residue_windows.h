// The residue side of residue windows: Residue > Open, finding the residue
// a window edits, the checks an edited copy must pass before it can stand
// for the residue again, storing it back, and the Save Residue Changes
// dialog. The window itself lives in residue_edit_window.h.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kResidueNameChars = 80;

// Residue > Open: the first selected atom of the tree (inside selected
// containers too) when it is a residue atom. 1 when a window was raised or
// opened.
int OpenSelectedResidue(Sketch* sketch);
// Raises the residue's window, or opens one on a working copy of its
// fragment; never for a leaving group. 1 when a window shows the residue.
int OpenResidueWindow(Sketch* sketch, int32_t residueAtom);
// The residue atom of the tree below *sketch whose window link is the
// window; *sketch becomes the sketch holding it. -1 when none.
int32_t FindResidueOfWindow(Sketch** sketch, QELWindowRecord* window);
// 1 when the residue atom is open in a residue window.
int IsResidueOpenInWindow(Sketch* sketch, int32_t residueAtom);
// 1 when a residue atom of the tree passing the filter (a passing
// container passes its content) is open in a residue window.
int AnyResidueOpenInWindow(Sketch* sketch, uint32_t filter);
// Brings the open residue S-group of an edited copy to its top level at
// nesting level 0; 1 when the copy still holds it.
int CheckEditedResidue(Sketch* edited);
// Makes the edited copy (which the residue then owns) the residue's
// fragment; nothing (and the copy is freed) when the copy lost its
// residue S-group.
void StoreEditedResidue(Sketch* owner, int32_t residueAtom, Sketch* edited);
// Save Residue Changes for the residue window: 6 Yes (name, at most 80
// characters and its NUL, takes the edited name), 7 No, 2 Cancel.
int32_t AskSaveResidueChanges(QELWindowRecord* window, char* name);
