// Link positions, per-item chain numbers and reaction chains.
#include "sketch/model/obj_links.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"

#include <cstring>

namespace {
// Reads and writes the links between items, whose storage depends on the item type: previous and
// next for chain items, two atoms for a bond, a bond list for an atom, a slot table for an Sgroup.
// Numbering differs too: chain items and bonds count links from 1, atoms and Sgroups from 0. Atom
// and Sgroup records grow when their lists are full, after which the record must be looked up
// again. Small per-item numbers, anchors and reaction chain marking use the same check for a valid
// index with a record.
bool Has(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
// For types not listed here GetObjLink2 answers -1 and SetObjLink2 does nothing, so callers can
// set both pairs without testing the type.
bool HasSecondPair(int32_t t) { return t == 4 || t == 9 || t == 14 || t == 12 || t == 26; }
}  // namespace

int32_t GetObjNumLinks(Sketch* s, int32_t i) {
  if (!Has(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (IsChainObjType(t) || t == kObjBond) return 2;
  if (t == kObjAtom) return SkRec<SkAtom>(s, i)->bondCount;
  if (t == kObjSgroup) return SkRec<SkSgroup>(s, i)->natch;
  return 0;
}

// Changes the count alone: no slot is cleared or added, and a count above the record's capacity is
// ignored. Chain items and bonds have a fixed count of 2 and are not affected.
void SetObjNumLinks(Sketch* s, int32_t i, int32_t count) {
  if (!Has(s, i) || count < 0) return;
  int32_t t = s->items[i].type;
  if (t == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, i);
    if (count <= SkAtomBondCapacity(a)) a->bondCount = static_cast<uint8_t>(count);
  } else if (t == kObjSgroup) {
    auto* g = SkRec<SkSgroup>(s, i);
    if (count <= SkSgroupCapacity(g)) g->natch = count;
  }
}

int32_t GetObjLink(Sketch* s, int32_t i, int32_t n) {
  if (!Has(s, i)) return -1;
  int32_t t = s->items[i].type;
  if (IsChainObjType(t)) {
    if (n == 1) return SkRec<SkGraphicRec>(s, i)->chain[kChainPrev];
    if (n == 2) return SkRec<SkGraphicRec>(s, i)->chain[kChainNext];
    return -1;
  }
  if (t == kObjBond) {
    auto* b = SkRec<SkBond>(s, i);
    if (n == 1) return b->atom1;
    // For a bond, 0 is accepted as another name for the second atom.
    if (n == 2 || n == 0) return b->atom2;
    return -1;
  }
  if (t == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, i);
    return (n >= 0 && n < a->bondCount) ? SkAtomBondList(a)[n] : -1;
  }
  if (t == kObjSgroup) {
    auto* g = SkRec<SkSgroup>(s, i);
    // Both limits are tested, so a count larger than the record's slots cannot lead to a read
    // behind them.
    return (n >= 0 && n < g->natch && n < SkSgroupCapacity(g)) ? SkSgroupSlots(g)[n].bond : -1;
  }
  return -1;
}

void SetObjLink(Sketch* s, int32_t i, int32_t n, int32_t v) {
  if (!Has(s, i)) return;
  int32_t t = s->items[i].type;
  if (IsChainObjType(t)) {
    if (n == 1) SkRec<SkGraphicRec>(s, i)->chain[kChainPrev] = v;
    if (n == 2) SkRec<SkGraphicRec>(s, i)->chain[kChainNext] = v;
  } else if (t == kObjBond) {
    auto* b = SkRec<SkBond>(s, i);
    if (n == 1) b->atom1 = v;
    if (n == 2 || n == 0) b->atom2 = v;
  } else if (t == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, i);
    // The limit is the capacity, not the current count, so a new link can be written first and
    // counted afterwards.
    if (n >= 0 && n < SkAtomBondCapacity(a)) SkAtomBondList(a)[n] = v;
  } else if (t == kObjSgroup) {
    auto* g = SkRec<SkSgroup>(s, i);
    if (n >= 0 && n < SkSgroupCapacity(g)) SkSgroupSlots(g)[n].bond = v;
  }
}

