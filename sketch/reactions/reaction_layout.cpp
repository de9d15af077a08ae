// Reaction layout and chiral flags.
#include "sketch/reactions/reaction_layout.h"

#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"

#include <cmath>
#include <vector>

namespace {

// Lays the items of a reaction chain out in one row and keeps symbols and chiral flags in
// proportion and in place. The arranging functions measure a rectangle per entry, let
// LayoutRectsInRow move the rectangles, and then shift each item by the difference between its old
// and new rectangle. Bounds must therefore be current before measuring, and anything that changes
// an item's size or contents comes earlier. kItemScratch10 marks the chain meanwhile and is
// cleared on the whole level at the end.
constexpr SkRect kEmptyGroupBox = {500, 500, 1500, 1500};
constexpr int32_t kViewTopMargin = 180;


SkRect Bounds(Sketch* s, int32_t i) {
  SkRect r;
  GetObjBoundingBox(s, i, &r);
  return SkNormalRect(r);
}

// Both edges belong to the rectangle, so left 0 and right 9 make a width of 10.
int32_t Width(const SkRect& r) { return r.right - r.left + 1; }

bool IsGroup(Sketch* s, int32_t i) { return IsLiveItem(s, i) && s->items[i].type == kObjMolGroup; }

// A plus sign's layout rectangle is widened by two thirds of its width.
SkRect ItemLayoutRect(Sketch* s, int32_t i) {
  SkRect r = Bounds(s, i);
  if (IsChainPlusSign(s, i)) {
    // Rectangles are placed edge to edge, so this margin is the space around a plus sign. One 30
    // wide gets 20 on each side and takes up 70 in the row.
    int32_t g = 2 * Width(r) / 3;
    r.left -= g;
    r.right += g;
    r.top -= g;
    r.bottom += g;
  }
  return r;
}

// Makes a reaction arrow horizontal through its midpoint, head on the
// right, its length kept.
void StraightenArrow(Sketch* s, int32_t a) {
  SkPoint tail, head;
  GetArrowEndPoint(s, a, 0, &tail);
  GetArrowEndPoint(s, a, 1, &head);
  // An arrow that is already level and points right returns here and is not marked as changed.
  if (head.x >= tail.x && head.y == tail.y) return;
  double dx = head.x - tail.x, dy = head.y - tail.y;
  // A tail at (0, 0) and a head at (30, 40) give length 50 and midpoint (15, 20), so the new ends
  // are (-10, 20) and (40, 20).
  int32_t len = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
  int32_t mx = (head.x + tail.x) / 2, my = (head.y + tail.y) / 2;
  SkPoint newTail{mx - len / 2, my}, newHead{mx + len / 2, my};
  // Position byte 1: head at the second end point.
  SkRect r = GetObjArrowDir(s, a) == 1 ? SkRect{newTail.x, newTail.y, newHead.x, newHead.y}
                                          : SkRect{newHead.x, newHead.y, newTail.x, newTail.y};
  SetObjBounds(s, a, r);
  MarkObjChanged(s, a);
  CalcObjectBounds(s, a);
}

}  // namespace

void LayoutRectsInRow(SkRect* rects, int32_t n, const SkRect& t, uint32_t flags) {
  if (!rects || n <= 0) return;
  int32_t cy = (t.top + t.bottom) / 2;
  int32_t x = 0;
  SkRect u{};
  for (int32_t k = 0; k < n; ++k) {
    // The rectangles are overwritten but keep their sizes, so callers hold a copy to work out the
    // offsets. Widths 10 and 20 become 0..9 and 10..29, each centred vertically on the target.
    int32_t w = Width(rects[k]);
    int32_t h = rects[k].bottom - rects[k].top + 1;
    rects[k] = {x, cy - h / 2, x + w - 1, cy - h / 2 + h - 1};
    x += w;
    u = k == 0 ? rects[k] : SkUnionRect(u, rects[k]);
  }
  // The row is centred by default and each alignment flag replaces one axis. In a target from 100
  // to 200 a row spanning 0..29 moves by 150 - 14 = 136.
  int32_t dx = (t.left + t.right) / 2 - (u.left + u.right) / 2;
  int32_t dy = 0;
  if (flags & kLayoutAlignTop) dy = t.top - u.top;
  if (flags & kLayoutAlignLeft) dx = t.left - u.left;
  for (int32_t k = 0; k < n; ++k) {
    rects[k].left += dx;
    rects[k].right += dx;
    rects[k].top += dy;
    rects[k].bottom += dy;
  }
}

