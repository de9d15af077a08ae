// Resizing the selection by a handle of its box.
#include "sketch/tools/drag_selection.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/settings_services.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rulers.h"
#include "sketch/view/xor_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kDragImageMode = 5;
constexpr int32_t kMinimumSide = 100;
// The dotted pen of the resize box.
constexpr int32_t kDottedPen = 2;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

std::vector<int32_t> SelectedItems(Sketch* s) {
  std::vector<int32_t> v;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && (s->items[i].flags & kItemSelected)) v.push_back(i);
  return v;
}

SkRect ItemBox(Sketch* s, int32_t i) {
  SkRect r{};
  int32_t t = s->items[i].type;
  // Lines, arrows and arcs by their stored bounding box, everything else
  // by its geometry.
  if (t == kObjLine || t == kObjRxnArrow || t == kObjArc || t == kObjCircArc)
    GetObjBoundingBox(s, i, &r);
  else
    GetObjBounds(s, i, &r);
  return SkNormalRect(r);
}

SkRect Union(const SkRect& a, const SkRect& b) {
  return SkRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// One dragged edge following the mouse freely; onto or past the opposite
// edge it stays 100 units from it, on its own side.
int32_t FreeEdge(int32_t mouse, int32_t opposite, bool high) {
  if (high) return mouse <= opposite ? opposite + kMinimumSide : mouse;
  return mouse >= opposite ? opposite - kMinimumSide : mouse;
}

bool SameRect(const SkRect& a, const SkRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What a resize shows while it runs: the items' drag images, the dotted
// box for several items (or one that is not box-like), and the scale
// beside a corner that keeps the aspect ratio. Drawn twice it is gone.
struct ResizePreview {
  Sketch* s;
  const std::vector<int32_t>* items;
  SkRect old;
  int32_t handle;
  bool outline;
  bool corner;
  bool free;
  SkRect box = old;
  int32_t Kind() const { return (outline ? 1 : 0) + (corner ? 2 : 0) - (corner && free ? 2 : 0); }
  void Draw() const {
    for (int32_t i : *items) DrawObject(s, i, kDragImageMode);
    int32_t kind = Kind();
    if (kind == 1 || kind == 3) {
      QELPenStyle(kDottedPen);
      DrawRubberShape(kShapeRect, box);
      QELPenStyle(0);
    }
    if (kind >= 2) {
      char text[16];
      FormatResizePercent(ResizePercent(old, box), text, sizeof text);
      SkPoint at = ResizePercentPoint(box, handle);
      DrawXorText(at.x, at.y, text, 1);
    }
  }
};

}  // namespace

int32_t ResizePercent(const SkRect& old, const SkRect& box) {
  int64_t oh = std::llabs(static_cast<int64_t>(old.bottom) - old.top) + 1;
  int64_t nh = std::llabs(static_cast<int64_t>(box.bottom) - box.top) + 1;
  double scale = static_cast<double>(std::llabs(nh * 1000 / oh)) / 1000.0 + 0.005;
  return static_cast<int32_t>(scale * 100);
}

void FormatResizePercent(int32_t percent, char* out, size_t size) {
  if (out && size) std::snprintf(out, size, "%3d%s", percent, "%");
}

SkPoint ResizePercentPoint(const SkRect& box, int32_t handle) {
  bool right = (handle & kHandleRight) != 0, bottom = (handle & kHandleBottom) != 0;
  if (right && !bottom) return {box.right, box.top - 100};
  if (right) return {box.right + 200, box.bottom};
  if (!bottom) return {box.left, box.top - 100};
  return {box.left - 200, box.bottom};
}

// The box the handle's drag gives: free edges, or for a corner without
// Shift the old aspect ratio, the mouse's side of the diagonal through the
// fixed and the dragged corner deciding which side follows it.
SkRect ResizedBox(const SkRect& old, int32_t handle, SkPoint m, int free, int* keptAspect) {
  SkRect r = old;
  bool corner = (handle & (kHandleLeft | kHandleRight)) && (handle & (kHandleTop | kHandleBottom));
  *keptAspect = corner && !free;
  if (!*keptAspect) {
    if (handle & kHandleLeft) r.left = FreeEdge(m.x, old.right, false);
    if (handle & kHandleRight) r.right = FreeEdge(m.x, old.left, true);
    if (handle & kHandleTop) r.top = FreeEdge(m.y, old.bottom, false);
    if (handle & kHandleBottom) r.bottom = FreeEdge(m.y, old.top, true);
    return r;
  }
  bool right = (handle & kHandleRight) != 0, bottom = (handle & kHandleBottom) != 0;
  SkPoint fixed{right ? old.left : old.right, bottom ? old.top : old.bottom};
  double w = static_cast<double>(old.right) - old.left + 1, h = static_cast<double>(old.bottom) - old.top + 1;
  double ratio = h / w;
  double dx = std::fabs(static_cast<double>(m.x) - fixed.x), dy = std::fabs(static_cast<double>(m.y) - fixed.y);
  int32_t sx = right ? 1 : -1, sy = bottom ? 1 : -1;
  int32_t width, height;
  if (dy * w <= dx * h) {
    int32_t x = FreeEdge(m.x, fixed.x, right);
    width = std::abs(x - fixed.x);
    height = static_cast<int32_t>(std::floor(width * ratio + 0.5));
  } else {
    int32_t y = FreeEdge(m.y, fixed.y, bottom);
    height = std::abs(y - fixed.y);
    width = static_cast<int32_t>(std::floor(height / ratio + 0.5));
  }
  SkPoint moved{fixed.x + sx * width, fixed.y + sy * height};
  return SkNormalRect(SkRect{fixed.x, fixed.y, moved.x, moved.y});
}

int ResizeSelectionDrag(Sketch* s, int32_t, int32_t handle) {
  std::vector<int32_t> items = SelectedItems(s);
  if (items.empty()) return 0;
  SaveUndoSnapshot();
  // A single line or arrow has its end dragged instead.
  if (items.size() == 1 && (s->items[items[0]].type == kObjLine || s->items[items[0]].type == kObjRxnArrow)) {
    DrawSelectionMarks(s, items[0]);
    HideReactionLabels();
    int changed = DragLineEnd(s, items[0], handle, GetHandlePoint(ItemBox(s, items[0]), handle));
    return changed;
  }
  SkRect old = ItemBox(s, items[0]);
  bool boxLike = false;
  for (int32_t i : items) {
    old = Union(old, ItemBox(s, i));
    int32_t t = s->items[i].type;
    boxLike = t == kObjRect || t == kObjText || t == kObjDataSgroup || t == kObjLine || t == kObjRxnArrow;
    DrawSelectionMarks(s, i);
    EraseObject(s, i);
  }
  HideReactionLabels();
  BeginDragTracking();
  // The previews scale geometry only; the drawing code takes the factor
  // from here to show arrowheads at the size the drag gives them.
  SetInteractiveScaling(1);
  bool moved = false;
  int kept = 0;
  bool corner = (handle & (kHandleLeft | kHandleRight)) && (handle & (kHandleTop | kHandleBottom));
  ResizePreview preview{s, &items, old, handle, !(items.size() == 1 && boxLike), corner,
                        (DragKeyState() & kDragShift) != 0};
  SkPoint p{};
  preview.Draw();
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    TrackRulerCursorPoint(p);
    SkRect next = ResizedBox(old, handle, p, (DragKeyState() & kDragShift) != 0, &kept);
    if (SameRect(next, preview.box)) continue;
    moved = true;
    preview.Draw();
    preview.box = next;
    preview.free = !kept;
    RestoreGeometryFromUndo(s, kItemSelected);
    for (int32_t i : items) ScaleObjToRect(s, i, old, next, 0);
    preview.Draw();
  }
  preview.Draw();
  SetInteractiveScaling(0);
  SkRect box = preview.box;
  HideRulerCursor();
  EndDragTracking();
  if (moved) {
    // The last mapping scales pens and fonts with a kept aspect ratio.
    RestoreGeometryFromUndo(s, kItemSelected);
    for (int32_t i : items) ScaleObjToRect(s, i, old, box, kept);
  }
  for (int32_t i : items) MarkObjChanged(s, i);
  // A uniform scale may carry the drawing settings along (the program asks
  // when every molecule was selected).
  if (moved && kept && old.right != old.left)
    OfferSettingsScale(s, static_cast<double>(box.right - box.left) / (old.right - old.left));
  // Only the top level's selected items were scaled. A stretch (an edge,
  // or a corner dragged with Shift) spoils every model it touched; a
  // uniform scale only a model that had some of its atoms left behind.
  bool stretch = !kept;
  if (moved && EditSpoilsModel(s, kItemSelected, 1, stretch) && ConfirmSpoiledModels() && stretch)
    ClearStretchedModels(s, kItemSelected, 1);
  return moved ? 1 : 0;
}
