// Reaction scheme and R-group chains.
#include "sketch/model/obj_chains.h"

#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/reindex.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/model/tree_utils.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/chem/records/chain_link_place.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/view/object_bounds.h"

#include <vector>

namespace {

// Builds and edits chains of items, in which link 1 of an item holds its predecessor's index, link
// 2 its successor's, and -1 ends the chain. Reaction schemes run from reactants over an arrow to
// products, while an R-group definition starts at its label and continues through its members.
// AddComponentSketchObj turns a separate sketch into one item, which the callers then link in.
// Reaction links are also written to a second set through SetObjLink2, but R-group members use the
// first set alone. Components are numbered through the selection-order field, so that field
// doubles as scratch space here.
void LinkPair(Sketch* s, int32_t left, int32_t right, bool both) {
  SetObjLink(s, left, 2, right);
  SetObjLink(s, right, 1, left);
  if (both) {
    SetObjLink2(s, left, 2, right);
    SetObjLink2(s, right, 1, left);
  }
}

// Follows link 2 until it leads nowhere or back to the start, and returns the item itself when it
// has no successor. The guard ends the walk if the links run into a ring that does not contain the
// start.
int32_t LastInChain(Sketch* s, int32_t item) {
  int32_t cur = item;
  for (int32_t guard = 0; guard <= s->itemCount; ++guard) {
    int32_t nxt = GetObjLink(s, cur, 2);
    if (!SkValidItem(s, nxt) || nxt == item) break;
    cur = nxt;
  }
  return cur;
}

// Indexes the items unchecked, so the caller must pass a valid index. Arrows and plus signs share
// the chain but do not count as components.
bool IsComponent(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  return t == kObjMolGroup || t == kObjNoStruct;
}

}  // namespace

// Reads both neighbours before writing anything, then points them at each other. With the chain 4,
// 7, 9, removing 7 makes 9 the successor of 4 and 4 the predecessor of 9. If 7 were the last item,
// 4 would receive -1 and become the new end.
void RemoveFromChain(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !IsChainObjType(s->items[item].type)) return;
  int32_t prev = GetObjLink(s, item, 1), next = GetObjLink(s, item, 2);
  if (SkValidItem(s, prev)) {
    SetObjLink(s, prev, 2, next);
    SetObjLink2(s, prev, 2, next);
  }
  if (SkValidItem(s, next)) {
    SetObjLink(s, next, 1, prev);
    SetObjLink2(s, next, 1, prev);
  }
  // The removed item must not keep its old neighbours, or a walk starting from it would re-enter
  // the chain.
  for (int n = 1; n <= 2; ++n) {
    SetObjLink(s, item, n, -1);
    SetObjLink2(s, item, n, -1);
  }
}

// Returns the index in s of the item that represents the child, or -1. A child that is just one
// molecule group is merged directly, which avoids wrapping a group inside another group; other
// children become the child sketch of a new item.
int32_t AddComponentSketchObj(Sketch* s, Sketch* child) {
  if (!s || !child) return -1;
  if (child->itemCount == 1 && child->items[0].type == kObjMolGroup) {
    // The mark is cleared everywhere first, so that after the merge it identifies only items that
    // came from the child.
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
    int32_t before = s->itemCount;
    int ok = MergeSketchMarked(s, child, 0, kItemScratch8);
    // The child is disposed whether or not the merge worked, so the caller must not touch it
    // afterwards.
    DisposeSketch(child);
    if (!ok) return -1;
    int32_t found = -1;
    // The search starts at the old item count, so a group that s already had cannot be returned by
    // mistake.
    for (int32_t i = before; i < s->itemCount && found < 0; ++i)
      if (s->items[i].type == kObjMolGroup && (s->items[i].flags & kItemScratch8)) found = i;
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
    return found;
  }
  SetSketchStructureForm(child, kFormUngrouped);
  bool any = false;
  for (int32_t i = 0; i < child->itemCount; ++i) {
    // Only groups without a child sketch are dropped; one that has its own child sketch still
    // holds structure and stays.
    if (child->items[i].type != kObjMolGroup || GetObjChildSketch(child, i) ||
        (child->items[i].flags & kItemDeleted))
      continue;
    // Unlinking comes before the deleted flag so that the chain closes over the gap.
    RemoveFromChain(child, i);
    child->items[i].flags |= kItemDeleted;
    any = true;
  }
  if (any) {
    for (int32_t i = 0; i < child->itemCount; ++i)
      if (child->items[i].flags & kItemDeleted) MarkObjChanged(child, i);
    // Resources are found by the deleted flag, so they are released before compaction.
    FreeDeletedObjResources(child);
    CompactSketch(child, 1);
  }
  return AddChildSketchObj(s, child);
}

