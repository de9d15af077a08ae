/*
 * Turns the stored geometry of S-groups into strokes, labels, bounds, hit answers and selection
 * marks. The type picks the path: types 3 and up go through DrawSgroupBrackets, which draws,
 * measures or gives the label rectangle by mode, so that the three agree. Lower types go through
 * ComputeCrossMarks, which writes marks into the entries' slots, and GetCrossMark, which reads
 * them back, so the slots must be computed again once atoms have moved. The hook width is shared
 * by the whole file: SelectSgroupFont sets it from the font and the label placement relies on it.
 */
#include "sketch/chem/records/sgroup_drawing.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_bracket_label.h"
#include "sketch/geometry/text_line_rects.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kTextTool = 1010;
// Holds the value of the last SelectSgroupFont or SetBracketHookWidth call, whichever S-group that
// was for.
int32_t g_hookWidth = 0;

struct BracketGeom {
  SkPoint p1, p2, t1, t2;
};

// The stored rectangle is really two end points, left/top and right/bottom, so left may exceed
// right. The hook depth is cut to whole units before the tips are worked out.
BracketGeom BracketAt(Sketch* s, int32_t g, int32_t i) {
  SkRect r;
  SkGetSgroupBracket(s, g, i, &r);
  BracketGeom b{{r.left, r.top}, {r.right, r.bottom}, {}, {}};
  int32_t d = static_cast<int32_t>(GetBracketHookDepth(s, g, b.p1, b.p2));
  BracketHookTips(b.p1, b.p2, d, &b.t1, &b.t2);
  return b;
}

// The rectangle must already hold a real point; growing an all-zero one would pull the origin in.
void Include(SkRect* r, SkPoint p) {
  if (p.x < r->left) r->left = p.x;
  if (p.x > r->right) r->right = p.x;
  if (p.y < r->top) r->top = p.y;
  if (p.y > r->bottom) r->bottom = p.y;
}

void Inflate(SkRect* r, int32_t d) {
  r->left -= d;
  r->top -= d;
  r->right += d;
  r->bottom += d;
}

// Equal x is settled by the larger y, so two different points never tie: (10,5) is right of
// (10,3).
bool IsRightOf(SkPoint a, SkPoint b) { return a.x > b.x || (a.x == b.x && a.y > b.y); }
bool SamePoint(SkPoint a, SkPoint b) { return a.x == b.x && a.y == b.y; }

SkRect HandleSquare(SkPoint p) {
  SkRect r;
  MakeHandleRect(&r, p.x, p.y, 2);
  return r;
}

bool SegmentHits(const SkRect& square, SkPoint a, SkPoint b) {
  RECT r{square.left, square.top, square.right, square.bottom};
  return QELInceptLine(&r, a.x, a.y, b.x, b.y) != 0;
}

// Which corner of a label rectangle sits at its anchor, by direction code:
// x 0 left / 1 right, y 0 top / 1 bottom.
struct Corner {
  int8_t right, bottom;
};
// Indexed by the direction code, 0 to 8. Row 0 is a filler, since PlaceBracketLabel returns before
// the lookup for code 0.
const Corner kSubCorner[9] = {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 1}};
const Corner kSuperCorner[9] = {{0, 0}, {1, 1}, {1, 1}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 1}};

// Measures the text at the origin, then puts the chosen corner at the shifted anchor. A 20 by 10
// text with its left bottom corner at (100,50) gives {100,40,120,50}. Code 0 leaves the rectangle
// at the origin.
SkRect PlaceBracketLabel(const char* text, SkPoint anchor, int32_t code, const Corner* table, SkPoint shift) {
  SkRect size;
  GetTextRectAt(0, 0, text, kTextAlignTop, 0, &size);
  int32_t w = size.right - size.left, h = size.bottom - size.top;
  if (code == 0) return {0, 0, w, h};
  SkPoint at{anchor.x + shift.x, anchor.y + shift.y};
  int32_t left = table[code].right ? at.x - w : at.x;
  int32_t top = table[code].bottom ? at.y - h : at.y;
  return {left, top, left + w, top + h};
}

