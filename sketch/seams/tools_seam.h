// What the sketch model needs of the editing tools: the current drawing
// attributes and the pending atom
// attributes applied to new items, and a few tool hooks around undo. The
// stub keeps no tool; the tools code replaces tools_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Ends the pending action of the current tool (before an undo).
void EndCurrentToolAction();
// Deselects items the current tool may not select.
void DeselectUnselectable(Sketch* sketch);
// The modal tool (0 none); leaving the basis-edit tool 1134 selects the
// edited 3D feature again.
void SetModalTool(int32_t tool);
int32_t GetModalTool();
// The modal override tool, else the current window's tool.
int32_t GetActiveTool();
// Makes the tool current on a palette button of the window.
void SelectTool(struct QELWindowRecord* window, int32_t tool, int32_t button);
// Copies the pen width, its unit, the pen style and colour of one item's
// header to another's (items of any type, possibly of two sketches).
void CopyPenAttrs(Sketch* dest, int32_t destItem, Sketch* source, int32_t sourceItem);
// Makes the tool shown on a palette button current again.
void SelectPaletteTool(int32_t button);
// 1 when an in-place text edit took the undo itself.
int UndoActiveTextEdit();
// 1 when the Attach Data tool has a pending attachment in the sketch and
// undid its last step itself.
int AttachDataToolUndo(Sketch* sketch);
// Beside a new undo snapshot: a pending bracket edit ends, the Attach Data
// tool remembers its pending attachment, the blink state is kept aside.
void NoteUndoSnapshotTaken(Sketch* sketch);
// After an undo: the blink, bracket edit and Attach Data tool states are
// put back.
void RestoreToolStatesAfterUndo();

// Selection and snapping of the editing tools. FindSnapObject: the object
// of the kind (33 atoms) the point snaps to, searching inside groups; the
// point moves onto it; its index and sketch, or -1. FindBondAtPoint: the
// bond under the point, or -1. SelectSketchObject answers 1 when the item
// is or was selected.
int32_t FindSnapObject(Sketch* sketch, int32_t start, int32_t kind, SkPoint* point, Sketch** level);
int32_t FindBondAtPoint(Sketch* sketch, int32_t start, SkPoint point, Sketch** level);
void DeselectAll(Sketch* sketch);
int SelectSketchObject(Sketch* sketch, int32_t item);
void ToggleSelection(Sketch* sketch, int32_t item);
// The atom whose label is being typed (hover marks leave it alone).
void MarkAtomLabelling(Sketch* sketch, int32_t atom);
void UnmarkAtomLabelling();
// Read-back of the stand-in: the atom marked as being labelled, -1 none.
int32_t StubLabellingAtom();

// The map tools' services. FindObjectAtPoint: the atom the point snaps
// to, else the bond under it, else the molecule group whose bounds hold
// it; its sketch, or -1. The sketch menus are grayed while a map tool runs
// (the Edit menu stays, for Undo). TrackSelectionRect follows a drag from
// the start and selects the items inside its rectangle (atoms and bonds
// inside groups too); 1 when it selected something.
int32_t FindObjectAtPoint(Sketch* sketch, SkPoint point, uint32_t filter, int32_t tool, Sketch** level);
void DisableSketchMenus();
void EnableSketchMenus();
int TrackSelectionRect(Sketch* sketch, SkPoint start);
// Read-back of the stand-in: 1 while the sketch menus are grayed.
int StubSketchMenusDisabled();
