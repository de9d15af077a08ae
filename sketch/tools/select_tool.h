// The select tools' press: handle and control-point drags, moving the
// selection, clicks that change the selection, and the marquee and lasso
// on empty space; the Eraser press and the select tools' double click.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// A press of Select, Molecule Select or 2D Rotate (rotate 1); mode is the
// effective tool; tool and ctrl are not used.
void SelectToolClick(Sketch* sketch, int32_t mode, int32_t tool, int shift, int alt, int ctrl, int rotate);
void EraserToolClick(Sketch* sketch, int32_t mode);
// A double click on a selected object opens its editor: the residue window
// of a residue atom (or of a group around one residue), an OLE object in
// place, the Edit Objects dialog for anything else but a metafile.
void SelectToolDoubleClick(Sketch* sketch, int32_t tool, int32_t mode, int shift);
// The command the frame is sent to open the Edit Objects dialog.
constexpr int32_t kEditObjectCommand = 1281;
// Drags one bracket of an S-group (both ends by the pointer's offset);
// nothing before the pointer moved a device pixel. 1 when it moved.
int DragSgroupBracket(Sketch* sketch, int32_t sgroup, int32_t bracket, SkPoint point);
// Narrows a molecule group to the atom or bond under the point, then moves
// or rotates the selection; 1 when something moved.
int StartSelectionDrag(Sketch* sketch, int32_t item, Sketch* level, SkPoint point, int rotate);
// 1 when a rectangle (or a lasso) was dragged; a press that did not drag
// becomes the last empty click point.
int MarqueeSelect(Sketch* sketch, SkPoint point, int32_t tool, int deselectFirst);
int LassoSelect(Sketch* sketch, SkPoint point, int32_t tool, int deselectFirst);
// The marquee band; the selection follows the rectangle while it is
// dragged. 1 when it exceeds one unit in both directions (kind 4: either).
int TrackMarquee(Sketch* sketch, int32_t kind, SkPoint point, SkRect* out, int32_t penStyle, int32_t tool);
// The lasso; its path (a point array) or 0 when it has fewer than three
// points, in which case the lasso is erased and nothing stays selected by
// it.
QELGlobalHandle TrackLasso(Sketch* sketch, SkPoint point, int32_t* count, int32_t tool);
// The lasso's path drawn once more in exclusive-or (with closing also the
// segment back to its start), which erases it, and freed.
void EraseLassoPath(QELGlobalHandle path, int closing);
// Drops what a drag selected of partly caught molecules when it caught
// others whole; clears the drag's flag.
void EndSelectionDrag(Sketch* sketch);
// Drags control point n (1-based) of the item; with Ctrl held it is
// deleted (a polygon keeps three points, a continuous line two), with Alt
// one is inserted after it. The pointer snaps to unselected objects before
// the point is set; a continuous line's end dropped on a line joins it.
void DragControlPoint(Sketch* sketch, int32_t item, SkPoint point, int32_t n);
// The atom or bond of a molecule group under the point (the sketch moves
// to the group's child); the item unchanged when none.
int32_t PickAtomOrBondInGroup(Sketch** sketch, int32_t item, SkPoint point);
