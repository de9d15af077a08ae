// Group 5000: creating, counting and walking atoms and bonds, and their
// main properties.
#include "pl/host/atom_fields.h"
#include "pl/host/chem_intrinsics.h"
#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/view/object_bounds.h"

#include <cstdint>

namespace pl {
namespace {

// Returns the new atom's id, or 0 on failure. AddAtomObj takes a flat point, so the depth is
// written into the record afterwards.
void CreateAtom(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  int32_t item = AddAtomObj(s.get(), SkPoint{PLToSketchUnits(a.Real(1)), PLToSketchUnits(a.Real(2))});
  if (item < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  SkRec<SkAtom>(s.get(), item)->zInt = PLToSketchUnits(a.Real(3));
  a.SetInt(GetObjID(s.get(), item));
}

// Compacting comes last because it can renumber items, and the index held by the lock is needed
// for the deletion.
void DeleteAtom(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  DeleteObj(atom.sketch(), atom.item());
  CompactSketch(atom.sketch(), 1);
}

void CreateBond(const HostArgs& a) {
  int32_t id1 = a.Int(0), id2 = a.Int(1);
  // Equal ids are refused before any locking, so one atom is never locked twice here and no bond
  // can join an atom to itself.
  if (id1 == id2) {
    PLArgError(kArgErrAtomId);
    return a.SetInt(0);
  }
  ChemLock first(id1, kObjAtom);
  if (!first) return a.SetInt(0);
  ChemLock second(id2, kObjAtom);
  if (!second) return a.SetInt(0);
  // A bond stores its ends as item indices, which have a meaning only inside one sketch; atoms
  // from two sketches therefore cannot be joined.
  if (first.sketch() != second.sketch()) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  Sketch* s = first.sketch();
  PLWindowContextScope context;
  int32_t bond = AddBondObj(s, 1, first.item(), second.item());
  if (bond < 0) return a.SetInt(0);
  // The new bond alters its end atoms too, so both are marked and their bounds renewed before
  // those of the bond.
  MarkObjChanged(s, first.item());
  MarkObjChanged(s, second.item());
  CalcObjectBounds(s, first.item());
  CalcObjectBounds(s, second.item());
  CalcObjectBounds(s, bond);
  a.SetInt(GetObjID(s, bond));
}

// Turns a position among the items of one type into an object id. A position that finds nothing
// raises an index error and returns 0.
void ItemOfType(const HostArgs& a, int32_t type) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  int32_t item = NthItemOfType(s.get(), type, a.Int(1));
  if (item < 0) {
    PLArgError(kArgErrIndex);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), item));
}

void SetBondType(const HostArgs& a) {
  ChemLock b(a.Int(0), kObjBond);
  if (!b) return;
  int32_t code = a.Int(1);
  // The low four bits hold the order and the next three the stereo code. Code 35 is 2 * 16 + 3:
  // order 3, stereo 2. Higher bits are dropped, so 163 gives the same pair. The masks below also
  // keep a negative code, whose remainders can be negative, inside the seven bits.
  int32_t order = code % 16;
  int32_t stereo = (code / 16) % 8;
  SkSetBondType(b.sketch(), b.item(), (order & 0xF) | ((stereo & 7) << 4));
}

// Both outputs are written on every path, after the lock has ended. They stay 0 if the bond cannot
// be locked or either end is invalid; one id is never given without the other.
void GetBondAtomIds(const HostArgs& a) {
  int32_t id1 = 0, id2 = 0;
  {
    ChemLock b(a.Int(0), kObjBond);
    if (b) {
      Sketch* s = b.sketch();
      int32_t atom1 = b.bond()->atom1, atom2 = b.bond()->atom2;
      bool ends = SkValidItem(s, atom1) && SkValidItem(s, atom2);
      if (ends) {
        id1 = GetObjID(s, atom1);
        id2 = GetObjID(s, atom2);
      } else {
        PLArgError(kArgErrFailed);
      }
    }
  }
  a.SetIntRef(1, id1);
  a.SetIntRef(2, id2);
}

