// Snapping drawn and dragged points onto nearby objects: box corners and
// edge middles, line ends, ellipse outlines, control points, atoms, bond
// middles and bracket points, with one exclusive-or marker showing where
// the point snapped. Object snapping follows Options > Snap To Object,
// except for atoms, which always catch.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Kinds of the searches: 0 any item but atoms and bonds, -1 any item,
// else an item type.
constexpr int32_t kSnapAnyGraphic = 0;
constexpr int32_t kSnapAnyItem = -1;
// Snap code of control points and ellipse outlines.
constexpr int32_t kSnapCtrlPoint = 0x8000;

// One average character width of the system font, in virtual units: the
// reach of snapping onto outlines.
int32_t SystemCharWidth();

// The drawing setting Snap To Object (atoms catch points whatever it is).
void SetSnapToObject(int on);
int GetSnapToObject();

// The first item of the kind passing the flag filter that catches the
// point; the point moves onto it. Its index and sketch, or -1.
int32_t FindSnapObject(Sketch* sketch, uint32_t filter, int32_t kind, SkPoint* point, Sketch** level);
// The same, then the marker is shown where the point snapped, or hidden.
int32_t FindSnapObjectWithMarker(Sketch* sketch, uint32_t filter, int32_t kind, SkPoint* point, Sketch** level);
// As FindSnapObjectWithMarker; when nothing caught the point and the kind
// is 0, the grid or ruler snap: 0 when it moved the point (level is then
// not set), -1 when not. A missing sketch answers -1.
int32_t SnapPointToObjectOrGrid(Sketch* sketch, uint32_t filter, int32_t kind, SkPoint* point, Sketch** level);
int32_t SnapPointToAtom(Sketch* sketch, uint32_t filter, SkPoint* point, Sketch** level);
int32_t SnapPointToBond(Sketch* sketch, uint32_t filter, SkPoint* point, Sketch** level);
// The point truncated and snapped to an atom with the marker; a caught
// point becomes the atom's exact position.
int32_t SnapDPointToAtom(Sketch* sketch, uint32_t filter, SkRealPoint* point, Sketch** level);
// 1 when the point would snap; it is not moved.
int CanSnapToObject(Sketch* sketch, uint32_t filter, int32_t kind, SkPoint point);
// What catches the point on one item (a handle code, 1 for atoms and bond
// middles, 1 to 3 for bracket points, kSnapCtrlPoint), moving the point
// onto it; 0 when nothing does.
int32_t SnapPointToObject(Sketch* sketch, int32_t item, SkPoint* point);

// The marker: a small exclusive-or handle. Showing it where it already
// stands does nothing; not found hides it.
void ShowSnapMarker(int found, SkPoint point);
void HideSnapMarker();
// Marks the marker hidden without drawing (after a repaint, or when a drag
// begins).
void ForgetSnapMarker();
// 1 while a marker is on screen, and where.
int IsSnapMarkerShownForTest(SkPoint* where);

// Snaps the direction of start->end to steps of `degrees` from the base
// angle (degrees), keeping the segment's length.
void SnapAngleSteps(SkPoint start, SkPoint* end, double degrees, double baseAngle);
