// The drag engines that run after a press picked something: moving and
// rotating the selection, and nudging it with the arrow keys.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstddef>
#include <cstdint>

// DragSelection when rotating or when atoms or bonds take part, else
// MoveGraphicsSelection. 1 when something was dragged.
int MoveOrRotateSelection(Sketch* sketch, int32_t item, Sketch* level, SkPoint press, int rotate);
// Moves (rotate 0) or rotates about the rotation centre (rotate 1) the
// selection with its atoms, bonds and S-groups; 1 when something was
// dragged.
int DragSelection(Sketch* sketch, int32_t* item, Sketch** level, SkPoint press, int rotate);
// Turns the selection about the rotation centre from the press point's
// direction to the mouse's (Ctrl also scales); 1 when it turned.
int RotateSelectionDrag(Sketch* sketch, SkPoint press);
// Moves a selection without atoms and bonds; 1 when something was dragged.
int MoveGraphicsSelection(Sketch* sketch, SkPoint press);
// Resizes the selection by a handle (codes of hit_testing.h): edges follow
// the mouse, a corner without Shift keeps the aspect ratio; an edge never
// passes the opposite one (it stays 100 units from it). 1 when something
// changed.
int ResizeSelectionDrag(Sketch* sketch, int32_t item, int32_t handle);
// The box that dragging the handle of the old box to the point gives;
// keptAspect: a corner dragged without Shift (free 0).
SkRect ResizedBox(const SkRect& old, int32_t handle, SkPoint point, int free, int* keptAspect);
// Drags the end of a single line or reaction arrow that the handle picks
// (a curved arrow by the middles of its band's short ends); a dropped end
// that snapped onto a line joins it. 1 when the line changed.
int DragLineEnd(Sketch* sketch, int32_t item, int32_t handle, SkPoint handlePoint);
// Drags the edges of the item's crop frame that the handle names, within
// the item's box.
void DragCropFrame(Sketch* sketch, int32_t item, int32_t handle);
// The scale a resize shows (the heights' ratio in percent), its text
// ("%3d%"), and where the text stands beside the dragged corner.
int32_t ResizePercent(const SkRect& old, const SkRect& box);
void FormatResizePercent(int32_t percent, char* out, size_t size);
SkPoint ResizePercentPoint(const SkRect& box, int32_t handle);
// The arrow keys move the selection by one device pixel.
void NudgeSelection(Sketch* sketch, int32_t key);

// Flag 8 on every item the selection carries: selected items, the atoms of
// selected bonds, the bonds of marked atoms; scratch flags of the tree are
// cleared first.
void BuildMovingSet(Sketch* sketch);
// Moves the items flagged 8 (a flagged group with all it holds).
void MoveMovingSet(Sketch* sketch, int32_t dx, int32_t dy);
void ClearMovingSet(Sketch* sketch);
// Draws the items flagged 8 in the drawing mode (twice erases them in
// exclusive-or modes); marks them changed.
void DrawMovingSet(Sketch* sketch, int32_t mode);
void MarkMovingSetChanged(Sketch* sketch);
// Clears the bits on every item of the tree.
void ClearItemFlagsDeep(Sketch* sketch, uint32_t bits);
