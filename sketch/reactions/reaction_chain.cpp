// Shared pieces of reaction scheme chains.
#include "sketch/reactions/reaction_chain.h"

#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/arrow_accessors.h"

namespace {
// Arrow styles 10 to 14, both ends included, which IsReactionArrowCandidate turns down.
constexpr int32_t kHalfHeadFirst = 10;
constexpr int32_t kHalfHeadLast = 14;
}  // namespace

bool IsLiveItem(Sketch* s, int32_t i) {
  // The index is checked first because the other two tests read the item. Callers here rely on a
  // true result to mean that the index is also within a vector of itemCount entries.
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool IsLiveChainObj(Sketch* s, int32_t i) { return IsLiveItem(s, i) && IsChainObjType(s->items[i].type); }

// True as soon as one atom, bond or group passes, at any depth. A group that fails by itself can
// still pass through its contents; an empty or null sketch gives false.
bool ContentPassesFilter(Sketch* c, uint32_t f) {
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!IsLiveItem(c, k)) continue;
    int32_t t = c->items[k].type;
    if ((t == kObjAtom || t == kObjBond || t == kObjMolGroup) && SkPassesFilter(c->items[k].flags, f)) return true;
    if (t == kObjMolGroup && ContentPassesFilter(GetObjChildSketch(c, k), f)) return true;
  }
  return false;
}

int IsComponentObj(Sketch* s, int32_t i) {
  if (!IsLiveChainObj(s, i)) return 0;
  int32_t t = s->items[i].type;
  return t == kObjMolGroup || t == kObjNoStruct ? 1 : 0;
}

int IsChainPlusSign(Sketch* s, int32_t i) {
  if (!IsLiveChainObj(s, i)) return 0;
  return s->items[i].type == kObjRxnPlus || IsTextPlusSign(s, i) ? 1 : 0;
}