int IsEmptyMolGroup(Sketch* s, int32_t i) {
  if (!IsGroup(s, i)) return 0;
  Sketch* c = GetObjChildSketch(s, i);
  if (c) return c->itemCount == 0 ? 1 : 0;
  // With no child sketch, the group may still own items on its own level that name it as their
  // molecule, and one such item makes it non-empty.
  for (int32_t k = 0; k < s->itemCount; ++k)
    if (k != i && s->items[k].rec && GetObjMolIndex(s, k) == i) return 0;
  return 1;
}

void GetComponentUnionRect(Sketch* s, int32_t g, SkRect* out) {
  if (!out) return;
  *out = {0, 0, 0, 0};
  if (!IsGroup(s, g)) return;
  SkRect u = Bounds(s, g);
  // Both directions share the seen marks, so a cyclic run ends and no fragment is added twice. The
  // first item that is not a group closes the component on that side.
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  seen[g] = 1;
  for (int32_t dir = 1; dir <= 2; ++dir) {
    int32_t cur = GetObjLink(s, g, dir);
    while (IsGroup(s, cur) && !seen[cur]) {
      seen[cur] = 1;
      u = SkUnionRect(u, Bounds(s, cur));
      cur = GetObjLink(s, cur, dir);
    }
  }
  *out = u;
}

void PlaceChiralFlag(Sketch* s, int32_t g) {
  if (!IsGroup(s, g)) return;
  Sketch* c = GetObjChildSketch(s, g);
  // A molecule just read from a file may still stand on the group's own
  // level, its items naming the group as their molecule.
  bool flat = !c;
  if (flat) c = s;
  // On the shared level only items naming this group count, and the group itself is excluded,
  // since its box would otherwise enter the union.
  auto member = [&](int32_t k) { return !flat || (k != g && GetObjMolIndex(s, k) == g); };
  auto first = [&](int32_t type) {
    for (int32_t k = 0; k < c->itemCount; ++k)
      if (IsLiveItem(c, k) && c->items[k].type == type && member(k)) return k;
    return -1;
  };
  int32_t flag = first(kObjChiral);
  if (flag < 0) return;
  // The union below is built from stored boxes, so changed ones are refreshed first.
  RecalcChangedBounds(c);
  int32_t rlogic = first(kObjRLogic);
  bool any = false;
  SkRect u{};
  for (int32_t k = 0; k < c->itemCount; ++k) {
    if (k == flag || k == rlogic || !IsLiveItem(c, k) || !member(k)) continue;
    SkRect r = Bounds(c, k);
    u = any ? SkUnionRect(u, r) : r;
    any = true;
  }
  // With nothing else in the molecule the flag stays where it is.
  if (!any) return;
  SkRect f = Bounds(c, flag);
  // The flag's left edge goes to the right edge of the rest, with the tops level. With the rest
  // ending at right 900, top 100 and the flag at left 300, top 400, it moves by (600, -300). The
  // flag is not part of the union, so a second call moves it by zero.
  MoveObj(c, flag, u.right - f.left, u.top - f.top);
  CalcObjectBounds(c, flag);
  if (flat) {
    MarkObjChanged(s, flag);
    return;
  }
  // A flag inside a child sketch changes the extent of its group, so the group is what gets marked
  // and measured again on the outer level.
  MarkObjChanged(s, g);
  CalcObjectBounds(s, g);
}

void PlaceChiralFlags(Sketch* s, uint32_t f) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (IsGroup(s, i) && SkPassesFilter(s->items[i].flags, f)) PlaceChiralFlag(s, i);
}

