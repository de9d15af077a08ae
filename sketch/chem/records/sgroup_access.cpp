// S-group entry and data S-group field accessors.
#include "sketch/chem/records/sgroup_access.h"

#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"

#include <cstring>

namespace {
SkSgroup* Sg(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjSgroup || !s->items[i].rec) return nullptr;
  return SkRec<SkSgroup>(s, i);
}
SkDataSgroup* Dg(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjDataSgroup || !s->items[i].rec) return nullptr;
  return SkRec<SkDataSgroup>(s, i);
}
int32_t Count(const SkSgroup* g) {
  int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
  return n < 0 ? 0 : n;
}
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

int32_t SkGetSgroupXBondCount(Sketch* s, int32_t i) {
  SkSgroup* g = Sg(s, i);
  return g ? g->numXBonds : 0;
}

int SkGetSgroupEntry(Sketch* s, int32_t i, int32_t k, int32_t* bond, int32_t* atom) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Count(g)) return 0;
  const SkSgroupSlot& e = SkSgroupSlots(g)[k];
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

int SkIsSgroupMemberEntry(Sketch* s, int32_t i, int32_t k) {
  SkSgroup* g = Sg(s, i);
  if (!g || k < 0 || k >= Count(g)) return 0;
  return (SkSgroupSlots(g)[k].slotFlags & kSlotMemberEntry) ? 1 : 0;
}

int SkReserveSgroupEntries(Sketch* s, int32_t i, int32_t n) { return SgroupReserveEntries(s, i, n); }

int32_t SkAddSgroupEntry(Sketch* s, int32_t i, int32_t bond, int32_t atom) {
  return SgroupAddEntry(s, i, bond, atom);
}

int32_t SkAddSgroupMemberAtom(Sketch* s, int32_t i, int32_t atom) { return SkAddSgroupEntry(s, i, -1, atom); }

int32_t SkGetSgroupType(Sketch* s, int32_t i) {
  if (SkValidItem(s, i) && s->items[i].type == kObjDataSgroup) return 19;
  SkSgroup* g = Sg(s, i);
  return g ? SkSgroupTypeOf(g) : 0;
}

int SkGetDataSgroupFieldName(Sketch* s, int32_t i, char* dst, int32_t size) {
  SkDataSgroup* d = Dg(s, i);
  if (!d || !dst || size <= 0) return 0;
  CopyField(dst, d->fieldName, size - 1 < 33 ? size - 1 : 33);
  return 1;
}

int SkSetDataSgroupFieldName(Sketch* s, int32_t i, const char* text) {
  SkDataSgroup* d = Dg(s, i);
  if (!d || !text) return 0;
  CopyField(d->fieldName, text, 33);
  MarkObjChanged(s, i);
  return 1;
}

int SkGetDataSgroupFieldType(Sketch* s, int32_t i, int32_t* type) {
  SkDataSgroup* d = Dg(s, i);
  if (!d) return 0;
  if (type) *type = d->fieldType;
  return 1;
}

int SkSetDataSgroupFieldType(Sketch* s, int32_t i, int32_t type) {
  SkDataSgroup* d = Dg(s, i);
  if (!d || type < 0 || type > 3) return 0;
  d->fieldType = type;
  MarkObjChanged(s, i);
  return 1;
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
  d->tagAlign = ok ? n : 1;
  MarkObjChanged(s, i);
  return ok ? 1 : 0;
}