int CreateEmptyReaction(Sketch* s) {
  SkRect r = {720, 720, 1440, 800};
  // The two -1 arguments mean that the arrow has no component on either side yet.
  return AddRxnArrowObj(s, -1, -1, &r) >= 0 ? 1 : 0;
}

// Role 1 inserts the component directly before the arrow, and other roles append it at the end of
// the chain. Without an arrow there is nothing to attach to, so the component is disposed and -1
// returned.
int32_t AddReactionComponent(Sketch* s, Sketch* component, int32_t role) {
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) {
    DisposeSketch(component);
    return -1;
  }
  int32_t g = AddComponentSketchObj(s, component);
  if (g < 0) return -1;
  // Links that came along with the component are indices from its former sketch and mean nothing
  // here.
  for (int n = 1; n <= 2; ++n) {
    SetObjLink(s, g, n, -1);
    SetObjLink2(s, g, n, -1);
  }
  if (role == 1) {
    // The old predecessor is read before LinkPair overwrites it. With A before the arrow, adding B
    // gives A, plus, B, arrow.
    int32_t a = GetObjLink(s, arrow, 1);
    if (SkValidItem(s, a)) AddRxnPlusObj(s, a, g, nullptr);
    LinkPair(s, g, arrow, true);
  } else {
    // The walk returns the arrow itself when there are no products yet. The first product is then
    // linked straight to the arrow, and later ones get a plus sign in front.
    int32_t last = LastInChain(s, arrow);
    if (last != arrow && IsComponent(s, last))
      AddRxnPlusObj(s, last, g, nullptr);
    else
      LinkPair(s, last, g, true);
    SetObjLink(s, g, 2, -1);
    SetObjLink2(s, g, 2, -1);
  }
  NumberReactionComponents(s, arrow);
  // The arrow and the plus signs sit between their neighbours, so each one
  // moves with the components around it.
  CalcObjectBounds(s, g);
  for (int32_t item : CollectChain(s, arrow)) PlaceChainLinkObj(s, item);
  return g;
}

// Chains the selected components in the order they were selected, with the arrow after the first
// `reactants` of them and plus signs elsewhere. With three components and reactants 2, a plus
// joins the first two and the arrow stands before the third.
void BuildReactionFromSelection(Sketch* s, int32_t reactants) {
  if (!s) return;
  std::vector<int32_t> comps;
  int32_t selected = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsComponent(s, i) && (s->items[i].flags & kItemSelected)) ++selected;
  int32_t misses = 0;
  // Selection numbers may have gaps, so up to ten missing numbers are tolerated in total. Orders
  // 1, 3 and 4 give one miss and three components; the eleventh miss ends the search.
  for (int32_t order = 1; static_cast<int32_t>(comps.size()) < selected && misses <= 10; ++order) {
    int32_t found = -1;
    for (int32_t i = 0; i < s->itemCount && found < 0; ++i)
      if (IsComponent(s, i) && (s->items[i].flags & kItemSelected) && GetObjSelectOrder(s, i) == order) found = i;
    if (found < 0) {
      ++misses;
      continue;
    }
    comps.push_back(found);
  }
  // Selection and order are cleared only after the list is complete, because the search above
  // depends on both.
  for (int32_t c : comps) {
    s->items[c].flags &= ~kItemSelected;
    SetObjSelectOrder(s, c, 0);
  }
  // Without reactants the arrow leads to the first component.
  if (!comps.empty() && reactants == 0) AddRxnArrowObj(s, -1, comps.front(), nullptr);
  // Starts at 1 because each step joins a component to the one before it; arrows at either end of
  // the scheme are handled outside the loop.
  for (size_t k = 1; k < comps.size(); ++k) {
    if (static_cast<int32_t>(k) == reactants)
      AddRxnArrowObj(s, comps[k - 1], comps[k], nullptr);
    else
      AddRxnPlusObj(s, comps[k - 1], comps[k], nullptr);
  }
  if (!comps.empty() && reactants == static_cast<int32_t>(comps.size()))
    AddRxnArrowObj(s, comps.back(), -1, nullptr);
  // Bond spacing and label sizes follow the components' own bond length.
  if (!comps.empty()) ScaleDisplayToBondLength(s, 0);
}

