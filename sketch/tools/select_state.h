// The selection: item flag 1 plus a selection order number per item,
// changed only through these operations, which draw or erase the
// selection marks at once (the caller holds the drawing bracket).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 1 when the active tool may select the object now (the tool argument is
// not consulted).
int CanToolSelectObj(Sketch* sketch, int32_t item, int32_t tool);
// 1 when the item is (already or now) selected; 0 when it may not be.
int SelectSketchObject(Sketch* sketch, int32_t item);
// 0 when the object may not be selected, else flips it (answer 1).
int ToggleSelection(Sketch* sketch, int32_t item);
void DeselectObject(Sketch* sketch, int32_t item);
void DeselectAll(Sketch* sketch);
void SelectAllObjects(Sketch* sketch);
// Selects what lies inside the rectangle (bonds by midpoint, atoms by
// position, data S-groups by geometry, the rest by bounds); 1 when
// anything was selected.
int SelectObjectsInRect(Sketch* sketch, const SkRect& rect, int32_t tool);
// The nearest selected container above the sketch hands its selection to
// every non-container item of its tree.
void SelectGroupMembersInstead(Sketch* sketch, int select);
void PropagateGroupSelection(Sketch* sketch, int drawMarks, int32_t tool);
void PropagateGroupSelectionMask(Sketch* sketch, int drawMarks, int32_t tool, uint32_t mask);
// Numbers the selected molecule groups 1, 2, ... in item order as their
// selection order, and lets the next selection continue after them.
void RenumberSelectedGroups(Sketch* sketch);
void ResetSelectOrderCounter();
void SetSelectOrderCounter(int32_t n);
int32_t GetSelectOrderCounter();
// 0 none of the level's items carries all the mask bits, 2 every one
// does (containers by their contents), 1 otherwise.
int32_t GroupSelectionState(Sketch* sketch, uint32_t mask);
