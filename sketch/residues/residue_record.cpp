/*
 * Gives residues one set of accessors whether they are contracted into an atom or drawn out as an
 * S-group. LockResidueRecord finds the S-group record, locking the atom's fragment sketch when
 * there is one, and UnlockResidueRecord releases it. The class, layout and state-word accessors go
 * through the ReadRecord and ChangeRecord helpers, which pair the two calls. Labels take another
 * path: the alias for a residue atom, the S-group label otherwise.
 */
#include "sketch/residues/residue_record.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/residues/residue_classes.h"

#include <cstring>

// The answer is 0 as well when SkAtomItem gives no atom for the item.
int IsResidueAtom(Sketch* s, int32_t item) {
  SkAtom* a = SkAtomItem(s, item);
  return a && a->element == kElemResidue ? 1 : 0;
}

// Gives -1 for a null fragment or one without a live S-group.
int32_t FindFragmentResidueSgroup(Sketch* f) {
  for (int32_t i = 0; f && i < f->itemCount; ++i)
    if (f->items[i].rec && f->items[i].type == kObjSgroup && !(f->items[i].flags & kItemDeleted)) return i;
  return -1;
}

// A null return leaves nothing locked, so the caller must not go on to use the reference. After
// any other return the record may be used only until UnlockResidueRecord.
SkSgroup* LockResidueRecord(Sketch* s, int32_t item, ResidueRecordRef* ref) {
  *ref = {nullptr, -1, nullptr, -1};
  if (!SkValidItem(s, item) || !s->items[item].rec) return nullptr;
  if (s->items[item].type == kObjSgroup) {
    ref->sketch = s;
    ref->sgroup = item;
    return SkSgroupItem(s, item);
  }
  if (!IsResidueAtom(s, item)) return nullptr;
  // From here the fragment stays locked, so the path that finds no S-group has to release it
  // itself.
  Sketch* f = SkLockAtomSubSketch(s, item);
  if (!f) return nullptr;
  int32_t g = FindFragmentResidueSgroup(f);
  if (g < 0) {
    SkUnlockAtomSubSketch(s, item, f);
    return nullptr;
  }
  *ref = {f, g, f, item};
  return SkSgroupItem(f, g);
}

void UnlockResidueRecord(Sketch* s, ResidueRecordRef* ref) {
  // An expanded residue has no fragment in its reference, so there is nothing to unlock. Resetting
  // the reference makes a second call harmless.
  if (ref->fragment) SkUnlockAtomSubSketch(s, ref->atom, ref->fragment);
  *ref = {nullptr, -1, nullptr, -1};
}

namespace {

// Reads or changes the residue's record through f; the neutral answer
// without one.
template <typename T, typename F>
T ReadRecord(Sketch* s, int32_t item, T neutral, F f) {
  ResidueRecordRef ref;
  SkSgroup* g = LockResidueRecord(s, item, &ref);
  if (!g) return neutral;
  // The result is taken by value before the unlock; f must not return a pointer or reference into
  // the record.
  T v = f(*g);
  UnlockResidueRecord(s, &ref);
  return v;
}

// An item without a record is passed over silently; callers that need to know must use ReadRecord.
template <typename F>
void ChangeRecord(Sketch* s, int32_t item, F f) {
  ResidueRecordRef ref;
  SkSgroup* g = LockResidueRecord(s, item, &ref);
  if (!g) return;
  f(*g);
  UnlockResidueRecord(s, &ref);
}

uint32_t StateWord(Sketch* s, int32_t item) {
  return ReadRecord(s, item, 0u, [](const SkSgroup& g) { return g.stateWord; });
}

void ChangeStateWord(Sketch* s, int32_t item, uint32_t set, uint32_t clear) {
  // Clearing comes first, so a bit given in both masks ends up set.
  ChangeRecord(s, item, [&](SkSgroup& g) { g.stateWord = (g.stateWord & ~clear) | set; });
}

}  // namespace

int32_t GetSgroupClass(Sketch* s, int32_t item) {
  return ReadRecord(s, item, 0, [](const SkSgroup& g) { return g.context; });
}

void SetSgroupClass(Sketch* s, int32_t item, int32_t klass) {
  ChangeRecord(s, item, [&](SkSgroup& g) { g.context = klass; });
}

int SetSgroupClassName(Sketch* s, int32_t item, const char* name) {
  int32_t klass = name && *name ? RegisterSgroupClass(name) : 0;
  // ReadRecord is used for a write here because its neutral value 0 reports that no record was
  // found. The name is registered before that is known.
  return ReadRecord(s, item, 0, [&](SkSgroup& g) {
    g.context = klass;
    return 1;
  });
}

int32_t GetSgroupClassName(Sketch* s, int32_t item, char* dst, int32_t size) {
  // The buffer is emptied first, so it holds a valid string even when there is no class.
  if (dst && size > 0) dst[0] = 0;
  int32_t k = GetSgroupClass(s, item);
  if (k <= 0) return 0;
  if (dst && size > 0) CopySgroupClassName(k, dst, size - 1);
  return 1;
}

