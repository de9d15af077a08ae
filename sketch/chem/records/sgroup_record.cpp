// The S-group record's own fields: type, label, state bits, entries by
// index, brackets, correspondence and the type-property table. Entries and
// brackets share the slot array but move independently: entry i sits in
// slot i and so does bracket i. Every index is checked against the count
// it belongs to and against the slots the record really has.
#include "sketch/chem/records/sgroup_access.h"

#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_links.h"

#include <cstdlib>
#include <cstring>

namespace {

SkSgroup* Sg(Sketch* s, int32_t i) { return SkSgroupItem(s, i); }

// Limits a stored count to the range 0 to the slots the record has, so loops cannot run past the
// slot array. With 3 slots, a stored count of 5 is read as 3 and a count of -1 as 0.
int32_t Clamp(int32_t n, const SkSgroup* g) {
  int32_t cap = SkSgroupCapacity(g);
  return n < 0 ? 0 : (n > cap ? cap : n);
}
int32_t Entries(const SkSgroup* g) { return Clamp(g->natch, g); }
// Crossing-bond entries form the first run of the entries, so their count can't exceed natch. With
// natch 2 and numXBonds 4 the answer is 2.
int32_t XBonds(const SkSgroup* g) { return Clamp(g->numXBonds < g->natch ? g->numXBonds : g->natch, g); }
// Brackets are limited by the slots alone, not by natch, since a record may hold more brackets
// than entries.
int32_t Brackets(const SkSgroup* g) { return Clamp(g->numBrackets, g); }

// The slot of entry k, or null outside the entries.
SkSgroupSlot* Entry(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Entries(g)) return nullptr;
  return &SkSgroupSlots(g)[k];
}

// Moves the entry fields of a slot, leaving its bracket where it is.
void MoveEntryFields(SkSgroupSlot& to, const SkSgroupSlot& from) {
  int32_t keep[4];
  // The assignment below copies the whole slot, so the target's bracket has to be set aside first
  // and put back afterwards.
  std::memcpy(keep, to.bracket, sizeof keep);
  to = from;
  std::memcpy(to.bracket, keep, sizeof keep);
}

constexpr uint32_t kStateBeingEdited = 1u << 7;
constexpr uint32_t kStateExpanded = 1u << 8;
constexpr uint32_t kItemAtchPtMark = 0x20;

void SetStateBit(Sketch* s, int32_t i, uint32_t bit, int32_t on) {
  // Only the lowest bit of on counts: 1 sets the bit, while 0 or 2 clears it. The other bits of
  // the word stay as they are.
  if (SkSgroup* g = Sg(s, i)) g->stateWord = (on & 1) ? (g->stateWord | bit) : (g->stateWord & ~bit);
}

}  // namespace

void SkSetSgroupType(Sketch* s, int32_t i, int32_t type) {
  if (SkSgroup* g = Sg(s, i)) SkSgroupSetType(g, type);
}

int SkGetSgroupLabel(Sketch* s, int32_t i, char* dst, int32_t size) {
  SkSgroup* g = Sg(s, i);
  if (!g || !g->label || !dst || size < 0) return 0;
  qelGlobalHandleToStr(g->label, dst, size);
  return 1;
}

void SkSetSgroupLabel(Sketch* s, int32_t i, const char* text) {
  SkSgroup* g = Sg(s, i);
  if (!g) return;
  if (g->label) qelGlobalFree(g->label);
  // A null text leaves the handle at 0, which SkGetSgroupLabel answers with 0 without touching the
  // caller's buffer.
  g->label = text ? qelStrToGlobalHandle(text) : 0;
}

int32_t SkGetSgroupLinkValue(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  return g ? g->linkValue : 0;
}
void SkSetSgroupLinkValue(Sketch* s, int32_t i, int32_t v) {
  if (SkSgroup* g = Sg(s, i)) g->linkValue = v;
}
int SkIsSgroupExpanded(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  return g && (g->stateWord & kStateExpanded) ? 1 : 0;
}
void SkSetSgroupExpanded(Sketch* s, int32_t i, int32_t on) { SetStateBit(s, i, kStateExpanded, on); }
int SkIsSgroupBeingEdited(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  return g && (g->stateWord & kStateBeingEdited) ? 1 : 0;
}
void SkSetSgroupBeingEdited(Sketch* s, int32_t i, int32_t on) { SetStateBit(s, i, kStateBeingEdited, on); }
int SkSgroupLacksAtchPt(Sketch* s, int32_t i) {
  // An invalid index also gives 0, so 0 alone does not prove that the item carries the mark.
  return SkValidItem(s, i) && !(s->items[i].flags & kItemAtchPtMark) ? 1 : 0;
}