// A single space counts as blank, so it takes no room in the label rectangle.
bool Shown(const char* text) { return text[0] && !(text[0] == ' ' && text[1] == 0); }

}  // namespace

void SelectSgroupFont(Sketch* s, int32_t g) {
  SelectTableFont(GetObjFontIndex(s, g));
  SgroupProps p{};
  SkGetSgroupProps(s, g, &p);
  // The width is read after the font is selected, because it is that font's. With a width of 10
  // the hook is 10 for style 1 and 3 for the others.
  int32_t w = QELXSize(1);
  g_hookWidth = p.bracketStyle == 1 ? w : w / 3;
}

int32_t GetBracketHookWidth() { return g_hookWidth; }
void SetBracketHookWidth(int32_t width) { g_hookWidth = width; }

void GetSgroupBracketBounds(Sketch* s, int32_t g, SkRect* rect) {
  if (!rect) return;
  *rect = {0, 0, 0, 0};
  int32_t n = SkGetSgroupBracketCount(s, g);
  for (int32_t i = 0; i < n; ++i) {
    SkRect b;
    SkGetSgroupBracket(s, g, i, &b);
    // The first bracket's own point seeds the rectangle, which keeps the origin out of it.
    if (i == 0) *rect = {b.left, b.top, b.left, b.top};
    Include(rect, {b.left, b.top});
    Include(rect, {b.right, b.bottom});
  }
}

