// Text: measuring and drawing a label, and playing a recorded picture.
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Measures text extent, text output and metafile playback on a 400 by 100 memory bitmap. A Target
// supplies the device context with bitmap and font selected, and lives for one benchmark run. Its
// members are created in declaration order, before the constructor body selects them.
struct Target {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bm = CreateBitmap(400, 100, 1, 32, nullptr);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  Target() {
    SelectObject(dc, bm);
    SelectObject(dc, font);
  }
  ~Target() {
    // Frees the font for deletion; the bitmap is released by deleting the device context, which
    // therefore comes before both DeleteObject calls.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);
    DeleteObject(bm);
    DeleteObject(font);
  }
};

const char kLabel[] = "2-Methylpropan-1-ol (isobutanol)";

void BM_TextExtent(benchmark::State& state) {
  Target t;
  SIZE sz;
  for (auto _ : state) {
    // The size less one leaves out the closing zero.
    GetTextExtentPoint32A(t.dc, kLabel, int(sizeof kLabel - 1), &sz);
    benchmark::DoNotOptimize(sz);
  }
}
BENCHMARK(BM_TextExtent);

void BM_TextOut(benchmark::State& state) {
  Target t;
  SetBkMode(t.dc, TRANSPARENT);
  for (auto _ : state) TextOutA(t.dc, 5, 5, kLabel, int(sizeof kLabel - 1));
}
BENCHMARK(BM_TextOut);

void BM_PlayMetaFile(benchmark::State& state) {
  Target t;
  HDC meta = CreateMetaFileA(nullptr);
  // Records 200 crossing lines, from (0,0)-(399,99) to (199,0)-(200,99). Recording is not timed,
  // just the playback.
  for (int i = 0; i < 200; ++i) {
    MoveToEx(meta, i, 0, nullptr);
    LineTo(meta, 399 - i, 99);
  }
  HMETAFILE hmf = CloseMetaFile(meta);
  for (auto _ : state) PlayMetaFile(t.dc, hmf);
  DeleteMetaFile(hmf);
}
BENCHMARK(BM_PlayMetaFile);

}  // namespace
