/*
 * Keeps one rotation centre in g_centre: the point, its press rectangle and two flags, one for a
 * cross that is on the window and one for a centre that may be computed anew. PlaceRotationCentre
 * derives the point from the selection through a chain of fallbacks ending at the middle of the
 * window, and DragRotationCentre replaces it with the user's choice. The cross is drawn in
 * exclusive-or mode, so both erase it at the old point before they store the new one. A drag
 * clears the pending flag, which keeps PlaceRotationCentre from overwriting the dragged point
 * until the flag is set again.
 */
#include "sketch/tools/rotation_centre.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/window_utils.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <algorithm>

namespace {

constexpr int32_t kHitHalfSize = 2;

// hit is derived from point in SetRotationCentre, so a new point has to go through that function
// or presses are tested against the old place. shown must agree with what is on the window,
// because drawing the cross a second time erases it.
struct RotationCentreState {
  int32_t shown = 0;
  int32_t pending = 0;
  SkPoint point{0, 0};
  SkRect hit{0, 0, 0, 0};
};
RotationCentreState g_centre;

bool Live(Sketch* s, int32_t i) { return s->items[i].rec != nullptr && !(s->items[i].flags & kItemDeleted); }
bool Selected(Sketch* s, int32_t i) { return (s->items[i].flags & kItemSelected) != 0; }

// Selected items in the item's subtree (the item included); the last one
// met.
int32_t CountSelected(Sketch* s, int32_t i, Sketch** lastLevel, int32_t* lastItem) {
  // The item counts before its subtree, so a selected group with one selected member gives 2. When
  // nothing is selected, lastLevel and lastItem keep the caller's values.
  int32_t n = 0;
  if (Selected(s, i)) {
    ++n;
    *lastLevel = s;
    *lastItem = i;
  }
  if (Sketch* c = GetObjChildSketch(s, i)) {
    for (int32_t k = 0; k < c->itemCount; ++k)
      if (Live(c, k)) n += CountSelected(c, k, lastLevel, lastItem);
  }
  return n;
}

void UnionSelectedBounds(Sketch* s, SkRect* u, bool* any) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (Selected(s, i)) {
      SkRect r;
      GetObjBounds(s, i, &r);
      // The first rectangle is copied, not merged, so the caller's initial zeros do not stretch
      // the union. For example (10,10,20,20) and (30,5,40,15) give (10,5,40,20).
      if (!*any) {
        *u = r;
      } else {
        u->left = std::min(u->left, r.left);
        u->top = std::min(u->top, r.top);
        u->right = std::max(u->right, r.right);
        u->bottom = std::max(u->bottom, r.bottom);
      }
      *any = true;
    }
    if (Sketch* c = GetObjChildSketch(s, i)) UnionSelectedBounds(c, u, any);
  }
}

SkPoint Centre(const SkRect& r) {
  RECT rect{r.left, r.top, r.right, r.bottom};
  POINT c{0, 0};
  QELCalcCenter(&rect, &c);
  return SkPoint{c.x, c.y};
}

// 1 when the atom has a bond other than the given one that is not
// selected.
bool HasOtherUnselectedBond(Sketch* s, int32_t atom, int32_t bond) {
  // Atom numbers in a bond are indices into the bond's own sketch, so searching this one level is
  // enough.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (i == bond || !Live(s, i) || s->items[i].type != kObjBond || Selected(s, i)) continue;
    const auto* b = static_cast<const SkBond*>(s->items[i].rec);
    if (b->atom1 == atom || b->atom2 == atom) return true;
  }
  return false;
}

// Collects the candidates of every level; false once two differ.
bool CollectPivot(Sketch* s, Sketch** pivotLevel, int32_t* pivot) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (Sketch* c = GetObjChildSketch(s, i); c != nullptr && !CollectPivot(c, pivotLevel, pivot)) return false;
    if (s->items[i].type != kObjBond) continue;
    const auto* b = static_cast<const SkBond*>(s->items[i].rec);
    // The atom numbers index items directly below, so a bond with an end out of range is skipped
    // first.
    if (b->atom1 < 0 || b->atom2 < 0 || b->atom1 >= s->itemCount || b->atom2 >= s->itemCount) continue;
    const bool sel1 = Selected(s, b->atom1), sel2 = Selected(s, b->atom2);
    // A bond with exactly one selected end lies on the border between the selected part and the
    // rest.
    if (sel1 == sel2) continue;
    const int32_t selectedEnd = sel1 ? b->atom1 : b->atom2, freeEnd = sel1 ? b->atom2 : b->atom1;
    int32_t candidate = freeEnd;
    // The free end is the usual candidate. When selected atom 3 has unselected bonds to 4 and 5,
    // the free ends would differ, but both bonds name atom 3 here and so agree on one pivot.
    if (!Selected(s, i) && HasOtherUnselectedBond(s, selectedEnd, i)) candidate = selectedEnd;
    // A pivot of -1 means none yet. The level is compared too, since the same index in another
    // sketch is another atom.
    if (*pivot >= 0 && (*pivotLevel != s || *pivot != candidate)) return false;
    *pivotLevel = s;
    *pivot = candidate;
  }
  return true;
}

// The marker's arm: one average character of the system font.
int32_t ArmLength() { return QELXVirtual(QELSysXSize(1)); }

