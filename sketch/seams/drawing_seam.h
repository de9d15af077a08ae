// What the sketch model needs of the window framework's drawing targets
// and invalidation: whether a drawing context of the current sketch window
// is set up, and invalidating areas of it. The drawing core replaces
// drawing_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 1 while a drawing context of the current sketch window is set up.
int IsVirtualDrawingOn();
// Opens a drawing context on the current sketch window (drawing target,
// virtual mapping, clipping, handle size); EndSketchDrawing closes it.
// Callers open one only when IsVirtualDrawingOn answers 0.
void BeginSketchDrawing();
void EndSketchDrawing();
// Invalidates an inclusive rectangle of virtual units on the current
// sketch window, with erasing, clipped to the drawing context.
void InvalidateSketchArea(const SkRect& area);
// Invalidates the whole drawing area of a window.
void InvalidateSketchWindow(void* window);

// Control and read-back of the headless stub.
void StubSetVirtualDrawing(int on);
// Contexts opened and closed through BeginSketchDrawing/EndSketchDrawing.
int32_t StubBeginDrawingCount();
int32_t StubEndDrawingCount();
int32_t StubInvalidateCount();
SkRect StubLastInvalidated();
