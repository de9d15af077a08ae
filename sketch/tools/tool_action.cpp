// The tool dispatch and the common tail of a new item.
#include "sketch/tools/tool_action.h"

#include "core/framework/input_and_timers.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/atom_map_tool.h"
#include "sketch/tools/grid_pick.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/residues/sequence_shape_tool.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/align_objects.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/line_joining.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/select_tool.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/tools/tool_dispatch.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/tools/text_tool_ime.h"
#include "sketch/tools/text_tool_press.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/tools/shape_bands.h"
#include "sketch/view/arc_editing.h"
#include "sketch/view/arc_tracking.h"
#include "sketch/view/arrow_objects.h"
#include "sketch/view/arrow_tools.h"
#include "sketch/view/arrow_tracking.h"
#include "sketch/view/object_drawing.h"

namespace {

using namespace tid;

// Relies on the arrow tool ids forming one unbroken range.
bool IsArrowTool(int32_t tool) { return tool >= kFirstArrowTool && tool <= kLastArrowTool; }

// Tools missing from this list lose the selection before they act, so a new tool that works on
// selected items has to be added here.
bool KeepsSelection(int32_t tool) {
  switch (tool) {
    case kSelect:
    case k2DRotate:
    case kText:
    case kMoleculeSelect:
    case kToolAtom:
    case kMapAtoms:
    case kUnmapAtoms:
    case kMoleculeSelect2:
      return true;
    default:
      return false;
  }
}

SkPoint PressPoint() {
  POINT m{};
  QELGetMousePos(&m);
  return SkPoint{m.x, m.y};
}

// Waits out the drag of a press the tool acts on at once.
void LetGo() {
  SkPoint p{};
  while (NextDragPoint(&p)) {
  }
}

// What one action produced: the new item (-1 none) and whether joining
// merged it.
struct NewItem {
  int32_t item = -1;
  int merged = 0;
  // Tells FinishNewItem to leave the arrow style and direction the tool has just applied.
  bool fromArrowTool = false;
  // Asks for the item to be selected even when the highlight setting is off.
  bool selectAfter = false;
};

int32_t AddShape(Sketch* s, int32_t tool, const SkRect& r) {
  switch (tool) {
    case kRect:
      return AddRectObj(s, r);
    case kRoundRect:
      return AddRoundRectObj(s, r);
    case kLine:
      return AddLineObj(s, r);
    case kEllipse:
      return AddEllipseObj(s, r);
    case kBracketRect:
      return AddBracketRectObj(s, r);
    default:
      return -1;
  }
}

int32_t BandKind(int32_t tool) {
  switch (tool) {
    case kRect:
      return kShapeRect;
    case kRoundRect:
      return kShapeRoundRect;
    case kLine:
      return kShapeLine;
    case kEllipse:
      return kShapeEllipse;
    default:
      // The remaining shape tool is the bracket rectangle; DoToolAction passes in no tool outside
      // the five shapes.
      return kShapeBracketRect;
  }
}

NewItem ShapeTool(Sketch* s, int32_t tool) {
  NewItem n;
  SkRect r{};
  ShapeSnapInfo snap{};
  if (!TrackShapeRubberBand(s, BandKind(tool), PressPoint(), &r, 0, &snap)) return n;
  // The snapshot waits until the drag has succeeded, so an abandoned drag leaves no undo step, and
  // it precedes the add so that undo removes the shape. The other drawing tools here keep the same
  // order.
  SaveUndoSnapshot();
  n.item = AddShape(s, tool, r);
  if (n.item < 0) return n;
  // Joining can return a different item number, so its result replaces the one from the add.
  if (tool == kLine) n.item = JoinLineToNeighbours(s, n.item, &snap, 0, &n.merged);
  n.selectAfter = tool == kEllipse;
  return n;
}

// A circular arc from the press point.
NewItem CircArcTool(Sketch* s) {
  NewItem n;
  SkGraphicRec arc{};
  InitArcArrowFields(&arc, nullptr, 1);
  int32_t straight = 0;
  SkPoint press = PressPoint(), release{};
  SkRect r{};
  // The drag also reports the release point and whether the arc came out straight;
  // FinishCircArcRecord needs both to complete the record.
  if (!CreateCircArc(s, nullptr, &arc, press, &r, &straight, &release)) return n;
  SaveUndoSnapshot();
  FinishCircArcRecord(&arc, press, release, straight);
  n.item = AddCircArcObj(s, arc);
  n.selectAfter = true;
  return n;
}

NewItem EllipticArcTool(Sketch* s) {
  NewItem n;
  SkPoint point = PressPoint(), press{};
  SkRect box{};
  int32_t type = 0;
  if (!TrackArcRubberBand(s, &point, &box, &type, 0, &press)) return n;
  SaveUndoSnapshot();
  n.item = AddArcObj(s, box, press, point, type);
  return n;
}

NewItem PolylineTool(Sketch* s, int closed) {
  NewItem n;
  int32_t count = 0;
  ShapeSnapInfo snap{};
  QELGlobalHandle pts = TrackPolylineRubberBand(s, &count, closed, 0, nullptr, 0, &snap);
  if (!pts) return n;
  SaveUndoSnapshot();
  n.item = AddPolylineObj(s, closed, pts);
  if (n.item < 0) {
    // The object takes over the points when the add succeeds. After a failed add they still belong
    // to this function.
    qelGlobalFree(pts);
    return n;
  }
  // A closed shape has no ends to join, so it is selected instead; an open line is joined to its
  // neighbours.
  if (closed) n.selectAfter = true;
  else n.item = JoinLineToNeighbours(s, n.item, &snap, 0, &n.merged);
  return n;
}

NewItem SCurveTool(Sketch* s) {
  NewItem n;
  QELGlobalHandle pts = TrackSCurveRubberBand(s);
  if (!pts) return n;
  SaveUndoSnapshot();
  n.item = AddSmoothSplineObj(s, pts);
  if (n.item < 0) qelGlobalFree(pts);
  return n;
}

// An arrow of the tool's row; a click on an arrow cycles its heads instead
// (*cycled the result).
NewItem ArrowTool(Sketch* s, int32_t tool, int* cycled) {
  NewItem n;
  n.fromArrowTool = true;
  SkPoint press = PressPoint();
  // The click has done its work once heads were cycled. The rest of the drag is waited out, and
  // the non-zero result becomes the return value of DoToolAction.
  if ((*cycled = CycleArrowheadsAtPoint(s, tool, press)) != 0) {
    LetGo();
    return n;
  }
  ArrowParams params{};
  SkGraphicRec arc{};
  ArrowTrack t = TrackArrow(s, tool, press, &params, &arc);
  if (!t.ok) {
    // A failed track can still hand over points, which must be freed here.
    if (t.points) qelGlobalFree(t.points);
    return n;
  }
  SaveUndoSnapshot();
  switch (tool) {
    case kArcArrowFirst:
    case kArcArrowLast:
      FinishCircArcRecord(&arc, press, t.release, t.straight);
      n.item = AddCircArcObj(s, arc);
      break;
    case kPolylineArrow:
      n.item = AddPolylineObj(s, 0, t.points);
      break;
    case kSCurveArrow:
      n.item = AddSmoothSplineObj(s, t.points);
      break;
    default:
      n.item = AddLineObj(s, t.rect);
      break;
  }
  if (n.item < 0) {
    if (t.points) qelGlobalFree(t.points);
    return n;
  }
  // Arc, polyline and curve arrows are selected afterwards and straight ones are not. The test
  // depends on the order of the tool ids.
  n.selectAfter = tool >= kArcArrowFirst && tool <= kSCurveArrow;
  // The arrow parameters are set while n.item still names the new object, before joining can
  // replace it.
  ApplyArrowParams(s, n.item, params);
  if (IsJoinableLine(s, n.item)) n.item = JoinLineToNeighbours(s, n.item, &t.snap, 0, &n.merged);
  return n;
}

// Common end for whatever a tool produced. Tools that add nothing leave the item at -1 and pass
// through without effect.
void FinishNewItem(Sketch* s, const NewItem& n) {
  if (n.item < 0 || n.item >= s->itemCount) return;
  if (n.merged) {
    // A merged line may have brought arrowheads from its neighbour, so its style is reset just
    // when it has no arrow direction.
    if (GetObjArrowDir(s, n.item) == 0 && ObjTypeHasArrowStyle(s, n.item)) SetObjArrowStyle(s, n.item, 0);
  } else if (!n.fromArrowTool && ObjTypeHasArrowStyle(s, n.item)) {
    // A plain line starts without arrowheads, so both style and direction are set to 0.
    SetObjArrowStyle(s, n.item, 0);
    SetObjArrowDir(s, n.item, 0);
  }
  if (!GetDrawSettings()->highlightLastDrawn) s->items[n.item].flags &= ~kItemSelected;
  RedrawObject(s, n.item);
  // Selected with its marks whatever the highlight setting (with it on the
  // redraw brought them).
  if (n.selectAfter && !(s->items[n.item].flags & kItemSelected)) SelectSketchObject(s, n.item);
  // Compacting comes last because n.item is an index into the items and has to hold for all the
  // steps above.
  if (n.merged) CompactSketch(s, 1);
}

}  // namespace