int32_t CreateRGroupLabel(Sketch* s, int32_t number) { return AddRGroupLabelObj(s, number, -1); }

// Appends the member behind the last one, or behind the label if it is the first. The member
// sketch is disposed when the label index does not refer to an R-group label.
int32_t AddRGroupMember(Sketch* s, int32_t label, Sketch* member) {
  if (!SkValidItem(s, label) || s->items[label].type != kObjRGroupLabel) {
    DisposeSketch(member);
    return -1;
  }
  int32_t g = AddComponentSketchObj(s, member);
  if (g < 0) return -1;
  int32_t last = LastInChain(s, label);
  SetObjLink(s, last, 2, g);
  SetObjLink(s, g, 1, last);
  SetObjLink(s, g, 2, -1);
  return g;
}

// Moves the selected molecule groups into a child sketch of their own and chains them there behind
// a new label. The result is the index of the containing group in s, not of the label inside it.
int32_t BuildRGroupFromSelection(Sketch* s, int32_t number) {
  if (!s) return -1;
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjMolGroup && (s->items[i].flags & kItemSelected)) ++n;
  if (n == 0) return -1;
  int32_t order = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || !(s->items[i].flags & kItemSelected)) continue;
    // Moving gives the groups new indices, so their sequence is saved in the selection order.
    // Selected items 3, 5 and 8 get 1, 2 and 3, and later fill members[0] to members[2].
    SetObjSelectOrder(s, i, ++order);
    s->items[i].flags |= kItemScratch10;
  }
  Sketch* c = MoveMarkedToNewSketch(s, kItemScratch10);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  if (!c) return -1;
  // Compaction comes before the new group is added, so that the index g is not disturbed by it.
  CompactSketch(s, 1);
  int32_t g = AddChildSketchObj(s, c);
  if (g < 0) {
    DisposeSketch(c);
    return -1;
  }
  SetMolType(s, g, kMolTypeChain);
  c = GetObjChildSketch(s, g);
  std::vector<int32_t> members(static_cast<size_t>(order), -1);
  for (int32_t i = 0; i < c->itemCount; ++i) {
    c->items[i].flags &= ~(kItemSelected | kItemScratch10);
    int32_t o = GetObjSelectOrder(c, i);
    if (c->items[i].type == kObjMolGroup && o >= 1 && o <= order) members[static_cast<size_t>(o - 1)] = i;
  }
  RecalcChangedBounds(c);
  int32_t label = members[0] >= 0 ? AddRGroupLabelObj(c, number, members[0]) : -1;
  for (size_t k = 1; k < members.size(); ++k) {
    if (members[k] < 0 || members[k - 1] < 0) continue;
    SetObjLink(c, members[k - 1], 2, members[k]);
    SetObjLink(c, members[k], 1, members[k - 1]);
    // Each member is first made the end of the chain; the next round overwrites this if another
    // follows.
    SetObjLink(c, members[k], 2, -1);
  }
  // The identifier stands left of all its members, centred on them. It is
  // born selected; left so, a Clear would take it alone out of the
  // definition.
  if (label >= 0) {
    c->items[label].flags &= ~kItemSelected;
    PlaceChainLinkObj(c, label);
  }
  CompactSketch(c, 1);
  return g;
}

