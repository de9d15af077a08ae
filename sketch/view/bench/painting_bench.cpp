// Painting figures: each of the 200 NCI structures painted in turn into one
// off-screen sketch window at 100 % zoom (7.5 virtual units a pixel); the
// counter reports the time per structure. The structures are read and
// their bounds computed once, outside the timing.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_list.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/model/sketch.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The window, its drawing target open with virtual mapping on.
QELWindowRecord* Window() {
  static QELWindowRecord* record = [] {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "VokaPaintBench";
    RegisterClassA(&c);
    auto* r = new QELWindowRecord{};
    r->window = CreateWindowExA(0, "VokaPaintBench", "paint", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0,
                                nullptr);
    RECT local{0, 0, kWidth - 1, kHeight - 1};
    RECT virt{0, 0, static_cast<int32_t>(kWidth * 7.5) - 1, static_cast<int32_t>(kHeight * 7.5) - 1};
    QELSetVirtualCoords(r, &local, &virt);
    QELCreateDefaultObjects();
    QELBuildFontList();
    InitMoleculeFontTable();
    QELPushWindow(r);
    QELSetVirtualOn();
    return r;
  }();
  return record;
}

const std::vector<Sketch*>& Molecules() {
  static std::vector<Sketch*> mols = [] {
    Window();
    std::vector<Sketch*> out;
    for (const auto& record : nci::ReadRecords()) {
      if (Sketch* s = nci::ReadRecord(record)) {
        for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
        CalcSketchBounds(s);
        out.push_back(s);
      }
    }
    return out;
  }();
  return mols;
}

void BM_PaintEachStructure(benchmark::State& state) {
  const std::vector<Sketch*>& mols = Molecules();
  for (auto _ : state)
    for (Sketch* s : mols) PaintSketch(s, kDrawNormal, nullptr);
  state.counters["per_structure"] = benchmark::Counter(
      static_cast<double>(mols.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["structures"] = static_cast<double>(mols.size());
}
BENCHMARK(BM_PaintEachStructure)->Unit(benchmark::kMillisecond);

}  // namespace
