// The item factory: one add operation per kind of item. Each appends the
// item and answers its index, or -1 when the sketch cannot grow or the
// record cannot be made (the sketch is then unchanged).
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

#include <cstdint>

struct SkGraphicRec;

int32_t AddObjOfTypeFlagged(Sketch* sketch, int32_t type, uint32_t flags);
int32_t AddObjWithAttributes(Sketch* sketch, int32_t type);
int32_t AddGeomObj(Sketch* sketch, int32_t type, const SkRect& rect);
int32_t AddLineObj(Sketch* sketch, const SkRect& rect);
int32_t AddRectObj(Sketch* sketch, const SkRect& rect);
int32_t AddEllipseObj(Sketch* sketch, const SkRect& rect);
int32_t AddRoundRectObj(Sketch* sketch, const SkRect& rect);
int32_t AddBracketRectObj(Sketch* sketch, const SkRect& rect);
int32_t AddArcObj(Sketch* sketch, const SkRect& rect, SkPoint p, SkPoint q, int32_t kind);
int32_t AddArcThroughObj(Sketch* sketch, const SkRect& rect, SkPoint p, SkPoint q);
// A circular arc through three points, with its bounding rectangle.
int32_t AddCircArcObj(Sketch* sketch, const SkPoint points[3], const SkRect& rect);
// A circular arc from a whole arc record (rectangle, points, centre, mode
// and straight flag; CopyCircArcGeometry) with its arrow fields.
int32_t AddCircArcObj(Sketch* sketch, const SkGraphicRec& record);
// An R-logic label at a point owning a table of count entries.
int32_t AddRLogicObj(Sketch* sketch, int32_t x, int32_t y, int32_t count, QELGlobalHandle table);
int32_t AddPolylineObj(Sketch* sketch, int closed, QELGlobalHandle points);
int32_t AddSmoothSplineObj(Sketch* sketch, QELGlobalHandle points);
int32_t AddTextObj(Sketch* sketch, const SkRect& rect, QELGlobalHandle text);
int32_t AddMetaObj(Sketch* sketch, const SkRect& rect, QELGlobalHandle picture);
int32_t AddAtomObj(Sketch* sketch, SkPoint point);
int32_t AddAtomObjXY(Sketch* sketch, SkRealPoint point);
int32_t AddBondObj(Sketch* sketch, int32_t descriptor, int32_t atom1, int32_t atom2);
int32_t AddSgroupObj(Sketch* sketch);
int32_t AddChiralObj(Sketch* sketch, int32_t x, int32_t y);
int32_t AddRGroupLabelObj(Sketch* sketch, int32_t number, int32_t molItem);
int32_t AddRxnPlusObj(Sketch* sketch, int32_t left, int32_t right, const SkRect* rect);
int32_t AddRxnArrowObj(Sketch* sketch, int32_t left, int32_t right, const SkRect* rect);
int32_t AddContainerObj(Sketch* sketch, Sketch* child, int32_t type);
int32_t AddSubsketchObj(Sketch* sketch, Sketch* child);
int32_t AddRGroupContainerObj(Sketch* sketch, Sketch* child);
int32_t AddChildSketchObj(Sketch* sketch, Sketch* child);
int32_t AddChainMolGroupObj(Sketch* sketch, Sketch* child);
Sketch* NewSketchOfAtomsAndBonds(int32_t atoms, int32_t bonds);
void JoinMolLinks(Sketch* sketch, int32_t atom1, int32_t atom2);
int ConvertToPolygon(Sketch* sketch, int32_t item);