// The loop over the brackets finds the label bracket and serves the stroke or bounds modes; the
// rest places the two labels at it. The label bracket is the one holding the rightmost of all ends
// and hook tips.
int32_t DrawSgroupBrackets(Sketch* s, int32_t g, int32_t* labelBracket, int32_t mode, SkRect* rect, int32_t flags) {
  SkSgroup* rec = SkSgroupItem(s, g);
  int32_t n = SkGetSgroupBracketCount(s, g);
  if (!rec || n <= 0) return -1;
  // The default is written into the record in every mode, so even measuring can change the
  // S-group.
  if (rec->bracketWidth <= 0) rec->bracketWidth = 10;
  SgroupProps props{};
  SkGetSgroupProps(s, g, &props);
  int32_t label = 0;
  SkPoint extreme = BracketAt(s, g, 0).p1;
  // A rectangle coming in all zero counts as empty and is replaced by the first bracket's box; any
  // other is grown.
  bool started = false;
  for (int32_t i = 0; i < n; ++i) {
    BracketGeom b = BracketAt(s, g, i);
    const SkPoint pts[4] = {b.p1, b.p2, b.t1, b.t2};
    bool holds = false;
    for (SkPoint p : pts) {
      if (IsRightOf(p, extreme)) extreme = p;
    }
    for (SkPoint p : pts) holds = holds || SamePoint(p, extreme);
    // The bracket holding the rightmost point so far takes the labels. With brackets at x 100 and
    // 300, bracket 0 is chosen first and bracket 1 replaces it; of two sharing the point, the
    // later wins.
    if (holds) label = i;
    if (mode == kBracketsBounds && rect) {
      SkRect r{b.p1.x, b.p1.y, b.p1.x + 1, b.p1.y + 1};
      for (SkPoint p : pts) Include(&r, p);
      // A bracket from (100,50) to (100,90) with its tips on that line gives {70,20,131,120}.
      Inflate(&r, 30);
      *rect = started || !SkRectIsZero(*rect) ? SkUnionRect(*rect, r) : r;
      started = true;
    } else if (mode == kBracketsDraw) {
      DrawBracketShape(b.p1, b.p2, b.t1, b.t2, props.bracketStyle);
    }
  }
  // A single bracket carries no labels in any mode. The no-labels flag counts for drawing alone,
  // so bounds still make room for them.
  if ((mode == kBracketsDraw && (flags & kSgroupNoLabels)) || n < 2) return label;

  // Must come before the placement below, which measures text in this font and uses the hook width
  // set here.
  SelectSgroupFont(s, g);
  char sub[12] = "", super[12] = "";
  GetSgroupBracketLabel(s, g, sub, 10);
  GetSgroupConnectivityLabel(s, g, props.configuration, super, 10);
  SkPoint a{}, b{};
  GetBracketLabelEnds(s, g, label, &a, &b);
  // y grows downwards, so the larger y is the lower end. It takes the sub text and the other end
  // the super text; on a level bracket the left end counts as lower.
  bool aLower = a.y > b.y || (a.y == b.y && a.x < b.x);
  SkPoint subAnchor = aLower ? a : b, superAnchor = aLower ? b : a;
  int32_t code = DirectionOctant(a, b);
  // A point one hook width off the line at a gives the shift, and both labels move by it. For a
  // vertical bracket and hook width 8 that is 8 units sideways.
  SkPoint off = ToSkPoint(AcrossLine(ToDrawPoint(a), -g_hookWidth, ToDrawPoint(b)));
  SkPoint shift{off.x - a.x, off.y - a.y};
  SkRect subRect = PlaceBracketLabel(sub, subAnchor, code, kSubCorner, shift);
  SkRect superRect = PlaceBracketLabel(super, superAnchor, code, kSuperCorner, shift);

  if (mode == kBracketsBounds && rect) {
    *rect = SkUnionRect(*rect, subRect);
    *rect = SkUnionRect(*rect, superRect);
  } else if (mode == kBracketsDraw) {
    DrawBracketLabel(s, g, sub, subRect);
    DrawBracketLabel(s, g, super, superRect);
  } else if (mode == kBracketsLabelRect && rect) {
    // Coming in as -1 asks for the label bracket. Any other index is a question about that
    // bracket, and rect stays untouched unless it carries the labels.
    if (labelBracket && *labelBracket == -1) *labelBracket = label;
    if (!labelBracket || *labelBracket == label) {
      bool subShown = Shown(sub), superShown = Shown(super);
      if (subShown || superShown) {
        SkRect r = subShown && superShown ? SkUnionRect(subRect, superRect) : subShown ? subRect : superRect;
        r.left -= g_hookWidth;
        *rect = r;
      }
    }
  }
  return label;
}

// With fewer than two brackets the bracket stays -1. With two blank labels the bracket is still
// reported, but the rectangle is zero and the answer 0.
int GetSgroupLabelRect(Sketch* s, int32_t g, int32_t* labelBracket, SkRect* rect) {
  SkRect r{0, 0, 0, 0};
  int32_t l = -1;
  DrawSgroupBrackets(s, g, &l, kBracketsLabelRect, &r, 0);
  if (labelBracket) *labelBracket = l;
  if (rect) *rect = r;
  return SkRectIsZero(r) || (r.left == r.right && r.top == r.bottom) ? 0 : 1;
}

// Combines sizes, not positions: the top left corner stays and width and height each take the
// largest value. A 40 by 20 label with a 70 by 15 data S-group gives 70 by 20. Without a free flag
// bit the plain label rectangle is returned.
int GetBracketLabelRect(Sketch* s, int32_t g, int32_t* labelBracket, SkRect* rect) {
  int32_t l = -1;
  SkRect r{0, 0, 0, 0};
  GetSgroupLabelRect(s, g, &l, &r);
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (bit) {
    MarkAttachedDataSgroups(s, g, bit, nullptr);
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!(s->items[i].flags & bit) || s->items[i].type != kObjDataSgroup) continue;
      int32_t ref = 0;
      // Data S-groups standing at another bracket do not widen this one.
      if (!SkGetDataSgroupBracketRef(s, i, &ref) || ref != l) continue;
      SkRect d = SkHeader(s, i)->bounds;
      if (d.right - d.left > w) w = d.right - d.left;
      if (d.bottom - d.top > h) h = d.bottom - d.top;
    }
    r.right = r.left + w;
    r.bottom = r.top + h;
    // The marks come off before the bit goes back to be handed out again.
    SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
  }
  if (labelBracket) *labelBracket = l;
  if (rect) *rect = r;
  return SkRectIsZero(r) ? 0 : 1;
}

