// Drawing sketch objects: one object by kind with a drawing mode, every
// object of a sketch tree that meets a clip rectangle (with or without the
// selection marks, reaction labels and hover mark on top), redrawing and
// erasing one object, and the small renderers of the kinds without a
// renderer of their own.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Drawing modes (a bit set; exactly 3 is normal drawing).
constexpr int32_t kDrawOwnPen = 1;
constexpr int32_t kDrawWidths = 2;
constexpr int32_t kDrawOutline = 4;
constexpr int32_t kDrawIgnoreCrop = 8;
constexpr int32_t kDrawHighlight = 16;
constexpr int32_t kDrawNormal = 3;
constexpr int32_t kDrawBlink = 20;

int DrawObject(Sketch* sketch, int32_t item, int32_t mode);
void DrawMatchingObjects(Sketch* sketch, uint32_t filter, int32_t mode, const SkRect* clip, int finalPass);
void PaintSketch(Sketch* sketch, int32_t mode, const SkRect* clip);
void DrawSketchObjects(Sketch* sketch, int32_t mode, const SkRect* clip);
// While on, a paint of part of a window draws a molecule group's items
// that meet the part rather than the whole group: for many small paints
// of a growing group, which would otherwise draw all of it each time.
void SetPaintGroupsByItem(int on);
void RedrawObject(Sketch* sketch, int32_t item);
void RedrawMarkedObjects(Sketch* sketch, uint32_t filter);
void EraseObject(Sketch* sketch, int32_t item);

void DrawSegment(SkPoint a, SkPoint b);
void DrawBracketRect(const SkRect& rect, int32_t hook);
// A spline item: 0 when a smooth curve was drawn, 1 for a polyline whose
// headed end segments were left to the arrowheads.
int DrawPolylineObj(Sketch* sketch, int32_t item, const POINT* points, int32_t count, int outline);
void DrawRxnPlus(Sketch* sketch, int32_t item, int32_t mode);
void DrawRGroupLabel(Sketch* sketch, int32_t item, int32_t mode);
void CalcRGroupLabelBounds(Sketch* sketch, int32_t item);
void DrawObjLabelText(Sketch* sketch, int32_t item, const char* text, int32_t mode, int transparent);
int IsObjDrawSuppressed(Sketch* sketch, int32_t item, int32_t mode);
int ShouldDrawSgroup(Sketch* sketch, int32_t item);
// Neither open in a residue window nor drawn in ordinary painting: the
// selection marks then show it while it is hovered.
int IsSgroupHidden(Sketch* sketch, int32_t item);
int PenIsBackground();
int IsMetafileDrawing();
void SetMetafileDrawing(int on);