int AppendObjLink(Sketch* s, int32_t i, int32_t v) {
  if (!Has(s, i)) return 0;
  if (s->items[i].type == kObjAtom) {
    int refused = 0;
    // Atoms take the path that can enlarge the record. Order 0 leaves the atom's order sum
    // unchanged.
    SkAddAtomBond(s, i, v, 0, &refused);
    return !refused;
  }
  int32_t n = GetObjNumLinks(s, i);
  SetObjLink(s, i, n, v);
  SetObjNumLinks(s, i, n + 1);
  return 1;
}

int32_t GetObjLink2(Sketch* s, int32_t i, int32_t n) {
  if (!Has(s, i) || !HasSecondPair(s->items[i].type)) return -1;
  if (n == 1) return SkRec<SkGraphicRec>(s, i)->chain[kChainPrev2];
  if (n == 2) return SkRec<SkGraphicRec>(s, i)->chain[kChainNext2];
  return -1;
}

void SetObjLink2(Sketch* s, int32_t i, int32_t n, int32_t v) {
  if (!Has(s, i) || !HasSecondPair(s->items[i].type)) return;
  if (n == 1) SkRec<SkGraphicRec>(s, i)->chain[kChainPrev2] = v;
  if (n == 2) SkRec<SkGraphicRec>(s, i)->chain[kChainNext2] = v;
}

void ReplaceObjLink(Sketch* s, int32_t i, int32_t oldV, int32_t newV) {
  int32_t n = GetObjNumLinks(s, i);
  // The loop follows the numbering of the type: a bond with two links is searched at 1 and 2, an
  // atom with two at 0 and 1. The first match is replaced and the search ends, so a second link
  // with the same value stays.
  int32_t start = (SkValidItem(s, i) && (IsChainObjType(s->items[i].type) || s->items[i].type == kObjBond)) ? 1 : 0;
  for (int32_t k = start; k < n + start; ++k) {
    if (GetObjLink(s, i, k) == oldV) {
      SetObjLink(s, i, k, newV);
      return;
    }
  }
}