// Sets both counts to the same number, which makes every entry a crossing-bond entry. The number
// is cut to the present slots and no room is made here, so slots must be ensured beforehand. Slot
// contents stay as they were until the entry setters fill them.
void SkSetSgroupEntryCounts(Sketch* s, int32_t i, int32_t n) {
  SkSgroup* g = Sg(s, i);
  if (!g) return;
  n = Clamp(n, g);
  g->natch = g->numXBonds = n;
}

void SkSetSgroupEntryBond(Sketch* s, int32_t i, int32_t k, int32_t v) {
  if (SkSgroupSlot* e = Entry(s, i, k)) e->bond = v;
}
void SkSetSgroupEntryAtom(Sketch* s, int32_t i, int32_t k, int32_t v) {
  if (SkSgroupSlot* e = Entry(s, i, k)) e->atom = v;
}
void SkSetSgroupEntryAttachLabel(Sketch* s, int32_t i, int32_t k, int32_t v) {
  // The label is kept in 8 bits, so only values from -128 to 127 survive.
  if (SkSgroupSlot* e = Entry(s, i, k)) e->attachLabel = static_cast<int8_t>(v);
}
void SkSetSgroupEntryAttachSide(Sketch* s, int32_t i, int32_t k, int32_t v) {
  if (SkSgroupSlot* e = Entry(s, i, k)) e->attachSide = v;
}

// The entry's own atom is the inner end, so the answer is the other end of its bond. For a bond
// between atoms 3 and 5 and an entry atom 3 it is 5; if the entry's atom is at neither end it is
// -1.
int32_t SkGetSgroupEntryOuterAtom(Sketch* s, int32_t i, int32_t k) {
  SkSgroupSlot* e = Entry(s, i, k);
  if (!e || e->bond < 0 || e->atom < 0) return -1;
  if (!SkValidItem(s, e->bond) || s->items[e->bond].type != kObjBond) return -1;
  const SkBond* b = SkRec<SkBond>(s, e->bond);
  return b->atom1 == e->atom ? b->atom2 : (b->atom2 == e->atom ? b->atom1 : -1);
}

int32_t SkFindSgroupEntry(Sketch* s, int32_t i, int32_t item) {
  SkSgroup* g = Sg(s, i);
  if (!g) return -1;
  const SkSgroupSlot* slots = SkSgroupSlots(g);
  // The bond field counts only within the crossing-bond run, while the atom field is compared for
  // every entry. The lowest matching index wins.
  for (int32_t k = 0; k < Entries(g); ++k)
    if ((k < XBonds(g) && slots[k].bond == item) || slots[k].atom == item) return k;
  return -1;
}

int32_t SkGetSgroupXBondInnerAtom(Sketch* s, int32_t i, int32_t bond) {
  SkSgroup* g = Sg(s, i);
  if (!g) return -1;
  for (int32_t k = 0; k < XBonds(g); ++k)
    if (SkSgroupSlots(g)[k].bond == bond) return SkSgroupSlots(g)[k].atom;
  return -1;
}

void SkDeleteSgroupEntry(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Entries(g)) return;
  int32_t n = Entries(g);
  SkSgroupSlot* slots = SkSgroupSlots(g);
  // Closes the gap by moving the later entries down one slot, while the brackets stay put.
  // Deleting entry 0 of A, B, C leaves B, C.
  for (int32_t j = k; j + 1 < n; ++j) MoveEntryFields(slots[j], slots[j + 1]);
  // Deleting inside the crossing-bond run must shorten that run too, or the first plain member
  // would be taken for a crossing bond. With 5 entries, 2 of them crossing, deleting entry 1
  // leaves 4 and 1.
  if (k < g->numXBonds) --g->numXBonds;
  g->natch = n - 1;
}

void SkSwapSgroupEntries(Sketch* s, int32_t i, int32_t a, int32_t b) {
  SkSgroup* g = Sg(s, i);
  if (!g || a < 0 || b < 0 || a >= Entries(g) || b >= Entries(g)) return;
  SkSgroupSlot* slots = SkSgroupSlots(g);
  SkSgroupSlot t = slots[a];
  slots[a] = slots[b];
  slots[b] = t;
}

int32_t SkGetSgroupBracketCount(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  return g ? Brackets(g) : 0;
}

void SkGetSgroupBracket(Sketch* s, int32_t i, int32_t k, SkRect* out) {
  SkSgroup* g = Sg(s, i);
  if (!g || !out || k < 0 || k >= Brackets(g)) return;
  const int32_t* b = SkSgroupSlots(g)[k].bracket;
  *out = {b[0], b[1], b[2], b[3]};
}

void SkSetSgroupBracket(Sketch* s, int32_t i, int32_t k, const SkRect& r) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Brackets(g)) return;
  int32_t* b = SkSgroupSlots(g)[k].bracket;
  b[0] = r.left;
  b[1] = r.top;
  b[2] = r.right;
  b[3] = r.bottom;
}

