// Reaction components: numbering, stored attachments, labels and chain
// marks.
#include "sketch/reactions/reaction_components.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/scheme_geometry.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/xor_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
}  // namespace

// Numbers the components along a reaction chain, turns chain links into stored attachments, merges
// multi-fragment components, draws letter labels and marks chains. Most walks take their order
// from ChainInOrder, so every token and number depends on the links being set first.
// NumberReactionComponents writes the order numbers that FindComponentByOrder and
// FindItemAfterComponent read back, so it must run before them. The label text ignores those
// numbers and counts along the chain itself. Label display is one flag in the window data, and the
// XOR drawing has to stay in step with it.
int NumberReactionComponents(Sketch* s, int32_t item) {
  if (!IsLiveChainObj(s, item)) return 0;
  int32_t c = 0, nr = 0, np = 0, role = 1;
  bool newComponent = true, arrow = false;
  for (int32_t i : ChainInOrder(s, item)) {
    if (IsComponentObj(s, i)) {
      if (newComponent) {
        ++c;
        // For A + B -> C this gives numbers 1, 2, 3 with nr = 2 and np = 1. Two adjacent fragments
        // before a plus share number 1 and are counted once.
        if (role == 1) ++nr;
        else ++np;
      }
      SetObjSelectOrderDeep(s, i, c);
      SetObjComponentNoDeep(s, i, c);
      SetObjRxnRoleDeep(s, i, role);
      newComponent = false;
    } else {
      newComponent = true;
      if (s->items[i].type == kObjRxnArrow) {
        role = 2;
        arrow = true;
      }
    }
  }
  // Without an arrow the numbers and roles are already written to the items, but the sketch keeps
  // its previous reactant and product counts.
  if (!arrow) return 0;
  s->reactantCount = nr;
  s->productCount = np;
  return 1;
}

namespace {

// A molecule group whose own flags or content pass the filter.
bool MergeableGroup(Sketch* s, int32_t i, uint32_t f) {
  // The live check comes first because callers pass raw attachments, which may be -1; only then
  // may the index reach the items array.
  return IsLiveItem(s, i) && s->items[i].type == kObjMolGroup && GetObjChildSketch(s, i) &&
         (SkPassesFilter(s->items[i].flags, f) || ContentPassesFilter(GetObjChildSketch(s, i), f));
}

// Joins the molecule groups of each multi-fragment component into its
// first group, which becomes a nesting group holding them. A no-structure
// box has no child sketch to hand over: a run stops at one. 1 when
// something was merged.
bool MergeComponentGroups(Sketch* s, uint32_t f) {
  // Groups 1, 2 and 3 followed by plus 4 end as group 1 holding three child sketches, with 2 and 3
  // deleted and 1 and 4 linked to each other. The walk follows the stored attachments, not the
  // chain links, so these must be filled beforehand.
  bool merged = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!MergeableGroup(s, i, f)) continue;
    std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
    int32_t g = i;
    seen[g] = 1;
    // Steps back to the first group of the run, so the result is the same whichever fragment the
    // outer loop meets first. The seen marks end the walk on cyclic attachments.
    for (int32_t p = GetObjRxnAttach(s, g, 1); MergeableGroup(s, p, f) && !seen[p]; p = GetObjRxnAttach(s, g, 1)) {
      seen[p] = 1;
      g = p;
    }
    int32_t e = GetObjRxnAttach(s, g, 2);
    // A component with a single fragment has nothing to merge and keeps its plain group.
    if (!MergeableGroup(s, e, f) || e == g) continue;
    Sketch* nest = NewSketch(2);
    if (!nest) return merged;
    Sketch* first = GetObjChildSketch(s, g);
    SetObjChildSketch(s, g, nest);
    // The nesting sketch is already in place when the first child is added. On failure the child
    // goes back to its group before the nest is disposed, so the group is left as it was. Earlier
    // merges are still reported, because the caller must compact for them.
    if (AddChildSketchObj(nest, first) < 0) {
      SetObjChildSketch(s, g, first);
      DisposeSketch(nest);
      return merged;
    }
    SetMolType(s, g, kMolTypeNesting);
    std::fill(seen.begin(), seen.end(), 0);
    seen[g] = 1;
    while (MergeableGroup(s, e, f) && !seen[e]) {
      seen[e] = 1;
      // The next attachment is read before e is deleted, and the child is detached from e first,
      // so that the nest is its only holder when the deletion happens.
      int32_t next = GetObjRxnAttach(s, e, 2);
      Sketch* child = GetObjChildSketch(s, e);
      SetObjChildSketch(s, e, nullptr);
      if (AddChildSketchObj(nest, child) < 0) {
        // A child that cannot be added returns to its group. That group stays in the chain, since
        // the relinking below then takes it as the item after g.
        SetObjChildSketch(s, e, child);
        break;
      }
      DeleteObjDeferred(s, e);
      e = next;
    }
    // Links and attachments are both rewritten in both directions, because they still name groups
    // that have just been deleted. With nothing live to follow, -1 ends the chain at g.
    int32_t after = IsLiveChainObj(s, e) ? e : -1;
    SetObjLink(s, g, 2, after);
    SetObjRxnAttach(s, g, 2, after);
    if (after >= 0) {
      SetObjLink(s, after, 1, g);
      SetObjRxnAttach(s, after, 1, g);
    }
    for (int32_t k = 0; k < nest->itemCount; ++k) nest->items[k].flags &= ~kItemSelected;
    s->items[g].flags |= kItemBoundsDirty;
    CalcObjectBounds(s, g);
    merged = true;
  }
  return merged;
}

}  // namespace