int32_t GetObjSelectOrder(Sketch* s, int32_t i) {
  if (!Has(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t == kObjMolGroup) return SkRec<SkGraphicRec>(s, i)->selectOrder;
  if (t == kObjAtom) return SkRec<SkAtom>(s, i)->selectOrder & 0xFF;
  if (t == kObjNoStruct || t == kObjChiral) return SkRec<SkGraphicRec>(s, i)->selectOrder32;
  if (Sk3DClassOf(t) == 4 || t == kObj3DCentroid) return SkRec<Sk3DObject>(s, i)->selectOrder;
  return 0;
}

void SetObjSelectOrder(Sketch* s, int32_t i, int32_t n) {
  if (!Has(s, i)) return;
  int32_t t = s->items[i].type;
  // A mol group stores the order in one byte, so 300 would be kept as 44.
  if (t == kObjMolGroup) SkRec<SkGraphicRec>(s, i)->selectOrder = static_cast<uint8_t>(n);
  else if (t == kObjAtom) SkRec<SkAtom>(s, i)->selectOrder = n & 0xFF;
  else if (t == kObjNoStruct || t == kObjChiral) SkRec<SkGraphicRec>(s, i)->selectOrder32 = n;
  else if (Sk3DClassOf(t) == 4 || t == kObj3DCentroid) SkRec<Sk3DObject>(s, i)->selectOrder = n;
}

// Sets the number on the item and, for a mol group, on everything in its child sketch, down
// through nested groups.
void SetObjSelectOrderDeep(Sketch* s, int32_t i, int32_t n) {
  SetObjSelectOrder(s, i, n);
  if (Has(s, i) && s->items[i].type == kObjMolGroup)
    if (Sketch* c = SkRec<SkGraphicRec>(s, i)->child)
      for (int32_t k = 0; k < c->itemCount; ++k) SetObjSelectOrderDeep(c, k, n);
}

int32_t GetObjComponentNo(Sketch* s, int32_t i) {
  if (!Has(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t == kObjMolGroup) return SkRec<SkGraphicRec>(s, i)->componentNumber;
  if (t == kObjNoStruct) return SkRec<SkGraphicRec>(s, i)->componentNumber32;
  if (t == kObjAtom) {
    int32_t n = SkAtomComponentNumber(SkRec<SkAtom>(s, i));
    if (n) return n;
    // 0: the number of the mol group holding the atom's sketch applies; a
    // root sketch has none and answers 0.
    if (s->parentSlot && s->parentSlot->type == kObjMolGroup && s->parentSlot->rec)
      return static_cast<SkGraphicRec*>(s->parentSlot->rec)->componentNumber;
    return 0;
  }
  return 0;
}

void SetObjComponentNo(Sketch* s, int32_t i, int32_t n) {
  if (!Has(s, i)) return;
  int32_t t = s->items[i].type;
  if (t == kObjMolGroup) SkRec<SkGraphicRec>(s, i)->componentNumber = static_cast<uint8_t>(n);
  else if (t == kObjNoStruct) SkRec<SkGraphicRec>(s, i)->componentNumber32 = n;
  else if (t == kObjAtom) SkAtomSetComponentNumber(SkRec<SkAtom>(s, i), n);
}

// Works like SetObjSelectOrderDeep. Atoms in the child sketches get the number themselves and no
// longer depend on the fallback to their group.
void SetObjComponentNoDeep(Sketch* s, int32_t i, int32_t n) {
  SetObjComponentNo(s, i, n);
  if (Has(s, i) && s->items[i].type == kObjMolGroup)
    if (Sketch* c = SkRec<SkGraphicRec>(s, i)->child)
      for (int32_t k = 0; k < c->itemCount; ++k) SetObjComponentNoDeep(c, k, n);
}

int32_t GetRGroupNo(Sketch* s, int32_t i) {
  return Has(s, i) && s->items[i].type == kObjRGroupLabel ? SkRec<SkGraphicRec>(s, i)->rgroupNumber : 0;
}
void SetRGroupNo(Sketch* s, int32_t i, int32_t n) {
  if (Has(s, i) && s->items[i].type == kObjRGroupLabel)
    SkRec<SkGraphicRec>(s, i)->rgroupNumber = static_cast<uint8_t>(n);
}

// Answers the handle held by the record, not a copy. The count is written just when the item is an
// R-logic label, so a caller should set it beforehand.
QELGlobalHandle GetRLogicTable(Sketch* s, int32_t i, int32_t* count) {
  if (!Has(s, i) || s->items[i].type != kObjRLogic) return 0;
  if (count) *count = SkRec<SkGraphicRec>(s, i)->rlogicCount;
  return SkRec<SkGraphicRec>(s, i)->rlogicTable;
}
void SetRLogicTable(Sketch* s, int32_t i, int32_t count, QELGlobalHandle table) {
  if (!Has(s, i) || s->items[i].type != kObjRLogic) return;
  // Count and table are replaced together. The former handle is overwritten without being released
  // here.
  SkRec<SkGraphicRec>(s, i)->rlogicCount = count;
  SkRec<SkGraphicRec>(s, i)->rlogicTable = table;
}

// The value 0 is also the answer for a wrong type or index, and then the rectangle is left
// untouched.
int32_t GetObjAnchor(Sketch* s, int32_t i, int32_t k, SkRect* rect) {
  if (!Has(s, i) || (k != 0 && k != 1)) return 0;
  int32_t t = s->items[i].type;
  if (t != kObjRxnArrow && t != kObjMolGroup) return 0;
  const SkAnchor& a = SkRec<SkGraphicRec>(s, i)->anchors[k];
  if (rect) *rect = a.rect;
  return a.value;
}
void SetObjAnchor(Sketch* s, int32_t i, int32_t k, int32_t v, const SkRect& rect) {
  if (!Has(s, i) || (k != 0 && k != 1)) return;
  int32_t t = s->items[i].type;
  if (t != kObjRxnArrow && t != kObjMolGroup) return;
  SkRec<SkGraphicRec>(s, i)->anchors[k] = {v, rect};
}

int IsFusableObj(Sketch* s, int32_t i) {
  if (!Has(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, i);
    // A residue atom can be fused just when it is a leaving group.
    return (a->element != kElemResidue || IsLeavingGroup(s, i)) ? 1 : 0;
  }
  if (t == kObjBond) {
    auto* b = SkRec<SkBond>(s, i);
    // A bond qualifies when neither end link is in use and both its atoms qualify; a missing atom
    // answers 0 and so rules the bond out.
    return b->endLink1 == -1 && b->endLink2 == -1 && IsFusableObj(s, b->atom1) && IsFusableObj(s, b->atom2);
  }
  return 0;
}

void MarkReactionChain(Sketch* s, int32_t item, uint32_t bit) {
  if (!s) return;
  // Old marks are cleared everywhere first, because the walk below stops at a marked item and a
  // leftover bit would cut it short. With an invalid start item the sketch simply ends up with no
  // marks.
  for (int32_t k = 0; k < s->itemCount; ++k) s->items[k].flags &= ~bit;
  if (!SkValidItem(s, item)) return;
  s->items[item].flags |= bit;
  // Walk both ways; a link to a marked item or a bad index ends the walk,
  // so a damaged cycle cannot loop.
  for (int dir = 1; dir <= 2; ++dir) {
    int32_t cur = item;
    for (;;) {
      int32_t nxt = GetObjLink(s, cur, dir);
      if (!SkValidItem(s, nxt) || (s->items[nxt].flags & bit) || !IsChainObjType(s->items[nxt].type)) break;
      s->items[nxt].flags |= bit;
      cur = nxt;
    }
  }
}

int HasSingleReactionArrow(Sketch* s) {
  if (!s) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjRxnArrow) ++n;
  return n == 1;
}

int SkReserveAtomBondSlots(Sketch* s, int32_t atom, int32_t n) {
  if (!Has(s, atom) || s->items[atom].type != kObjAtom) return 0;
  // The count and the extra slots are bytes: a 256th bond has no room,
  // even where the record's last growth left some.
  if (n > 255) return 0;
  auto* a = SkRec<SkAtom>(s, atom);
  if (n <= SkAtomBondCapacity(a)) return 1;
  int32_t need = SkAtomRecordBytes(kAtomBuiltInBonds + n);
  // The record is resized just when its present block is too small for the built-in slots plus n
  // extra ones.
  if (need > s->items[atom].recSize && !ResizeObjRecord(s, atom, need)) return 0;
  // The extra count is raised after the room exists, through a fresh lookup of the record.
  SkRec<SkAtom>(s, atom)->bondExtra = static_cast<uint8_t>(n);
  return 1;
}

// Appends the bond and adds its order to the atom's sum: order 2 on a sum of 3 returns 5. A
// refusal returns the unchanged sum, or 0 if the item is no atom, so success has to be read from
// refused and not from the result.
uint8_t SkAddAtomBond(Sketch* s, int32_t atom, int32_t bond, int32_t order, int* refused) {
  if (refused) *refused = 0;
  if (!Has(s, atom) || s->items[atom].type != kObjAtom) {
    if (refused) *refused = 1;
    return 0;
  }
  int32_t count = SkRec<SkAtom>(s, atom)->bondCount;
  if (!SkReserveAtomBondSlots(s, atom, count + 1)) {
    if (refused) *refused = 1;
    return SkRec<SkAtom>(s, atom)->orderSum;
  }
  auto* a = SkRec<SkAtom>(s, atom);
  SkAtomBondList(a)[count] = bond;
  a->bondCount = static_cast<uint8_t>(count + 1);
  a->orderSum = static_cast<uint8_t>(a->orderSum + order);
  return a->orderSum;
}

void SkRemoveLastAtomBond(Sketch* s, int32_t atom, int32_t bond, int32_t order) {
  if (!Has(s, atom) || s->items[atom].type != kObjAtom) return;
  auto* a = SkRec<SkAtom>(s, atom);
  // Works as the undo of SkAddAtomBond for the latest entry alone; if another bond is last,
  // nothing changes and the order sum stays right.
  if (a->bondCount == 0 || SkAtomBondList(a)[a->bondCount - 1] != bond) return;
  --a->bondCount;
  a->orderSum = static_cast<uint8_t>(a->orderSum - order);
}

int SkEnsureSgroupSlots(Sketch* s, int32_t i, int32_t n) {
  if (!Has(s, i) || s->items[i].type != kObjSgroup || n < 0) return 0;
  if (n <= SkSgroupCapacity(SkRec<SkSgroup>(s, i))) return 1;
  if (n > kSgroupMaxExtraSlots) return 0;
  // The record is sized for the built-in slots plus n extra ones. The extra count is set after the
  // resize worked, so a failure leaves the capacity as it was.
  if (!ResizeObjRecord(s, i, SkSgroupRecordBytes(n + kSgroupBuiltInSlots))) return 0;
  SkRec<SkSgroup>(s, i)->extraSlots = static_cast<uint32_t>(n);
  return 1;
}

namespace {
int32_t AddSgroupSlotEntry(Sketch* s, int32_t i, int32_t bond, int32_t atom, uint32_t slotFlags) {
  if (!Has(s, i) || s->items[i].type != kObjSgroup) return -1;
  auto* g = SkRec<SkSgroup>(s, i);
  // The count is held within the capacity and above zero before it is used as a slot position.
  int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
  if (n < 0) n = 0;
  if (!SkEnsureSgroupSlots(s, i, n + 1)) return -1;
  // The slot reservation may have resized the record, so the pointer is taken anew.
  g = SkRec<SkSgroup>(s, i);
  SkSgroupSlot* slots = SkSgroupSlots(g);
  int32_t at = n;
  if (bond >= 0) {
    // Crossing-bond entries come first; the entries behind them move up
    // one slot while the brackets stay in theirs.
    at = g->numXBonds < 0 ? 0 : (g->numXBonds > n ? n : g->numXBonds);
    // Moving from the back keeps entries from being overwritten. With three entries, one of them a
    // crossing bond, a new bond goes to slot 1: slot 2 moves to 3, then 1 to 2, and numXBonds
    // becomes 2.
    for (int32_t k = n; k > at; --k) {
      int32_t keep[4];
      // A bracket belongs to the slot position, so it is saved before the entry is copied and put
      // back after.
      std::memcpy(keep, slots[k].bracket, sizeof keep);
      slots[k] = slots[k - 1];
      std::memcpy(slots[k].bracket, keep, sizeof keep);
    }
    g->numXBonds = at + 1;
  }
  SkSgroupSlot& e = slots[at];
  // The other fields are reset because the slot may still hold the entry just moved up; its
  // bracket is deliberately not touched.
  e.bond = bond;
  e.atom = atom;
  e.attachLabel = 0;
  e.xbondBracket = 0;
  e.attachSide = 0;
  e.slotFlags = slotFlags;
  e.attachAngle = 0;
  g->natch = n + 1;
  return at;
}
}  // namespace

int32_t SkAddSgroupEntry(Sketch* s, int32_t i, int32_t bond, int32_t atom) {
  return AddSgroupSlotEntry(s, i, bond, atom, 0);
}

int32_t SkAddSgroupMemberAtom(Sketch* s, int32_t i, int32_t atom) {
  // With -1 as the bond the entry goes behind the existing ones, and the number of crossing bonds
  // stays the same.
  return AddSgroupSlotEntry(s, i, -1, atom, kSlotMemberEntry);
}
