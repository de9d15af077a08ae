// The hover mark: what deserves it, where it is drawn, and its bookkeeping
// across windows, repaints and edits.
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/hover.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/input_and_timers.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/atom.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

namespace {

struct HoverRecord {
  bool shown = false;
  QELWindowRecord* window = nullptr;
  Sketch* sketch = nullptr;
  int32_t item = -1;
  int32_t handle = 0;
  int32_t part = -1;
};
HoverRecord g_hover;
Sketch* g_suppressedSketch = nullptr;
int32_t g_suppressedItem = -1;

constexpr int32_t kResidueElement = 272;
constexpr int32_t kBracketInset = 30;

bool Live(Sketch* s, int32_t i) { return s && i >= 0 && i < s->itemCount && !(s->items[i].flags & kItemDeleted); }

bool AltDown() { return GetKeyState(VK_MENU) < 0; }
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

bool LineLike(Sketch* s, int32_t item) {
  int32_t t = s->items[item].type;
  return t == kObjLine || t == kObjRxnArrow || (t == kObjCircArc && IsArcStraight(SkRec<SkGraphicRec>(s, item)));
}

// Whether the sketch is the level or one of the levels below it; only
// addresses are compared, so a sketch freed meanwhile is never read.
bool Holds(Sketch* level, const Sketch* target) {
  if (!level) return false;
  if (level == target) return true;
  for (int32_t i = 0; i < level->itemCount; ++i)
    if (level->items[i].rec && Holds(GetObjChildSketch(level, i), target)) return true;
  return false;
}

// Draws the mark while the window's sketch is locked, and only when the
// marked sketch still belongs to the window: whoever puts another sketch
// into a window (undo, a transfer, an opened file, a program) may free the
// old one, and the window of another than the current window is unlocked
// when nobody holds it.
bool DrawWhileHeld(const HoverRecord& h) {
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return false;
  bool held = Holds(d->sketch, h.sketch);
  if (held) DrawHoverMark(h.sketch, h.item, h.handle, h.part);
  UnlockSketchWindowData();
  return held;
}

// Draws the recorded mark in its window: the current one directly, another
// one pushed as the current sketch window for the drawing.
void DrawRecorded(const HoverRecord& h) {
  if (!h.window) return;
  bool pushed = h.window != GetSketchWindow();
  if (pushed && !PushSketchWindow(h.window)) return;
  bool bracket = pushed || !IsVirtualDrawing();
  if (bracket) BeginSketchDrawing();
  DrawWhileHeld(h);
  if (bracket) EndSketchDrawing();
  if (pushed) PopSketchWindow();
}

void TakeDown() {
  if (!g_hover.shown) return;
  DrawRecorded(g_hover);
  g_hover.shown = false;
}

void GreyPen(int32_t level, int32_t width) {
  COLORREF c;
  QELMakeRGBColor(&c, level, level, level);
  QELPenAttribute(width > 1 ? QELXVirtual(width) : 0, &c, PS_SOLID);
}

}  // namespace

int ShouldHover(Sketch* s, int32_t item, int32_t handle, int32_t part, SkPoint p, int32_t tool) {
  if (!Live(s, item)) return 0;
  int32_t modal = GetModalTool();
  if (modal == 1130) return 0;
  if (modal == 1132) return part == kHitCrop;
  // While a 3D basis is edited, only what may join the basis.
  if (modal == 1134) return CanPickInBasisEdit(s, item, GetBasisEditCentre(GetRootSketch(s)));
  int32_t type = s->items[item].type;
  if (tool == 1001) return !PointInRotationCentreMarker(p);
  if ((tool >= 1013 && tool <= 1076) || (tool >= 1106 && tool <= 1108)) return type == kObjAtom || type == kObjBond;
  if (tool == 1110 || tool == 1113)
    return type == kObjAtom && SkRec<SkAtom>(s, item)->element == kResidueElement;
  if (tool == 1000 || tool == 1002 || tool == 1012 || tool == 1109 || tool == 1114) return 1;
  bool arrowTool = tool >= 1300 && tool <= 1329;
  if (arrowTool && part < 0 && ObjTypeHasArrowStyle(s, item) && GetObjArrowStyle(s, item) != 0) {
    int32_t dir = GetObjArrowDir(s, item);
    if (dir != 0 && dir != 4) return 1;
  }
  if ((tool == 1005 || tool == 1009 || arrowTool) && part > 0 && IsJoinableLine(s, item)) {
    if (type == kObjSpline || type == kObjPolygon) return handle == 1 || handle == GetObjPointCount(s, item);
    return 1;
  }
  if (tool == 1010) {
    if (type == kObjText) return part < 0;
    return type == kObjMolGroup || type == kObjAtom || type == kObjBond || type == kObjSgroup || type == kObjDataSgroup;
  }
  if (tool == kBracketTool) {
    // The S-group under edit has its own marks; Shift takes groups in or
    // out of that edit only.
    if (type == kObjSgroup) return !IsPendingBracketSgroup(s, item);
    return type == kObjBond || (type == kObjMolGroup && ShiftDown() && GetPendingBracketEdit());
  }
  return 0;
}

