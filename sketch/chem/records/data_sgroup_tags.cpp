// The tag characters of data S-groups: where the tag stands at each member
// and drawing, measuring and hit-testing the tags.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"
#include "core/fonts/font_cache.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Subtracted from a bracket's angle to get the direction at right angles to it.
constexpr double kHalfPi = 1.5707963268;

// Asks for the count first and then fills a vector of that size; no members gives an empty vector
// and no second call.
std::vector<int32_t> Members(Sketch* s, int32_t item) {
  std::vector<int32_t> v(static_cast<size_t>(GetDataSgroupMembers(s, item, nullptr, 1 << 20)));
  if (!v.empty()) GetDataSgroupMembers(s, item, v.data(), static_cast<int32_t>(v.size()));
  return v;
}

bool IsType(Sketch* s, int32_t i, int32_t t) { return SkValidItem(s, i) && s->items[i].rec && SkType(s, i) == t; }

// Positions form a grid: 2 to 4 above, 5 to 7 in the middle, 8 to 10 below, each from left to
// right. The gap number reads like a clock hour, so 3 gives middle right (7), 6 gives below centre
// (9) and 12 gives above centre (3). Values not listed, such as 10 and 11, give above left.
int32_t AutoPosition(Sketch* s, int32_t member) {
  if (IsType(s, member, kObjBond)) return IsBondCenterMarked(s, member) ? 2 : 6;
  if (IsType(s, member, kObjAtom) && SkRec<SkAtom>(s, member)->bondCount > 0) {
    int32_t gap = 0;
    switch (FindLargestFreeGap(s, member, 0, &gap)) {
      case 1: case 2: return 4;
      case 3: return 7;
      case 4: case 5: return 10;
      case 6: return 9;
      case 7: case 8: return 8;
      case 9: return 5;
      case 12: return 3;
      default: return 2;
    }
  }
  return 2;
}

SkPoint AtomPoint(Sketch* s, int32_t a) {
  if (!IsType(s, a, kObjAtom)) return {0, 0};
  return {SkRec<SkAtom>(s, a)->xInt, SkRec<SkAtom>(s, a)->yInt};
}

// The point of a bracket a tag at the position is anchored to.
bool BracketPoint(Sketch* s, int32_t sg, int32_t bracket, int32_t pos, SkPoint* out) {
  // Also turns away a bracket index of -1, which is what the label bracket starts as.
  if (bracket < 0 || bracket >= SkGetSgroupBracketCount(s, sg)) return false;
  SkRect b;
  SkGetSgroupBracket(s, sg, bracket, &b);
  SkPoint e1 = {b.left, b.top}, e2 = {b.right, b.bottom};
  // A horizontal bracket has no upper end, so positions 2 and 4 take the end with the larger x and
  // the rest the other end. For the upright bracket {100,0,100,200}, position 2 gives (100,0), 8
  // gives (100,200) and 7 gives the middle (100,100).
  if (e1.y == e2.y) {
    bool larger = pos == 2 || pos == 4;
    *out = (e1.x > e2.x) == larger ? e1 : e2;
  } else if (pos == 2 || pos == 4) {
    *out = e1.y < e2.y ? e1 : e2;
  } else if (pos == 8 || pos == 10) {
    *out = e1.y > e2.y ? e1 : e2;
  } else {
    *out = {static_cast<int32_t>((int64_t{e1.x} + e2.x) / 2), static_cast<int32_t>((int64_t{e1.y} + e2.y) / 2)};
  }
  return true;
}

// The label's bracket serves the right-hand positions and the other one the left. A centre
// position is the mean of its two neighbours, 3 of 2 and 4, so the recursion goes one level deep.
bool Anchor(Sketch* s, int32_t sg, int32_t labelBracket, int32_t pos, SkPoint* out) {
  int32_t other = labelBracket != 0 ? 0 : 1;
  if (pos == 3 || pos == 6 || pos == 9) {
    SkPoint a, b;
    if (!Anchor(s, sg, labelBracket, pos - 1, &a) || !Anchor(s, sg, labelBracket, pos + 1, &b)) return false;
    *out = {static_cast<int32_t>((int64_t{a.x} + b.x) / 2), static_cast<int32_t>((int64_t{a.y} + b.y) / 2)};
    return true;
  }
  bool left = pos == 2 || pos == 5 || pos == 8;
  return BracketPoint(s, sg, left ? other : labelBracket, pos, out);
}

