// The cursor table and the cursor of each tool at a point.
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/cursors.h"

#include "core/framework/input_and_timers.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/template_windows.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/window_data_access.h"

namespace {

// A zero table slot means that cursor is not loaded. The current field holds the requested kind,
// which stays the cross-hair even while textBeam makes it appear as the I-beam.
struct CursorState {
  HCURSOR table[kToolCursorCount] = {};
  bool loaded = false;
  int32_t current = kCursorCrossHair;
  int32_t lastTool = kCursorCrossHair;
  // A text's hover mark under the Text tool is up: the cross-hair shows
  // as the I-beam.
  bool textBeam = false;
  int32_t sets = 0;
};
CursorState g_cursors;

// A template window shows the cross-hair where a sketch window shows the
// I-beam of a text under the mouse.
bool InTemplateWindow() { return IsTemplateWindow() != 0; }

bool IsSelectTool(int32_t tool) { return tool == 1000 || tool == 1012 || tool == 1114; }

// Objects whose handles never resize them by a cursor of their own.
bool NoResizeCursor(Sketch* s, int32_t item) {
  int32_t type = s->items[item].type;
  if (type == kObjNoStruct || type == kObjLine || type == kObjRxnArrow) return true;
  // The type test must come first, because only an arc's record may be read as an SkGraphicRec
  // here.
  return type == kObjCircArc && IsArcStraight(SkRec<SkGraphicRec>(s, item));
}

// The item index belongs to the sketch returned in level, which need not be s, so all lookups
// after the search go through level.
int32_t SelectToolKind(Sketch* s, SkPoint p) {
  int32_t part = -1, handle = 0;
  Sketch* level = nullptr;
  int32_t item = FindSelectedHandleAtPoint(s, p, &part, &handle, 0, &level);
  if (item < 0 || !level) return kCursorFrameArrow;
  int32_t type = level->items[item].type;
  bool excluded = (level->items[item].flags & kItemLocked) != 0;
  if (!excluded) {
    // An Sgroup's body gives the hand only on a bracket; elsewhere inside it the result falls
    // through to the frame arrow.
    if (part == kHitBody && type == kObjSgroup) {
      if (FindBracketAtPoint(level, item, p) >= 0) return kCursorHand;
    } else if (part == kHitBody || part == kHitAtom || part == kHitBond) {
      return kCursorHand;
    }
  }
  // Locked items skip the hand but still reach this test, so their resize handles show resize
  // cursors.
  if (handle <= 0 || part != kHitResize || NoResizeCursor(level, item)) return kCursorFrameArrow;
  switch (handle) {
    case 9:
    case 6:
      return kCursorResizeDown;
    case 5:
    case 10:
      return kCursorResizeUp;
    case 1:
    case 2:
      return kCursorResizeVert;
    default:
      return kCursorResizeHorz;
  }
}

}  // namespace

// Fills only empty slots, so calling it again retries just the cursors that failed. It returns 0
// if any slot is still empty, yet marks the table as loaded, so SetToolCursor does not retry by
// itself.
int LoadToolCursors() {
  int ok = 1;
  for (int32_t k = 0; k < kToolCursorCount; ++k) {
    if (!g_cursors.table[k]) g_cursors.table[k] = QELLoadCursor(kFirstCursorResource + k);
    if (!g_cursors.table[k]) ok = 0;
  }
  g_cursors.loaded = true;
  return ok;
}

void FreeToolCursors() {
  for (HCURSOR& c : g_cursors.table) {
    QELDestroyCursor(c);
    // Zeroing the slot lets a later load fetch the cursor again and keeps the destroyed handle
    // from being reused.
    c = 0;
  }
  g_cursors.loaded = false;
}

void SetToolCursor(int32_t kind) {
  // The cross-hair and I-beam are left out, so lastTool keeps the last other kind while those two
  // come and go.
  if (kind != kCursorCrossHair && kind != kCursorIBeam) g_cursors.lastTool = kind;
  g_cursors.current = kind;
  ++g_cursors.sets;
  switch (kind) {
    case kCursorFrameArrow:
      QELResetCursor();
      break;
    case kCursorCrossHair:
      if (g_cursors.textBeam && !InTemplateWindow())
        QELIBeamCursor();
      else
        QELCrossCursor();
      break;
    case kCursorHourglass:
      QELWaitCursor();
      break;
    case kCursorIBeam:
      QELIBeamCursor();
      break;
    default:
      // An out-of-range kind leaves the shown cursor alone, although it has already been recorded
      // as current.
      if (kind < 0 || kind >= kToolCursorCount) break;
      if (!g_cursors.loaded) LoadToolCursors();
      QELSetCursor(g_cursors.table[kind]);
      break;
  }
}

int32_t GetCurrentCursorKind() { return g_cursors.current; }
int32_t GetLastToolCursorKind() { return g_cursors.lastTool; }

void RecordTextBeamCursor() {
  g_cursors.textBeam = true;
  if (g_cursors.current != kCursorIBeam) SetToolCursor(kCursorIBeam);
}

void ForgetTextBeamCursor(bool show) {
  if (!g_cursors.textBeam) return;
  // Must be cleared before SetToolCursor runs, which would otherwise choose the I-beam again for
  // the cross-hair.
  g_cursors.textBeam = false;
  // Any other current kind is left in place, so ending the text hover does not replace another
  // tool's cursor.
  if (show && (g_cursors.current == kCursorCrossHair || g_cursors.current == kCursorIBeam)) SetToolCursor(kCursorCrossHair);
}
int32_t ToolCursorSetCountForTest() { return g_cursors.sets; }

// Modal tools win over the chosen tool, and a tool without a case of its own gets the cross-hair.
// Only the selection tools look at the sketch, and a null one gives them the frame arrow.
int32_t ToolCursorKind(Sketch* s, SkPoint p, int32_t tool) {
  int32_t modal = GetModalTool();
  if (modal == 1130) return kCursorAlignPick;
  if (modal == 1134) return kCursorPick3D;
  if (IsSelectTool(tool)) return s ? SelectToolKind(s, p) : kCursorFrameArrow;
  if (tool == 1001) {
    // The marker is tested before the mode, so its cursor appears in both 2D and 3D rotation.
    if (PointInRotationCentreMarker(p)) return kCursorRotateCentre;
    return Is3DRotateMode() ? kCursorRotate3D : kCursorRotate2D;
  }
  if (tool == 1002) return kCursorEraserTool;
  if (tool == 1013) return kCursorAtomTool;
  if (tool >= 1014 && tool <= 1021) return kCursorBondTool;
  if (tool >= 1025 && tool <= 1076) return kCursorTemplateTool;
  if (tool == 1110) return kCursorIBeam;
  return kCursorCrossHair;
}

void UpdateToolCursor(Sketch* s, SkPoint p, int32_t tool) {
  // Runs before the cursor is set because SetToolCursor reads textBeam; a hover change made
  // afterwards would show only at the next update.
  DecideHover(s, p, tool);
  int32_t kind = ToolCursorKind(s, p, tool);
  SetToolCursor(kind);
}
