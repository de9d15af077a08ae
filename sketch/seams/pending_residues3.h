// What the residue windows need of the drawing program's shell that is
// being built now: opening an empty sketch window and handing a sketch to
// the current window.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

// stand-in until the drawing program's window operations land: answers
// what the hook set by StubSetEmptySketchWindowOpener answers (0 without
// one, as when no window is left).
QELWindowRecord* OpenEmptySketchWindow(const char* title);
void StubSetEmptySketchWindowOpener(QELWindowRecord* (*open)(const char* title));
// stand-in until the drawing program's window operations land: the
// current window's sketch is freed and replaced (modified bit cleared);
// with a name the window takes it as document name and title.
void AttachSketchToWindow(Sketch* sketch, const char* name);
