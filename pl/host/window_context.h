// The PL window context: the bracket that makes the active document window
// the drawing target for every built-in and trigger that measures or draws.
// The windows and drawing targets belong to the window framework;
// window_context_stub.cpp stands in for them until they exist: it keeps the
// push count and answers that no print job runs and no window is active.
#pragma once

namespace pl {

void PLPushWindowContext();
void PLPopWindowContext();
int PLWindowContextDepth();

// Framework questions the bracket asks.
bool PLIsPrintingOn();
bool PLIsVirtualDrawing();
// Makes the active document window the current sketch window (and back).
void PLPushActiveSketchWindow();
void PLPopActiveSketchWindow();

// Test control of the stand-in.
void PLSetPrintingForTest(bool on);

}  // namespace pl