// Selects the font itself, so it does not depend on an earlier selection. The text starts at the
// rectangle's top left; right and bottom are not used.
void DrawBracketLabel(Sketch* s, int32_t g, const char* text, const SkRect& rect) {
  if (!text || !text[0]) return;
  SelectTableFont(GetObjFontIndex(s, g));
  DrawTextLineAt(rect.left, rect.top, text, kTextAlignTop | kTextTransparent, 0);
}

// ------------------------------------------------------- crossing marks

namespace {

// The four bracket numbers of a slot are x and y of one end, then of the other. All zero stands
// for no mark.
void SetMark(SkSgroupSlot& slot, SkPoint a, SkPoint b) {
  slot.bracket[0] = a.x;
  slot.bracket[1] = a.y;
  slot.bracket[2] = b.x;
  slot.bracket[3] = b.y;
}


// The mark down the left edge of a member's fragment or group, 50 units out.
void MemberMark(Sketch* s, int32_t g, int32_t entry) {
  SkSgroup* rec = SkSgroupItem(s, g);
  SkSgroupSlot& slot = SkSgroupSlots(rec)[entry];
  int32_t item = slot.atom;
  if (!SkValidItem(s, item)) return;
  SkRect box{0, 0, 0, 0};
  if (s->items[item].type == kObjAtom) {
    uint32_t bit = AllocClearedTempFlag(s, 0);
    if (!bit) return;  // no bit to flood with: no mark rather than a mark around everything
    MarkConnected(s, item, bit);
    bool any = false;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!(s->items[i].flags & bit) || s->items[i].type != kObjAtom) continue;
      SkPoint p = SkGetAtomPoint(s, i);
      // The first atom seeds the box, so a fragment far from the origin is not stretched towards
      // it.
      if (!any) box = {p.x, p.y, p.x, p.y};
      Include(&box, p);
      any = true;
    }
    SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
  } else {
    // A group relies on its stored bounds, which is why CalcSgroupBounds refreshes changed objects
    // first.
    box = SkHeader(s, item)->bounds;
  }
  // Atoms spanning x 200 to 400 and y 100 to 300 give a mark from (150,50) to (150,350).
  Inflate(&box, 50);
  SetMark(SkSgroupSlots(SkSgroupItem(s, g))[entry], {box.left, box.top}, {box.left, box.bottom});
}

}  // namespace

