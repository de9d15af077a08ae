// What the view and the selection marks need of the hover feedback of the
// tools: the one hover mark of the program, drawn again over a window after
// it was painted, and the grey exclusive-or outlines that stand for marks
// while the pointer hovers. The hover code replaces hover_seam.cpp; the
// stand-in shows no hover mark (a test hook hears of each redraw request)
// and draws the outlines with a one-pixel XOR pen.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Redraws the current tool's hover highlight when one is shown in the
// current window.
void RedrawHoverAfterPaint(Sketch* sketch);
// An inclusive rectangle (virtual units) outlined in grey (130, 130, 130).
void DrawGreyRect(const SkRect& rect);
// A closed outline through the points, in grey (125, 125, 125).
void DrawGreyOutline(const SkPoint* points, int32_t count);

// Stub control: a hook told of each redraw request.
void StubSetHoverRedrawHook(void (*hook)(Sketch*));