void StoreReactionAttachments(Sketch* s, uint32_t f) {
  bool linked = false;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    int32_t t = s->items[i].type;
    // Scanning of a level ends at its first atom or bond; what was linked before that point is
    // still merged below.
    if (t == kObjAtom || t == kObjBond) break;
    bool passes = SkPassesFilter(s->items[i].flags, f);
    if (t == kObjSubsketch) {
      // Once a subsketch itself passes, its contents are taken with filter 0, so they need not
      // carry the flags themselves.
      StoreReactionAttachments(GetObjChildSketch(s, i), passes ? 0 : f);
      continue;
    }
    if (!IsLiveChainObj(s, i)) continue;
    if (!passes && !(IsComponentObj(s, i) && ContentPassesFilter(GetObjChildSketch(s, i), f))) continue;
    for (int32_t p = 1; p <= 2; ++p) {
      int32_t link = GetObjLink(s, i, p);
      if (link >= 0) linked = true;
      // Only an empty attachment is filled, so a stored one outlives later changes to the links.
      // An item whose attachment was already set still counts as linked and lets the merge run.
      if (link >= 0 && GetObjRxnAttach(s, i, p) < 0) SetObjRxnAttach(s, i, p, link);
    }
  }
  // Merging only marks groups as deleted, which keeps indices steady while it runs. Compacting
  // then renumbers the level, so item indices held by a caller must be looked up again.
  if (linked && MergeComponentGroups(s, f)) CompactSketch(s, 1);
}

// ------------------------------------------------------------------ labels

int32_t FormatComponentCode(int32_t k, char* out, int32_t size) {
  if (!out || size <= 0) return 0;
  // Letters in bijective base 26: A..Z, AA..ZZ, then AAA on.
  char rev[16];
  int32_t n = 0;
  // The letters come out last first. For k = 27, v is 28, giving B, then v = 1, giving A, which
  // reads AB once reversed; k = 25 gives Z and k = 26 gives AA. The 64-bit v keeps the + 1 from
  // overflowing at the largest k, and a negative k is treated as 0.
  for (int64_t v = static_cast<int64_t>(k < 0 ? 0 : k) + 1; v > 0 && n < 15; v = (v - 1) / 26)
    rev[n++] = static_cast<char>('A' + (v - 1) % 26);
  int32_t len = 0;
  // A buffer that is too small keeps the leading letters, so AB in a buffer of 2 becomes A.
  for (int32_t j = n - 1; j >= 0 && len < size - 1; --j) out[len++] = rev[j];
  out[len] = 0;
  return len;
}