// Crossing entries come first in the slots and get a mark across their bond; the entries after
// them get a mark beside their fragment or group.
void ComputeCrossMarks(Sketch* s, int32_t g) {
  SkSgroup* rec = SkSgroupItem(s, g);
  if (!rec) return;
  int32_t sLen = GetStdBondLengthInt();
  int32_t nx = SkGetSgroupXBondCount(s, g), n = SkGetSgroupEntryCount(s, g);
  int32_t marked = 0;
  for (int32_t k = 0; k < nx; ++k) {
    SkSgroupSlot& slot = SkSgroupSlots(rec)[k];
    // A residue's bond to its leaving group is no cut in the drawing.
    if (GetAttachedLeavingGroup(s, g, k) >= 0) {
      SetMark(SkSgroupSlots(SkSgroupItem(s, g))[k], {0, 0}, {0, 0});
      continue;
    }
    SkPoint a = SkGetAtomPoint(s, slot.atom), b = SkGetAtomPoint(s, SkGetSgroupEntryOuterAtom(s, g, k));
    // A third of the way from the inner to the outer atom: (0,0) and (300,0) give (100,0). With a
    // standard length of 300 the mark then reaches 75 to each side.
    SkPoint p{(b.x + 2 * a.x) / 3, (b.y + 2 * a.y) / 3};
    // The mark runs across the bond through p, s/4 to each side.
    SkPoint dir = b;
    SkPoint m1 = ToSkPoint(AcrossLine(ToDrawPoint(p), sLen / 4, ToDrawPoint(dir)));
    SkPoint m2 = ToSkPoint(AcrossLine(ToDrawPoint(p), -(sLen / 4), ToDrawPoint(dir)));
    // No direction is left when the atoms coincide, or when rounding puts p on the outer atom, as
    // for x 10 and 9, where 29 / 3 gives 9.
    if (SamePoint(p, dir)) {
      SetMark(slot, {0, 0}, {0, 0});
      continue;
    }
    SetMark(slot, m1, m2);
    ++marked;
  }
  // When no crossing bond gave a mark, entry 0 gets a member mark, so that the S-group can still
  // be seen and hit.
  if (nx > 0 && marked == 0) MemberMark(s, g, 0);
  for (int32_t k = nx; k < n; ++k) MemberMark(s, g, k);
}

int GetCrossMark(Sketch* s, int32_t g, int32_t entry, SkPoint* p1, SkPoint* p2) {
  SkSgroup* rec = SkSgroupItem(s, g);
  if (!rec || entry < 0 || entry >= SkGetSgroupEntryCount(s, g)) return 0;
  const SkSgroupSlot& slot = SkSgroupSlots(rec)[entry];
  // Two zero x values are read as the no-mark sign that ComputeCrossMarks stores.
  if (slot.bracket[0] == 0 && slot.bracket[2] == 0) return 0;
  if (p1) *p1 = {slot.bracket[0], slot.bracket[1]};
  if (p2) *p2 = {slot.bracket[2], slot.bracket[3]};
  return 1;
}

// Each mark is drawn as a small bracket, and the text hangs at the lowest point of all of them. In
// mode 1 the rectangle must already hold a point of a mark, as CalcSgroupBounds provides.
void DrawSuperatomMarks(Sketch* s, int32_t g, int32_t mode, SkRect* rect) {
  ComputeCrossMarks(s, g);
  int32_t sLen = GetStdBondLengthInt();
  SkPoint anchor{0, 0};
  bool first = true;
  int32_t n = SkGetSgroupEntryCount(s, g);
  for (int32_t k = 0; k < n; ++k) {
    SkPoint p1, p2;
    if (!GetCrossMark(s, g, k, &p1, &p2)) continue;
    // A vertical mark takes its hook from its own height, so one 200 tall gets 50. Any other takes
    // an eighth of the standard bond length, 37 for 300.
    int32_t h = p1.x == p2.x ? (p2.y > p1.y ? p2.y - p1.y : p1.y - p2.y) / 4 : sLen / 8;
    SkPoint q1 = ToSkPoint(AcrossLine(ToDrawPoint(p1), h, ToDrawPoint(p2)));
    // The line is taken from p2 back to p1, which swaps its sides; the negative distance keeps
    // both hooks on the same side.
    SkPoint q2 = ToSkPoint(AcrossLine(ToDrawPoint(p2), -h, ToDrawPoint(p1)));
    // The first mark seeds the anchor, so the search for the largest y does not start from zero.
    if (first) anchor = p1;
    first = false;
    for (SkPoint p : {p1, p2, q1, q2})
      if (p.y > anchor.y) anchor = p;
    if (mode == 1 && rect) {
      for (SkPoint p : {p1, p2, q1, q2}) Include(rect, p);
    } else {
      DrawSegment(p1, p2);
      DrawSegment(p1, q1);
      DrawSegment(p2, q2);
    }
  }
  int32_t type = SkGetSgroupType(s, g);
  SelectTableFont(GetObjFontIndex(s, g));
  if (type == kSgroupSuperatom) {
    char label[84] = "";
    if (GetDebugNumberingMode())
      FormatItemDebugLabel(s, g, label, 80);
    else
      SkGetSgroupLabel(s, g, label, 80);
    SkPoint at{anchor.x + g_hookWidth, anchor.y + g_hookWidth};
    SkRect r{0, 0, 0, 0};
    if (mode == 1 && rect) {
      MeasureLabelText(at, label, GetObjFontIndex(s, g), &r);
      rect->left -= QELXSize(1) * 3 / 4;
      *rect = SkUnionRect(*rect, r);
    } else {
      DrawLabelText(at, label, &r, GetObjFontIndex(s, g), 0, 0);
    }
  } else {
    char text[32];
    // A link value of 5 reads "(L1 - 5)". Untyped S-groups come this way too.
    std::snprintf(text, sizeof text, "(L1 - %d)", static_cast<int>(SkGetSgroupLinkValue(s, g)));
    SkRect r;
    GetTextRectAt(anchor.x, anchor.y, text, 0x11, 0, &r);
    r.right += QELStringWidth(" ");
    if (mode == 1 && rect) {
      *rect = SkUnionRect(*rect, r);
    } else {
      QELSetOpaque(1);
      DrawTextLineAt(anchor.x, anchor.y, text, 0x11, 0);
      QELSetOpaque(0);
    }
  }
  // Entry 0 is selected again so that later drawing does not inherit this S-group's font.
  SelectTableFont(0);
}

