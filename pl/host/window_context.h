// The PL window context: the bracket that makes the active document window
// the drawing target for every built-in and trigger that measures or draws.
// Nothing is pushed while a print job runs, and a pop matches only a push
// that took place.
#pragma once

namespace pl {

void PLPushWindowContext();
void PLPopWindowContext();
int PLWindowContextDepthForTest();
// Hands the bracket to the sketch code, whose reaction checks push it
// around their measuring (PushPLDrawTarget); the drawing program does this
// at start.
void InstallPLDrawTarget();

// Framework questions the bracket asks.
bool PLIsPrintingOn();
bool PLIsVirtualDrawing();
// Makes the active document window the current sketch window (and back).
void PLPushActiveSketchWindow();
void PLPopActiveSketchWindow();

// Tests take the print-job branch without a printer.
void PLSetPrintingForTest(bool on);

}  // namespace pl
