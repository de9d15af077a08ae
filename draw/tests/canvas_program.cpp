/*
 * Drives a sketch window with mouse, key and menu input and reads back its pixels and atom
 * positions. The input helpers pump messages before they return, so a test can look at the result
 * at once. Points are client pixels; sketch coordinates are converted while the window's sketch is
 * in use.
 */
#include "draw/tests/canvas_program.h"

#include "draw/draw_settings.h"
#include "draw/sketch_window_input.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

// Samples every second pixel of every second row, so a one-pixel line on an odd row or column is
// missed.
std::vector<COLORREF> ClientPixels(HWND window) {
  HDC dc = GetDC(window);
  RECT c;
  GetClientRect(window, &c);
  std::vector<COLORREF> out;
  for (int y = 0; y < c.bottom; y += 2)
    for (int x = 0; x < c.right; x += 2) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return out;
}

int32_t InkIn(HWND window, RECT r) {
  HDC dc = GetDC(window);
  int32_t ink = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // The channels sum to at most 765: pure red (255) counts as ink, a grey of 100 each (300)
      // does not.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) ++ink;
    }
  ReleaseDC(window, dc);
  return ink;
}

void CanvasProgramTest::Tool(int32_t tool) {
  SendMessageA(window_->window, kQueryFirst + 0, static_cast<WPARAM>(tool), -1);
  Pump();
}

void CanvasProgramTest::Drag(POINT from, POINT to, int button) {
  HWND w = window_->window;
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, button));
  // At k = 6 the division is exact, so the last move lands on the release point.
  for (int k = 1; k <= 6; ++k) VokaAgentMouseMove(w, from.x + (to.x - from.x) * k / 6, from.y + (to.y - from.y) * k / 6);
  ASSERT_TRUE(VokaAgentMouseUp(w, to.x, to.y, button));
  Pump();
}

void CanvasProgramTest::Click(POINT p, UINT key) {
  VokaAgentAdvanceClock(2000);
  if (key) {
    VokaAgentKey(key, true);
    Pump();
  }
  VokaAgentMouseDown(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
  VokaAgentMouseUp(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
  Pump();
  if (key) {
    VokaAgentKey(key, false);
    Pump();
  }
}

POINT CanvasProgramTest::At(int dx, int dy) {
  RECT c;
  GetClientRect(window_->window, &c);
  return {c.right / 2 + dx, c.bottom / 2 + dy};
}

void CanvasProgramTest::ClearWindow() {
  Menu(776);
  Menu(774);
}

POINT CanvasProgramTest::DevicePoint(int32_t x, int32_t y) {
  POINT out{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    // The conversion takes no window argument, so it has to run inside WithSketchWindow.
    SkPoint p = VirtualToDevicePoint(SkPoint{x, y});
    out = POINT{p.x, p.y};
  });
  return out;
}

std::vector<POINT> CanvasProgramTest::RingAtoms() {
  std::vector<POINT> out;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    // Only the first item's child sketch is read; without one the result is empty.
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
      if (c->items[i].type == kObjAtom && c->items[i].rec) {
        const SkAtom* a = SkRec<SkAtom>(c, i);
        SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
        out.push_back(POINT{p.x, p.y});
      }
  });
  return out;
}

void EmptyCanvasProgramTest::SetUp() {
  CanvasProgramTest::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so it is checked here
  // before the window is used.
  if (HasFatalFailure()) return;
  GetDrawProgramSettings()->general.resetMode = 0;
  ClearWindow();
}
