// The number box slides along one ray from the atom (its free clock
// direction) and stops, within about a character, at the nearest place
// where it meets no label piece: a bisection between the atom, where it
// overlaps, and a point 500 units out.
#include "sketch/tools/number_label_placement.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/clock_positions.h"

#include <cstdlib>

namespace {
constexpr int32_t kRayLength = 500;
constexpr int32_t kShrink = 5;

bool Meets(const SkRect& a, const SkRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

void PlaceNumberLabel(SkAtom* atom, SkRect* box, const std::function<bool(const SkRect&)>& blocked) {
  if (!atom || !box) return;
  int32_t descent = QELDescent();
  SkPoint near{atom->xInt, atom->yInt};
  if (GetLabelPieceCount() == 0) {
    SkRect own;
    MakeHandleRect(&own, near.x, near.y, 0);
    AddLabelPiece(own, -descent);
  }
  int32_t clock = static_cast<int32_t>(atom->displayInfo & 0xF);
  SkPoint far = PolarOffset(near, ClockToRadians(clock), kRayLength);
  SkRect b = *box;
  b.bottom -= descent;
  b = SkRect{b.left + kShrink, b.top + kShrink, b.right - kShrink, b.bottom - kShrink};
  int32_t w = b.right - b.left, h = b.bottom - b.top;
  int32_t tx = QELXSize(1), ty = QELYSize(1);
  if (tx <= 55) tx = 5;
  if (ty <= 120) ty = 5;
  auto centredOn = [&](SkPoint c) { return SkRect{c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h}; };
  while (std::abs(near.x - far.x) > tx || std::abs(near.y - far.y) > ty) {
    SkPoint m{(near.x + far.x) / 2, (near.y + far.y) / 2};
    SkRect at = centredOn(m);
    bool hits = blocked && blocked(at);
    for (int32_t k = 0, n = GetLabelPieceCount(); k < n && !hits; ++k) {
      SkRect piece;
      if (GetLabelPiece(&piece, k) && Meets(at, piece)) hits = true;
    }
    if (hits)
      near = m;
    else
      far = m;
  }
  SkRect r = centredOn(far);
  *box = SkRect{r.left - kShrink, r.top - kShrink, r.right + kShrink, r.bottom + kShrink + descent};
}
