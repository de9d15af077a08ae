// The renderers of the object kinds without a part of their own: bracket
// rectangles, polylines, reaction plus signs, R-group labels and the
// framed or plain label text they share, and whether an S-group's
// brackets take part in ordinary painting.
#include "sketch/view/object_drawing.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/geometry/splines.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/view/bond_rendering.h"

#include <cstdio>
#include <vector>

namespace {
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  QELMoveTo(x1, y1);
  QELLineTo(x2, y2);
}
}  // namespace

// Two open polylines leave the top and bottom open between the arms, which are h long. With left
// 0, right 100 and h 10, the left arms run between 0 and 10, the right ones between 90 and 100.
void DrawBracketRect(const SkRect& r, int32_t h) {
  POINT left[4] = {{r.left + h, r.top}, {r.left, r.top}, {r.left, r.bottom}, {r.left + h, r.bottom}};
  POINT right[4] = {{r.right - h, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.right - h, r.bottom}};
  QELPolyline(left, 4);
  QELPolyline(right, 4);
}

// Returns 0 only when a spline was drawn and 1 otherwise, even if nothing was drawn. The spline
// takes all the points, without the arrowhead trimming or fill below; a smoothed line of two
// points is drawn straight.
int DrawPolylineObj(Sketch* sketch, int32_t item, const POINT* points, int32_t count, int outline) {
  if (!points) return 1;
  if ((SkFlags(sketch, item) & kItemSmoothed) && count > 2) {
    if (outline) QELPenSize(0);
    DrawSpline(points, count, 0);
    return 0;
  }
  int32_t dir = SkHeader(sketch, item)->arrowWord >> 8 & 0xFF;
  int32_t first = 0, last = count - 1;
  // Headed ends leave their end segment to the arrowheads.
  if (dir == 1 || dir == 3) --last;
  if (dir == 2 || dir == 3) ++first;
  // Direction 3 trims both ends: four points leave points 1 and 2, while three points leave one,
  // too few for a line.
  int32_t n = last - first + 1;
  if (n < 2) return 1;
  if (SkHeader(sketch, item)->fillStyle != 0) QELFillPolygon(points + first, n);
  QELPolyline(points + first, n);
  return 1;
}

// Measured in device pixels so that the arms come out equal. An odd side is reduced by one, making
// left + right even and the centre exact: from left 0, sides of 20 and 21 both give centre 10 and,
// after the increment, right edge 21.
void DrawRxnPlus(Sketch* sketch, int32_t item, int32_t) {
  SkRect g;
  GetObjBounds(sketch, item, &g);
  RECT r{g.left, g.top, g.right, g.bottom};
  QELVirtualToLocalRect(&r);
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  int32_t s = w < h ? w : h;
  r.right = r.left + s;
  r.bottom = r.top + s;
  if (s > 0 && (s & 1)) {
    --r.right;
    --r.bottom;
  }
  int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  ++r.right;
  ++r.bottom;
  POINT c{cx, cy};
  QELLocalToVirtualRect(&r);
  QELLocalToVirtualPoint(&c);
  Line(c.x, r.top, c.x, r.bottom);
  Line(r.left, c.y, r.right, c.y);
}

void DrawObjLabelText(Sketch* sketch, int32_t item, const char* text, int32_t mode, int transparent) {
  SkRect g;
  GetObjBounds(sketch, item, &g);
  if (mode & kDrawOutline) {
    RECT r{g.left, g.top, g.right, g.bottom};
    QELFrameRect(&r);
    return;
  }
  QELTextAlign(TA_TOP | TA_LEFT);
  QELDrawText(g.left, g.top, text ? text : "", transparent);
}

void DrawRGroupLabel(Sketch* sketch, int32_t item, int32_t mode) {
  if (mode & kDrawOutline) return;
  SelectTableFont(GetObjFontIndex(sketch, item));
  char text[24];
  std::snprintf(text, sizeof text, "R%d=", GetRGroupNo(sketch, item));
  DrawObjLabelText(sketch, item, text, mode, 0);
}

// The text must be built exactly as in DrawRGroupLabel, or the box will not fit what is drawn. The
// top left corner stays; only width and height follow the font.
void CalcRGroupLabelBounds(Sketch* sketch, int32_t item) {
  SelectTableFont(GetObjFontIndex(sketch, item));
  char text[24];
  std::snprintf(text, sizeof text, "R%d=", GetRGroupNo(sketch, item));
  SkRect g;
  GetObjBounds(sketch, item, &g);
  SkRect r{g.left, g.top, g.left + QELStringWidth(text), g.top + QELYSize(1)};
  SetObjBounds(sketch, item, r);
  SkHeader(sketch, item)->bounds = r;
  QELSetFont(QELSystemFont());
}

// Link nodes are tested first, so they are drawn even while being edited.
int ShouldDrawSgroup(Sketch* sketch, int32_t item) {
  if (IsLinkNodeSgroup(sketch, item)) return 1;
  if (SkIsSgroupBeingEdited(sketch, item) || IsLeavingGroup(sketch, item)) return 0;
  return GetSequenceShowField(kShowResidueBrackets) || !HasResidueClass(sketch, item) ? 1 : 0;
}

// Not the plain opposite of ShouldDrawSgroup: an S-group under edit that is no link node gets 0
// from both.
int IsSgroupHidden(Sketch* sketch, int32_t item) {
  return !SkIsSgroupBeingEdited(sketch, item) && !ShouldDrawSgroup(sketch, item) ? 1 : 0;
}
