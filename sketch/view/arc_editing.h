// Editing geometry of circular arcs: the construction step that bends an
// arc as its end is dragged, the middle-point drag, the circle through the
// three points, and the transforms the object model applies to arcs.
// A record is an SkGraphicRec: circArc[0..2] points 1 to 3 (the ends and
// the middle point), `corner` the centre, `geom` the circle rectangle,
// `arcKind` the drag mode and `plusFlag` the straight flag.
#pragma once

#include "sketch/model/obj_records.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/arrow_params.h"

#include <cstdint>

// Drag modes: which point moves.
constexpr int32_t kArcMovesPoint1 = 10;
constexpr int32_t kArcMovesPoint2 = 5;
constexpr int32_t kArcMovesMiddle = 16;
// No arc is curved with a radius of this or more: it shows straight.
constexpr int32_t kArcMaxRadius = 10000;

// SegmentTurnSign(centre, point 2, centre, point 1).
int32_t CircArcAngleSign(const SkGraphicRec* arc);
// The circle through the chord point 1 - point 2 with apex point 3; the
// arc turns straight (centre kept) when there is none or its radius is
// kArcMaxRadius or more.
void RecalcCircArcCentre(SkGraphicRec* arc);
// Circle rectangle = centre +- distance(centre, point 3).
void RecalcCircArcRect(SkGraphicRec* arc);
void InitCircArcDrag(SkPoint start, SkGraphicRec* arc);
// Plain (the Circular Arc tools): no heads; else the record takes position,
// style and head size from the parameters.
void InitArcArrowFields(SkGraphicRec* arc, ArrowParams* params, int plain);
// One step of the construction: the moving point goes by the motion and
// the arc bends through it, its tangent at the fixed end kept.
void MoveCircArcPoint(SkGraphicRec* arc, SkPoint motion);
// Points 1 to 3 onto the circle, the rectangle from centre and point 3.
void ProjectCircArcPoints(SkGraphicRec* arc);
// The exclusive-or band: a straight arc as its segment, else the arc with
// the record's heads.
void DrawCircArcBand(const SkGraphicRec* arc);
// Points 1 to 3 and the centre (n = 4); other n are ignored.
void GetCircArcPoint(const SkGraphicRec* arc, int32_t n, SkPoint* out);
void SetCircArcPoint(SkGraphicRec* arc, int32_t n, SkPoint p);
// Sets control point n of the item; a curved arc's point first moves onto
// the circle.
void SetCircArcCtrlPoint(Sketch* sketch, int32_t item, int32_t n, SkPoint p);
void MoveCircArcCentre(Sketch* sketch, int32_t item, int32_t dx, int32_t dy);
// Maps the arc from one rectangle onto another; a mirror in one axis
// exchanges the ends so that the arc keeps its side.
void MapCircArc(Sketch* sketch, int32_t item, const SkRect& from, const SkRect& to);
void OffsetCircArc(Sketch* sketch, int32_t item, int32_t dx, int32_t dy);
void SetCircArcMode(SkGraphicRec* arc, int32_t mode);
int32_t GetCircArcStraightFlag(const SkGraphicRec* arc);
void SetCircArcStraightFlag(SkGraphicRec* arc, int32_t flag);
// Mode, straight flag, rectangle, points 1 to 3 and the centre into an
// item's record.
void CopyCircArcGeometry(const SkGraphicRec* from, SkGraphicRec* to);
