// S-group entry and data S-group field accessors.
#include "sketch/chem/records/sgroup_access.h"

#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/obj_ops.h"

#include <climits>
#include <cstring>

// Finds the S-group and data S-group records behind sketch items, then reads, changes, marks and
// numbers them. The accessors go through two lookups that answer null for a bad index, another
// item type or an item without a record, and they turn that null into 0, -1 or no action. Entry
// reads are bounded by a count clamped to the slots the record holds. The data S-group field
// setters write in place and mark the item changed. Numbering starts at the root sketch and
// descends through child sketches, so numbers are compared across the whole tree.
SkSgroup* SkSgroupItem(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjSgroup || !s->items[i].rec) return nullptr;
  return SkRec<SkSgroup>(s, i);
}
SkDataSgroup* SkDataSgroupItem(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjDataSgroup || !s->items[i].rec) return nullptr;
  return SkRec<SkDataSgroup>(s, i);
}

namespace {
SkSgroup* Sg(Sketch* s, int32_t i) { return SkSgroupItem(s, i); }
SkDataSgroup* Dg(Sketch* s, int32_t i) { return SkDataSgroupItem(s, i); }
// Clamps natch to the range 0 to the slot capacity, so a natch of 6 in a record without extra
// slots counts as 4 and no walk leaves the record.
int32_t Count(const SkSgroup* g) {
  int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
  return n < 0 ? 0 : n;
}
// Writes up to max characters and then a NUL, so dst needs max + 1 bytes. A null src gives an
// empty string.
void CopyField(char* dst, const char* src, int32_t max) {
  int32_t n = 0;
  while (src && src[n] && n < max) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = 0;
}
}  // namespace

int32_t SkGetSgroupEntryCount(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  return g ? Count(g) : 0;
}

// Never more than the entries the record holds, so that callers walking
// the crossing-bond entries stay inside the slots.
int32_t SkGetSgroupXBondCount(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  if (!g) return 0;
  int32_t n = g->numXBonds < Count(g) ? g->numXBonds : Count(g);
  return n < 0 ? 0 : n;
}

// Either output may be null. On failure neither is written, which the two single-value getters
// below rely on to keep their -1.
int SkGetSgroupEntry(Sketch* s, int32_t i, int32_t k, int32_t* bond, int32_t* atom) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Count(g)) return 0;
  const SkSgroupSlot& e = SkSgroupSlots(g)[k];
  // A member entry has no crossing bond, so -1 is reported whatever its slot stores.
  if (bond) *bond = (e.slotFlags & kSlotMemberEntry) ? -1 : e.bond;
  if (atom) *atom = e.atom;
  return 1;
}

int32_t SkGetSgroupEntryAtom(Sketch* s, int32_t i, int32_t k) {
  int32_t a = -1;
  return SkGetSgroupEntry(s, i, k, nullptr, &a) ? a : -1;
}

int32_t SkGetSgroupEntryBond(Sketch* s, int32_t i, int32_t k) {
  int32_t b = -1;
  return SkGetSgroupEntry(s, i, k, &b, nullptr) ? b : -1;
}

// Answers 0 for a crossing-bond entry and for an index out of range alike.
int SkIsSgroupMemberEntry(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Count(g)) return 0;
  return (SkSgroupSlots(g)[k].slotFlags & kSlotMemberEntry) ? 1 : 0;
}


int32_t SkGetSgroupType(Sketch* s, int32_t i) {
  if (SkValidItem(s, i) && s->items[i].type == kObjDataSgroup) return 19;
  SkSgroup* g = Sg(s, i);
  return g ? SkSgroupTypeOf(g) : 0;
}

int SkGetDataSgroupFieldName(Sketch* s, int32_t i, char* dst, int32_t size) {
  SkDataSgroup* d = Dg(s, i);
  if (!d || !dst || size <= 0) return 0;
  // One byte of size is kept for the NUL: a size of 10 copies at most 9 characters, a size of 100
  // at most 33.
  CopyField(dst, d->fieldName, size - 1 < 33 ? size - 1 : 33);
  return 1;
}

// The setters mark the item changed also when they refuse the value.
int SkSetDataSgroupFieldName(Sketch* s, int32_t i, const char* text) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  if (text) CopyField(d->fieldName, text, 33);
  MarkObjChanged(s, i);
  return text ? 1 : 0;
}

int SkGetDataSgroupFieldType(Sketch* s, int32_t i, int32_t* type) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  if (type) *type = d->fieldType;
  return 1;
}

int SkSetDataSgroupFieldType(Sketch* s, int32_t i, int32_t type) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  bool ok = type >= 0 && type <= 3;
  // A refused type leaves the stored one as it was.
  if (ok) d->fieldType = type;
  MarkObjChanged(s, i);
  return ok ? 1 : 0;
}

int SkGetDataSgroupTagAlign(Sketch* s, int32_t i, int32_t* n) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  if (n) *n = d->tagAlign;
  return 1;
}

int SkSetDataSgroupTagAlign(Sketch* s, int32_t i, int32_t n) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  bool ok = n >= 1 && n <= 10;
  // Unlike the field type, a refused value is not ignored but replaced: 12 stores 1 and answers 0.
  d->tagAlign = ok ? n : 1;
  MarkObjChanged(s, i);
  return ok ? 1 : 0;
}

