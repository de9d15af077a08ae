// Installed by the drawing program (InstallShellWindowOps) at start-up.
// The drawing program's window operations that the residue windows use.
// The program lies above the sketch code, so it installs them at start-up
// (InstallShellWindowOps); without them, as in a program without sketch
// windows, no window opens and a sketch handed over is freed.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

struct ShellWindowOps {
  // A new sketch window with an empty sketch under the title, its top bar
  // laid out; null after message 1087 when six windows are open.
  QELWindowRecord* (*openEmptyWindow)(const char* title);
  // The sketch becomes the current window's (the old one is freed, the new
  // one's owner set, its modified bit cleared); a name also becomes the
  // window's document name and title.
  void (*attachSketch)(Sketch* sketch, const char* name);
};

// Installs the table (copied); null removes it.
void SetShellWindowOps(const ShellWindowOps* ops);

QELWindowRecord* OpenEmptySketchWindow(const char* title);
// Without an installed operation the sketch is freed: it was handed over.
void AttachSketchToWindow(Sketch* sketch, const char* name);
