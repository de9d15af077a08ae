/*
 * Turns one press in the drawing into a new grid. StartGridPick only sets the modal tool; the
 * press then reaches GridPickToolClick, which ends that mode before anything else, so that even a
 * null sketch cannot leave it on. The size of the tracked line decides whether the grid follows
 * the line, a bond under the press or the bare point.
 */
#include "sketch/tools/grid_pick.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/input_and_timers.h"
#include "platform/platform.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/grid.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid_settings.h"
#include "sketch/view/window_data_access.h"

#include <cstdlib>

namespace {

// Below this a drag counts as a click.
constexpr int64_t kPickLineMin = 50;

// Reads the whole settings first, so that only the origin changes when they are stored and
// applied.
void MoveGridOrigin(SkPoint p) {
  GridSettings g{};
  GetGridSettings(&g);
  g.gridOriginX = IntToFixed(p.x, 0);
  g.gridOriginY = IntToFixed(p.y, 0);
  SetGridSettings(&g);
  ApplyGridSettings(&g);
}

}  // namespace

void GridPickToolClick(Sketch* sketch) {
  SetModalTool(0);
  if (!sketch) return;
  POINT mouse{};
  QELGetMousePos(&mouse);
  SkPoint press{mouse.x, mouse.y};
  SkRect line{};
  TrackShapeRubberBandSimple(sketch, kShapeLine, press, &line, PS_SOLID);
  int64_t w = std::llabs(static_cast<int64_t>(line.right) - line.left);
  int64_t h = std::llabs(static_cast<int64_t>(line.bottom) - line.top);
  // One side is enough: 60 by 10 is a drag, 50 by 50 still a click.
  if (w > kPickLineMin || h > kPickLineMin) {
    SetGridFromLine(SkPoint{line.left, line.top}, SkPoint{line.right, line.bottom});
  } else {
    Sketch* level = nullptr;
    int32_t bond = FindBondAtPoint(sketch, 0, press, &level);
    if (bond >= 0 && level) {
      SkPoint a{}, b{};
      BondDrawnEnds(level, bond, &a, &b);
      SetGridFromLine(a, b);
    } else {
      MoveGridOrigin(press);
    }
  }
  // The dots show the new lattice.
  if (IsGridOn()) InvalidateSketchArea();
}

void StartGridPick() { SetModalTool(tid::kModalGridPick); }
