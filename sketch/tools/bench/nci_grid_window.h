// A sketch window for the canvas figures: the 200 NCI structures of the
// repository's test data laid out in a 20 x 10 grid (one structure centred
// in each cell) on an 800 x 600 pixel window at 30 virtual units a pixel,
// with mouse input coming from the test agent. The window is made once per
// benchmark program and shared by its figures.
#pragma once

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_list.h"
#include "platform/test_agent.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/geometry/transforms.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace nci_grid {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int32_t kScale = 30;
constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 10;
constexpr int32_t kCellX = kWidth * kScale / kColumns;
constexpr int32_t kCellY = kHeight * kScale / kRows;

// Moves a read structure's atoms so that its box is centred on the point.
inline void CentreOn(Sketch* s, SkPoint centre) {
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

// The points of the live atoms at every level, in tree order.
inline void CollectAtomPoints(Sketch* s, std::vector<SkPoint>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == kObjAtom) {
      SkRealPoint p = SkGetAtomXY(s, i);
      out->push_back({static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
    }
    CollectAtomPoints(GetObjChildSketch(s, i), out);
  }
}

// The grid cell holding a point, numbered row by row.
inline int32_t CellOf(SkPoint p) { return (p.y / kCellY) * kColumns + p.x / kCellX; }

// A place in the top left corner of a point's cell, clear of its structure.
inline SkPoint EmptyPlaceNear(SkPoint p) { return {(p.x / kCellX) * kCellX + 20, (p.y / kCellY) * kCellY + 20}; }

// The structures merged into one sketch, each centred in its cell.
inline Sketch* BuildGridSketch() {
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
  return root;
}

// The drawing objects, fonts and test agent the window needs, then the
// window holding the grid with the given tool; the bounds are measured
// through the window's mapping and nothing is selected.
inline std::unique_ptr<TestSketchWindow> MakeGridWindow(int32_t tool) {
  VokaTestAgentEnable(true);
  QELCreateDefaultObjects();
  QELBuildFontList();
  InitMoleculeFontTable();
  auto window = std::make_unique<TestSketchWindow>(BuildGridSketch(), kWidth, kHeight);
  RECT local{0, 0, kWidth - 1, kHeight - 1};
  RECT virt{0, 0, kWidth * kScale - 1, kHeight * kScale - 1};
  QELSetVirtualCoords(window->record(), &local, &virt);
  window->data()->toolId = tool;
  Sketch* root = window->data()->sketch;
  BeginSketchDrawing();
  CalcSketchBounds(root);
  EndSketchDrawing();
  DeselectAll(root);
  return window;
}

}  // namespace nci_grid
