// Prototype atom and bond, and molecule collections.
#include "pl/host/prototype_atom.h"

#include "pl/host/atom_fields.h"
#include "pl/host/collections.h"
#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"

#include <cstdint>
#include <optional>

namespace pl {
namespace {


struct PrototypeAtom {
  std::optional<int32_t> type, charge, radical, valence, mass, subst, ringBonds, number, map;
};
struct PrototypeBond {
  std::optional<int32_t> typeCode;
};
PrototypeAtom g_atom;
PrototypeBond g_bond;

bool Matches(const SkAtom* r) {
  const PrototypeAtom& p = g_atom;
  if (p.type && *p.type != r->element) return false;
  if (p.charge && static_cast<int8_t>(*p.charge & 0xFF) != r->chg) return false;
  if (p.radical && static_cast<uint8_t>(*p.radical & 0xFF) != r->rad) return false;
  if (p.valence && static_cast<uint8_t>(*p.valence & 0xFF) != r->valence) return false;
  if (p.mass && *p.mass != AtomMass(r)) return false;
  if (p.subst && *p.subst != r->substcount) return false;
  if (p.ringBonds && *p.ringBonds != r->rbcount) return false;
  if (p.number && *p.number != r->number) return false;
  if (p.map && *p.map != r->aamapNum) return false;
  return true;
}

// Writes the set fields into the atom; false when the mass did not fit the
// isotope field (the atom then keeps its isotope).
bool Apply(SkAtom* r) {
  const PrototypeAtom& p = g_atom;
  if (p.type) r->element = *p.type;
  if (p.charge) r->chg = static_cast<int8_t>(*p.charge & 0xFF);
  if (p.radical) r->rad = static_cast<uint8_t>(*p.radical & 0xFF);
  if (p.valence) r->valence = static_cast<uint8_t>(*p.valence & 0xFF);
  bool massFits = true;
  int8_t field = 0;
  if (p.mass) {
    massFits = IsotopeOfMass(r->element, *p.mass, false, &field);
    if (massFits) r->msdif = field;
  }
  if (p.subst) r->substcount = static_cast<int8_t>(*p.subst);
  if (p.ringBonds) r->rbcount = static_cast<int8_t>(*p.ringBonds);
  if (p.number) r->number = *p.number;
  if (p.map) r->aamapNum = *p.map;
  return massFits;
}

void Get(const HostArgs& a, const std::optional<int32_t>& field, int32_t unset) {
  a.SetInt(field ? *field : unset);
}

bool Live(Sketch* s, int32_t i, int32_t type) {
  return s->items[i].rec != nullptr && (s->items[i].flags & kItemDeleted) == 0 && s->items[i].type == type;
}

void CollectMatching(const HostArgs& a) {
  int32_t col = a.Int(1);
  if (!CheckCollectionNumber(col)) return;
  PLSketchLock s(a.Int(0));
  if (!s) return;
  Sketch* sk = s.get();
  for (int32_t i = 0; i < sk->itemCount; ++i) {
    if (!Live(sk, i, kObjAtom) || !Matches(SkRec<SkAtom>(sk, i))) continue;
    SetInCollection(sk, i, col, true);
    if (!a.Bool(2)) continue;
    const SkAtom* r = SkRec<SkAtom>(sk, i);
    const int32_t* bonds = SkAtomBondList(r);
    for (int32_t k = 0; k < r->bondCount; ++k) SetInCollection(sk, bonds[k], col, true);
  }
}

void ApplyToCollection(const HostArgs& a) {
  int32_t col = a.Int(1);
  if (!CheckCollectionNumber(col)) return;
  PLSketchLock s(a.Int(0));
  if (!s) return;
  Sketch* sk = s.get();
  bool refused = false;
  for (int32_t i = 0; i < sk->itemCount; ++i) {
    if (!Live(sk, i, kObjAtom) || !IsInCollection(sk, i, col)) continue;
    MarkObjChanged(sk, i);
    if (!Apply(SkRec<SkAtom>(sk, i))) refused = true;
  }
  if (refused) PLArgError(kArgErrValue);
}

// The collection first, then the id, then its type.
void Join(const HostArgs& a, int32_t type, bool member) {
  if (!CheckCollectionNumber(a.Int(1))) return;
  PLObjectLock o(a.Int(0), true);
  if (!o) return PLArgError(type == kObjAtom ? kArgErrAtomId : kArgErrBondId);
  if (o.type() != type) return PLArgError(kArgErrObjectType);
  SetInCollection(o.sketch(), o.item(), a.Int(1), member);
}

}  // namespace

void ClearPrototypeAtom() { g_atom = PrototypeAtom{}; }
void ClearPrototypeBond() { g_bond = PrototypeBond{}; }

namespace {
bool IsPrototypeField(int number) {
  switch (number) {
    case 5021: case 5022: case 5026: case 5027: case 5033: case 5034: case 5035: case 5036:
    case 5037: case 5038: case 5041: case 5042: case 5045: case 5046: case 5047: case 5048:
    case 5125: case 5126: case 5163: case 5164: return true;
    default: return false;
  }
}
}  // namespace

bool DispatchPrototypeField(const HostArgs& a, int number) {
  // Only these numbers take an atom or bond id first.
  if (!IsPrototypeField(number) || a.Int(0) != -1) return false;
  PrototypeAtom& p = g_atom;
  int32_t v = a.Int(1);
  switch (number) {
    case 5021: Get(a, g_bond.typeCode, 0); return true;
    case 5022: g_bond.typeCode = v; return true;
    case 5026: Get(a, p.type, 0); return true;
    case 5027: p.type = v; return true;
    case 5033: Get(a, p.mass, 0); return true;
    case 5034: p.mass = v; return true;
    case 5035: Get(a, p.charge, 0); return true;
    case 5036: p.charge = v & 0xFF; return true;
    case 5037: Get(a, p.radical, 0); return true;
    case 5038: p.radical = v & 0xFF; return true;
    case 5041: Get(a, p.valence, 0); return true;
    case 5042: p.valence = v & 0xFF; return true;
    case 5045: a.SetInt(p.subst ? CountFromStored(*p.subst) : 0); return true;
    case 5046:
    case 5048: {
      int32_t stored = 0;
      bool ok = number == 5046 ? StoredFromCount(v, 1, 6, &stored) : StoredFromCount(v, 2, 4, &stored);
      if (!ok) PLArgError(kArgErrValue);
      (number == 5046 ? p.subst : p.ringBonds) = stored;
      return true;
    }
    case 5047: a.SetInt(p.ringBonds ? CountFromStored(*p.ringBonds) : 0); return true;
    case 5125: Get(a, p.number, -1); return true;
    case 5126: p.number = v; return true;
    case 5163: Get(a, p.map, -1); return true;
    case 5164: p.map = v; return true;
    default: return false;
  }
}

bool DispatchMolCollections(const HostArgs& a, int number) {
  switch (number) {
    case 5065: CombineCollectionsIntrinsic(a, kCollectionCopy, false); return true;
    case 5066: CombineCollectionsIntrinsic(a, kCollectionAnd, true); return true;
    case 5067: CombineCollectionsIntrinsic(a, kCollectionOr, true); return true;
    case 5068: CombineCollectionsIntrinsic(a, kCollectionXor, true); return true;
    case 5069: CombineCollectionsIntrinsic(a, kCollectionNot, false); return true;
    case 5070: ClearCollectionIntrinsic(a); return true;
    case 5071: {
      PLSketchLock s(a.Int(0));
      if (s) ClearAllCollections(s.get());
      return true;
    }
    case 5072: AddAllToCollectionIntrinsic(a, kObjAtom); return true;
    case 5073: AddAllToCollectionIntrinsic(a, kObjBond); return true;
    case 5074: CountCollectionIntrinsic(a, kObjAtom); return true;
    case 5075: CountCollectionIntrinsic(a, kObjBond); return true;
    case 5076: CollectionMemberIntrinsic(a, kObjAtom); return true;
    case 5077: CollectionMemberIntrinsic(a, kObjBond); return true;
    case 5078: Join(a, kObjAtom, true); return true;
    case 5079: Join(a, kObjBond, true); return true;
    case 5080: Join(a, kObjAtom, false); return true;
    case 5081: Join(a, kObjBond, false); return true;
    case 5082: ClearPrototypeAtom(); return true;
    case 5083: ClearPrototypeBond(); return true;
    case 5084: CollectMatching(a); return true;
    case 5088: ApplyToCollection(a); return true;
    default: return false;
  }
}

}  // namespace pl
