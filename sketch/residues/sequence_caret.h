// The typing caret of the Sequence tool: one for the program, in one
// sketch window at a time. In system mode it is the window's system caret;
// otherwise (the window is not active) a vertical line drawn in
// exclusive-or. Hide and show calls nest through a counter: the caret
// shows while it is positive.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Height in device pixels.
void SetSequenceCaretWindow(QELWindowRecord* window, int32_t height);
void ReleaseSequenceCaret();
void SetSequenceCaretMode(int system);
// The caret's top end, sketch units of the caret's window.
void SetSequenceCaretPos(SkPoint point);
void HideSequenceCaret();
void ShowSequenceCaret();
// Draws or erases the drawn line (blinking).
void ToggleSequenceCaretLine();
// After the window was repainted: the drawn line again, when it shows.
void DrawSequenceCaretLine();

// What the caret is now (tests and the window code).
struct SequenceCaretView {
  QELWindowRecord* window;
  int system;
  int shown;      // the counter is positive
  int lineDrawn;  // the drawn line is on the screen
  SkPoint point;
  int32_t height;  // pixels
};
SequenceCaretView GetSequenceCaretViewForTest();