// Keeps the size and puts the bottom left corner at the point, matching the bottom-aligned drawing
// of the tags.
void MoveLeftBottom(SkRect* r, int32_t x, int32_t y) {
  int32_t w = r->right - r->left, h = r->bottom - r->top;
  *r = {x, y - h, x + w, y};
}

void PlaceAtBracket(Sketch* s, int32_t sg, int32_t pos, int avoidLabel, SkRect* rect) {
  int32_t labelBracket = -1;
  SkRect label;
  GetSgroupLabelRect(s, sg, &labelBracket, &label);
  SkPoint anchor;
  // Without an anchor the rectangle stays where the caller had it.
  if (!Anchor(s, sg, labelBracket, pos, &anchor)) return;
  int32_t w = rect->right - rect->left + 1;
  if (pos == 3 || pos == 6 || pos == 9) {
    MoveLeftBottom(rect, anchor.x - w / 2, anchor.y);
    return;
  }
  int32_t other = labelBracket != 0 ? 0 : 1;
  int32_t from = (pos == 4 || pos == 7 || pos == 10) ? labelBracket : other;
  if (from < 0 || from >= SkGetSgroupBracketCount(s, sg)) return;
  SkRect b;
  SkGetSgroupBracket(s, sg, from, &b);
  double a = VectorAngle({b.left, b.top}, {b.right, b.bottom});
  // The factor runs from 0.4 to 1.0. At an angle of a quarter turn the cosine is about 0, so the
  // tag stands off by 0.4 of a character width: 4 units for a width of 10.
  double f = 0.6 * std::fmax(std::cos(a), 0.0) + 0.4;
  double dx = std::cos(a - kHalfPi) * f * QELXSize(1);
  double dy = std::sin(a - kHalfPi) * f * QELAscent();
  bool labelShown = label.left != label.right;
  SgroupProps props = {};
  SkGetSgroupProps(s, sg, &props);
  // The label is avoided only at the two right-hand positions where text may stand: 4 with a
  // configuration shown, 10 with a label that has some width.
  bool avoid = avoidLabel && ((pos == 4 && SgroupTypeListedFor(props.type, 1) && props.configuration != 0) ||
                              (pos == 10 && labelShown));
  double x;
  // The small tolerance keeps an offset that rounding has made slightly negative on this side.
  // Otherwise the tag ends at the anchor instead of starting there, so its width is subtracted.
  if (dx >= -0.01) {
    double ax = anchor.x;
    if (avoid && label.right > ax) ax = label.right;
    x = ax + dx;
  } else {
    double ax = anchor.x;
    if (avoid && label.left < ax) ax = label.left;
    x = ax + dx - w;
  }
  double y = anchor.y + QELDescent() - dy;
  MoveLeftBottom(rect, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

}  // namespace

// With atoms 3 and 4 and the bond between them as members, the bond shows the tag and the atoms do
// not. A sole member and any member that is not an atom show their own.
int IsTaggedMember(Sketch* s, int32_t item, int32_t member) {
  std::vector<int32_t> m = Members(s, item);
  bool listed = false;
  for (int32_t x : m) listed = listed || x == member;
  if (!listed) return 0;
  if (m.size() < 2 || !IsType(s, member, kObjAtom)) return 1;
  // A member bond's tag stands for its atoms.
  for (int32_t x : m)
    if (IsType(s, x, kObjBond) &&
        (SkRec<SkBond>(s, x)->atom1 == member || SkRec<SkBond>(s, x)->atom2 == member))
      return 0;
  return 1;
}

int32_t GetDataTagPosition(Sketch* s, int32_t item) {
  SkDataSgroup* d = SkDataSgroupItem(s, item);
  if (!d) return 1;
  int32_t a = d->tagAlign;
  // A stored position from 2 to 10 wins; any other value is worked out from the members.
  if (a >= 2 && a <= 10) return a;
  std::vector<int32_t> m = Members(s, item);
  if (m.size() == 1) return AutoPosition(s, m[0]);
  // 1 means that no tagged member has been seen yet. Members that agree on 7 give 7, while 7 and 9
  // give the common fallback 2.
  int32_t pos = 1;
  for (int32_t x : m) {
    if (!IsTaggedMember(s, item, x)) continue;
    int32_t p = AutoPosition(s, x);
    if (pos == 1)
      pos = p;
    else if (p != pos)
      return 2;
  }
  return pos;
}

void PlaceDataTagRect(Sketch* s, int32_t member, int32_t pos, int avoidLabel, SkRect* rect) {
  if (!rect || !SkValidItem(s, member) || !s->items[member].rec) return;
  if (SkSgroupItem(s, member) && SkGetSgroupType(s, member) >= 3) {
    PlaceAtBracket(s, member, pos, avoidLabel, rect);
    return;
  }
  SkRect box = SkHeader(s, member)->bounds;
  // A bond is boxed by its two atoms, normalised because they may run in either direction.
  if (IsType(s, member, kObjBond)) {
    SkPoint p1 = AtomPoint(s, SkRec<SkBond>(s, member)->atom1), p2 = AtomPoint(s, SkRec<SkBond>(s, member)->atom2);
    box = SkNormalRect({p1.x, p1.y, p2.x, p2.y});
  }
  int32_t cw = QELXSize(1), ch = QELYSize(1);
  int32_t w = rect->right - rect->left + 1;
  int32_t x, y;
  // For the box {100,100,200,160}, a character 9 wide and 20 high, position 7 puts the left edge
  // at 203 and the bottom at 140. Position 4 has its bottom at 100, just above the box.
  if (pos == 2 || pos == 5 || pos == 8)
    x = box.left - w - cw / 3;
  else if (pos == 3 || pos == 6 || pos == 9)
    x = (box.left + box.right) / 2 - w / 2;
  else
    x = box.right + cw / 3;
  if (pos >= 2 && pos <= 4)
    y = box.top;
  else if (pos >= 5 && pos <= 7)
    y = (box.top + box.bottom) / 2 + ch / 2;
  else
    y = box.bottom + ch;
  MoveLeftBottom(rect, x, y);
}

int DrawDataSgroupTags(Sketch* s, int32_t item, int32_t mode, SkRect* rect, SkPoint point) {
  SkDataSgroup* d = SkDataSgroupItem(s, item);
  if (!d || !d->tagChar) return 0;
  char tag[2] = {static_cast<char>(d->tagChar), 0};
  char face[40] = {};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  if (EditTextHandle text = GetTextObjText(s, item)) QELEditTextGetStyleFromHdl(text, face, &size, &mask, &style);
  // Falls back to the small default font if the value text gives no face or size, or a mask other
  // than 63. If the table has no such font, whatever was read before is kept.
  if (!face[0] || size <= 0 || mask != 63) {
    FontSpec f;
    if (GetTableFont(AddSmallDefaultFont(), &f)) {
      std::snprintf(face, sizeof face, "%s", f.faceName);
      size = f.fontSize;
      style = static_cast<uint8_t>(f.fontStyle);
    }
  }
  HFONT font = face[0] ? QELLoadFontName(face, size, style) : 0;
  if (font) QELSetFont(font);
  // Each tag is drawn from the bottom of its rectangle, so the alignment has to be set before any
  // drawing.
  QELTextAlign(TA_BOTTOM);
  SkRect tagRect = {0, 0, QELStringWidth(tag), QELYSize(1)};
  int32_t pos = GetDataTagPosition(s, item);
  int hit = 0;
  for (int32_t m : Members(s, item)) {
    if (!IsTaggedMember(s, item, m)) continue;
    // Each member starts from a fresh copy, as placing moves the rectangle it is given.
    SkRect r = tagRect;
    PlaceDataTagRect(s, m, pos, 1, &r);
    if (mode == 1) {
      QELDrawText(r.left, r.bottom, tag, 1);
    } else if (mode == 2) {
      if (rect) *rect = SkUnionRect(*rect, r);
    } else if (mode == 3) {
      // The edges count as inside, and the first tag hit ends the search; the other modes return
      // 0.
      if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
        hit = 1;
        break;
      }
    } else {
      DrawRectSelectionMark(r);
    }
  }
  return hit;
}

void AddDataTagsToArea(Sketch* s, int32_t item, SkRect* area) {
  if (!area || !GetDataSgroupTag(s, item) || !GetSketchWindow()) return;
  // The tags are measured in the window's font and mapping.
  const bool open = !IsVirtualDrawing();
  // Drawing is opened just when no virtual drawing is under way. The state was read once
  // beforehand, so the closing call below matches this one.
  if (open) BeginSketchDrawing();
  DrawDataSgroupTags(s, item, 2, area, SkPoint{0, 0});
  if (open) EndSketchDrawing();
}
