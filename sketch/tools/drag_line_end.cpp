// Dragging one end of a single line or arrow.
#include "sketch/tools/drag_selection.h"

#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/line_joining.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rulers.h"

namespace {
// Runs a modal drag of one end of a line or arrow while the other end stays put. Each point is
// snapped, written into the item's bounds and shown by drawing the item once to remove it and once
// to show it. The last snap is remembered, and after the drag it decides whether the line is
// joined to what it landed on.
constexpr int32_t kDragImageMode = 5;

bool Same(SkPoint a, SkPoint b) { return a.x == b.x && a.y == b.y; }
}  // namespace

int DragLineEnd(Sketch* s, int32_t item, int32_t handle, SkPoint) {
  if (!s || item < 0 || item >= s->itemCount || !s->items[item].rec) return 0;
  bool curved = IsCurvedArrow(s, item) != 0;
  SkPoint a{}, b{};
  if (curved) {
    POINT pa{}, pb{};
    CurvedArrowEndMidpoints(s, item, &pa, &pb);
    a = ToSkPoint(pa);
    b = ToSkPoint(pb);
  } else {
    SkRect r{};
    GetObjBounds(s, item, &r);
    a = {r.left, r.top};
    b = {r.right, r.bottom};
  }
  // The handle is resolved to a point and compared with a, so when both ends coincide it is a that
  // moves.
  bool draggingA = Same(PickEndByHandleCode(a, b, handle), a);
  ShapeSnapInfo snap{};
  snap.ends[0] = ShapeSnapEntry{nullptr, -1};
  snap.ends[1] = ShapeSnapEntry{nullptr, -1};
  BeginDragTracking();
  DrawObject(s, item, kDragImageMode);
  bool moved = false;
  SkPoint p{};
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    DrawObject(s, item, kDragImageMode);
    if (!moved) HideReactionLabels();
    moved = true;
    Sketch* level = nullptr;
    int32_t hit = SnapPointToObjectOrGrid(s, kFilterUnselected, kSnapAnyGraphic, &p, &level);
    // Slot 1 holds the moving end whether that is a or b, and slot 0 stays empty. A later step
    // that hits no object resets the entry to -1, so just the final position counts.
    snap.ends[1] = ShapeSnapEntry{level, level ? hit : -1};
    (draggingA ? a : b) = p;
    // The rectangle is left unnormalised because its corners are the ends: a at 500,200 and b at
    // 100,300 store left 500 and right 100. Sorting the sides would change which points the line
    // joins.
    SkRect r{a.x, a.y, b.x, b.y};
    if (curved) CurvedArrowMidLine(&r, s, item, ToDrawPoint(a), ToDrawPoint(b));
    SetObjBounds(s, item, r);
    DrawObject(s, item, kDragImageMode);
    TrackRulerCursorPoint(p);
  }
  DrawObject(s, item, kDragImageMode);
  HideRulerCursor();
  EndDragTracking();
  HideSnapMarker();
  if (!moved) return 0;
  // A reaction arrow with a new end no longer joins what the file stored.
  DetachRxnAttachments(s, item);
  MarkObjChanged(s, item);
  // An object found in another sketch, such as inside a group, is not joined.
  if (snap.ends[1].item >= 0 && snap.ends[1].sketch == s) {
    int merged = 0;
    JoinLineToNeighbours(s, item, &snap, 1, &merged);
    if (merged) CompactSketch(s, 1);
  }
  return 1;
}
