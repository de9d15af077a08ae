// Link placement. A neighbour's extent is its chain bounds: its own box
// joined with the molecule groups linked directly before and after it.
#include "sketch/chem/records/chain_link_place.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/sketch.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/view/molecule_font_table.h"

#include <cstdio>

namespace {

constexpr int32_t m = kChainLinkMargin;

// An all-zero rectangle stands for "nothing yet". Joining it with {500,500,600,600} returns the
// latter, where a plain union would stretch to the origin.
SkRect Join(const SkRect& a, const SkRect& b) {
  bool az = a.left == 0 && a.top == 0 && a.right == 0 && a.bottom == 0;
  bool bz = b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0;
  if (az) return b;
  if (bz) return a;
  return SkUnionRect(a, b);
}

bool IsMolGroup(Sketch* s, int32_t i) {
  return IsLiveChainObj(s, i) && s->items[i].type == kObjMolGroup;
}

// Follows link 1 backwards and link 2 forwards until something other than a live molecule group
// turns up. The guard limits each walk to the item count, so a loop in the links still ends.
SkRect ChainMolBounds(Sketch* s, int32_t item) {
  SkRect r = SkHeader(s, item)->bounds;
  for (int32_t dir = 1; dir <= 2; ++dir) {
    int32_t guard = s->itemCount;
    for (int32_t k = GetObjLink(s, item, dir); IsMolGroup(s, k) && k != item && guard-- > 0;
         k = GetObjLink(s, k, dir))
      r = Join(r, SkHeader(s, k)->bounds);
  }
  return r;
}

bool Linked(Sketch* s, int32_t i) { return IsLiveChainObj(s, i); }

int RGroupIdentifierRect(Sketch* s, int32_t item, SkRect* out) {
  SkRect u = {0, 0, 0, 0};
  for (int32_t k : CollectChain(s, item))
    if (IsMolGroup(s, k)) u = Join(u, SkHeader(s, k)->bounds);
  if (u.left == 0 && u.top == 0 && u.right == 0 && u.bottom == 0) return 0;
  // The font must be selected before the text is measured below; the system font is set again
  // afterwards.
  SelectTableFont(GetObjFontIndex(s, item));
  char text[24];
  std::snprintf(text, sizeof text, "R%d", GetRGroupNo(s, item));
  int32_t height = QELYSize(1), width = QELStringWidth(text);
  QELSetFont(QELSystemFont());
  // Molecules spanning {200,100,400,300} with text 30 wide and 20 high give {120,190,150,210}: one
  // margin to the left and centred in height.
  int32_t cy = (u.top + u.bottom) / 2;
  out->right = u.left - m;
  out->left = out->right - width;
  out->top = cy - height / 2;
  out->bottom = out->top + height;
  return 1;
}

}  // namespace

int32_t ChainGapCentre(Sketch* s, int32_t previous, int32_t next, SkPoint* centre) {
  if (!Linked(s, previous) || !Linked(s, next)) return 0;
  SkRect a = ChainMolBounds(s, previous), b = ChainMolBounds(s, next);
  // Touching or overlapping neighbours give zero or a negative gap, and the centre is then not
  // written. With a.right 400 and b.left 600 the gap is 200 and the centre x is 500.
  int32_t gap = b.left - a.right;
  if (gap > 0 && centre) {
    centre->x = static_cast<int32_t>((static_cast<int64_t>(b.left) + a.right) / 2);
    centre->y = static_cast<int32_t>((static_cast<int64_t>(a.top) + a.bottom + b.top + b.bottom) / 4);
  }
  return gap;
}

int ComputeChainLinkRect(Sketch* s, int32_t item, SkRect* out) {
  if (!SkValidItem(s, item) || !out) return 0;
  int32_t t = s->items[item].type;
  MarkObjChanged(s, item);
  if (t == kObjRGroupLabel) return RGroupIdentifierRect(s, item, out);
  int32_t p = GetObjLink(s, item, 1), n = GetObjLink(s, item, 2);
  bool hasP = Linked(s, p), hasN = Linked(s, n);
  SkPoint c{0, 0};
  // A positive gap implies that both neighbours exist, so c is used only in that case.
  int32_t gap = ChainGapCentre(s, p, n, &c);
  SkRect a = hasP ? ChainMolBounds(s, p) : SkRect{0, 0, 0, 0};
  SkRect b = hasN ? ChainMolBounds(s, n) : SkRect{0, 0, 0, 0};
  // With a margin of 50, a gap centred at x 500 gives a line from 400 to 600. After a molecule
  // ending at 400 it runs from 450 to 650; before one starting at 600, from 300 to 500.
  if (t == kObjLine || t == kObjRxnArrow) {
    if (gap > 0) {
      *out = {c.x - 2 * m, c.y, c.x + 2 * m, c.y};
    } else if (hasP) {
      int32_t x = a.right + m, y = (a.top + a.bottom) / 2;
      *out = {x, y, x + 4 * m, y};
    } else if (hasN) {
      int32_t y = (b.top + b.bottom) / 2;
      *out = {b.left - 6 * m, y, b.left - 2 * m, y};
    } else {
      return 0;
    }
    return 1;
  }
  // Without a usable gap, the next molecule is preferred over the previous one, the reverse of the
  // order used for lines and arrows.
  if (t == kObjText || t == kObjRxnPlus) {
    SkPoint at;
    if (gap > 0) {
      at = c;
    } else if (hasN) {
      at = {b.left - 2 * m, (b.top + b.bottom) / 2};
    } else if (hasP) {
      // After the last molecule: two margins right of it.
      at = {a.right + 2 * m, (a.top + a.bottom) / 2};
    } else {
      return 0;
    }
    *out = {at.x - m, at.y - m, at.x + m, at.y + m};
    return 1;
  }
  return 0;
}

void PlaceChainLinkObj(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !IsChainLinkType(s->items[item].type)) return;
  SkRect r;
  // When no rule applies, r is unset and the item's bounds must stay as they are.
  if (!ComputeChainLinkRect(s, item, &r)) return;
  // A text's box is its frame; its geometry follows from the text.
  if (s->items[item].type == kObjText)
    SkHeader(s, item)->bounds = r;
  else
    SetObjBounds(s, item, r);
}

void PlaceNewChainLinkObj(Sketch* s, int32_t item) { PlaceChainLinkObj(s, item); }

void PlaceSelectedChainLinks(Sketch* s) {
  // A mixed selection is fine, since items that are not of a link type are dropped in
  // PlaceChainLinkObj.
  ForEachObjDeep(s, [](Sketch* level, int32_t i) {
    PlaceChainLinkObj(level, i);
    return 0;
  }, kItemSelected, 1);
}