// ------------------------------------------------------------ whole item

void DrawSgroup(Sketch* s, int32_t g, int32_t flags) {
  int32_t type = SkGetSgroupType(s, g);
  if (!SkSgroupItem(s, g)) return;
  if (type >= 3) {
    int32_t l = -1;
    DrawSgroupBrackets(s, g, &l, kBracketsDraw, nullptr, flags);
    return;
  }
  // Here the no-labels flag drops the marks along with the text, while bracketed S-groups keep
  // their strokes.
  if ((flags & kSgroupNoLabels) || IsLeavingGroup(s, g)) return;
  DrawSuperatomMarks(s, g, 0, nullptr);
}

void CalcSgroupBounds(Sketch* s, int32_t g) {
  if (!SkSgroupItem(s, g)) return;
  SkRect r{0, 0, 0, 0};
  if (SkGetSgroupType(s, g) < 3) {
    uint32_t bit = AllocTempFlagBit();
    if (bit) {
      MarkSgroupObjects(s, g, bit);
      // The S-group carries the mark too; it is taken off so that the loop sees its objects alone.
      s->items[g].flags &= ~bit;
      for (int32_t i = 0; i < s->itemCount; ++i) {
        if (!(s->items[i].flags & bit)) continue;
        s->items[i].flags &= ~bit;
        if (s->items[i].type != kObjSgroup && (s->items[i].flags & kItemChanged)) RefreshObjectBounds(s, i);
      }
      FreeTempFlagBit(bit);
    }
    SkPoint p1;
    bool any = false;
    ComputeCrossMarks(s, g);
    // Any one existing mark is enough to seed the rectangle before it is grown; without this the
    // bounds would stretch to the origin.
    for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g) && !any; ++k) any = GetCrossMark(s, g, k, &p1, nullptr);
    if (any) r = {p1.x, p1.y, p1.x, p1.y};
    DrawSuperatomMarks(s, g, 1, &r);
  } else {
    int32_t l = -1;
    DrawSgroupBrackets(s, g, &l, kBracketsBounds, &r, 0);
  }
  // With nothing measured the stored bounds stay as they were.
  if (SkRectIsZero(r)) return;
  InflateByHandle(&r);
  SkHeader(s, g)->bounds = r;
}

