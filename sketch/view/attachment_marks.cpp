// Attachment arrows leave the atom in the direction a new bond would
// sprout, starting at the edge of the label when it is shown; a second
// point's arrow is turned 30 degrees counter-clockwise from the first.
#include "sketch/view/attachment_marks.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/arrowheads.h"
#include "sketch/view/atom_label_drawing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kFirstMark = "*";
constexpr const char* kSecondMark = "*\"";
constexpr const char* kOrderMark = "\"";


bool Inside(const SkRect& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// Where the segment from p (inside the label) to q leaves the label's
// rectangle, by bisection to within 5 units.
POINT ClipAtLabel(const SkRect& r, POINT p, POINT q) {
  // Bisection needs one end inside and the other outside. With p outside or q inside there is no
  // such pair, so p comes back unchanged.
  if (!Inside(r, p) || Inside(r, q)) return p;
  POINT in = p, out = q;
  // The gap halves each round until both axes are within 5 units: 80, 40, 20, 10, 5 takes four
  // rounds.
  for (int k = 0; k < 64 && (std::abs(in.x - out.x) > 5 || std::abs(in.y - out.y) > 5); ++k) {
    POINT m{in.x + (out.x - in.x) / 2, in.y + (out.y - in.y) / 2};
    if (Inside(r, m))
      in = m;
    else
      out = m;
  }
  // The outer point is returned, so the arrow starts just outside the label and not under its
  // text.
  return out;
}

// The value handed on as `which`; 0 means the atom has no attachment arrows.
int32_t Which(const SkAtom* a) { return static_cast<int32_t>(SkAtomField(a->flags, kAtomShiftRGroupAtch, 3)); }

// Measures with the font selected at the time, so the caller has to select the atom's font first.
void CentredText(POINT at, const char* text) {
  int32_t w = QELStringWidth(text);
  QELTextAlign(TA_TOP | TA_LEFT);
  QELDrawText(at.x - w / 2, at.y - (QELAscent() + QELDescent()) / 2, text, 1);
}

// Uses the same arithmetic as CentredText, so the box fits what is drawn. The right edge is left
// plus w, not at.x + w / 2, which keeps an odd width whole: w 7 at x 100 gives 97 to 104.
SkRect CentredTextRect(POINT at, const char* text) {
  int32_t w = QELStringWidth(text), h = QELAscent() + QELDescent();
  return SkRect{at.x - w / 2, at.y - h / 2, at.x - w / 2 + w, at.y - h / 2 + h};
}

void DrawAttachmentMark(int32_t point, const AttachmentSegment& s, int32_t headLength, int32_t headWidth,
                        int32_t length) {
  // A gap of a sixth of the length stays free between the label (or the atom) and the arrow's
  // tail.
  POINT from = AlongLine(s.start, length / 6, s.end);
  DrawLineWithHeads(1, 1, from, s.end, headLength, headWidth);
  int32_t d = PointDistance(s.start, s.end);
  int32_t avg = QELXSize(1);
  // The text is centred beyond the arrow's tip, on the same line. With a distance of 600, avg 80
  // and headWidth 50 it lies 760 from the start for point 1 and 780 for point 2, whose text is one
  // character longer.
  d += (point == 1 ? 3 * avg / 4 : avg) + 2 * headWidth;
  CentredText(AlongLine(s.start, d, s.end), point == 1 ? kFirstMark : kSecondMark);
}
}  // namespace

// Nothing is written when the atom is not found, and `second` is written only for which 3, so
// callers pass in zeroed segments. A lone second point is returned in `first`.
void GetAttachmentSegments(Sketch* sketch, int32_t atom, int32_t which, AttachmentSegment* first,
                           AttachmentSegment* second) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a) return;
  int32_t length = a->attachLen;
  POINT here{a->xInt, a->yInt};
  SkRealPoint v{0, 0};
  ComputeSproutPoint(sketch, atom, &v, 0, 1, static_cast<int32_t>(GetStdBondLength()));
  // Fetched again so that no record pointer from before the ComputeSproutPoint call is used after
  // it; the length and position were copied beforehand.
  a = SkAtomItem(sketch, atom);
  double n = std::sqrt(v.x * v.x + v.y * v.y);
  // A zero sprout vector has no direction and would divide by zero below, so the arrow then points
  // right.
  if (n < 1e-9) v = SkRealPoint{1, 0}, n = 1;
  // Expects (dx, dy) to have length n. Turning v keeps its length, so the same n serves the second
  // arrow.
  auto pointAt = [&](double dx, double dy, int32_t dist) {
    return POINT{here.x + static_cast<int32_t>(dx / n * dist), here.y + static_cast<int32_t>(dy / n * dist)};
  };
  SkRect label{};
  bool shown = IsAtomLabelShown(sketch, atom) != 0;
  if (shown) CalcAtomLabelRect(a, &label);
  // This far point only sets the direction and gives ClipAtLabel an end outside the label. The
  // arrow itself ends `length` from p.
  POINT q = pointAt(v.x, v.y, 4 * length);
  POINT p = shown ? ClipAtLabel(label, here, q) : here;
  if (first) *first = AttachmentSegment{p, AlongLine(p, length, q)};
  if (which == 3 && second) {
    // 30 degrees counter-clockwise on the screen (y down).
    double c = std::cos(0.5235987756), s = std::sin(0.5235987756);
    // The direction (1, 0) becomes about (0.87, -0.5), which is right and up on the screen.
    double rx = v.x * c + v.y * s, ry = -v.x * s + v.y * c;
    POINT q2 = pointAt(rx, ry, 3 * length);
    POINT p2 = shown ? ClipAtLabel(label, here, q2) : here;
    *second = AttachmentSegment{p2, AlongLine(p2, length, q2)};
  }
}