namespace {
// The label text as a string: the tokens of the chain from its start.
std::string LabelTokens(Sketch* s, int32_t item) {
  std::string text;
  std::vector<int32_t> chain = ChainInOrder(s, item);
  // k is the letter index and fragment the position within a run of adjacent components. Two
  // fragments, a plus, one component, an arrow and another component give "A1 A2 + B -> C ".
  int32_t k = 0, fragment = 0;
  for (size_t n = 0; n < chain.size(); ++n) {
    int32_t i = chain[n];
    if (IsComponentObj(s, i)) {
      char code[16];
      FormatComponentCode(k, code, sizeof code);
      text += code;
      ++fragment;
      bool before = n > 0 && IsComponentObj(s, chain[n - 1]);
      bool after = n + 1 < chain.size() && IsComponentObj(s, chain[n + 1]);
      if (before || after) text += std::to_string(fragment);
      text += ' ';
      continue;
    }
    fragment = 0;
    // A connector at the very start of the chain has no link at position 1 and does not advance
    // the letter, so the first component after it is still A.
    if (GetObjLink(s, i, 1) >= 0) ++k;
    if (IsChainPlusSign(s, i)) text += "+ ";
    else if (s->items[i].type == kObjRxnArrow) text += "-> ";
  }
  return text;
}

QELGlobalHandle ToHandle(const std::string& text) {
  // The block is sized for the tokens themselves, so no chain outgrows it.
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(text.size()) + 1);
  if (!h) return 0;
  auto* p = static_cast<char*>(QELGlobalLock(h));
  if (!p) {
    qelGlobalFree(h);
    return 0;
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  QELGlobalUnlock(h);
  return h;
}

// The first reaction arrow of the tree (depth first) carrying the mark,
// or inside a container carrying it.
bool FindMarkedArrow(Sketch* s, int k, uint32_t bit, bool inherited, Sketch** out, int32_t* item) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    // A mark on a container counts for everything below it, so the state is handed down through
    // the recursion.
    bool marked = inherited || (SkHeader(s, i)->markWords[k] & bit);
    if (s->items[i].type == kObjRxnArrow && marked) {
      *out = s;
      *item = i;
      return true;
    }
    if (IsContainerType(s->items[i].type) &&
        FindMarkedArrow(GetObjChildSketch(s, i), k, bit, marked, out, item))
      return true;
  }
  return false;
}

QELGlobalHandle MarkedLabelText(Sketch* s, int k, uint32_t bit) {
  Sketch* level = nullptr;
  int32_t arrow = -1;
  if (!FindMarkedArrow(s, k, bit, false, &level, &arrow)) return 0;
  return BuildReactionLabelText(level, arrow);
}

bool FirstArrowDeep(Sketch* s, Sketch** out, int32_t* item) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    if (s->items[i].type == kObjRxnArrow) {
      *out = s;
      *item = i;
      return true;
    }
    if (IsContainerType(s->items[i].type) && FirstArrowDeep(GetObjChildSketch(s, i), out, item)) return true;
  }
  return false;
}
}  // namespace

QELGlobalHandle BuildReactionLabelText(Sketch* s, int32_t item) {
  if (!IsLiveChainObj(s, item)) return 0;
  return ToHandle(LabelTokens(s, item));
}

QELGlobalHandle GetValidReactionLabelText(Sketch* s) { return MarkedLabelText(s, 3, 0x1); }
QELGlobalHandle GetNotedReactionLabelText(Sketch* s) { return MarkedLabelText(s, 2, 0x8000); }

int AreReactionLabelsShown() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return 0;
  int shown = d->reactionLabelsShown;
  UnlockSketchWindowData();
  return shown;
}

void SetReactionLabelsShown(int flag) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  d->reactionLabelsShown = flag;
  UnlockSketchWindowData();
}

void DrawReactionLabels(Sketch* s) {
  Sketch* level = nullptr;
  int32_t arrow = -1;
  if (!FirstArrowDeep(s, &level, &arrow)) return;
  std::vector<int32_t> chain = ChainInOrder(level, arrow);
  std::string text = LabelTokens(level, arrow);
  QELSetFont(QELSystemFont());
  size_t pos = 0;
  for (int32_t i : chain) {
    // Tokens and chain items are consumed in step. The test for what has a token must match
    // LabelTokens exactly, or labels would shift to the wrong components; a plain line, for
    // instance, has none.
    if (pos >= text.size()) break;
    bool token = IsComponentObj(level, i) || IsChainPlusSign(level, i) || level->items[i].type == kObjRxnArrow;
    if (!token) continue;
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    if (!IsComponentObj(level, i)) continue;
    SkRect r;
    GetObjBoundingBox(level, i, &r);
    r = SkNormalRect(r);
    int32_t x = (r.left + r.right) / 2 - QELStringWidth(word.c_str()) / 2;
    int32_t y = r.bottom + QELYSize(1) / 2;
    DrawXorText(x, y, word.c_str(), 1);
  }
}

