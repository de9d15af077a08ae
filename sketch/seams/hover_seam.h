// What painting needs of the tools' hover feedback: the one hover mark of
// the program, drawn again over a window after it was painted, and the
// grey rectangle the hover marks use. The hover code replaces
// hover_seam.cpp; the stand-in shows no hover and tells a test hook.
#pragma once

#include "sketch/model/sketch_types.h"

// Redraws the current tool's hover highlight when one is shown in the
// current window.
void RedrawHoverAfterPaint(Sketch* sketch);
void DrawGreyRect(const SkRect& rect);

// Stub control: a hook told of each redraw request.
void StubSetHoverRedrawHook(void (*hook)(Sketch*));
