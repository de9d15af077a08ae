// The drawing program's window operations that the residue windows use.
// The shell lies above the sketch code, so it hands them in at start-up
// (SetShellWindowOps); without them no window opens.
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
