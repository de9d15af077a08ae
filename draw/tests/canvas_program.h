// The drawing program with benzene open, worked with the mouse as the
// user works it: a tool chosen as the palette chooses it, presses, clicks
// and drags at device pixels of the sketch window.
#pragma once

#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <cstdint>
#include <vector>

// The colours of every second pixel of every second row of the window's
// client area, to compare what is shown with what a repaint shows.
std::vector<COLORREF> ClientPixels(HWND window);
// How many dark pixels the window shows inside the rectangle.
int32_t InkIn(HWND window, RECT r);

class CanvasProgramTest : public BenzeneWindowTest {
 protected:
  // Makes the tool current, as a palette button does.
  void Tool(int32_t tool);
  // A drag from one point to the other in a few mouse steps.
  void Drag(POINT from, POINT to, int button = VOKA_BUTTON_LEFT);
  // A press and release at the point, apart in time from the click before
  // (so no two make a double click); the key (0 for none) is held down
  // until the click has been handled.
  void Click(POINT p, UINT key = 0);
  // A point of the sketch window relative to the centre of its client area.
  POINT At(int dx, int dy);
  // Select All, then Clear: an empty window.
  void ClearWindow();
  // Where the atoms of the first molecule (the ring) show, in device
  // pixels of the window.
  std::vector<POINT> RingAtoms();
  // Where a point of the window's sketch (in sketch units) shows, in
  // device pixels of the window.
  POINT DevicePoint(int32_t x, int32_t y);
};

// The same program with an empty window and the tool kept after each
// drawing (no reset to the default tool).
class EmptyCanvasProgramTest : public CanvasProgramTest {
 protected:
  void SetUp() override;
};
