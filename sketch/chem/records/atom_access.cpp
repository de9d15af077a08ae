// Atom and bond accessors.
#include "sketch/chem/records/atom_access.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"

#include <cstring>

namespace {
SkAtom* Atom(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjAtom || !s->items[i].rec) return nullptr;
  return SkRec<SkAtom>(s, i);
}
SkBond* Bond(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjBond || !s->items[i].rec) return nullptr;
  return SkRec<SkBond>(s, i);
}
}  // namespace

int SkAddAtomBond(Sketch* s, int32_t atom, int32_t bond, int32_t order) {
  return AtomAppendBond(s, atom, bond, order);
}

SkRealPoint SkGetAtomXY(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  if (!a) return {0, 0};
  return {SkJoinCoord(a->xInt, a->xFrac), SkJoinCoord(a->yInt, a->yFrac)};
}

void SkSetAtomXY(Sketch* s, int32_t i, SkRealPoint p) {
  if (SkAtom* a = Atom(s, i)) {
    SkSplitCoord(p.x, &a->xInt, &a->xFrac);
    SkSplitCoord(p.y, &a->yInt, &a->yFrac);
  }
}

void SkSetAtomPoint(Sketch* s, int32_t i, SkPoint p) {
  if (SkAtom* a = Atom(s, i)) {
    a->xInt = p.x;
    a->yInt = p.y;
  }
}

void SkGetAtomXYZ(Sketch* s, int32_t i, double out[3]) {
  SkAtom* a = Atom(s, i);
  out[0] = a ? SkJoinCoord(a->xInt, a->xFrac) : 0;
  out[1] = a ? SkJoinCoord(a->yInt, a->yFrac) : 0;
  out[2] = a ? SkJoinCoord(a->zInt, a->zFrac) : 0;
}

void SkSetAtomXYZ(Sketch* s, int32_t i, const double v[3]) {
  if (SkAtom* a = Atom(s, i)) {
    SkSplitCoord(v[0], &a->xInt, &a->xFrac);
    SkSplitCoord(v[1], &a->yInt, &a->yFrac);
    SkSplitCoord(v[2], &a->zInt, &a->zFrac);
  }
}

int32_t SkGetAtomNeighbor(Sketch* s, int32_t i, int32_t k) {
  SkAtom* a = Atom(s, i);
  if (!a || k < 0 || k >= a->bondCount) return -1;
  SkBond* b = Bond(s, SkAtomBondList(a)[k]);
  if (!b) return -1;
  return b->atom1 == i ? b->atom2 : b->atom1;
}

int32_t SkGetBondBetweenAtoms(Sketch* s, int32_t x, int32_t y) {
  SkAtom* a = Atom(s, x);
  if (!a) return -1;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t bi = SkAtomBondList(a)[k];
    SkBond* b = Bond(s, bi);
    if (b && ((b->atom1 == x && b->atom2 == y) || (b->atom1 == y && b->atom2 == x))) return bi;
  }
  return -1;
}

int32_t SkGetAtomLastBond(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  if (!a || a->bondCount == 0) return -1;
  int32_t bi = SkAtomBondList(a)[a->bondCount - 1];
  SkBond* b = Bond(s, bi);
  if (!b || SkBondIsStub(b)) return -1;
  return bi;
}

int SkIsWedgeBond(Sketch* s, int32_t i) {
  SkBond* b = Bond(s, i);
  if (!b || SkBondType(b) != 1) return 0;
  int32_t st = SkBondStereo(b);
  return st == 1 || st == 4 || st == 6;
}

int SkAtomHasMapNumber(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  return a && a->aamapNum > 0;
}

void SkSetAtomMapNumber(Sketch* s, int32_t i, int32_t n) {
  if (SkAtom* a = Atom(s, i)) a->aamapNum = n;
}

int SkGetAtomAlias(Sketch* s, int32_t i, char* dst, int32_t size) {
  SkAtom* a = Atom(s, i);
  if (!dst || size <= 0) return 0;
  dst[0] = 0;
  if (!a) return 0;
  if (a->flags & kAtomBlankAlias) {
    std::strncpy(dst, "BLANK", static_cast<size_t>(size - 1));
    dst[size - 1] = 0;
    return 1;
  }
  if (!a->alias) return 0;
  const char* t = static_cast<const char*>(QELGlobalLock(a->alias));
  std::strncpy(dst, t, static_cast<size_t>(size - 1));
  dst[size - 1] = 0;
  QELGlobalUnlock(a->alias);
  return 1;
}

void SkSetAtomAlias(Sketch* s, int32_t i, const char* text) {
  SkAtom* a = Atom(s, i);
  if (!a) return;
  if (a->alias) qelGlobalFree(a->alias);
  a->alias = 0;
  a->flags &= ~kAtomBlankAlias;
  if (!text || !*text) return;
  if (std::strcmp(text, "BLANK") == 0) {
    a->flags |= kAtomBlankAlias;
    return;
  }
  int32_t n = static_cast<int32_t>(std::strlen(text));
  QELGlobalHandle h = qelGlobalAlloc(n);
  if (!h) return;
  std::memcpy(QELGlobalLock(h), text, static_cast<size_t>(n));
  QELGlobalUnlock(h);
  a->alias = h;
  MarkObjChanged(s, i);
}

int SkAtomHasAlias(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  return a && (a->alias || (a->flags & kAtomBlankAlias)) ? 1 : 0;
}

int HasNonZeroZ(Sketch* s) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkAtom* a = Atom(s, i))
      if (a->zInt != 0 || a->zFrac != 0) return 1;
  return 0;
}