void SetAtomType(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  int32_t type = a.Int(1);
  SkAtom* r = atom.atom();
  // A residue's type cannot be changed here; the refusal comes before the atom is marked as
  // changed.
  if (r->element == kElemResidue) return PLArgError(kArgErrAtomType);
  // These three element codes need an atom list attached to the record. The list is created or
  // freed only when the atom enters or leaves this set; going from one of them to another keeps
  // the existing list.
  auto listed = [](int32_t t) { return t == kElemList || t == kElemNotList || t == kElemRGroup; };
  bool hadList = listed(r->element), wantsList = listed(type);
  atom.Changed();
  if (!hadList && wantsList) {
    SkNewAtomList(atom.sketch(), atom.item());
  } else if (hadList && !wantsList) {
    SkFreeAtomList(atom.atom());
  }
  // The record is fetched again because creating or freeing the list may have moved it, which
  // would leave the earlier pointer stale.
  r = atom.atom();
  r->element = type;
  // The stored mass difference is relative to the old element's nominal mass. Kept, a carbon-13
  // mark of 1 would turn into nitrogen-15 after a change to nitrogen.
  r->msdif = 0;
}

void GetAtomMass(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  a.SetInt(atom ? AtomMass(atom.atom()) : 0);
}

// A mass whose difference from the nominal mass does not fit the signed
// 8-bit field, or would read as the nominal-isotope mark, is refused and
// leaves the atom as it was.
void SetAtomMass(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  int8_t field = 0;
  if (!IsotopeOfMass(atom.atom()->element, a.Int(1), true, &field)) return PLArgError(kArgErrValue);
  // Reached only with an accepted mass, so a refused one does not even mark the atom as changed.
  atom.Changed();
  atom.atom()->msdif = field;
}

// The values are copied out under the lock and written to the arguments after it ends. An atom
// that cannot be locked yields 0, 0, 0.
void GetCoords(const HostArgs& a) {
  double x = 0, y = 0, z = 0;
  {
    ChemLock atom(a.Int(0), kObjAtom);
    if (atom) {
      x = SketchToPLUnits(atom.atom()->xInt);
      y = SketchToPLUnits(atom.atom()->yInt);
      z = SketchToPLUnits(atom.atom()->zInt);
    }
  }
  a.SetRealRef(1, x);
  a.SetRealRef(2, y);
  a.SetRealRef(3, z);
}

void SetCoords(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  atom.Changed();
  SkAtom* r = atom.atom();
  const int32_t x = PLToSketchUnits(a.Real(1)), y = PLToSketchUnits(a.Real(2));
  // MoveObj takes an offset, so the absolute target is turned into a difference: from x 100 to x
  // 250 it is 150. The depth is set separately through a newly fetched record, as the move covers
  // x and y only.
  if (r->element == kElemResidue) {
    // A contracted fragment goes along with its atom.
    MoveObj(atom.sketch(), atom.item(), x - r->xInt, y - r->yInt);
    atom.atom()->zInt = PLToSketchUnits(a.Real(3));
    return;
  }
  r->xInt = x;
  r->yInt = y;
  r->zInt = PLToSketchUnits(a.Real(3));
  // The fractions belong to the former position; left in place they would shift the atom off the
  // coordinates just given.
  r->xFrac = r->yFrac = r->zFrac = 0;
  // Its bonds moved with it: their bounds and pictures are stale too.
  Sketch* s = atom.sketch();
  // List entries are checked before use, so an invalid index or an empty slot is passed over.
  for (int32_t k = 0; k < r->bondCount; ++k) {
    int32_t bond = SkAtomBondList(r)[k];
    if (SkValidItem(s, bond) && s->items[bond].rec != nullptr) MarkObjChanged(s, bond);
  }
}

// One routine serves both counts: the flag selects the limits handed to StoredFromCount and the
// field that receives the stored form.
void SetCount(const HostArgs& a, bool ringBonds) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  int32_t stored = 0;
  bool ok = ringBonds ? StoredFromCount(a.Int(1), 2, 4, &stored) : StoredFromCount(a.Int(1), 1, 6, &stored);
  if (!ok) PLArgError(kArgErrValue);
  atom.Changed();
  (ringBonds ? atom.atom()->rbcount : atom.atom()->substcount) = static_cast<int8_t>(stored);
}

void AtomSymbol(const HostArgs& a) {
  char symbol[16] = {};
  const char* text = AtomicNumberToSymbol(a.Int(0), symbol);
  // A number without a symbol gives an empty string, so SetStr never receives null.
  a.SetStr(text != nullptr ? text : "");
}