// Draws and erases with the same strokes, so an erasing call must come while g_centre.point still
// holds the place where the cross was drawn. A drawing session is opened and closed here when none
// is in progress.
void DrawMarker() {
  const bool open = !IsVirtualDrawing();
  if (open) BeginSketchDrawing();
  QELPenState saved{};
  QELGetPenState(&saved);
  COLORREF black = RGB(0, 0, 0);
  QELPenAttribute(QELXVirtual(2), &black, PS_SOLID);
  QELXOR(1);
  const int32_t r = ArmLength(), x = g_centre.point.x, y = g_centre.point.y;
  QELMoveTo(x - r, y);
  QELLineTo(x + r, y);
  QELMoveTo(x, y - r);
  QELLineTo(x, y + r);
  QELXOR(0);
  QELSetPen(&saved);
  if (open) EndSketchDrawing();
}

}  // namespace

SkPoint* GetRotationCentre() { return &g_centre.point; }

void SetRotationCentre(SkPoint point) {
  g_centre.point = point;
  MakeHandleRect(&g_centre.hit, point.x, point.y, kHitHalfSize);
}

void SetRotationCentrePending(int flag) { g_centre.pending = flag ? 1 : 0; }
int IsRotationCentrePending() { return g_centre.pending; }
int IsRotationCentreShownForTest() { return g_centre.shown; }

int PointInRotationCentreMarker(SkPoint p) {
  const SkRect& h = g_centre.hit;
  // All four edges count as inside. The shown test is needed because hit keeps its last rectangle
  // after the marker is hidden.
  return g_centre.shown && p.x >= h.left && p.x <= h.right && p.y >= h.top && p.y <= h.bottom ? 1 : 0;
}

void DrawRotationCentreMarker() {
  if (g_centre.shown) DrawMarker();
}

void HideRotationCentreMarker() {
  // Without this test a second call would draw the cross again instead of erasing it.
  if (!g_centre.shown) return;
  DrawMarker();
  g_centre.shown = 0;
}

int FindPivotAtom(Sketch* s, SkPoint* out) {
  if (s == nullptr) return 0;
  Sketch* level = nullptr;
  int32_t pivot = -1;
  // No border bond and two differing candidates both give 0, and out is then left untouched.
  if (!CollectPivot(s, &level, &pivot) || pivot < 0) return 0;
  SkRealPoint p = SkGetAtomXY(level, pivot);
  if (out != nullptr) *out = SkPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
  return 1;
}

void PlaceRotationCentre(Sketch* s) {
  // The pending flag is not cleared by a placement, so later calls follow a changed selection
  // until the user drags the marker.
  if (GetEffectiveTool() != kToolRotate2D || !g_centre.pending) return;
  HideRotationCentreMarker();
  SkPoint centre{0, 0};
  bool found = false;
  if (s != nullptr) {
    // One selected atom or bond: the top-level object holding it.
    int32_t total = 0, top = -1;
    Sketch* level = nullptr;
    int32_t item = -1;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!Live(s, i)) continue;
      int32_t n = CountSelected(s, i, &level, &item);
      // top is the last top-level item with a selection in it, which is the one wanted when the
      // total is 1. An atom selected inside a group thus gives the centre of the whole group's
      // bounds.
      if (n > 0) top = i;
      total += n;
    }
    if (total == 1 && level != nullptr &&
        (level->items[item].type == kObjAtom || level->items[item].type == kObjBond)) {
      SkRect r;
      GetObjBounds(s, top, &r);
      centre = Centre(r);
      found = true;
    }
    if (!found) found = FindPivotAtom(s, &centre) != 0;
    if (!found) {
      SkRect u{0, 0, 0, 0};
      bool any = false;
      UnionSelectedBounds(s, &u, &any);
      if (any) {
        centre = Centre(u);
        found = true;
      }
    }
  }
  if (!found) {
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    // The rectangle is copied and the window data unlocked before any drawing session is opened.
    RECT client = d != nullptr ? d->clientRect : RECT{0, 0, 0, 0};
    if (d != nullptr) UnlockSketchWindowData();
    const bool open = !IsVirtualDrawing();
    if (open) BeginSketchDrawing();
    QELLocalToVirtualRect(&client);
    if (open) EndSketchDrawing();
    centre = Centre(SkRect{client.left, client.top, client.right, client.bottom});
  }
  g_centre.shown = 1;
  // The point must be stored before DrawMarker, which reads it from g_centre.
  SetRotationCentre(centre);
  DrawMarker();
}

void DragRotationCentre(Sketch* s) {
  if (!g_centre.shown) return;
  QELHideCursor();
  ForgetSnapMarker();
  SkPoint p = g_centre.point;
  for (int moving = 1; moving;) {
    // Snapping to atoms is tried when AutoScrollToPoint returns 0.
    if (!AutoScrollToPoint(&p)) {
      Sketch* level = nullptr;
      FindSnapObjectWithMarker(s, 0, kObjAtom, &p, &level);
    }
    // A press without movement leaves the pending flag as it was.
    if (p.x != g_centre.point.x || p.y != g_centre.point.y) {
      DrawMarker();
      SetRotationCentre(p);
      g_centre.pending = 0;
      DrawMarker();
    }
    // The next move or the release: the loop waits for input instead of
    // spinning on the same point.
    moving = NextDragPoint(&p);
  }
  QELShowCursor();
  HideSnapMarker();
}