int HoverPoint(Sketch* s, int32_t item, int32_t handle, int32_t part, SkPoint* out) {
  if (handle == 0 && part != kHitCrop && part != kHitResize && part != kHitControlPoint) return 0;
  if (part == kHitControlPoint) {
    GetObjCtrlPoint(s, item, handle, out);
    return 1;
  }
  SkRect r{};
  if (part != kHitCrop && LineLike(s, item)) {
    // A curved arrow's ends are the middles of its band's short sides.
    if (IsCurvedArrow(s, item)) {
      POINT a{}, b{};
      CurvedArrowEndMidpoints(s, item, &a, &b);
      *out = PickEndByHandleCode({a.x, a.y}, {b.x, b.y}, handle);
      return 1;
    }
    GetObjBounds(s, item, &r);
    *out = PickEndByHandleCode({r.left, r.top}, {r.right, r.bottom}, handle);
    return 1;
  }
  int32_t type = s->items[item].type;
  if (part == kHitCrop) {
    GetObjCropRect(s, item, &r);
  } else if (type == kObjDataSgroup) {
    GetObjBounds(s, item, &r);
  } else {
    r = SkHeader(s, item)->bounds;
    if (type == kObjSgroup) r = {r.left + kBracketInset, r.top + kBracketInset, r.right - kBracketInset, r.bottom - kBracketInset};
  }
  *out = GetHandlePoint(r, handle);
  return 1;
}

void DrawHoverMark(Sketch* s, int32_t item, int32_t handle, int32_t part) {
  if (!s || item < 0 || item >= s->itemCount) return;
  SetHoverMarkMode(1);
  if ((s->items[item].flags & kItemChanged) == kItemChanged) CalcObjectBounds(s, item);
  SkPoint p{};
  if (HoverPoint(s, item, handle, part, &p))
    DrawHandle(p.x, p.y, 2);
  else
    DrawSelectionMarks(s, item);
  SetHoverMarkMode(0);
}

void ShowHover(Sketch* s, int32_t item, int32_t handle, int32_t part, SkPoint p, int32_t tool) {
  if (item >= 0 && s == g_suppressedSketch && item == g_suppressedItem) return;
  if (item >= 0 && ShouldHover(s, item, handle, part, p, tool)) {
    QELWindowRecord* w = GetSketchWindow();
    bool same = g_hover.shown && g_hover.sketch == s && g_hover.item == item && g_hover.handle == handle &&
                g_hover.part == part && g_hover.window == w;
    if (same) return;
    TakeDown();
    g_hover = {true, w, s, item, handle, part};
    DrawRecorded(g_hover);
    return;
  }
  TakeDown();
  // The cursor the hover marks changed (the I-beam over a text) goes back
  // to the tool's own.
  ForgetTextBeamCursor(true);
  if (GetCurrentCursorKind() != GetLastToolCursorKind()) SetToolCursor(GetLastToolCursorKind());
}

void DecideHover(Sketch* s, SkPoint p, int32_t tool) {
  if (!s) return;
  int32_t part = -1, handle = 0;
  Sketch* level = nullptr;
  int32_t item = FindSelectedHandleAtPoint(s, p, &part, &handle, 1, &level);
  if (item < 0 || handle == 0) item = FindLineEndToExtend(s, p, tool, &part, &handle, &level);
  if (item >= 0 && handle > 0) {
    ShowHover(level, item, handle, part, p, tool);
    return;
  }
  level = nullptr;
  item = FindObjectAtPoint(s, p, AltDown() ? 1u : 0u, GetEffectiveTool(), &level);
  ShowHover(level ? level : s, item, 0, -1, p, tool);
}

void UpdateHoverFeedback(int on) {
  if (!on) {
    TakeDown();
    return;
  }
  if (g_hover.shown) return;
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  POINT m{};
  QELGetMousePos(&m);
  DecideHover(d->sketch, {m.x, m.y}, GetCurrentTool());
  UnlockSketchWindowData();
}

void RedrawHoverAfterPaint() {
  if (!g_hover.shown || g_hover.window != GetSketchWindow()) return;
  // A window that shows another sketch now lost the mark with the old.
  if (!DrawWhileHeld(g_hover)) g_hover = HoverRecord{};
}

void SetHoverShownForTest(int flag) { g_hover.shown = flag != 0; }

void ForgetHoverForWindow(QELWindowRecord* w) {
  // The whole record goes: its sketch may be about to be freed.
  if (g_hover.window == w) g_hover = HoverRecord{};
}

int IsHoverShownIn(QELWindowRecord* w) { return g_hover.window == w && g_hover.shown ? 1 : 0; }

void SuppressHoverFor(Sketch* s, int32_t item) {
  g_suppressedSketch = s;
  g_suppressedItem = item;
  if (g_hover.shown && g_hover.sketch == s && g_hover.item == item) TakeDown();
}

void ClearHoverSuppression() {
  g_suppressedSketch = nullptr;
  g_suppressedItem = -1;
}

int32_t GetHoverSuppressionForTest(Sketch** s) {
  if (s) *s = g_suppressedSketch;
  return g_suppressedItem;
}

int32_t GetHoverItemForTest(Sketch** s, int32_t* handle, int32_t* part) {
  if (s) *s = g_hover.shown ? g_hover.sketch : nullptr;
  if (handle) *handle = g_hover.handle;
  if (part) *part = g_hover.part;
  return g_hover.shown ? g_hover.item : -1;
}

void DrawGreyRect(const SkRect& r, int32_t width) {
  QELPenState saved{};
  QELGetPenState(&saved);
  int was = QELXOR(1);
  GreyPen(130, width);
  RECT q = {r.left, r.top, r.right, r.bottom};
  QELFrameRect(&q);
  QELXOR(was);
  QELSetPen(&saved);
}

void DrawGreyOutline(const SkPoint* points, int32_t count, int32_t width) {
  if (!points || count < 2) return;
  QELPenState saved{};
  QELGetPenState(&saved);
  int was = QELXOR(1);
  GreyPen(125, width);
  QELMoveTo(points[count - 1].x, points[count - 1].y);
  for (int32_t i = 0; i < count; ++i) QELLineTo(points[i].x, points[i].y);
  QELXOR(was);
  QELSetPen(&saved);
}