// Flags the label and all that follows it. An item already flagged ends the walk, which also stops
// it on a ring. An index that is no R-group label deletes nothing, but the sketch is still
// compacted.
void DeleteRGroupChain(Sketch* s, int32_t label) {
  if (!s) return;
  SketchStructureChanged(s, 0);
  if (SkValidItem(s, label) && s->items[label].type == kObjRGroupLabel) {
    int32_t cur = label;
    for (int32_t guard = 0; SkValidItem(s, cur) && guard <= s->itemCount; ++guard) {
      if (s->items[cur].flags & kItemDeleted) break;
      s->items[cur].flags |= kItemDeleted;
      cur = GetObjLink(s, cur, 2);
    }
    FreeDeletedObjResources(s);
  }
  CompactSketch(s, 1);
}

// Renumbers on each call, so the two counts reflect the current chain and not an earlier state.
int32_t CountRxnComponents(Sketch* s) {
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) return 0;
  NumberReactionComponents(s, arrow);
  return s->reactantCount + s->productCount;
}

// Here n counts from 0 while the numbering starts at 1. With two reactants and one product, n = 2
// looks for number 3 and reports role 2. The role is written even when no component is found.
int32_t GetRxnComponent(Sketch* s, int32_t n, int32_t* role) {
  int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
  if (arrow < 0) return -1;
  NumberReactionComponents(s, arrow);
  if (role) *role = n < s->reactantCount ? 1 : 2;
  int32_t found = -1;
  for (int32_t i = 0; i < s->itemCount && found < 0; ++i)
    if (IsComponent(s, i) && GetObjSelectOrder(s, i) == n + 1) found = i;
  // The numbering borrowed the selection-order field, so it is wiped before returning; any order
  // the user's selection had is lost too.
  for (int32_t i = 0; i < s->itemCount; ++i) SetObjSelectOrder(s, i, 0);
  return found;
}

// Redirects references to one item in bonds, atoms and S-groups. The second pair matters only in
// S-group slots whose bond matched: with 12 to 20 and 5 to 6, the slot atom 5, bond 12 becomes
// atom 6, bond 20, while atom 5, bond 13 stays.
void ReplaceObjLinkRefs(Sketch* s, int32_t oldV, int32_t newV, int32_t old2, int32_t new2) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if ((s->items[i].flags & kItemDeleted) || !s->items[i].rec) continue;
    if (t == kObjBond) {
      for (int n = 1; n <= 2; ++n)
        if (GetObjLink(s, i, n) == oldV) SetObjLink(s, i, n, newV);
    } else if (t == kObjAtom) {
      // Atom links count from 0, unlike the two ends of a bond, which are numbered 1 and 2.
      for (int32_t n = 0; n < GetObjNumLinks(s, i); ++n)
        if (GetObjLink(s, i, n) == oldV) SetObjLink(s, i, n, newV);
    } else if (t == kObjSgroup) {
      auto* g = SkRec<SkSgroup>(s, i);
      // The stored count is capped by the record's capacity so that the loop cannot run past the
      // slots.
      int32_t cnt = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
      for (int32_t k = 0; k < cnt; ++k) {
        SkSgroupSlot& e = SkSgroupSlots(g)[k];
        if (e.atom == oldV) e.atom = newV;
        if (e.bond == oldV) {
          e.bond = newV;
          if (e.atom == old2) e.atom = new2;
        }
      }
    }
  }
}

