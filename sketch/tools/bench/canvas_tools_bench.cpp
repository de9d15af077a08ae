// Canvas tool figures over one sketch window showing the 200 NCI
// structures in a 20 x 10 grid (800 x 600 pixels at 30 virtual units a
// pixel): the cursor and hover decision of a mouse move with the Select
// tool, the pick of a press, and one step of a marquee drag (its move and
// its release, the selection following the rectangle). The pointer visits
// the structures' atoms, their bonds' middles and empty places in turn.
#include "sketch/model/sketch.h"
#include "sketch/tools/bench/nci_grid_window.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/select_tool.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/window_stack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000;

struct Canvas {
  std::unique_ptr<TestSketchWindow> window;
  std::vector<SkPoint> points;  // atoms, bond middles and empty places
};

Canvas& TheCanvas() {
  static Canvas canvas = [] {
    Canvas c;
    c.window = nci_grid::MakeGridWindow(kSelectTool);
    Sketch* root = c.window->data()->sketch;
    std::vector<SkPoint> atoms;
    nci_grid::CollectAtomPoints(root, &atoms);
    // Every seventh atom, the point between it and the next one, and a
    // place in a cell's corner.
    for (size_t i = 0; i + 1 < atoms.size(); i += 7) {
      c.points.push_back(atoms[i]);
      c.points.push_back({(atoms[i].x + atoms[i + 1].x) / 2, (atoms[i].y + atoms[i + 1].y) / 2});
      c.points.push_back(nci_grid::EmptyPlaceNear(atoms[i]));
    }
    return c;
  }();
  return canvas;
}

void BM_UpdateToolCursor(benchmark::State& state) {
  Canvas& c = TheCanvas();
  Sketch* s = c.window->data()->sketch;
  size_t k = 0;
  BeginSketchDrawing();
  for (auto _ : state) {
    UpdateToolCursor(s, c.points[k], kSelectTool);
    k = (k + 1) % c.points.size();
  }
  UpdateHoverFeedback(0);
  EndSketchDrawing();
  state.counters["points"] = static_cast<double>(c.points.size());
}
BENCHMARK(BM_UpdateToolCursor)->Unit(benchmark::kMicrosecond);

void BM_FindObjectAtPoint(benchmark::State& state) {
  Canvas& c = TheCanvas();
  Sketch* s = c.window->data()->sketch;
  size_t k = 0, hits = 0;
  for (auto _ : state) {
    Sketch* level = nullptr;
    int32_t item = FindObjectAtPoint(s, c.points[k], 0, kSelectTool, &level);
    benchmark::DoNotOptimize(item);
    hits += item >= 0;
    k = (k + 1) % c.points.size();
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FindObjectAtPoint)->Unit(benchmark::kMicrosecond);

// A marquee from a cell corner over a quarter of the window: one move and
// the release; the selection it made is dropped outside the timing.
void BM_MarqueeStep(benchmark::State& state) {
  Canvas& c = TheCanvas();
  Sketch* s = c.window->data()->sketch;
  AgentMouse mouse;
  const SkPoint start{nci_grid::kCellX * 2 + 10, nci_grid::kCellY * 2 + 10};
  const SkPoint end{nci_grid::kCellX * 12 - 10, nci_grid::kCellY * 7 - 10};
  BeginSketchDrawing();
  for (auto _ : state) {
    state.PauseTiming();
    DeselectAll(s);
    mouse.Drag({end});
    state.ResumeTiming();
    SkRect r{};
    TrackMarquee(s, 2, start, &r, 1, kSelectTool);
    EndSelectionDrag(s);
  }
  EndSketchDrawing();
  DeselectAll(s);
}
BENCHMARK(BM_MarqueeStep)->Unit(benchmark::kMillisecond);

}  // namespace