// Handles one press: double clicks of the select tools come first, then a pending modal pick, then
// the tool itself. Returns 1, also for a null sketch, except when an arrow click cycled heads,
// where that result is returned.
int DoToolAction(Sketch* s, int32_t tool, int32_t mode, int doubleClick, int shift, int alt, int ctrl) {
  if (!s) return 1;
  if (doubleClick && (tool == kSelect || tool == kMoleculeSelect || tool == kMoleculeSelect2)) {
    SelectToolDoubleClick(s, tool, mode, shift);
    HideReactionLabels();
    return 1;
  }
  // A modal pick takes the press whatever tool is current, and returns before any text edit is
  // committed or selection dropped here.
  int32_t modal = GetModalTool();
  if (modal == kModalAlignPick) {
    AlignToLineToolClick(s);
    HideReactionLabels();
    return 1;
  }
  if (modal == kModalGridPick) {
    GridPickToolClick(s);
    return 1;
  }
  if (modal == kModal3DPick) {
    SelectToolClick(s, mode, kSelect, shift, alt, ctrl, 0);
    HideReactionLabels();
    return 1;
  }
  // An open edit is committed before the tool can change the items it refers to, and before the
  // selection is dropped.
  EndTextEdit(s, 0);
  UpdateHoverFeedback(0);
  if (!KeepsSelection(tool)) DeselectAll(s);

  NewItem n;
  switch (tool) {
    case kSelect:
    case kMoleculeSelect:
    case kMoleculeSelect2:
      SelectToolClick(s, mode, tool, shift, alt, ctrl, 0);
      break;
    case k2DRotate:
      SelectToolClick(s, mode, tool, shift, alt, ctrl, 1);
      break;
    case kEraser:
      EraserToolClick(s, mode);
      break;
    case kRect:
    case kRoundRect:
    case kLine:
    case kEllipse:
    case kBracketRect:
      n = ShapeTool(s, tool);
      break;
    case kPolygon:
      n = PolylineTool(s, 1);
      break;
    case kContinuousLine:
      n = PolylineTool(s, 0);
      break;
    case kArc:
    case kEllipticalArc:
      n = EllipticArcTool(s);
      break;
    case kCircArc:
    case kCircArc2:
      n = CircArcTool(s);
      break;
    case kSCurve:
      n = SCurveTool(s);
      break;
    case kMapAtoms:
    case kUnmapAtoms:
      AtomMapToolClick(s, tool);
      break;
    case kSequence:
      StartSequenceTyping(s, PressPoint());
      LetGo();
      break;
    case kSequenceShape:
      SequenceShapeTool(s);
      break;
    case kBracket:
      BracketToolAction(s, tool, mode, shift, ctrl, doubleClick);
      break;
    case kText:
      // The input method is placed before the click, since the click may open the edit window
      // straight away.
      PlaceTextToolComposition(s);
      TextToolClick(s, shift, ctrl);
      break;
    default:
      if (IsArrowTool(tool)) {
        int cycled = 0;
        n = ArrowTool(s, tool, &cycled);
        // Cycling adds no item, so the common tail is skipped.
        if (cycled) return cycled;
        break;
      }
      DoChemToolAction(s, tool, shift, ctrl, doubleClick);
      break;
  }
  FinishNewItem(s, n);
  HideReactionLabels();
  return 1;
}
