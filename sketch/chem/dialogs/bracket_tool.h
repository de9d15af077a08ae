// The bracket tool's state beside the sketch window: the pending bracket
// edit and the one parked beside the undo snapshot; star atoms at the open
// ends of polymers; the rubber-band outline of a bracket drag.
#pragma once

#include "sketch/chem/records/bracket_edit.h"

#include <cstdint>

constexpr int32_t kBracketTool = 1115;
constexpr int32_t kBracketToolButton = 26;

// The current window's pending edit (null none) and whether it works on
// an S-group that existed before the tool took it up.
BracketEdit* GetPendingBracketEdit();
int IsPendingEditOfExisting();
void SetPendingBracketEdit(BracketEdit* edit, int existing);
// 1 when the pending edit works on this S-group.
int IsPendingBracketSgroup(Sketch* sketch, int32_t sgroup);

// Undo: a new snapshot drops a parked edit when none is pending; an undo
// exchanges the pending edit with the parked one.
void BracketEditUndoSaved();
void BracketEditUndoRestored();
BracketEdit* GetParkedBracketEditForTest();

// Star atoms (element 259) at the unlabelled terminal outer atoms of a
// polymer's crossing bonds, when the drawing settings ask for them.
void AddStarAtoms(Sketch* sketch, int32_t sgroup);
// The same whatever the drawing settings say (a preview of the switch).
void AddStarAtomsAlways(Sketch* sketch, int32_t sgroup);
// Star atoms of the selected or highlighted S-groups back to carbon,
// unless another crossing bond leads to the same atom.
void RemoveStarAtoms(Sketch* sketch);

// The outline of the brackets a drag would make: a pair around the
// rectangle, or with line set one bracket from (left, top) to (right,
// bottom). 0 without drawing settings.
int DrawBracketRubberBand(const SkRect& rect, int line);

// The tool's mouse-down action: a drag draws a pair of brackets (with
// Shift one bracket along a line), a click on a bond puts a bracket across
// it, a click on a bracket takes its S-group up (or turns it, when that
// S-group is the pending one), a Shift-click on a group takes it in or out. The S-group concerned, or -1.
int32_t BracketToolAction(Sketch* sketch, int32_t tool, int32_t mode, int shift, int ctrl, int doubleClick);
// Clear while a bracket edit is pending: a taken-up S-group is deleted, a
// new one undone.
void DeletePendingBracketSgroup();
