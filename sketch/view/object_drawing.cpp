// One object on the current drawing target: its attributes by drawing
// mode, its crop clip, the hand-off of arrow objects, and the kind
// dispatch. Mode 3 is the full look of the object; the other modes keep
// the caller's colours (erasing, exclusive-or feedback, highlight).
#include "sketch/view/object_drawing.h"
#include "core/ole/ole1_client.h"

#include "core/drawing/drawing_layer.h"
#include "core/bitmaps/offscreen_bitmaps.h"
#include "core/fonts/font_cache.h"
#include "core/geometry/splines.h"
#include "sketch/geometry/control_points.h"
#include "core/styledtext/edit_text_layout.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/shape_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "platform/platform.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/query3d/draw3d.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/display_units.h"
#include "sketch/view/rlogic_drawing.h"
#include "core/metafile_pictures/metafile_pictures.h"

#include <vector>

namespace {
RECT ToRect(const SkRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Pen and fill of the object by mode.
void ApplyAttributes(Sketch* sketch, int32_t item, int32_t mode) {
  int32_t type = SkType(sketch, item);
  // Pictures bring their own colours, and a container has nothing of its own to paint, so for
  // these the pen and fill of the target stay as the caller left them.
  if (!ObjTypeHasPen(sketch, item) || IsContainerObj(sketch, item) || type == kObjMeta || type == kObjOle) return;
  SkObjHeader* h = SkHeader(sketch, item);
  bool fillable = ObjCanBeFilled(sketch, item) != 0;
  // Local copies: the attribute calls take addresses and the outline branch below may swap the pen
  // colour, while the colours stored in the header must stay as they are.
  COLORREF penColor = h->penColor, fillColor = h->fillColor;
  // An exact comparison, not a bit test. Mode 3 is kDrawOwnPen and kDrawWidths together, so mode
  // 11 (3 plus kDrawIgnoreCrop) is not normal drawing and falls to the next branch, where the fill
  // style is 0 instead of the stored one.
  if (mode == kDrawNormal) {
    if (fillable) QELFillAttribute(h->fillStyle, &fillColor);
    QELSetOpaque((SkFlags(sketch, item) & kItemOpaque) ? 1 : 0);
    QELPenAttribute(h->penWidth, &penColor, static_cast<uint32_t>(h->penStyle));
  } else if (mode & kDrawOwnPen) {
    if (fillable) QELFillAttribute(0, &fillColor);
    if (mode & kDrawOutline) {
      COLORREF background;
      QELGetBackground(&background);
      // An outline in the background colour could not be seen, so it borrows the current pen
      // colour.
      if (penColor == background) {
        uint32_t current = 0;
        GetCurrentPenColor(&current);
        penColor = current;
      }
    }
    QELPenAttribute(h->penWidth, &penColor, static_cast<uint32_t>(h->penStyle));
  } else if (mode & kDrawWidths) {
    // The item's line width and styles are used but the caller's colours stay. A mode with neither
    // of the two low bits, such as kDrawBlink (16 + 4), reaches no branch and changes nothing.
    QELPenSize(h->penWidth);
    QELPenStyle(static_cast<uint32_t>(h->penStyle));
    if (fillable) QELFillStyle(h->fillStyle);
  }
}

// Gathers the control points into one array and picks the renderer by kind first, then by the
// smoothed flag; what is left is painted as a polygon. The flag is not looked at for the two
// spline kinds.
void DrawPointsShape(Sketch* sketch, int32_t item, int32_t mode) {
  int32_t n = GetObjPointCount(sketch, item);
  std::vector<POINT> pts;
  for (int32_t k = 0; k < n; ++k) {
    SkPoint p = GetPolyPoint(sketch, item, k);
    pts.push_back(POINT{p.x, p.y});
  }
  // An item without points draws nothing, so the renderers below are not handed an empty array.
  if (pts.empty()) return;
  int32_t type = SkType(sketch, item);
  if (type == kObjSpline) {
    DrawPolylineObj(sketch, item, pts.data(), n, (mode & kDrawOutline) != 0);
  } else if (type == kObjSmoothSpline) {
    DrawSpline(pts.data(), n, 0);
  } else if (SkFlags(sketch, item) & kItemSmoothed) {
    if (mode & kDrawOutline) QELPenSize(0);
    DrawSpline(pts.data(), n, 1);
  } else {
    QELPaintPolygon(pts.data(), n);
  }
}

void DrawTextObj(Sketch* sketch, int32_t item, const SkRect& geom, int32_t mode) {
  RECT r = ToRect(geom);
  // Outline mode shows just the frame; the text is not formatted at all.
  if (mode & kDrawOutline) {
    QELFrameRect(&r);
    return;
  }
  // Must come before the text, which it would otherwise wipe out.
  if (SkFlags(sketch, item) & kItemOpaque) QELEraseRect(&r);
  QELDrawFormattedText(GetTextObjText(sketch, item), &r);
}

// Expects DrawObject to have set the attributes and the crop clip already. The geom argument is
// what GetObjBounds returned, and several kinds read it as something other than a plain box. A
// kind that matches no case and lies outside the 3D range draws nothing.
void DrawByKind(Sketch* sketch, int32_t item, int32_t mode, const SkRect& geom) {
  RECT r = ToRect(geom);
  bool outline = (mode & kDrawOutline) != 0;
  switch (SkType(sketch, item)) {
    case kObjRect:
      QELPaintRect(&r);
      break;
    case kObjRoundRect: {
      SkPoint c = GetObjCornerCurve(sketch, item);
      QELPaintRoundRect(&r, c.x, c.y);
      break;
    }
    case kObjLine:
    case kObjRxnArrow:
      // Here geom is a pair of end points, not an ordered box. A line from (10, 50) to (40, 20)
      // has top 50 and bottom 20; sorting the sides would flip its slope.
      QELMoveTo(geom.left, geom.top);
      QELLineTo(geom.right, geom.bottom);
      break;
    case kObjPolygon:
    case kObjSpline:
    case kObjSmoothSpline:
      DrawPointsShape(sketch, item, mode);
      break;
    case kObjEllipse:
      QELPaintOval(&r);
      break;
    case kObjArc: {
      SkPoint s = GetArcStart(sketch, item), e = GetArcEnd(sketch, item);
      QELFrameArc(&r, s.x, s.y, e.x, e.y);
      break;
    }
    case kObjText:
      DrawTextObj(sketch, item, geom, mode);
      break;
    case kObjSubsketch:
    case kObjMolGroup:
    case kObjSchemeGroup:
    case kObjRGroupGroup:
      // Blinking shows a molecule group as one frame around its stored bounds instead of drawing
      // each child. The comparison is with the whole mode, so a plain outline (4) still goes down
      // to the children.
      if (SkType(sketch, item) == kObjMolGroup && mode == kDrawBlink) {
        SkRect b = SkHeader(sketch, item)->bounds;
        RECT br = ToRect(b);
        QELFrameRect(&br);
      } else if (Sketch* child = GetObjChildSketch(sketch, item)) {
        DrawMatchingObjects(child, 0, mode, nullptr, 0);
      }
      break;
    case kObjMeta:
    case kObjOle:
      // A picture is framed for outlines and played only in mode 3. In the remaining modes, for
      // example 1 or 16, it is not played and its place is erased instead.
      if (outline) {
        QELFrameRect(&r);
      } else if (mode == kDrawNormal) {
        QELGlobalHandle picture = GetObjExtHandle(sketch, item);
        if (SkType(sketch, item) == kObjMeta)
          QELDisplayMetafile(picture, &r);
        else
          DrawOle1Object(picture, &r);
      } else {
        EraseObject(sketch, item);
      }
      break;
    case kObjRxnPlus:
      DrawRxnPlus(sketch, item, mode);
      break;
    case kObjRGroupLabel:
      DrawRGroupLabel(sketch, item, mode);
      // Puts the system font back so that text drawn later does not pick up the label's font.
      QELSetFont(QELSystemFont());
      break;
    case kObjChiral:
      DrawChiralFlag(sketch, item, mode);
      break;
    case kObjRLogic:
      DrawRLogicObj(sketch, item, mode);
      break;
    case kObjBracketRect:
      DrawBracketRect(geom, GetObjCornerCurve(sketch, item).x);
      break;
    case kObjCircArc: {
      auto* g = SkRec<SkGraphicRec>(sketch, item);
      // A straight arc takes its end points from geom, as a line does, and the conversion to arc
      // parameters is skipped.
      if (IsArcStraight(g)) {
        QELMoveTo(geom.left, geom.top);
        QELLineTo(geom.right, geom.bottom);
      } else {
        RECT ar;
        POINT s, e;
        CircArcToArcParams(g, &ar, &s, &e);
        QELFrameArc(&ar, s.x, s.y, e.x, e.y);
      }
      break;
    }
    case kObjNoStruct:
      DrawNoStruct(sketch, item, mode);
      break;
    case kObjBond:
      DrawBond(sketch, item, mode);
      break;
    case kObjAtom: {
      DrawAtom(sketch, item, mode);
      SkAtom* a = SkRec<SkAtom>(sketch, item);
      if (mode == kDrawNormal && a && a->editWindow) {
        // The residue is open for editing elsewhere: hatch it.
        COLORREF black = RGB(0, 0, 0);
        RECT br = ToRect(a->hdr.bounds);
        // Follows DrawAtom so that the hatching lies over the finished atom.
        QELFillAttribute(2, &black);
        QELSetOpaque(0);
        QELPaintRect(&br);
      }
      break;
    }
    case kObjSgroup:
      if (ShouldDrawSgroup(sketch, item)) DrawSgroup(sketch, item, mode);
      break;
    case kObjDataSgroup:
      // Outline mode leaves data items out completely; the frame branch of DrawTextObj is not
      // reached from here.
      if (!outline) {
        DrawTextObj(sketch, item, geom, mode);
        // A tagged value also shows its tag beside each member it stands for.
        DrawDataSgroupTags(sketch, item, 1, nullptr, SkPoint{0, 0});
        // Alignment and font are put back after the value and its tags, for whatever is drawn
        // next.
        QELTextAlign(TA_LEFT | TA_TOP);
        QELSetFont(QELSystemFont());
      }
      break;
    default:
      if (SkType(sketch, item) >= kObjFirst3D && SkType(sketch, item) <= kObjLast3D && !outline)
        Draw3DObject(sketch, item);
      break;
  }
}
}  // namespace

// Returns 1 to skip the item. The tool test comes first and decides alone: in outline mode under
// tool 1004 the 3D kinds are skipped, though the second test would let them through. Containers
// other than molecule groups are skipped under either test, and their children with them, since
// DrawByKind is then not called.
int IsObjDrawSuppressed(Sketch* sketch, int32_t item, int32_t mode) {
  int32_t type = SkType(sketch, item);
  bool structure = type == kObjMolGroup || type == kObjBond || type == kObjAtom;
  if ((mode & kDrawOutline) && GetEffectiveTool() == 1004) return structure ? 0 : 1;
  if (GetRotationStructureOnly()) return (structure || (type >= kObjFirst3D && type <= kObjLast3D)) ? 0 : 1;
  return 0;
}

// Returns 0 when there is nothing at the index, the result of DrawArrowObj for headed arrows, and
// 1 otherwise, even when the item was suppressed.
int DrawObject(Sketch* sketch, int32_t item, int32_t mode) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return 0;
  // Only normal drawing refreshes a stale box; the other modes work with the box as it stands.
  if (mode == kDrawNormal && (sketch->items[item].flags & kItemBoundsDirty)) {
    CalcObjectBounds(sketch, item);
    sketch->items[item].flags &= ~kItemBoundsDirty;
  }
  if (HGLOBAL image = SkHeader(sketch, item)->savedScreen) {
    // While the item is dragged its picture stands for it, inverted onto
    // the screen at a device pixel.
    SkRect g;
    GetObjBounds(sketch, item, &g);
    SkPoint at{g.left, g.top};
    SnapPointToDevice(&at);
    COLORREF mark = GetPaletteColor(2);
    QELSetPenColor(&mark);
    // SRCINVERT combines by exclusive or, so a second blit at the same pixel removes the picture
    // again. That is why the corner is snapped first.
    QELBlitOffscreen(at.x, at.y, image, SRCINVERT);
    return 1;
  }
  ApplyAttributes(sketch, item, mode);
  bool cropped = !(mode & kDrawIgnoreCrop) && (SkFlags(sketch, item) & kItemHasCrop);
  if (cropped) {
    SkRect c;
    GetObjCropRect(sketch, item, &c);
    RECT cr = ToRect(c);
    // Paired with the QELSetClipArea after drawing. A return added between the two would leave the
    // crop in force for the objects that follow.
    QELGetClipArea(nullptr);
    QELIntersectClipRect(&cr);
  }
  SkRect geom;
  GetObjBounds(sketch, item, &geom);
  int32_t type = SkType(sketch, item);
  int result = 1;
  // The 3D kinds are ruled out before the arrow direction is asked for. A headed arrow goes to
  // DrawArrowObj whole, past both the kind dispatch and the suppression test.
  if ((type < kObjFirst3D || type > kObjLast3D) && ObjTypeHasArrowStyle(sketch, item) &&
      GetObjArrowDir(sketch, item) > 0) {
    result = DrawArrowObj(sketch, item, (mode & kDrawOutline) != 0);
  } else if (!IsObjDrawSuppressed(sketch, item, mode)) {
    DrawByKind(sketch, item, mode, geom);
  }
  if (cropped) QELSetClipArea(nullptr);
  return result;
}