int HasSgroupClass(Sketch* s, int32_t item) { return GetSgroupClass(s, item) > 0 ? 1 : 0; }
int HasResidueClass(Sketch* s, int32_t item) { return GetSgroupClass(s, item) > kLeavingGroupClass ? 1 : 0; }
int IsLeavingGroup(Sketch* s, int32_t item) { return GetSgroupClass(s, item) == kLeavingGroupClass ? 1 : 0; }

// For callers that hold only the atom record, without its sketch and index; the fragment is
// therefore locked directly through the record. The class is read before the unlock.
int IsLeavingGroupAtomRecord(const SkAtom* atom) {
  if (!atom || atom->element != kElemResidue || !atom->subSketch) return 0;
  Sketch* f = LockSketch(atom->subSketch);
  if (!f) return 0;
  int32_t g = FindFragmentResidueSgroup(f);
  int answer = g >= 0 && SkSgroupItem(f, g)->context == kLeavingGroupClass ? 1 : 0;
  UnlockSketch(f);
  return answer;
}

int IsResidueObj(Sketch* s, int32_t item) {
  if (IsResidueAtom(s, item)) return 1;
  SkSgroup* g = SkSgroupItem(s, item);
  return g && SkSgroupTypeOf(g) == kSgroupSuperatom ? 1 : 0;
}

// An empty label counts as none. Whenever dst is usable it is terminated first, so it can be read
// after a 0 as well.
int GetResidueLabel(Sketch* s, int32_t item, char* dst, int32_t size) {
  if (!dst || size <= 0) return 0;
  dst[0] = 0;
  if (IsResidueAtom(s, item)) return SkGetAtomAlias(s, item, dst, size) && dst[0] ? 1 : 0;
  if (!SkSgroupItem(s, item)) return 0;
  return SkGetSgroupLabel(s, item, dst, size - 1) && dst[0] ? 1 : 0;
}

void SetResidueLabel(Sketch* s, int32_t item, const char* text) {
  if (IsResidueAtom(s, item))
    SkSetAtomAlias(s, item, text);
  else if (SkSgroupItem(s, item))
    SkSetSgroupLabel(s, item, text);
}

int32_t GetResidueLabelLength(Sketch* s, int32_t item) {
  // The buffer limits the answer to 80 characters.
  char code[kResidueCodeSize];
  return GetResidueLabel(s, item, code, sizeof code) ? static_cast<int32_t>(std::strlen(code)) : 0;
}

int GetResidueLayout(Sketch* s, int32_t item, int32_t* cx, int32_t* cy, int32_t* gx, int32_t* gy) {
  int32_t v[4] = {0, 0, 0, 0};
  int found = ReadRecord(s, item, 0, [&](const SkSgroup& g) {
    // The record keeps the gap pair first and the centre pair second, the reverse of the parameter
    // order. Without a record the outputs become 0.
    std::memcpy(v, g.residueVectors, sizeof v);
    return 1;
  });
  if (gx) *gx = v[0];
  if (gy) *gy = v[1];
  if (cx) *cx = v[2];
  if (cy) *cy = v[3];
  return found;
}

void SetResidueLayout(Sketch* s, int32_t item, int32_t cx, int32_t cy, int32_t gx, int32_t gy) {
  ChangeRecord(s, item, [&](SkSgroup& g) {
    g.residueVectors[0] = gx;
    g.residueVectors[1] = gy;
    g.residueVectors[2] = cx;
    g.residueVectors[3] = cy;
  });
}

int GetResidueLayoutOffset(Sketch* s, int32_t item, int32_t* gx, int32_t* gy) {
  return GetResidueLayout(s, item, nullptr, nullptr, gx, gy);
}

// Leaves the centre offset, the last two values, as it was.
void SetResidueLayoutOffset(Sketch* s, int32_t item, int32_t gx, int32_t gy) {
  ChangeRecord(s, item, [&](SkSgroup& g) {
    g.residueVectors[0] = gx;
    g.residueVectors[1] = gy;
  });
}

int TestResidueLayoutFlags(Sketch* s, int32_t item, uint32_t mask) {
  uint32_t bits = (mask << kResidueLayoutShift) & kResidueLayoutMask;
  // Every bit asked for must be set. The test for zero bits matters: a mask of 4 shifts to 0x800,
  // outside the layout mask 0x600, and would otherwise always compare equal.
  return bits && (StateWord(s, item) & bits) == bits ? 1 : 0;
}
void SetResidueLayoutFlags(Sketch* s, int32_t item, uint32_t mask) {
  // The layout mask keeps stray bits out of the neighbouring flag: 4 shifted by 9 is exactly
  // kResidueOmittedLeaving.
  ChangeStateWord(s, item, (mask << kResidueLayoutShift) & kResidueLayoutMask, 0);
}
void ClearResidueLayoutFlags(Sketch* s, int32_t item, uint32_t mask) {
  ChangeStateWord(s, item, 0, (mask << kResidueLayoutShift) & kResidueLayoutMask);
}
int IsOmittedLeavingGroup(Sketch* s, int32_t item) {
  return (StateWord(s, item) & kResidueOmittedLeaving) ? 1 : 0;
}
void SetOmittedLeavingGroup(Sketch* s, int32_t item, int flag) {
  // One of the two masks is always 0, so the call only sets or only clears this bit.
  ChangeStateWord(s, item, flag ? kResidueOmittedLeaving : 0, flag ? 0 : kResidueOmittedLeaving);
}