void DrawAttachmentMarks(int32_t which, const AttachmentSegment& first, const AttachmentSegment& second,
                         int32_t headLength, int32_t headWidth, int32_t length) {
  if (which == 1 || which == 3) DrawAttachmentMark(1, first, headLength, headWidth, length);
  // With which 2 the only segment filled is `first`, so the second point's mark is drawn there.
  if (which == 2 || which == 3) DrawAttachmentMark(2, which == 3 ? second : first, headLength, headWidth, length);
}

// Text sizes come from the current font, so the atom's font must be selected before the call, as
// GetAtomMarksRect does.
void CalcAttachmentMarkRect(Sketch* sketch, int32_t atom, int32_t which, SkRect* out) {
  if (!out) return;
  AttachmentSegment first{}, second{};
  GetAttachmentSegments(sketch, atom, which, &first, &second);
  int32_t hl = 0, hw = 0;
  GetObjArrowSize(sketch, atom, &hl, &hw);
  // The arrow may point in any direction, so the larger head dimension is added on all four sides.
  int32_t b = std::max(hl, hw);
  int32_t lineHeight = QELAscent() + QELDescent();
  auto segmentRect = [&](const AttachmentSegment& s, const char* text) {
    SkRect r = SkNormalRect(SkRect{s.start.x, s.start.y, s.end.x, s.end.y});
    r = SkRect{r.left - b, r.top - b, r.right + b, r.bottom + b};
    r = SkUnionRect(r, CentredTextRect(POINT{s.end.x, s.end.y + lineHeight / 4}, text));
    InflateByHandle(&r);
    return r;
  };
  SkRect r = segmentRect(first, which == 2 ? kSecondMark : kFirstMark);
  if (which == 3) r = SkUnionRect(r, segmentRect(second, kSecondMark));
  // Bit 2 is set for both 2 and 3, the cases with the two-character text, so the sides then grow
  // by two character widths instead of one.
  int32_t grow = (which & 2) ? 2 * QELXSize(1) : QELXSize(1);
  *out = SkRect{r.left - grow, r.top - lineHeight, r.right + grow, r.bottom + lineHeight};
}

// Picks one of the atom's bonds by neighbour number and centres the quote on it. `out` may be null
// when only the answer is wanted.
int GetRGroupOrderMarkRect(Sketch* sketch, int32_t atom, SkRect* out) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a || a->element != kElemRGroup || a->bondCount <= 1) return 0;
  bool low = (a->flags & kAtomAtchOrder) != 0;
  int32_t best = -1, bestNeighbour = 0;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t other = SkGetAtomNeighbor(sketch, atom, k);
    if (other < 0) continue;
    // With neighbours 4, 9 and 7 the bond to 4 is chosen when kAtomAtchOrder is set, and the bond
    // to 9 when it is clear.
    if (best < 0 || (low ? other < bestNeighbour : other > bestNeighbour)) {
      best = SkAtomBondList(a)[k];
      bestNeighbour = other;
    }
  }
  if (best < 0) return 0;
  SkPoint m;
  if (!GetItemMidPoint(sketch, best, &m)) return 0;
  SkBond* bond = SkRec<SkBond>(sketch, best);
  a = SkAtomItem(sketch, atom);
  POINT f = bond->atom1 == atom ? POINT{bond->drawnEnd1.x, bond->drawnEnd1.y}
                                : POINT{bond->drawnEnd2.x, bond->drawnEnd2.y};
  // The drawn ends of a changed bond may be out of date, so the atom's own position stands in for
  // them.
  if (SkFlags(sketch, best) & kItemChanged) f = POINT{a->xInt, a->yInt};
  POINT mid{m.x, m.y};
  // Three quarters of the way from this atom's end to the bond's middle: 300 units along when they
  // are 400 apart.
  POINT at = AlongLine(f, 3 * PointDistance(f, mid) / 4, mid);
  if (out) *out = CentredTextRect(at, kOrderMark);
  return 1;
}

void DrawAtomMarks(Sketch* sketch, int32_t atom) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a) return;
  int32_t which = Which(a);
  // Selected before anything is measured, since both the arrow texts and the order mark are placed
  // by their text size.
  SelectTableFont(SkAtomFontIndex(a));
  if (which != 0) {
    AttachmentSegment first{}, second{};
    GetAttachmentSegments(sketch, atom, which, &first, &second);
    a = SkAtomItem(sketch, atom);
    // Selected again so that the texts do not depend on the font GetAttachmentSegments leaves
    // behind.
    SelectTableFont(SkAtomFontIndex(a));
    int32_t hl = 0, hw = 0;
    GetObjArrowSize(sketch, atom, &hl, &hw);
    DrawAttachmentMarks(which, first, second, hl, hw, a->attachLen);
  }
  SkRect r;
  if (GetRGroupOrderMarkRect(sketch, atom, &r)) {
    // The rectangle is already centred on the bond, so its top left corner is the text origin.
    QELTextAlign(TA_TOP | TA_LEFT);
    QELDrawText(r.left, r.top, kOrderMark, 1);
  }
  QELSetFont(QELSystemFont());
}

// `out` is written only when the result is 1. The system font is selected on return, whatever the
// caller had before.
int GetAtomMarksRect(Sketch* sketch, int32_t atom, SkRect* out) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a || !out) return 0;
  int found = 0;
  SelectTableFont(SkAtomFontIndex(a));
  int32_t which = Which(a);
  if (which != 0) {
    CalcAttachmentMarkRect(sketch, atom, which, out);
    found = 1;
  }
  SkRect r;
  if (GetRGroupOrderMarkRect(sketch, atom, &r)) {
    *out = found ? SkUnionRect(*out, r) : r;
    found = 1;
  }
  QELSetFont(QELSystemFont());
  return found;
}
