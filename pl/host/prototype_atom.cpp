// Prototype atom and bond, and molecule collections.
#include "pl/host/prototype_atom.h"

#include "pl/host/atom_fields.h"
#include "pl/host/collections.h"
#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace pl {
namespace {


// An alias or value text of the prototype: kind 0 unset, 1 "ANY", 2 a
// text of at most 80 characters.
struct PrototypeText {
  int32_t kind = 0;
  std::string text;
};
constexpr size_t kPrototypeTextMax = 80;

// An empty field takes no part: Matches does not test it and Apply does not write it. That is why
// a set 0 or false differs from an unset field.
struct PrototypeAtom {
  std::optional<int32_t> type, charge, radical, valence, mass;
  std::optional<bool> noImplicitH;
  std::optional<int32_t> subst, ringBonds;
  std::optional<bool> unsaturated;
  std::optional<int32_t> number, map;
  PrototypeText alias, value;
};
// typeCode packs two values, the bond type in the low four bits and the stereo value in the three
// above: 37 is 2 * 16 + 5, type 5 with stereo 2.
struct PrototypeBond {
  std::optional<int32_t> typeCode, topology;
  std::optional<bool> stereoBox;
};
// One prototype of each kind serves all sketches. DispatchPrototypeField fills them field by
// field, and they keep their values between calls until they are cleared.
PrototypeAtom g_atom;
PrototypeBond g_bond;

bool Flag(const SkAtom* r, uint32_t bit) { return (r->flags & bit) != 0; }

// ANY matches every atom with an alias (the blank one too), "BLANK" the
// atoms without one, any other text the atoms whose text equals it.
bool TextMatches(const PrototypeText& p, bool has, bool blank, const char* text) {
  if (p.kind == 1) return has;
  if (p.kind != 2) return true;
  if (p.text == "BLANK") return !has;
  // A blank alias counts as present but equals no text, so only ANY or an unset prototype text
  // lets it through.
  return has && !blank && p.text == text;
}

// Every set field has to agree, so an empty prototype matches every atom.
bool Matches(Sketch* s, int32_t item) {
  const SkAtom* r = SkRec<SkAtom>(s, item);
  const PrototypeAtom& p = g_atom;
  if (p.type && *p.type != r->element) return false;
  // The prototype keeps the charge as a byte from 0 to 255, and the cast brings the sign back: a
  // charge of -1 is held as 255 and compared as -1.
  if (p.charge && static_cast<int8_t>(*p.charge & 0xFF) != r->chg) return false;
  if (p.radical && static_cast<uint8_t>(*p.radical & 0xFF) != r->rad) return false;
  if (p.valence && static_cast<uint8_t>(*p.valence & 0xFF) != r->valence) return false;
  // Compared as a mass, not as the isotope field that Apply writes, so the atom's mass is worked
  // out first.
  if (p.mass && *p.mass != AtomMass(r)) return false;
  if (p.noImplicitH && *p.noImplicitH != Flag(r, kAtomH0)) return false;
  // Both sides are in the stored form here; the dispatcher converted the caller's count when the
  // field was set.
  if (p.subst && *p.subst != r->substcount) return false;
  if (p.ringBonds && *p.ringBonds != r->rbcount) return false;
  if (p.unsaturated && *p.unsaturated != Flag(r, kAtomUnsat)) return false;
  if (p.number && *p.number != r->number) return false;
  if (p.map && *p.map != r->aamapNum) return false;
  // Holds the longest prototype text and its terminator with room to spare.
  char text[kPrototypeTextMax + 8] = {};
  if (p.alias.kind != 0) {
    bool blank = Flag(r, kAtomBlankAlias);
    bool has = SkGetAtomAlias(s, item, text, sizeof text) != 0;
    if (!TextMatches(p.alias, has, blank, text)) return false;
  }
  if (p.value.kind != 0) {
    // The buffer may still hold the alias from the test above.
    text[0] = '\0';
    bool has = SkGetAtomValueText(s, item, text, sizeof text) != 0;
    if (!TextMatches(p.value, has, false, text)) return false;
  }
  return true;
}

bool BondMatches(const SkBond* b) {
  const PrototypeBond& p = g_bond;
  // The remainder and the mask take the type, the division the stereo value. For code 37, 37 % 16
  // is 5 and 37 / 16 % 8 is 2, and both must agree with the bond.
  if (p.typeCode && ((*p.typeCode % 16) & 0xF) != SkBondType(b)) return false;
  if (p.typeCode && (((*p.typeCode / 16) % 8) & 7) != SkBondStereo(b)) return false;
  if (p.topology && (*p.topology & 7) != static_cast<int32_t>((b->typeWord >> kBondShiftQueryTopology) & 7))
    return false;
  if (p.stereoBox && *p.stereoBox != ((b->typeWord & kBondStereoCare) != 0)) return false;
  return true;
}

void SetFlagBit(uint32_t* word, uint32_t bit, bool on) { *word = on ? (*word | bit) : (*word & ~bit); }

// Writes the set fields into the atom; false when the mass did not fit the
// isotope field (the atom then keeps its isotope).
bool Apply(Sketch* s, int32_t item) {
  SkAtom* r = SkRec<SkAtom>(s, item);
  const PrototypeAtom& p = g_atom;
  // The element has to be written before the mass is handled, since IsotopeOfMass reads it from
  // the record: a prototype with both fields has its mass judged against the new element.
  if (p.type) r->element = *p.type;
  if (p.charge) r->chg = static_cast<int8_t>(*p.charge & 0xFF);
  if (p.radical) r->rad = static_cast<uint8_t>(*p.radical & 0xFF);
  if (p.valence) r->valence = static_cast<uint8_t>(*p.valence & 0xFF);
  // A mass that does not fit holds up nothing else. The remaining fields are still written, and
  // the result merely tells the caller.
  bool massFits = true;
  int8_t field = 0;
  if (p.mass) {
    massFits = IsotopeOfMass(r->element, *p.mass, false, &field);
    if (massFits) r->msdif = field;
  }
  if (p.noImplicitH) SetFlagBit(&r->flags, kAtomH0, *p.noImplicitH);
  if (p.subst) r->substcount = static_cast<int8_t>(*p.subst);
  if (p.ringBonds) r->rbcount = static_cast<int8_t>(*p.ringBonds);
  if (p.unsaturated) SetFlagBit(&r->flags, kAtomUnsat, *p.unsaturated);
  if (p.number) r->number = *p.number;
  if (p.map) r->aamapNum = *p.map;
  // Only kind 2 writes. ANY is a condition for matching and names no text to store, so it leaves
  // the alias alone, while "REMOVE" deletes it. The value text below follows the same rule.
  if (p.alias.kind == 2) {
    if (p.alias.text == "REMOVE") {
      SkClearAtomAlias(r);
    } else {
      SkSetAtomAlias(s, item, p.alias.text.c_str());
    }
  }
  if (p.value.kind == 2) {
    // Looked up again because the alias may just have been set through the sketch and item number,
    // and the earlier pointer is not relied on after that.
    r = SkRec<SkAtom>(s, item);
    if (p.value.text == "REMOVE") {
      SkFreeAtomValueText(r);
    } else {
      SkSetAtomValueText(s, item, p.value.text.c_str());
    }
  }
  return massFits;
}

void ApplyBond(Sketch* s, int32_t item) {
  const PrototypeBond& p = g_bond;
  if (p.typeCode) {
    int32_t code = *p.typeCode;
    // Repacks the two parts and drops everything above the low seven bits: 165 gives type 5 and
    // stereo 2, stored as 37. The masks also bring the negative remainder of a negative code into
    // range, so -1 % 16 becomes 15.
    SkSetBondType(s, item, ((code % 16) & 0xF) | ((((code / 16) % 8) & 7) << 4));
  }
  // Fetched after SkSetBondType, so the topology and stereo box bits are changed in the word as
  // that call left it.
  SkBond* b = SkRec<SkBond>(s, item);
  if (p.topology)
    b->typeWord = (b->typeWord & ~(7u << kBondShiftQueryTopology)) |
                  ((static_cast<uint32_t>(*p.topology) & 7u) << kBondShiftQueryTopology);
  if (p.stereoBox) SetFlagBit(&b->typeWord, kBondStereoCare, *p.stereoBox);
}

void SetText(PrototypeText* p, const char* text) {
  // Setting an empty text is how a caller unsets the field. The comparison with "ANY" is exact, so
  // "any" is stored as an ordinary text; longer texts are cut at 80 characters.
  if (text[0] == '\0') {
    *p = PrototypeText{};
  } else if (strcmp(text, "ANY") == 0) {
    *p = PrototypeText{1, "ANY"};
  } else {
    *p = PrototypeText{2, std::string(text).substr(0, kPrototypeTextMax)};
  }
}

void GetText(const HostArgs& a, const PrototypeText& p) {
  // The text goes out through argument 2 and the function's result tells whether one is set, so
  // ANY reads back as "ANY" with true.
  a.SetStrRef(2, p.kind != 0 ? p.text : std::string());
  a.SetBool(p.kind != 0);
}

void Get(const HostArgs& a, const std::optional<int32_t>& field, int32_t unset) {
  a.SetInt(field ? *field : unset);
}

// The collection number first, then the molecule; visit(sketch, col, item)
// for every live item of the type.
template <typename Visit>
void ForEachOfType(const HostArgs& a, int32_t type, Visit visit) {
  int32_t col = a.Int(1);
  if (!CheckCollectionNumber(col)) return;
  // The lock object holds the sketch for the whole loop and lets go on return, so a visit must not
  // keep the sketch pointer.
  PLSketchLock s(a.Int(0));
  if (!s) return;
  for (int32_t i = 0; i < s.get()->itemCount; ++i)
    if (IsLiveItemOfType(s.get(), i, type)) visit(s.get(), col, i);
}

// Matching atoms join the collection, with their bonds when asked.
void CollectMatching(const HostArgs& a) {
  bool alpha = a.Bool(2);
  ForEachOfType(a, kObjAtom, [alpha](Sketch* sk, int32_t col, int32_t i) {
    if (!Matches(sk, i)) return;
    SetInCollection(sk, i, col, true);
    const SkAtom* r = SkRec<SkAtom>(sk, i);
    // The bonds join on the atom's account alone; the atom at the other end need not match and is
    // not added by this loop.
    for (int32_t k = 0; alpha && k < r->bondCount; ++k) SetInCollection(sk, SkAtomBondList(r)[k], col, true);
  });
}

// Matching bonds join the collection, with their atoms when asked.
void CollectMatchingBonds(const HostArgs& a) {
  bool alpha = a.Bool(2);
  ForEachOfType(a, kObjBond, [alpha](Sketch* sk, int32_t col, int32_t i) {
    const SkBond* b = SkRec<SkBond>(sk, i);
    if (!BondMatches(b)) return;
    SetInCollection(sk, i, col, true);
    if (!alpha) return;
    // Both ends join without being tested against the atom prototype.
    SetInCollection(sk, b->atom1, col, true);
    SetInCollection(sk, b->atom2, col, true);
  });
}

void ApplyToCollection(const HostArgs& a) {
  // Refusals are gathered so that one unfitting mass does not stop the loop: every member atom is
  // handled, then a single error is raised however many refused.
  bool refused = false;
  ForEachOfType(a, kObjAtom, [&refused](Sketch* sk, int32_t col, int32_t i) {
    if (!IsInCollection(sk, i, col)) return;
    MarkObjChanged(sk, i);
    if (!Apply(sk, i)) refused = true;
  });
  if (refused) PLArgError(kArgErrValue);
}

void ApplyToBonds(const HostArgs& a) {
  ForEachOfType(a, kObjBond, [](Sketch* sk, int32_t col, int32_t i) {
    if (!IsInCollection(sk, i, col)) return;
    MarkObjChanged(sk, i);
    ApplyBond(sk, i);
  });
}

// The collection first, then the id, then its type.
void Join(const HostArgs& a, int32_t type, bool member) {
  if (!CheckCollectionNumber(a.Int(1))) return;
  PLObjectLock o(a.Int(0), true);
  // An id that cannot be locked and an object of the wrong type give different errors: a bond's id
  // passed to the atom form reports the object type.
  if (!o) return PLArgError(type == kObjAtom ? kArgErrAtomId : kArgErrBondId);
  if (o.type() != type) return PLArgError(kArgErrObjectType);
  SetInCollection(o.sketch(), o.item(), a.Int(1), member);
}

}  // namespace