int SkGetDataSgroupUnits(Sketch* s, int32_t i, char* dst, int32_t size) {
  SkDataSgroup* d = Dg(s, i);
  if (!d || !dst || size <= 0) return 0;
  CopyField(dst, d->units, size - 1 < 21 ? size - 1 : 21);
  return 1;
}

int SkSetDataSgroupUnits(Sketch* s, int32_t i, const char* text) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  if (text) CopyField(d->units, text, 21);
  MarkObjChanged(s, i);
  return text ? 1 : 0;
}

int SkGetDataSgroupDisplayRect(Sketch* s, int32_t i, SkRect* out) {
  SkDataSgroup* d = Dg(s, i);
  if (!d || !out) return 0;
  *out = d->displayRect;
  return 1;
}

int SkSetDataSgroupDisplayRect(Sketch* s, int32_t i, const SkRect& r) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  d->displayRect = r;
  MarkObjChanged(s, i);
  return 1;
}

void MarkDataSgroupMembers(Sketch* s, int32_t i, uint32_t bits) {
  SkDataSgroup* d = Dg(s, i);
  if (!d || !d->members) return;
  // Caps the walk by the size of the memory block, so a memberCount larger than the block cannot
  // read past its end; 41 bytes allow 10 indices.
  int32_t cap = (QELGlobalSize(d->members) - 1) / 4;
  int32_t n = d->memberCount < cap ? d->memberCount : cap;
  auto* v = static_cast<int32_t*>(QELGlobalLock(d->members));
  for (int32_t k = 0; k < n; ++k)
    if (SkValidItem(s, v[k])) s->items[v[k]].flags |= bits;
  QELGlobalUnlock(d->members);
}

int32_t MarkDataSgroupsOf(Sketch* s, int32_t item, uint32_t bits, int32_t* first) {
  if (first) *first = -1;
  if (!SkValidItem(s, item)) return 0;
  int32_t t = s->items[item].type;
  if (t != kObjAtom && t != kObjBond && t != kObjSgroup) return 0;
  int32_t count = 0;
  for (int32_t k = 0; k < s->itemCount; ++k) {
    // Looks at this level only; data S-groups inside child sketches are not reached.
    if (k == item || s->items[k].type != kObjDataSgroup || (s->items[k].flags & kItemDeleted) ||
        !ListsObject(s, k, item))
      continue;
    s->items[k].flags |= bits;
    // The count is still 0 only at the first match, so first receives the lowest matching index.
    if (count++ == 0 && first) *first = k;
  }
  return count;
}

namespace {
// The S-group number of an S-group or data S-group item; 0 for others.
int32_t NumberOf(Sketch* s, int32_t i) {
  if (SkSgroup* g = Sg(s, i)) return g->sgroupNumber;
  if (SkDataSgroup* d = Dg(s, i)) return d->sgroupNumber;
  return 0;
}

// The maximum accumulates in m through all levels, and a null child sketch ends the recursion.
// Skipping a selected item ignores its own number only; its child sketch is still searched.
void LargestNumber(Sketch* s, int32_t* m, bool skipSelected) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!(skipSelected && (s->items[i].flags & kItemSelected)) && NumberOf(s, i) > *m) *m = NumberOf(s, i);
    LargestNumber(GetObjChildSketch(s, i), m, skipSelected);
  }
}

// Item indices belong to one sketch, so except holds for the level passed in and the recursion
// passes -1; otherwise an unrelated child item with the same index would be skipped.
bool NumberUsed(Sketch* s, int32_t n, int32_t except) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (i != except && NumberOf(s, i) == n) return true;
    if (NumberUsed(GetObjChildSketch(s, i), n, -1)) return true;
  }
  return false;
}
}  // namespace

int GetSgroupNumber(Sketch* s, int32_t i) { return NumberOf(s, i); }

// Does not mark the item changed, unlike the field setters above.
void SetSgroupNumber(Sketch* s, int32_t i, int32_t n) {
  if (SkSgroup* g = Sg(s, i)) g->sgroupNumber = n;
  if (SkDataSgroup* d = Dg(s, i)) d->sgroupNumber = n;
}

int32_t GetMaxSgroupNumber(Sketch* s) {
  int32_t m = 0;
  LargestNumber(GetRootSketch(s), &m, true);
  return m;
}

int32_t NewSgroupNumber(Sketch* s, int32_t item) {
  Sketch* root = GetRootSketch(s);
  // If the highest unselected number is 4 and selected S-groups hold 5 and 6, the search starts at
  // 5 and ends at 7.
  int32_t n = GetMaxSgroupNumber(s) + 1;
  // The largest number skips selected S-groups; a selected one may hold it
  // already, and numbers stay unique.
  while (n < INT32_MAX && NumberUsed(root, n, root == s ? item : -1)) ++n;
  return n;
}

void CheckSuperatomMembers(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  if (!g || SkSgroupTypeOf(g) != kSgroupSuperatom) return;
  for (int32_t k = 0; k < Count(Sg(s, i)); ++k) {
    // The slot is copied and the record looked up again on each round, so no pointer into the
    // record is held across the calls below.
    SkSgroupSlot e = SkSgroupSlots(Sg(s, i))[k];
    // Crossing-bond entries are passed over, and the first member whose connected set has a
    // deleted item settles the result.
    if ((e.slotFlags & kSlotMemberEntry) && SkValidItem(s, e.atom) && ConnectedSetHasDeleted(s, e.atom)) {
      MarkObjChanged(s, i);
      return;
    }
  }
}