// ------------------------------------------------------------------ hits

int HitCrossMarks(Sketch* s, int32_t g, SkPoint point) {
  SkRect sq = HandleSquare(point);
  // Marks are computed afresh, so the hit follows the atoms' present places. The long stroke alone
  // is tested, not its hooks.
  ComputeCrossMarks(s, g);
  for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g); ++k) {
    SkPoint a, b;
    if (GetCrossMark(s, g, k, &a, &b) && SegmentHits(sq, a, b)) return 1;
  }
  return 0;
}

// Tests the line between the two bracket ends and leaves the hooks out; where brackets overlap,
// the lowest index wins.
int32_t FindBracketAtPoint(Sketch* s, int32_t g, SkPoint point) {
  if (!SkSgroupItem(s, g) || SkGetSgroupType(s, g) < 3) return -1;
  SkRect sq = HandleSquare(point);
  for (int32_t i = 0; i < SkGetSgroupBracketCount(s, g); ++i) {
    SkRect b;
    SkGetSgroupBracket(s, g, i, &b);
    if (SegmentHits(sq, {b.left, b.top}, {b.right, b.bottom})) return i;
  }
  return -1;
}

int HitSgroup(Sketch* s, int32_t g, SkPoint point) {
  if (!SkSgroupItem(s, g)) return 0;
  if (SkGetSgroupType(s, g) < 3) return HitCrossMarks(s, g, point);
  if (FindBracketAtPoint(s, g, point) < 0) return 0;
  // With the text tool the bracket wins even where a crossing bond lies under the pointer.
  if (GetActiveTool() == kTextTool) return 1;
  // A crossing bond under the bracket is picked instead.
  SkRect sq = HandleSquare(point);
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
    SkBond* b = SkBondItem(s, SkGetSgroupEntryBond(s, g, k));
    if (b && SegmentHits(sq, b->drawnEnd1, b->drawnEnd2)) return 0;
  }
  return 1;
}

void DrawSgroupSelectionMarks(Sketch* s, int32_t g) {
  SkSgroup* rec = SkSgroupItem(s, g);
  if (!rec) return;
  if (SkGetSgroupType(s, g) < 3) {
    ComputeCrossMarks(s, g);
    for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g); ++k) {
      SkPoint a, b;
      if (!GetCrossMark(s, g, k, &a, &b)) continue;
      if (IsHoverMarkMode()) {
        DrawSegmentMark(a, b);
      } else {
        DrawHandle(a.x, a.y, 1);
        DrawHandle(b.x, b.y, 1);
      }
    }
    return;
  }
  int32_t n = SkGetSgroupBracketCount(s, g);
  if (IsHoverMarkMode()) {
    SgroupProps props{};
    SkGetSgroupProps(s, g, &props);
    bool selected = (s->items[g].flags & kItemSelected) != 0;
    for (int32_t i = 0; i < n; ++i) {
      // On a selected S-group hovering marks the hit bracket alone; on an unselected one it marks
      // all of them.
      if (selected && i != SkGetSgroupHitBracket(s, g)) continue;
      BracketGeom b = BracketAt(s, g, i);
      // Style 1 is framed by all four of its points, hook tips included; other styles are marked
      // along the line between the ends.
      if (props.bracketStyle == 1) {
        SkRect r{b.p1.x, b.p1.y, b.p1.x, b.p1.y};
        for (SkPoint p : {b.p2, b.t1, b.t2}) Include(&r, p);
        DrawRectHandles(r, 0);
      } else {
        DrawSegmentMark(b.p1, b.p2);
      }
    }
    return;
  }
  // Without brackets the bounds are all zero, and the frame below would appear around the origin.
  if (n <= 0) return;
  SkRect r;
  GetSgroupBracketBounds(s, g, &r);
  Inflate(&r, 30);
  DrawRectHandles(r, 1);
}
