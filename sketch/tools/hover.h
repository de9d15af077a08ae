// Hover feedback: while the mouse moves without a button, the object or
// handle a press would act on is outlined in grey. One mark exists for the
// whole program; window repaints draw it again, and whoever replaces a
// window's content forgets it.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct QELWindowRecord;

// 0 takes the mark down; 1 recomputes it at the mouse position when none
// is shown.
void UpdateHoverFeedback(int on);
// Finds what a press would act on and shows or removes the mark.
void DecideHover(Sketch* sketch, SkPoint point, int32_t tool);
// Shows, moves or removes the mark (item -1: none).
void ShowHover(Sketch* sketch, int32_t item, int32_t handle, int32_t part, SkPoint point, int32_t tool);
// Whether that object deserves a mark for that tool.
int ShouldHover(Sketch* sketch, int32_t item, int32_t handle, int32_t part, SkPoint point, int32_t tool);
// Draws (and so also erases) the mark in exclusive-or.
void DrawHoverMark(Sketch* sketch, int32_t item, int32_t handle, int32_t part);
// The point of the handle the mark shows, or 0 for the whole object.
int HoverPoint(Sketch* sketch, int32_t item, int32_t handle, int32_t part, SkPoint* out);
// Draws the mark again after its window (the current one) was repainted.
void RedrawHoverAfterPaint();
// Forgets the mark without erasing it.
void SetHoverShownForTest(int flag);
void ForgetHoverForWindow(QELWindowRecord* window);
int IsHoverShownIn(QELWindowRecord* window);
// No mark for that object while it is edited; the mark goes when it is on
// it.
void SuppressHoverFor(Sketch* sketch, int32_t item);
void ClearHoverSuppression();
// The object without a mark (-1 none) and its sketch.
int32_t GetHoverSuppressionForTest(Sketch** sketch);
// The marked object (-1 none) and its sketch, handle and part.
int32_t GetHoverItemForTest(Sketch** sketch, int32_t* handle, int32_t* part);
// Grey outlines in exclusive-or, the pen width in device pixels.
void DrawGreyRect(const SkRect& rect, int32_t penWidth = 1);
void DrawGreyOutline(const SkPoint* points, int32_t count, int32_t penWidth = 1);