// Compares each mapped bond with the components across the arrow and stores the outcome in four
// bits of the bond's type word. Earlier marks are erased first, so repeated calls do not
// accumulate.
void MarkReactingCentresFromMaps(Sketch* s, uint32_t filter) {
  if (!s) return;
  UpdateChangedObjs(s);
  SketchStructureChanged(s, 0);
  int32_t arrow = -1;
  for (int32_t i = 0; i < s->itemCount && arrow < 0; ++i)
    if (s->items[i].type == kObjRxnArrow && SkPassesFilter(s->items[i].flags, filter)) arrow = i;
  if (arrow < 0) return;
  // Walk back to the chain's first item, then list the components.
  int32_t first = arrow;
  for (int32_t guard = 0; guard <= s->itemCount; ++guard) {
    int32_t p = GetObjLink(s, first, 1);
    if (!SkValidItem(s, p) || p == arrow) break;
    first = p;
  }
  struct Comp { int32_t item; int side; };
  std::vector<Comp> comps;
  int side = 1;
  for (int32_t cur = first, guard = 0; SkValidItem(s, cur) && guard <= s->itemCount; ++guard) {
    if (cur == arrow) side = 2;
    // Components without a child sketch have no atoms to compare and are left out, so later code
    // can use the child pointer untested.
    if (s->items[cur].type == kObjMolGroup && GetObjChildSketch(s, cur)) comps.push_back({cur, side});
    cur = GetObjLink(s, cur, 2);
    if (cur == first) break;
  }
  // Answers 0 for an invalid index or a non-atom, which the callers treat as unmapped.
  auto atomMap = [](Sketch* c, int32_t a) {
    return SkValidItem(c, a) && c->items[a].type == kObjAtom ? SkRec<SkAtom>(c, a)->aamapNum : 0;
  };
  for (const Comp& cc : comps) {
    Sketch* c = GetObjChildSketch(s, cc.item);
    for (int32_t b = 0; b < c->itemCount; ++b) {
      if (c->items[b].type != kObjBond) continue;
      auto* br = SkRec<SkBond>(c, b);
      if (SkBondRxnCenter(br)) {
        br->typeWord &= ~(0xFu << 27);
        MarkObjChanged(c, b);
        MarkObjChanged(s, cc.item);
      }
    }
    for (const Comp& dd : comps) {
      if (dd.side == cc.side) continue;
      Sketch* d = GetObjChildSketch(s, dd.item);
      for (int32_t b = 0; b < c->itemCount; ++b) {
        if (c->items[b].type != kObjBond) continue;
        auto* br = SkRec<SkBond>(c, b);
        int32_t m1 = atomMap(c, br->atom1), m2 = atomMap(c, br->atom2);
        if (m1 <= 0 || m2 <= 0) continue;
        // Stays 0 when neither mapped atom occurs in the opposite component, so unrelated
        // components leave the bond unmarked.
        uint32_t code = 0;
        for (int32_t a = 0; a < d->itemCount && !code; ++a) {
          int32_t m = atomMap(d, a);
          if (m != m1 && m != m2) continue;
          int32_t other = m == m1 ? m2 : m1;
          auto* ar = SkRec<SkAtom>(d, a);
          // Assumes no bond to the mapped partner until one is found. A single bond 3-4 yields 2
          // if it is single on the other side, 8 if it is double there, and 4 if the atoms are not
          // joined.
          uint32_t found = 4;
          for (int32_t k = 0; k < ar->bondCount; ++k) {
            int32_t db = SkAtomBondList(ar)[k];
            if (!SkValidItem(d, db) || d->items[db].type != kObjBond) continue;
            auto* dr = SkRec<SkBond>(d, db);
            int32_t o = dr->atom1 == a ? dr->atom2 : dr->atom1;
            if (atomMap(d, o) == other) found = SkBondType(dr) == SkBondType(br) ? 2 : 8;
          }
          code = found;
        }
        if (code) {
          // Codes are combined rather than replaced, so 2 from one opposite component and 4 from
          // another give 6.
          br->typeWord |= code << 27;
          MarkObjChanged(c, b);
          MarkObjChanged(s, cc.item);
        }
      }
    }
  }
  SketchStructureChanged(s, 0);
}
