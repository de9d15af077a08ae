// Canvas tool figures over one sketch window showing the 200 NCI
// structures in a 20 x 10 grid (800 x 600 pixels at 30 virtual units a
// pixel): the cursor and hover decision of a mouse move with the Select
// tool, the pick of a press, and one step of a marquee drag (its move and
// its release, the selection following the rectangle). The pointer visits
// the structures' atoms, their bonds' middles and empty places in turn.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_list.h"
#include "platform/test_agent.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/seams/geometry_seam.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/select_tool.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int32_t kScale = 30;
constexpr int32_t kColumns = 20;
constexpr int32_t kCellX = kWidth * kScale / kColumns;
constexpr int32_t kCellY = kHeight * kScale / 10;
constexpr int32_t kSelectTool = 1000;

// Moves a read structure's atoms so that its box is centred on the point.
void CentreOn(Sketch* s, SkPoint centre) {
  double left = DBL_MAX, top = DBL_MAX, right = -DBL_MAX, bottom = -DBL_MAX;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom) continue;
    SkRealPoint p = SkGetAtomXY(s, i);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  if (left > right) return;
  auto dx = static_cast<int32_t>(centre.x - (left + right) / 2);
  auto dy = static_cast<int32_t>(centre.y - (top + bottom) / 2);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type != kObjBond) MoveObj(s, i, dx, dy);
}

struct Canvas {
  std::unique_ptr<TestSketchWindow> window;
  std::vector<SkPoint> points;  // atoms, bond middles and empty places
};

void CollectPoints(Sketch* s, std::vector<SkPoint>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == kObjAtom) {
      SkRealPoint p = SkGetAtomXY(s, i);
      out->push_back({static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
    }
    CollectPoints(GetObjChildSketch(s, i), out);
  }
}

Canvas& TheCanvas() {
  static Canvas canvas = [] {
    Canvas c;
    VokaTestAgentEnable(true);
    QELCreateDefaultObjects();
    QELBuildFontList();
    InitMoleculeFontTable();
    Sketch* root = NewSketch(16);
    int32_t k = 0;
    for (const auto& record : nci::ReadRecords()) {
      Sketch* s = nci::ReadRecord(record);
      if (!s) continue;
      CentreOn(s, {kCellX / 2 + kCellX * (k % kColumns), kCellY / 2 + kCellY * (k / kColumns)});
      MergeSketch(root, s, 0);
      DisposeSketch(s);
      ++k;
    }
    TidySketchTree(root);
    c.window = std::make_unique<TestSketchWindow>(root, kWidth, kHeight);
    RECT local{0, 0, kWidth - 1, kHeight - 1};
    RECT virt{0, 0, kWidth * kScale - 1, kHeight * kScale - 1};
    QELSetVirtualCoords(c.window->record(), &local, &virt);
    c.window->data()->toolId = kSelectTool;
    BeginSketchDrawing();
    CalcSketchBounds(root);
    EndSketchDrawing();
    DeselectAll(root);
    std::vector<SkPoint> atoms;
    CollectPoints(root, &atoms);
    // Every seventh atom, the point between it and the next one, and a
    // place in a cell's corner.
    for (size_t i = 0; i + 1 < atoms.size(); i += 7) {
      c.points.push_back(atoms[i]);
      c.points.push_back({(atoms[i].x + atoms[i + 1].x) / 2, (atoms[i].y + atoms[i + 1].y) / 2});
      c.points.push_back({(atoms[i].x / kCellX) * kCellX + 20, (atoms[i].y / kCellY) * kCellY + 20});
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
  const SkPoint start{kCellX * 2 + 10, kCellY * 2 + 10};
  const SkPoint end{kCellX * 12 - 10, kCellY * 7 - 10};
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