void ScaleReactionSymbols(Sketch* s, uint32_t f) {
  if (!s) return;
  double std = GetStdBondLength();
  double mean = GetAverageBondLength(s, f);
  // A length that is not positive gives no usable ratio, so the symbols keep their size. Otherwise
  // a mean of 300 against a standard of 200 scales them by 1.5.
  if (std <= 0 || mean <= 0) return;
  double factor = mean / std;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItem(s, i) && SkPassesFilter(s->items[i].flags, f) && (IsChainPlusSign(s, i) || IsReactionArrowCandidate(s, i)))
      if (NormalizeAttrSizes(s, i, factor)) CalcObjectBounds(s, i);
}

void ArrangeReactionChain(Sketch* s, int32_t arrow, const SkRect& t, uint32_t flags) {
  if (!IsLiveChainObj(s, arrow)) return;
  RecalcChangedBounds(s);
  // The mark must be set before the next step, because normalizing and rescaling both pick their
  // items by it.
  MarkReactionChain(s, arrow, kItemScratch10);
  if (flags & kLayoutNormalize) {
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (IsLiveItem(s, i) && (s->items[i].flags & kItemScratch10)) NormalizeItem(s, i);
    RecalcChangedBounds(s);
  } else if (s->flags & kSketchRescaleSymbols) {
    ScaleReactionSymbols(s, kItemScratch10);
  }
  // Cleared on either path, so a request to rescale is dropped once the chain has been normalized.
  s->flags &= ~kSketchRescaleSymbols;
  std::vector<int32_t> chain = ChainInOrder(s, arrow);
  // Each entry: the item whose layout rectangle is placed, and the offset
  // source for the fragments that follow it.
  std::vector<SkRect> rects;
  // Maps each chain position to its rectangle. Two adjacent groups, a plus and another group give
  // owners 0, 0, 1, 2 with three rectangles.
  std::vector<int32_t> owner(chain.size(), -1);
  std::vector<SkRect> current;
  for (size_t k = 0; k < chain.size(); ++k) {
    int32_t i = chain[k];
    if (!IsGroup(s, i)) {
      // Straightened before it is measured, since a slanted arrow has a different box.
      if (s->items[i].type == kObjRxnArrow) StraightenArrow(s, i);
      owner[k] = static_cast<int32_t>(rects.size());
      SkRect r = ItemLayoutRect(s, i);
      rects.push_back(r);
      current.push_back(r);
      continue;
    }
    if (k > 0 && IsGroup(s, chain[k - 1])) {
      // Later fragments share the first one's rectangle and so move by the same offset, which
      // keeps the drawn arrangement inside a component.
      owner[k] = owner[k - 1];
      continue;
    }
    SkRect r;
    if (IsEmptyMolGroup(s, i)) {
      SkHeader(s, i)->bounds = kEmptyGroupBox;
      r = kEmptyGroupBox;
    } else {
      // The flag is placed before measuring, because moving it changes the box of the component.
      PlaceChiralFlag(s, i);
      GetComponentUnionRect(s, i, &r);
    }
    owner[k] = static_cast<int32_t>(rects.size());
    rects.push_back(r);
    current.push_back(r);
  }
  LayoutRectsInRow(rects.data(), static_cast<int32_t>(rects.size()), t, flags);
  for (size_t k = 0; k < chain.size(); ++k) {
    int32_t o = owner[k];
    if (o < 0) continue;
    // Sizes are unchanged, so the left and top differences give the whole move; the margin of a
    // plus sign is in both rectangles and cancels out.
    int32_t dx = rects[o].left - current[o].left, dy = rects[o].top - current[o].top;
    if (dx || dy) MoveObj(s, chain[k], dx, dy);
    CalcObjectBounds(s, chain[k]);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemScratch10;
}

void ArrangeChainInRow(Sketch* s, int32_t item, const SkRect& t, uint32_t flags) {
  if (!IsLiveChainObj(s, item)) return;
  RecalcChangedBounds(s);
  MarkReactionChain(s, item, kItemScratch10);
  std::vector<int32_t> chain = ChainInOrder(s, item);
  std::vector<SkRect> rects, current;
  // Unlike ArrangeReactionChain, each item gets its own rectangle here, so adjacent groups are set
  // side by side. Plus signs get no margin and arrows are not straightened.
  for (int32_t i : chain) {
    SkRect r;
    if (IsEmptyMolGroup(s, i)) {
      SkHeader(s, i)->bounds = kEmptyGroupBox;
      r = kEmptyGroupBox;
    } else {
      if (IsGroup(s, i)) {
        if (flags & kLayoutNormalize) NormalizeItem(s, i);
        PlaceChiralFlag(s, i);
        CalcObjectBounds(s, i);
      }
      r = Bounds(s, i);
    }
    rects.push_back(r);
    current.push_back(r);
  }
  LayoutRectsInRow(rects.data(), static_cast<int32_t>(rects.size()), t, flags);
  for (size_t k = 0; k < chain.size(); ++k) {
    int32_t dx = rects[k].left - current[k].left, dy = rects[k].top - current[k].top;
    if (dx || dy) MoveObj(s, chain[k], dx, dy);
    CalcObjectBounds(s, chain[k]);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemScratch10;
}

void LayoutComponentsInRect(Sketch* s, int32_t item, const SkRect& rect, int32_t flags) {
  if (!s || !IsLiveItem(s, item)) return;
  Sketch* level = s;
  int32_t start = item;
  if (s->items[item].type == kObjMolGroup && GetMolType(s, item) == kMolTypeChain) {
    // An R-group item keeps its label and members in its own sketch.
    level = GetObjChildSketch(s, item);
    start = level ? FindNextObjOfType(level, kObjRGroupLabel, 0) : -1;
    if (start < 0) return;
  }
  ArrangeChainInRow(level, start, rect, static_cast<uint32_t>(flags));
  // Moving the members inside the child sketch changes the extent of the enclosing item.
  if (level != s) CalcObjectBounds(s, item);
}

void LayoutReaction(Sketch* s, const SkRect& t, int normalize) {
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) return;
  ArrangeReactionChain(s, arrow, t, normalize ? kLayoutNormalize : 0);
}

void LayoutReactionInView(Sketch* s, uint32_t f) {
  SkRect t;
  GetVisibleSketchRect(&t);
  // Together with the top alignment, this starts the row a fixed margin below the upper edge of
  // the view, while it stays centred horizontally.
  t.top += kViewTopMargin;
  Sketch* level = nullptr;
  int32_t arrow = FindObjInTreeDeep(s, kObjRxnArrow, f, &level);
  if (arrow < 0 || !level) return;
  ArrangeReactionChain(level, arrow, t, kLayoutAlignTop);
}

int BuildReactionFromComponents(Sketch* s, int32_t reactants) {
  if (!s) return 0;
  // Without reactants the arrow leads to the first product; without
  // components it stands alone.
  int32_t first = FindRxnComponentByOrder(s, kItemSelected, 1);
  BuildReactionFromSelection(s, reactants);
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) arrow = AddRxnArrowObj(s, -1, reactants > 0 ? -1 : first, nullptr);
  if (arrow < 0) return 0;
  // The zero rectangle with both alignments puts the left edge of the row and the top of its
  // tallest entry at the origin.
  ArrangeReactionChain(s, arrow, {0, 0, 0, 0}, kLayoutAlignTop | kLayoutAlignLeft);
  return 1;
}

void ApplyPendingReactionLayout(Sketch* s) {
  if (!s) return;
  // A pending layout takes precedence, since arranging the chain places chiral flags as it goes.
  if (s->flags & kSketchLayoutPending) LayoutReactionInView(s, 0);
  else if (s->flags & kSketchChiralPending) PlaceChiralFlags(s, 0);
  // The chiral bit stays: the compact molecule coding stores it as the
  // molecule's chiral flag. Placing the flags again is harmless.
  s->flags &= ~kSketchLayoutPending;
}