// Integer getters and setters of atom fields.
template <typename Get>
void AtomInt(const HostArgs& a, int32_t onError, Get get) {
  // `onError` is what the script sees when the atom cannot be locked: 0 for most fields, -1 for
  // the two numbering fields, 5125 and 5163.
  ChemLock atom(a.Int(0), kObjAtom);
  a.SetInt(atom ? get(atom.atom()) : onError);
}

template <typename Set>
void SetAtomField(const HostArgs& a, Set set) {
  // The atom is marked before the setter runs. The setters read argument 1 inside their lambda, so
  // it is not fetched when the lock fails.
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  atom.Changed();
  set(atom.atom());
}

}  // namespace

// As with the other dispatcher, true means that the number was recognised, even if the call itself
// failed, and false that it is not one of these.
bool DispatchAtomsAndBonds(const HostArgs& a, int number) {
  switch (number) {
    case 5013: CreateAtom(a); return true;
    case 5014: DeleteAtom(a); return true;
    case 5015: CreateBond(a); return true;
    case 5017:
    case 5019: {
      PLSketchLock s(a.Int(0));
      a.SetInt(s ? CountItemsOfType(s.get(), number == 5017 ? kObjAtom : kObjBond) : 0);
      return true;
    }
    case 5018: ItemOfType(a, kObjAtom); return true;
    case 5020: ItemOfType(a, kObjBond); return true;
    case 5021: {
      ChemLock b(a.Int(0), kObjBond);
      a.SetInt(b ? BondStyleCode(b.bond()) : 0);
      return true;
    }
    case 5022: SetBondType(a); return true;
    case 5023: GetBondAtomIds(a); return true;
    case 5026: AtomInt(a, 0, [](SkAtom* r) { return r->element; }); return true;
    case 5027: SetAtomType(a); return true;
    case 5028: AtomSymbol(a); return true;
    case 5029: a.SetInt(SymbolToAtomicNumber(a.Str(0))); return true;
    case 5030: AtomInt(a, 0, [](SkAtom* r) { return static_cast<int32_t>(r->bondCount); }); return true;
    case 5033: GetAtomMass(a); return true;
    case 5034: SetAtomMass(a); return true;
    case 5035: AtomInt(a, 0, [](SkAtom* r) { return static_cast<int32_t>(r->chg); }); return true;
    case 5036:
      // Only the low byte is kept and then read as signed: -1 becomes 255 and is stored as -1
      // again, while 200 is stored as -56.
      SetAtomField(a, [&](SkAtom* r) { r->chg = static_cast<int8_t>(a.Int(1) & 0xFF); });
      return true;
    case 5037: AtomInt(a, 0, [](SkAtom* r) { return static_cast<int32_t>(r->rad); }); return true;
    case 5038:
      // This field is unsigned, so the value wraps at 256: 257 is stored as 1.
      SetAtomField(a, [&](SkAtom* r) { r->rad = static_cast<uint8_t>(a.Int(1) & 0xFF); });
      return true;
    case 5039: GetCoords(a); return true;
    case 5040: SetCoords(a); return true;
    case 5041:
      // A stored 15 is reported as 0, so a script that sets 15 through 5042 reads 0 back.
      AtomInt(a, 0, [](SkAtom* r) { return r->valence == 15 ? 0 : static_cast<int32_t>(r->valence); });
      return true;
    case 5042:
      SetAtomField(a, [&](SkAtom* r) { r->valence = static_cast<uint8_t>(a.Int(1) & 0xFF); });
      return true;
    // The field holds an encoded count, so it is decoded here, the counterpart of the encoding in
    // SetCount.
    case 5045: AtomInt(a, 0, [](SkAtom* r) { return CountFromStored(r->substcount); }); return true;
    case 5046: SetCount(a, false); return true;
    case 5047: AtomInt(a, 0, [](SkAtom* r) { return CountFromStored(r->rbcount); }); return true;
    case 5048: SetCount(a, true); return true;
    case 5125: AtomInt(a, -1, [](SkAtom* r) { return r->number; }); return true;
    case 5126: SetAtomField(a, [&](SkAtom* r) { r->number = a.Int(1); }); return true;
    case 5163: AtomInt(a, -1, [](SkAtom* r) { return r->aamapNum; }); return true;
    case 5164: SetAtomField(a, [&](SkAtom* r) { r->aamapNum = a.Int(1); }); return true;
    default: return false;
  }
}

}  // namespace pl
