// Atom numbers and R-group attachment points: new atoms continue after the
// highest number an unselected atom holds, Renumber Atoms numbers the
// selection from a typed number, and the attachment command marks the
// selected atoms as attachment point 1 or 2 (each number held by one atom
// per sketch level).
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct AtomNumbering {
  Sketch* sketch;
  int32_t first;
  int includeFixed;  // atoms whose number is fixed
  int includeShown;  // atoms that show their number
};

// Numbers the atoms of the tree (only the selected ones with filterOn) in
// tree order from *counter, which ends one past the last number given.
void NumberAtomsFrom(Sketch* sketch, int32_t* counter, int includeFixed, int includeShown, int filterOn);
void NumberSelectedAtoms(const AtomNumbering* numbering);
// The highest number among the unselected atoms of the root tree, 0 none.
int32_t GetMaxUnselectedAtomNumber(Sketch* sketch);
void NumberNewAtoms(Sketch* sketch, int includeFixed, int includeShown);

// The Chemistry menu's Renumber Atoms: asks for the first number; 0 when
// cancelled.
int RenumberAtomsCommand(Sketch* sketch);

// The R-Query menu's attachment command: asks for 0, 1 or 2 (dialog 2067)
// and applies it to every selected atom; the answer, -1 when cancelled.
int32_t RunAttachmentDialog(Sketch* sketch);
int32_t AttachmentDialogProc(QELEvent* event);
// v 0 clears both attachment points; 1 or 2 adds that point and takes it
// from every other atom of the same level.
void SetAtomAttachmentPoint(Sketch* sketch, int32_t atom, int32_t value);