// Assigning a fresh value unsets every field at once, so matching right after a clear takes in
// every live atom of the sketch.
void ClearPrototypeAtom() { g_atom = PrototypeAtom{}; }
void ClearPrototypeBond() { g_bond = PrototypeBond{}; }

namespace {
// Must list the same numbers as the switch in DispatchPrototypeField. A number missing here is
// turned away before that switch, so its case there would never run.
bool IsPrototypeField(int number) {
  switch (number) {
    case 5021: case 5022: case 5024: case 5025: case 5026: case 5027: case 5033: case 5034:
    case 5035: case 5036: case 5037: case 5038: case 5041: case 5042: case 5043: case 5044:
    case 5045: case 5046: case 5047: case 5048: case 5049: case 5050: case 5051: case 5052:
    case 5125: case 5126: case 5127: case 5128: case 5129: case 5130: case 5163: case 5164:
      return true;
    default: return false;
  }
}

// An unset flag reads as false, just like one set to false, though only the latter restricts a
// match.
void GetFlag(const HostArgs& a, const std::optional<bool>& field) { a.SetBool(field && *field); }
}  // namespace

bool DispatchPrototypeField(const HostArgs& a, int number) {
  // Only these numbers take an atom or bond id first.
  if (!IsPrototypeField(number) || a.Int(0) != -1) return false;
  // From here on the id was -1, which addresses the prototype. Any other id was answered with
  // false above, which leaves the call to the caller.
  PrototypeAtom& p = g_atom;
  int32_t v = a.Int(1);
  switch (number) {
    case 5021: Get(a, g_bond.typeCode, 0); return true;
    case 5022: g_bond.typeCode = v; return true;
    case 5024: Get(a, g_bond.topology, 0); return true;
    case 5025: g_bond.topology = v & 7; return true;
    case 5026: Get(a, p.type, 0); return true;
    case 5027: p.type = v; return true;
    case 5033: Get(a, p.mass, 0); return true;
    case 5034: p.mass = v; return true;
    case 5035: Get(a, p.charge, 0); return true;
    // Only the low byte is kept: -1 is stored as 255 and reads back as 255 through 5035. Matches
    // and Apply turn it into -1 again.
    case 5036: p.charge = v & 0xFF; return true;
    case 5037: Get(a, p.radical, 0); return true;
    case 5038: p.radical = v & 0xFF; return true;
    case 5041: Get(a, p.valence, 0); return true;
    case 5042: p.valence = v & 0xFF; return true;
    case 5043: GetFlag(a, p.noImplicitH); return true;
    case 5044: p.noImplicitH = a.Bool(1); return true;
    // Converted back from the stored form on reading; -3 stands for an unset field, as it does for
    // ringBonds.
    case 5045: a.SetInt(p.subst ? CountFromStored(*p.subst) : -3); return true;
    case 5046:
    case 5048: {
      int32_t stored = 0;
      // The two numbers share the conversion but have their own limits, and the number then picks
      // the field that is written.
      bool ok = number == 5046 ? StoredFromCount(v, 1, 6, &stored) : StoredFromCount(v, 2, 4, &stored);
      if (!ok) PLArgError(kArgErrValue);
      (number == 5046 ? p.subst : p.ringBonds) = stored;
      return true;
    }
    case 5047: a.SetInt(p.ringBonds ? CountFromStored(*p.ringBonds) : -3); return true;
    case 5049: GetFlag(a, p.unsaturated); return true;
    case 5050: p.unsaturated = a.Bool(1); return true;
    case 5051: GetText(a, p.alias); return true;
    case 5052: SetText(&p.alias, a.Str(1)); return true;
    // Unset reads as -1 here, so a number of 0 can be told from no number; the same holds for map.
    case 5125: Get(a, p.number, -1); return true;
    case 5126: p.number = v; return true;
    case 5127: GetFlag(a, g_bond.stereoBox); return true;
    case 5128: g_bond.stereoBox = a.Bool(1); return true;
    case 5129: GetText(a, p.value); return true;
    case 5130: SetText(&p.value, a.Str(1)); return true;
    case 5163: Get(a, p.map, -1); return true;
    case 5164: p.map = v; return true;
    default: return false;
  }
}

bool DispatchMolCollections(const HostArgs& a, int number) {
  // True means that the number belongs here, even when an argument was refused or a sketch could
  // not be locked; false only says that the number is not in this switch.
  switch (number) {
    case 5065: CombineCollectionsIntrinsic(a, kCollectionCopy, false); return true;
    case 5066: CombineCollectionsIntrinsic(a, kCollectionAnd, true); return true;
    case 5067: CombineCollectionsIntrinsic(a, kCollectionOr, true); return true;
    case 5068: CombineCollectionsIntrinsic(a, kCollectionXor, true); return true;
    case 5069: CombineCollectionsIntrinsic(a, kCollectionNot, false); return true;
    case 5070: ClearCollectionIntrinsic(a); return true;
    case 5071: {
      // The braces end the lock before the next case.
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
    // A typical run clears the prototype with 5082, sets fields through DispatchPrototypeField
    // with id -1, and collects here. To change those atoms, the prototype is cleared and filled
    // anew before 5088, since that call writes every field still set.
    case 5084: CollectMatching(a); return true;
    case 5085: CollectMatchingBonds(a); return true;
    case 5088: ApplyToCollection(a); return true;
    case 5089: ApplyToBonds(a); return true;
    default: return false;
  }
}

}  // namespace pl
