// 3D rotation steps of the rotate tool: the frame, the step test, one
// step of turning the flagged objects (item flag 8), and marking 3D
// features for a new layout after it.
#pragma once

#include "sketch/model/sketch.h"
#include "sketch/query3d/geometry3d.h"

#include <cstdint>

// The matrix that turns row vectors by the angle (degrees) about the axis.
void AxisAngleMatrix(double ax, double ay, double az, double degrees, double m[3][3]);
// The centre of the flagged atoms' box and the rectangle they can reach
// while turning; a second rotation switch insets it by a quarter.
void Get3DRotationFrame(Sketch* sketch, SkRect* frame, Vec3* centre);
// 1 when the drag from start has gone far enough for one step.
int Rotation3DStepReached(double increment, SkPoint start, SkPoint current, Vec3 centre, int inPlane);
// One rotation step of the objects with flag 8 (Ctrl: in the drawing
// plane; Shift: horizontal or vertical drags only).
void Rotate3DDrag(Sketch* sketch, SkPoint start, SkPoint current, Vec3 centre, int inPlane, int constrain);
void MarkFlaggedObjsChanged(Sketch* sketch, uint32_t flag);
// Marks every 3D feature and every container holding one; 1 when any.
int Mark3DObjectsChanged(Sketch* sketch);
// The two rotation switches set by procedure-language programs.
void Set3DRotationFlags(int redrawMode, int keepFeaturesLaidOut);
int Get3DRotationFlag(int which);