int IsReactionArrowCandidate(Sketch* s, int32_t i) {
  if (!IsLiveChainObj(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t != kObjLine && t != kObjRxnArrow) return 0;
  int32_t dir = GetObjArrowDir(s, i);
  int32_t style = GetObjArrowStyle(s, i);
  // Only directions 1 and 2 count, the two that GetArrowEndPoint can turn into a head and a tail.
  return (dir == 1 || dir == 2) && !(style >= kHalfHeadFirst && style <= kHalfHeadLast) ? 1 : 0;
}

// Takes the corners of the bounds as the two ends: left/top is the first, right/bottom the second.
// With direction 1 the head is right/bottom and the tail left/top; with any other direction they
// change places.
void GetArrowEndPoint(Sketch* s, int32_t i, int head, SkPoint* out) {
  if (!out) return;
  SkRect r;
  GetObjBounds(s, i, &r);
  // Position byte 1: the head is at the second end point.
  bool second = GetObjArrowDir(s, i) == 1 ? head != 0 : head == 0;
  *out = second ? SkPoint{r.right, r.bottom} : SkPoint{r.left, r.top};
}

// Plus signs and R-group labels keep the attachment in their ordinary link, other chain objects in
// the second one. SetObjRxnAttach must make the same choice, or a stored value would not be read
// back. An item that is not a live chain object gives -1.
int32_t GetObjRxnAttach(Sketch* s, int32_t i, int32_t p) {
  if (!IsLiveChainObj(s, i)) return -1;
  int32_t t = s->items[i].type;
  if (t == kObjRxnPlus || t == kObjRGroupLabel) return GetObjLink(s, i, p);
  return GetObjLink2(s, i, p);
}

void SetObjRxnAttach(Sketch* s, int32_t i, int32_t p, int32_t v) {
  if (!IsLiveChainObj(s, i)) return;
  int32_t t = s->items[i].type;
  if (t == kObjRxnPlus || t == kObjRGroupLabel) SetObjLink(s, i, p, v);
  else SetObjLink2(s, i, p, v);
}

void SetChainWrapMark(Sketch* s, int32_t i, int32_t mark) {
  // The type test guards the cast, since the mark lies in a field of SkGraphicRec and other chain
  // objects may have a different record.
  if (IsLiveChainObj(s, i) && IsChainLinkType(s->items[i].type)) SkRec<SkGraphicRec>(s, i)->reserved0 = mark;
}
int32_t GetChainWrapMark(Sketch* s, int32_t i) {
  if (IsLiveChainObj(s, i) && IsChainLinkType(s->items[i].type)) return SkRec<SkGraphicRec>(s, i)->reserved0;
  return 0;
}

namespace {
// The sketch holding a child sketch's container, and the container's index.
Sketch* ContainerOf(Sketch* child, int32_t* index) {
  if (!child || !child->parentSlot || !child->parentSlot->rec) return nullptr;
  auto* h = static_cast<SkObjHeader*>(child->parentSlot->rec);
  *index = h->ownIndex;
  return SkValidItem(h->owner, h->ownIndex) ? h->owner : nullptr;
}
}  // namespace

// An atom's own role wins when it is 1 or 2; otherwise the enclosing components decide. The result
// is 1 for reactant, 2 for product and 0 when no level gives an answer.
int32_t GetObjRxnRole(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return 0;
  int32_t t = s->items[i].type;
  if (t != kObjAtom && t != kObjMolGroup && t != kObjNoStruct) return 0;
  if (t == kObjAtom)
    if (int32_t own = AtomComponentRole(SkRec<SkAtom>(s, i)); own == 1 || own == 2) return own;
  // Go up through the groups around the item until a component of a
  // numbered reaction level answers.
  Sketch* level = s;
  int32_t item = i;
  for (int guard = 0; level && guard < 64; ++guard) {
    int32_t lt = level->items[item].type;
    if (lt == kObjMolGroup || lt == kObjNoStruct) {
      int32_t n = GetObjComponentNo(level, item);
      // Components are numbered with the reactants first: with reactantCount = 2, numbers 1 and 2
      // are reactants and 3 is a product.
      if (n > 0 && level->reactantCount + level->productCount > 0)
        return n <= level->reactantCount ? 1 : 2;
    }
    int32_t up = -1;
    Sketch* parent = ContainerOf(level, &up);
    if (!parent) break;
    level = parent;
    item = up;
  }
  return 0;
}

void SetObjRxnRoleDeep(Sketch* s, int32_t i, int32_t role) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return;
  if (s->items[i].type == kObjAtom) {
    SkAtom* a = SkRec<SkAtom>(s, i);
    // Replaces bits 20 to 27 only. Role 2 is stored as 0x00200000 and the rest of displayInfo is
    // kept.
    a->displayInfo = (a->displayInfo & ~0x0FF00000u) | ((static_cast<uint32_t>(role) & 0xFFu) << 20);
  } else if (s->items[i].type == kObjMolGroup) {
    if (Sketch* c = GetObjChildSketch(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k) SetObjRxnRoleDeep(c, k, role);
  }
}

std::vector<int32_t> CollectChain(Sketch* s, int32_t item) {
  std::vector<int32_t> out;
  if (!IsLiveChainObj(s, item)) return out;
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  seen[static_cast<size_t>(item)] = 1;
  out.push_back(item);
  auto all = [](int32_t) { return true; };
  auto take = [&out](int32_t x) { out.push_back(x); };
  // Both walks share the seen list, which already holds the start item. In a ring, what the first
  // walk took is therefore not taken again by the second. The result begins with the item itself
  // and is not in chain order; ChainInOrder gives that.
  WalkChainWhile(s, item, 1, seen, all, take);
  WalkChainWhile(s, item, 2, seen, all, take);
  return out;
}

int32_t ChainStart(Sketch* s, int32_t item) {
  if (!IsLiveChainObj(s, item)) return -1;
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  int32_t cur = item;
  seen[static_cast<size_t>(cur)] = 1;
  for (;;) {
    int32_t p = GetObjLink(s, cur, 1);
    // Damaged links can form a ring, which has no true start, so the walk stops before the first
    // repeat. If link 1 leads 3 to 5 to 7 and back to 3, starting from 3 returns 7.
    if (!IsLiveChainObj(s, p) || seen[static_cast<size_t>(p)]) return cur;
    seen[static_cast<size_t>(p)] = 1;
    cur = p;
  }
}

// Finds the connector in front of the component at a position counted from 0. In A + B -> C,
// position 0 gives -1, 1 the plus, 2 the arrow, and 3, one past the last, -1 as nothing follows C.
// Only the chain of the first live reaction arrow is searched.
int32_t GetComponentConnector(Sketch* s, int32_t position) {
  if (!s || position < 0) return -1;
  int32_t arrow = -1;
  for (int32_t i = 0; i < s->itemCount && arrow < 0; ++i)
    if (IsLiveChainObj(s, i) && s->items[i].type == kObjRxnArrow) arrow = i;
  if (arrow < 0) return -1;
  // Neighbouring components without a connector between them make one
  // component, as the numbering counts them.
  int32_t component = 0, pending = -1;
  bool newComponent = true;
  for (int32_t i : ChainInOrder(s, arrow)) {
    if (IsComponentObj(s, i)) {
      if (newComponent) {
        if (component == position) return pending;
        ++component;
        pending = -1;
      }
      newComponent = false;
    } else {
      // Of several connectors in a row the first one is kept.
      if (newComponent && pending >= 0) continue;
      newComponent = true;
      pending = i;
    }
  }
  return component == position ? pending : -1;
}

// Goes back to the start by link 1, then forward by link 2. The seen list ends the walk if the
// forward links form a ring, and an item that is not a live chain object gives an empty list.
std::vector<int32_t> ChainInOrder(Sketch* s, int32_t item) {
  std::vector<int32_t> out;
  int32_t cur = ChainStart(s, item);
  if (cur < 0) return out;
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  while (IsLiveChainObj(s, cur) && !seen[static_cast<size_t>(cur)]) {
    seen[static_cast<size_t>(cur)] = 1;
    out.push_back(cur);
    cur = GetObjLink(s, cur, 2);
  }
  return out;
}