void ShowReactionLabels(Sketch* s, int show) {
  int shown = AreReactionLabelsShown();
  // XOR drawing toggles pixels, so drawing labels that are already shown would erase them. Nothing
  // is drawn unless the state really changes.
  if ((show != 0) == (shown != 0)) return;
  SetReactionLabelsShown(show ? 1 : 0);
  BeginSketchDrawing();
  DrawReactionLabels(s);
  EndSketchDrawing();
}

void HideReactionLabels() {
  if (!AreReactionLabelsShown()) return;
  SketchWindowData* d = LockSketchWindowData();
  Sketch* s = d ? d->sketch : nullptr;
  // Hiding draws the same text a second time, which erases it only while the chain and its bounds
  // are unchanged. That is why this has to come before an edit.
  if (s) ShowReactionLabels(s, 0);
  else SetReactionLabelsShown(0);
  if (d) UnlockSketchWindowData();
}

// ----------------------------------------------------------- chain marks

void MarkReactionChainGroups(Sketch* s, int32_t item, uint32_t bit) {
  MarkReactionChain(s, item, bit);
  // The bit is cleared on every non-component of the level, including items outside this chain.
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (!IsComponentObj(s, i)) s->items[i].flags &= ~bit;
}

void AddReactionChainMark(Sketch* s, int32_t item, uint32_t bit) {
  if (!IsLiveChainObj(s, item)) return;
  // The walk follows one position each way and stops at an item that
  // already carries the bit, so unoriented and cyclic chains end.
  s->items[item].flags |= bit;
  // The bit doubles as the visited mark, so items beyond one that carried it beforehand are not
  // reached.
  for (int32_t dir = 1; dir <= 2; ++dir) {
    int32_t cur = GetObjLink(s, item, dir);
    while (IsLiveChainObj(s, cur) && !(s->items[cur].flags & bit)) {
      s->items[cur].flags |= bit;
      cur = GetObjLink(s, cur, dir);
    }
  }
}

int ExtendSelectionToReactionChains(Sketch* s, uint32_t f, uint32_t bits) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemScratch10;
  int any = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveChainObj(s, i) || !SkPassesFilter(s->items[i].flags, f)) continue;
    any = 1;
    // Chains are collected under a scratch bit first and the requested bits are set in a second
    // pass. Otherwise, bits set early could make further items pass the filter during the scan.
    for (int32_t x : CollectChain(s, i)) s->items[x].flags |= kItemScratch10;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if ((s->items[i].flags & kItemScratch10) && IsChainLinkType(s->items[i].type)) s->items[i].flags |= bits;
    s->items[i].flags &= ~kItemScratch10;
  }
  return any;
}

int32_t FindComponentByOrder(Sketch* s, uint32_t f, int32_t n) {
  // Fragments of one component share a number, and the lowest item index wins, which need not be
  // the first fragment in chain order.
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (IsComponentObj(s, i) && SkPassesFilter(s->items[i].flags, f) && GetObjSelectOrder(s, i) == n) return i;
  return -1;
}

int32_t FindItemAfterComponent(Sketch* s, int32_t n) {
  int32_t c = FindComponentByOrder(s, 0, n == 0 ? 1 : n);
  if (c < 0) return -1;
  std::vector<int32_t> chain = ChainInOrder(s, c);
  for (size_t k = 0; k < chain.size(); ++k) {
    if (n == 0) {
      // The item before the first fragment of component 1.
      if (IsComponentObj(s, chain[k]) && GetObjSelectOrder(s, chain[k]) == 1)
        return k > 0 ? chain[k - 1] : -1;
      continue;
    }
    // Only a connector directly behind a fragment of component n matches, so inner fragments are
    // passed over. For component 1 in two fragments, a plus and component 2, n = 1 gives the plus
    // and n = 2 gives -1.
    if (IsComponentObj(s, chain[k]) || k == 0) continue;
    if (IsComponentObj(s, chain[k - 1]) && GetObjSelectOrder(s, chain[k - 1]) == n) return chain[k];
  }
  return -1;
}
