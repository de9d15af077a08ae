// Costs of the drawing calls a redraw of a picture makes most: short
// lines, filled shapes, a hatch fill and a screen-sized copy.
#include "platform/gdi.h"

#include <benchmark/benchmark.h>

namespace {

// Times GDI drawing into 32-bit memory bitmaps, with no window involved. Each benchmark builds its
// MemoryDc and any brush before the timed loop, so the loop holds drawing calls alone.
struct MemoryDc {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  MemoryDc(int w, int h) {
    dc = CreateCompatibleDC(0);
    bm = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bm);
  }
  ~MemoryDc() {
    // A bitmap should not be deleted while selected into a device context, so the original one
    // goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

}  // namespace

static void BM_GdiShortLine(benchmark::State& state) {
  MemoryDc m(640, 480);
  int i = 0;
  for (auto _ : state) {
    // The mask cycles the start through 64 positions: x runs from 100 to 163 and the end from 140
    // to 203, always inside the bitmap.
    MoveToEx(m.dc, 100 + (i & 63), 100, nullptr);
    LineTo(m.dc, 140 + (i & 63), 130);
    ++i;
  }
}
BENCHMARK(BM_GdiShortLine);

static void BM_GdiFilledEllipse(benchmark::State& state) {
  MemoryDc m(640, 480);
  int size = static_cast<int>(state.range(0));
  // The argument is the diameter, 16 or 256; both fit the 480-pixel height.
  for (auto _ : state) Ellipse(m.dc, 10, 10, 10 + size, 10 + size);
}
BENCHMARK(BM_GdiFilledEllipse)->Arg(16)->Arg(256);

static void BM_GdiHatchFill(benchmark::State& state) {
  MemoryDc m(640, 480);
  HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  RECT r = {0, 0, 640, 480};
  for (auto _ : state) FillRect(m.dc, &r, b);
  DeleteObject(b);
}
BENCHMARK(BM_GdiHatchFill);

static void BM_GdiBlitCopy(benchmark::State& state) {
  // Separate source and target, so the copy never overlaps itself.
  MemoryDc a(640, 480), b(640, 480);
  for (auto _ : state) BitBlt(b.dc, 0, 0, 640, 480, a.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_GdiBlitCopy);
