// Template click figures over one sketch window showing the 200 NCI
// structures: with the shipped benzene tool chosen, a press and release on
// an atom of one structure (the ring is fused there) and, apart, on an
// empty place (the ring is placed there). The press goes through the
// chemistry tool dispatcher as the window's press does. Before each click
// the window gets a fresh copy of the untouched drawing, outside the
// timing, so every click starts from the same state; the structures are
// visited in turn.
#include "core/files/directories.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/undo.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/bench/nci_grid_window.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/template_windows.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_dispatch.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Template tool n reads tpl<n - 1026>; tpl4 is the shipped benzene ring.
constexpr int32_t kBenzeneTool = 1030;
constexpr int32_t kBenzeneTemplate = kBenzeneTool - 1026;

struct Clicks {
  std::unique_ptr<TestSketchWindow> window;
  Sketch* pristine = nullptr;   // the drawing before any click
  std::vector<SkPoint> atoms;   // one atom of each structure
  std::vector<SkPoint> empties; // a free place in each structure's cell
  SkDrawSettings settings{};
  bool ready = false;
};

int32_t LiveAtoms(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    n += s->items[i].type == kObjAtom;
    n += LiveAtoms(GetObjChildSketch(s, i));
  }
  return n;
}

Clicks& TheClicks() {
  static Clicks clicks = [] {
    Clicks c;
    c.window = nci_grid::MakeGridWindow(kBenzeneTool);
    // Overlapping atoms are fused without the question, and the new ring
    // is not left selected, so that no dialog stops a click.
    c.settings = *GetDrawSettings();
    c.settings.fusePrompt = 0;
    c.settings.selectDrawn = 0;
    SetFakeDrawSettings(&c.settings);
    SetPendingUndoRequest(0);
    if (!QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/tools/templates/", kTemplateDirCode)) return c;
    if (!LoadTemplateTool(kBenzeneTemplate)) return c;
    Sketch* root = c.window->data()->sketch;
    c.pristine = DuplicateSketch(root);
    std::vector<SkPoint> all;
    nci_grid::CollectAtomPoints(root, &all);
    std::vector<bool> seen(nci_grid::kColumns * nci_grid::kRows);
    for (SkPoint p : all) {
      int32_t cell = nci_grid::CellOf(p);
      if (cell < 0 || cell >= static_cast<int32_t>(seen.size()) || seen[cell]) continue;
      seen[cell] = true;
      c.atoms.push_back(p);
      c.empties.push_back(nci_grid::EmptyPlaceNear(p));
    }
    c.ready = c.pristine && !c.atoms.empty();
    return c;
  }();
  return clicks;
}

// The window's drawing is replaced by a copy of the untouched one, and
// what the last click left (its hover mark, its undo copy, a
// cancelled-click request) goes: the hover mark points into the drawing.
void ResetDrawing(Clicks& c) {
  UpdateHoverFeedback(0);
  FreeUndoSnapshot();
  SetPendingUndoRequest(0);
  if (Sketch* used = c.window->TakeSketch()) DisposeSketch(used);
  Sketch* fresh = DuplicateSketch(c.pristine);
  fresh->parentSlot = nullptr;
  c.window->data()->sketch = fresh;
  c.window->data()->sketchHandle = fresh->self;
}

void RunClicks(benchmark::State& state, bool onAtoms) {
  Clicks& c = TheClicks();
  if (!c.ready) {
    state.SkipWithError("the drawing or the benzene template could not be read");
    return;
  }
  const std::vector<SkPoint>& points = onAtoms ? c.atoms : c.empties;
  const int32_t before = LiveAtoms(c.pristine);
  AgentMouse mouse;
  size_t k = 0;
  int64_t added = 0;
  BeginSketchDrawing();
  for (auto _ : state) {
    state.PauseTiming();
    ResetDrawing(c);
    SkPoint p = points[k];
    k = (k + 1) % points.size();
    mouse.PressAndDrag(p, {p});
    state.ResumeTiming();
    DoChemToolAction(c.window->data()->sketch, kBenzeneTool, 0, 0, 0);
    state.PauseTiming();
    added += LiveAtoms(c.window->data()->sketch) - before;
    state.ResumeTiming();
  }
  EndSketchDrawing();
  ResetDrawing(c);
  FreeUndoSnapshot();
  // A ring fused into an atom adds five atoms, one bonded to it or placed
  // alone six: the figure shows that the clicks did what they should.
  state.counters["atoms_added"] = static_cast<double>(added) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["structures"] = static_cast<double>(points.size());
}

void BM_BenzeneClickOnAtom(benchmark::State& state) { RunClicks(state, true); }
BENCHMARK(BM_BenzeneClickOnAtom)->Unit(benchmark::kMillisecond);

void BM_BenzeneClickOnEmptyPlace(benchmark::State& state) { RunClicks(state, false); }
BENCHMARK(BM_BenzeneClickOnEmptyPlace)->Unit(benchmark::kMillisecond);

}  // namespace