int32_t SkAddSgroupBracket(Sketch* s, int32_t i, const SkRect& r) {
  SkSgroup* g = Sg(s, i);
  if (!g) return -1;
  int32_t n = Brackets(g);
  if (!SkEnsureSgroupSlots(s, i, n + 1)) return -1;
  // Making room may move the record, so the pointer taken before the call must not be used any
  // more.
  g = Sg(s, i);
  // The count goes up before the rectangle is stored, because SkSetSgroupBracket ignores an index
  // at or beyond the count.
  g->numBrackets = n + 1;
  SkSetSgroupBracket(s, i, n, r);
  return n;
}

void SkDeleteSgroupBracket(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Brackets(g)) return;
  int32_t n = Brackets(g);
  SkSgroupSlot* slots = SkSgroupSlots(g);
  for (int32_t j = k; j + 1 < n; ++j) std::memcpy(slots[j].bracket, slots[j + 1].bracket, sizeof slots[j].bracket);
  g->numBrackets = n - 1;
}

void OffsetSgroupBrackets(Sketch* s, int32_t i, SkPoint d) {
  SkSgroup* g = Sg(s, i);
  if (!g) return;
  for (int32_t k = 0; k < Brackets(g); ++k) {
    int32_t* b = SkSgroupSlots(g)[k].bracket;
    b[0] += d.x;
    b[1] += d.y;
    b[2] += d.x;
    b[3] += d.y;
  }
}

// Straightens brackets whose two end points differ by at most 10 in one direction; types up to
// superatom are left alone. A bracket from (100, 0) to (108, 300) becomes (100, 0) to (100, 300).
// If both differences are small, only the horizontal one is removed.
void SnapSgroupBrackets(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  if (!g || SkSgroupTypeOf(g) <= kSgroupSuperatom) return;
  for (int32_t k = 0; k < Brackets(g); ++k) {
    int32_t* b = SkSgroupSlots(g)[k].bracket;
    if (std::abs(b[0] - b[2]) <= 10)
      b[2] = b[0];
    else if (std::abs(b[1] - b[3]) <= 10)
      b[3] = b[1];
  }
}

int32_t SkGetSgroupXBondBracket(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= XBonds(g)) return -1;
  // The field holds the bracket index plus one, so a stored 0 comes back as -1, meaning no
  // bracket.
  return SkSgroupSlots(g)[k].xbondBracket - 1;
}

void SkSetSgroupXBondBracket(Sketch* s, int32_t i, int32_t k, int32_t bracket) {
  SkSgroup* g = Sg(s, i);
  // Passing -1 stores 0 and so clears the link. The field has 8 bits, which makes 126 the highest
  // index it can hold.
  if (g && k >= 0 && k < XBonds(g)) SkSgroupSlots(g)[k].xbondBracket = static_cast<int8_t>(bracket + 1);
}

int32_t SkGetSgroupHitBracket(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  return g ? g->hitBracket - 1 : -1;
}
void SkSetSgroupHitBracket(Sketch* s, int32_t i, int32_t k) {
  if (SkSgroup* g = Sg(s, i)) g->hitBracket = k + 1;
}

int SkGetSgroupProps(Sketch* s, int32_t i, SgroupProps* out) {
  SkSgroup* g = Sg(s, i);
  if (!g || !out) return 0;
  out->type = SkSgroupTypeOf(g);
  out->sruLabel = g->sruLabel;
  // The two lowest bits of the state word hold the configuration and the next two the bracket
  // style. A word of 9 gives configuration 1 and style 2.
  out->configuration = static_cast<int32_t>(g->stateWord & 3);
  out->bracketStyle = static_cast<int32_t>((g->stateWord >> 2) & 3);
  out->bracketWidth = g->bracketWidth;
  out->repeatCount = g->repeatCount;
  out->componentOrder = g->componentOrder;
  return 1;
}

void SkSetSgroupCorrespondence(Sketch* s, int32_t i, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (!Sg(s, i)) return;
  int32_t items[4] = {a, b, c, d};
  int8_t found[4];
  // Positions are stored plus one, so an item that is not found gives 0 and the getter then
  // reports no correspondence. An item in entry 2 is stored as 3.
  for (int k = 0; k < 4; ++k) found[k] = static_cast<int8_t>(SkFindSgroupEntry(s, i, items[k]) + 1);
  std::memcpy(Sg(s, i)->corrBonds, found, sizeof found);
}

void SkClearSgroupCorrespondence(Sketch* s, int32_t i) {
  if (SkSgroup* g = Sg(s, i)) std::memset(g->corrBonds, 0, sizeof g->corrBonds);
}

