// The drawing program's clipboard for sketches. Cut and Copy keep the
// extracted objects inside the program (the held sketch); they reach the
// Windows clipboard only when another program may need them (a flush: the
// frame is deactivated, a window closes, an object is activated). Paste
// takes the held sketch while it is current, else the Windows clipboard in
// the order "QELSK", "QELCT", a metafile picture carrying a packed sketch
// (or this program's "Native" data), then the picture itself, and last an
// embeddable object of another program.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kClipCut = 3;
constexpr int32_t kClipCopy = 4;
constexpr int32_t kClipClear = 6;
// Offset of a repeated paste of the held sketch, right and down.
constexpr int32_t kPasteCascade = 90;

// Edit commands (the window's locked sketch; item 3, 4 or 6).
void EditCutCopyClear(Sketch* sketch, int32_t item);
void CutCopyClearSketch(Sketch* sketch, int32_t item);
// 1 when something was pasted, or the paste went to an open text edit or
// a typed sequence.
int EditPaste(Sketch* sketch, int32_t zoomIndex);
// 1 when something was pasted.
int PasteSketch(Sketch* sketch, int32_t zoomIndex);
int CanPasteSketch();
// 1 when pastes read the Windows clipboard (no sketch is held inside).
int IsSystemClipboardCurrent();

// The held sketch.
int ClipSketchPending();
void FlushClipSketch();
void DropClipSketch();
void DisposeClipSketch();
void RenderClipSketch(Sketch* sketch);

// Placement.
void SetPastePoint(SkPoint point);
void GetPastePoint(SkPoint* point);
// The point a click into empty space left for the next paste; 0 when none
// is pending.
int GetPendingPastePoint(SkPoint* point);
// Moves a pasted or imported sketch into view: centred in the visible part
// of the page, or from its left or top edge when larger; with no paste
// point it is then kept on the page, a margin from the paper's edges
// (starting at the margin when it is larger than the page).
constexpr int32_t kImportPageMargin = 180;
void PlaceImportedSketch(Sketch* sketch);
// Adds a picture item (type 11) or OLE item (type 15) of that device size
// centred on the paste point; its index, -1 when none was added.
int32_t PlaceExtObject(Sketch* sketch, QELGlobalHandle object, const RECT* deviceRect, int32_t zoomIndex,
                       int32_t itemType);