// Needs exactly four crossing bonds and four stored positions from 1 to 4. Outputs are written one
// by one, so after a 0 some may already have changed and none should be used. Null outputs are
// skipped, which SkHasSgroupCorrespondence relies on.
int SkGetSgroupCorrespondence(Sketch* s, int32_t i, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* b4) {
  SkSgroup* g = Sg(s, i);
  if (!g || g->numXBonds != 4 || Entries(g) < 4) return 0;
  int32_t* out[4] = {b1, b2, b3, b4};
  for (int k = 0; k < 4; ++k) {
    int32_t n = g->corrBonds[k];
    if (n < 1 || n > 4) return 0;
    if (out[k]) *out[k] = SkSgroupSlots(g)[n - 1].bond;
  }
  return 1;
}

int SkHasSgroupCorrespondence(Sketch* s, int32_t i) {
  return SkGetSgroupCorrespondence(s, i, nullptr, nullptr, nullptr, nullptr);
}

int SgroupTypeListedFor(int32_t type, int32_t property) {
  // Each property lists its types; the lists end with 0.
  static const int32_t kLists[8][17] = {
      {3, 6, 7, 8, 9, 10, 11, 12, 18, 0},
      {4, 13, 14, 15, 0},
      {14, 15, 0},
      {6, 7, 8, 9, 0},
      {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 0},
      {3, 11, 12, 6, 7, 8, 9, 0},
      {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0},
      {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 0},
  };
  // Properties count from 1, so property 3 reads the third list and accepts types 14 and 15. The
  // longest list fills its row, closing 0 included, so a longer one needs a wider array.
  if (property < 1 || property > 8 || type == 0) return 0;
  for (const int32_t* p = kLists[property - 1]; *p; ++p)
    if (*p == type) return 1;
  return 0;
}

int SgroupTypeHasProperty(Sketch* s, int32_t item, int32_t property) {
  return SgroupTypeListedFor(SkGetSgroupType(s, item), property);
}

int32_t SkGetBondEndLinkByEnd(Sketch* s, int32_t bond, int32_t end) {
  if (!SkValidItem(s, bond) || s->items[bond].type != kObjBond || !s->items[bond].rec) return -1;
  const SkBond* b = SkRec<SkBond>(s, bond);
  return end == 1 ? b->endLink1 : (end == 2 ? b->endLink2 : -1);
}

// Brings entry k to the end of the crossing-bond run and answers its new index, which callers must
// use from then on. With 2 crossing bonds and k 4, entry 4 lands in slot 2, and the entries of
// slots 2 and 3 move to 3 and 4.
int32_t MakeSgroupEntryXBond(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Entries(g)) return -1;
  SkSgroupSlot* slots = SkSgroupSlots(g);
  int32_t x = XBonds(g);
  if (k >= x) {
    // The whole slot travels, so a superatom's crossing mark stays with
    // its entry.
    SkSgroupSlot saved = slots[k];
    // Runs downward so that each slot is read before it is overwritten.
    for (int32_t j = k; j > x; --j) MoveEntryFields(slots[j], slots[j - 1]);
    slots[x] = saved;
    g->numXBonds = x + 1;
    k = x;
  }
  slots[k].slotFlags &= ~kSlotMemberEntry;
  return k;
}

int32_t MoveSgroupEntryAfterXBonds(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= XBonds(g)) return k;
  SkSgroupSlot* slots = SkSgroupSlots(g);
  int32_t n = Entries(g);
  g->numXBonds = XBonds(g) - 1;
  // The last crossing-bond entry already borders on the plain members, so lowering the count is
  // enough. Otherwise the entry goes to the very end: with A to E, 3 of them crossing, moving A
  // gives B, C, D, E, A with 2 crossing.
  if (k == g->numXBonds) return k;
  SkSgroupSlot saved = slots[k];
  for (int32_t j = k; j + 1 < n; ++j) MoveEntryFields(slots[j], slots[j + 1]);
  slots[n - 1] = saved;
  return n - 1;
}

// The only crossing bond becomes a plain member without a bond, so the S-group keeps the entry and
// its atom. With others left, an entry carrying attachment data moves behind the run and one
// without is deleted. Slot k may then hold a different entry, so a loop over the entries has to
// allow for that.
void ReleaseSgroupXBondEntry(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= XBonds(g)) return;
  SkSgroupSlot& e = SkSgroupSlots(g)[k];
  if (XBonds(g) == 1) {
    g->numXBonds = 0;
    e.bond = -1;
    e.slotFlags |= kSlotMemberEntry;
  } else if (e.attachLabel > 0 || e.attachSide != 0) {
    MoveSgroupEntryAfterXBonds(s, i, k);
  } else {
    SkDeleteSgroupEntry(s, i, k);
  }
}
