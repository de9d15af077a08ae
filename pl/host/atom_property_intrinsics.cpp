// Group 5000: the query and display properties of atoms and bonds, atom
// lists, link atoms, attachment points, aliases and value texts, and what
// perception computes for an atom or bond.
#include "pl/host/chem_intrinsics.h"
#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_ids.h"
#include "sketch/tools/group_selection.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pl {
namespace {

// The first room for an alias or value text; a longer text gets more, up
// to the capacity the program gave.
constexpr size_t kFirstTextRoom = 256;
constexpr uint32_t kAttachBits = 3;

uint32_t AttachPoints(const SkAtom* r) { return SkAtomField(r->flags, kAtomShiftRGroupAtch, kAttachBits); }

void SetFlag(uint32_t* word, uint32_t bit, bool on) {
  if (on) {
    *word |= bit;
  } else {
    *word &= ~bit;
  }
}

// Deletes by way of the selection: the bond becomes the only selected item of its sketch before
// ExtractSketchPart runs. Whatever the program had selected there is no longer selected
// afterwards.
void DeleteBond(const HostArgs& a) {
  ChemLock b(a.Int(0), kObjBond);
  if (!b) return;
  Sketch* s = b.sketch();
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[b.item()].flags |= kItemSelected;
  Sketch* cut = ExtractSketchPart(s, 1, 1);
  // The extracted part is a sketch of its own that nobody else holds, so it is disposed of here;
  // null means there is nothing to dispose of.
  if (cut != nullptr) DisposeSketch(cut);
}

void GetAtomBondIds(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return a.SetInt(0);
  int32_t n = a.Int(1);
  const SkAtom* r = atom.atom();
  // Programs count an atom's bonds from 1, so n = 1 reads entry 0 and n = bondCount the last one.
  // The check has to come before the list is indexed.
  if (n < 1 || n > r->bondCount) {
    PLArgError(kArgErrValue);
    return a.SetInt(0);
  }
  int32_t bond = SkAtomBondList(r)[n - 1];
  // The list holds item indices of the atom's sketch. An entry that is no valid item, or an item
  // without a record, is reported as a failure instead of being turned into an id.
  if (!SkValidItem(atom.sketch(), bond) || atom.sketch()->items[bond].rec == nullptr) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(atom.sketch(), bond));
}

void GetAtomRealMass(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return a.SetReal(0.0);
  const SkAtom* r = atom.atom();
  double mass = GetElementMass(r->element);
  // -19 is the value of kNominalIsotopeMark, a mark and not a difference, so it must not be added.
  // With a difference of 1 the result is the element's table mass plus 1.
  if (r->msdif != 0 && r->msdif != -19) mass += r->msdif;
  a.SetReal(mass);
}

// Alias and value texts: the argument before the string is its capacity,
// and only that capacity limits the text the program gets.
void GetAtomText(const HostArgs& a, bool value) {
  // Reads into a growing buffer while the atom is locked and writes the results once the lock's
  // scope has ended. A bad id leaves the text empty and the result false.
  const int32_t capacity = a.Int(1);
  std::vector<char> text(kFirstTextRoom);
  bool has = false;
  {
    ChemLock atom(a.Int(0), kObjAtom);
    // The condition stands for the lock test; the loop repeats only to read the same text again
    // with a larger buffer.
    while (atom) {
      int32_t room = static_cast<int32_t>(text.size());
      has = value ? SkGetAtomValueText(atom.sketch(), atom.item(), text.data(), room) != 0
                  : SkGetAtomAlias(atom.sketch(), atom.item(), text.data(), room) != 0;
      // A text that filled the room may go on; read it again with more
      // while the program has room for more.
      if (!has || strlen(text.data()) + 1 < text.size() || room >= capacity) break;
      // With a capacity of 1000 a long text is read with room for 256, 512 and then 1024
      // characters, and the last read ends the loop because its room is no longer below the
      // capacity.
      text.resize(text.size() * 2);
    }
  }
  // The buffer may hold anything after a read that found no text, so it is emptied before it goes
  // to the program.
  if (!has) text[0] = '\0';
  a.SetStrRef(2, text.data());
  a.SetBool(has);
}

void SetAtomAlias(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  const char* text = a.Str(1);
  atom.Changed();
  // REMOVE is a command, compared exactly: "remove" in small letters is stored as an alias like
  // any other text.
  if (strcmp(text, "REMOVE") == 0) return SkClearAtomAlias(atom.atom());
  SkSetAtomAlias(atom.sketch(), atom.item(), text);
  // BLANK is still stored as the alias above, but it does not reach the label of a residue's
  // S-group.
  if (atom.atom()->element != kElemResidue || strcmp(text, "BLANK") == 0) return;
  // An abbreviation shows its label: the contracted S-group takes the text.
  Sketch* sub = nullptr;
  // The S-group is found in a sub-sketch that SkLockResidueSgroup hands out. Only a successful
  // lock is paired with the unlock, and the label has to be set between the two.
  int32_t sgroup = -1;
  if (SkLockResidueSgroup(atom.sketch(), atom.item(), &sub, &sgroup) != 0) {
    SkSetSgroupLabel(sub, sgroup, text);
    SkUnlockAtomSubSketch(atom.sketch(), atom.item(), sub);
  }
}

void SetAtomValue(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  atom.Changed();
  const char* text = a.Str(1);
  if (strcmp(text, "REMOVE") == 0) return SkFreeAtomValueText(atom.atom());
  SkSetAtomValueText(atom.sketch(), atom.item(), text);
}

void GetDisplayProperties(const HostArgs& a) {
  // These starting values are what the program gets for a bad id, and they equal the answers for a
  // display code of 0.
  bool number = false, valence = true, value = true, carbon = false;
  {
    ChemLock atom(a.Int(0), kObjAtom);
    if (atom) {
      // Bits 0x4 and 0x8 are inverted: set, they turn the valence and the value off. A code of 0x6
      // therefore reads as number on, valence off, value on and carbon off.
      int32_t code = SkGetAtomDisplayFlags(atom.sketch(), atom.item());
      number = (code & 0x2) != 0;
      valence = (code & 0x4) == 0;
      value = (code & 0x8) == 0;
      carbon = (code & 0x20) != 0;
    }
  }
  // A program may leave out a result; its null reference is skipped in the loop below.
  uint8_t* out[5] = {a.ByteRef(1), a.ByteRef(2), a.ByteRef(3), a.ByteRef(4), a.ByteRef(5)};
  bool values[5] = {false, number, valence, value, carbon};
  for (int i = 0; i < 5; ++i)
    if (out[i] != nullptr) *out[i] = values[i] ? 1 : 0;
}

void SetDisplayProperties(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  // Uses the same inverted bits as GetDisplayProperties. Number and carbon on with valence and
  // value off gives 0x2 + 0x4 + 0x8 + 0x20 = 0x2E; the opposite choice gives 0.
  int32_t code = (a.Bool(2) ? 0x2 : 0) | (a.Bool(3) ? 0 : 0x4) | (a.Bool(4) ? 0 : 0x8) | (a.Bool(5) ? 0x20 : 0);
  atom.Changed();
  SkSetAtomDisplayFlags(atom.sketch(), atom.item(), code);
  // Hydrogen on labels this atom with its implicit hydrogens whatever the
  // drawing settings' mode, which the atom takes otherwise.
  if (a.Bool(1)) SkAtomSetField(&atom.atom()->flags, kAtomShiftHShow, 3, 3);
}


// Atom lists of list atoms (kinds 270 and 271).
void AtomListIntrinsic(const HostArgs& a, int number) {
  KindAtom list(a.Int(0), kElemList, kElemNotList);
  // Getters have to set a result even when the atom is not a list, and of the right kind: a
  // boolean for 5059, an integer for 5055 and 5056. The setters just return.
  bool getter = number == 5055 || number == 5056 || number == 5059;
  if (!list) {
    if (number == 5059) return a.SetBool(false);
    if (getter) a.SetInt(0);
    return;
  }
  const ChemLock& atom = list.atom();
  // The second argument is an integer except for 5060's flag.
  int32_t n = number == 5060 || number == 5055 || number == 5059 ? 0 : a.Int(1);
  switch (number) {
    case 5055: return a.SetInt(SkGetAtomRecListCount(atom.atom()));
    case 5056:
      // List positions run from 1 to the count and are passed on unchanged, so an empty list
      // refuses every n.
      if (n < 1 || n > SkGetAtomRecListCount(atom.atom())) {
        PLArgError(kArgErrIndex);
        return a.SetInt(0);
      }
      return a.SetInt(SkGetAtomRecListElement(atom.atom(), n));
    case 5057:
      atom.Changed();
      SkAddAtomListElement(atom.sketch(), atom.item(), n);
      return;
    case 5058:
      // The position is checked before Changed, so a refused call does not mark the atom as
      // changed.
      if (n < 1 || n > SkGetAtomRecListCount(atom.atom())) return PLArgError(kArgErrIndex);
      atom.Changed();
      SkRemoveAtomRecListElement(atom.atom(), n);
      return;
    case 5059: return a.SetBool(atom.atom()->element == kElemNotList);
    case 5060:
      atom.Changed();
      // Only the element kind is switched here; the entries of the list are not touched, so the
      // same elements turn from allowed to excluded or back.
      atom.atom()->element = a.Bool(1) ? kElemNotList : kElemList;
      return;
    default: return;
  }
}

// The first link node of the level whose first entry atom is the atom.
int32_t FindLinkNode(Sketch* s, int32_t atom) {
  // Goes through the items in index order, skipping deleted ones and those without a record, since
  // the S-group calls below need a live record. -1 tells the callers that the atom has no link
  // node.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjSgroup || s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (SkGetSgroupType(s, i) != kSgroupLinkNode) continue;
    if (SkGetSgroupEntryCount(s, i) > 0 && SkGetSgroupEntryAtom(s, i, 0) == atom) return i;
  }
  return -1;
}

void GetAtomLinkAtom(const HostArgs& a) {
  int32_t repeats = 0, id1 = 0, id2 = 0;
  // The three results are zeroed first, so each early return below leaves the program with defined
  // values.
  a.SetIntRef(1, 0);
  a.SetIntRef(2, 0);
  a.SetIntRef(3, 0);
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  Sketch* s = atom.sketch();
  int32_t node = FindLinkNode(s, atom.item());
  if (node < 0) return;
  repeats = SkGetSgroupLinkValue(s, node);
  // Each entry bond of the node leads from the atom to one outer neighbour. -1 stays where the
  // entry is not a bond, and the check below then fails.
  int32_t far[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    int32_t bond = SkGetSgroupEntryBond(s, node, k);
    if (SkValidItem(s, bond) && s->items[bond].type == kObjBond) far[k] = SkGetBondOtherAtom(s, bond, atom.item());
  }
  // The count is handed out before the neighbours are checked: on failure the program has the
  // repeat value but both ids remain 0. The ids are given together or not at all.
  a.SetIntRef(1, repeats);
  if (!SkValidItem(s, far[0]) || !SkValidItem(s, far[1])) return PLArgError(kArgErrFailed);
  id1 = GetObjID(s, far[0]);
  id2 = GetObjID(s, far[1]);
  a.SetIntRef(2, id1);
  a.SetIntRef(3, id2);
}

void SetAtomLinkAtom(const HostArgs& a) {
  int32_t repeats = a.Int(1);
  // A negative count removes the atom's link node, and the neighbour arguments are not read in
  // that case. Zero is not a removal; it goes on to MakeLinkNode.
  if (repeats < 0) {
    ChemLock atom(a.Int(0), kObjAtom);
    if (!atom) return;
    int32_t node = FindLinkNode(atom.sketch(), atom.item());
    if (node < 0) return;
    DeleteObj(atom.sketch(), node);
    CompactSketch(atom.sketch(), 1);
    return;
  }
  PLObjectLock ids[3] = {PLObjectLock(a.Int(0), true), PLObjectLock(a.Int(2), true), PLObjectLock(a.Int(3), true)};
  // The order of the checks decides which error the program sees: a bad id first, then objects
  // from different sketches, then an object that is not an atom. Item indices can be compared only
  // within one sketch.
  for (const PLObjectLock& o : ids)
    if (!o) return PLArgError(kArgErrAtomId);
  if (ids[1].sketch() != ids[0].sketch() || ids[2].sketch() != ids[0].sketch()) return PLArgError(kArgErrFailed);
  for (const PLObjectLock& o : ids)
    if (o.type() != kObjAtom) return PLArgError(kArgErrObjectType);
  Sketch* s = ids[0].sketch();
  int32_t atom = ids[0].item(), n1 = ids[1].item(), n2 = ids[2].item();
  // A link node needs both bonds; without one nothing happens.
  if (SkGetBondBetweenAtoms(s, atom, n1) < 0 || SkGetBondBetweenAtoms(s, atom, n2) < 0) return;
  MakeLinkNode(s, atom, n1, n2, repeats);
}

// Attachment points belong to one atom of a level each.
// The menu's attachment command and this number set a point alike: the
// atom gets its arrowheads, and the other atoms of its level give the
// point up.
void SetAtomAPoint(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  atom.Changed();
  int32_t v = a.Int(1);
  // Zero is passed on as its own request, because the loop below would do nothing for it.
  if (v == 0) return SetAtomAttachmentPoint(atom.sketch(), atom.item(), 0);
  // The value is a set of bits: 1 and 2 each set one point, and 3 sets both, one after the other.
  // Higher bits are ignored.
  for (int32_t point : {1, 2})
    if (v & point) SetAtomAttachmentPoint(atom.sketch(), atom.item(), point);
}

void GetValencesFromType(const HostArgs& a) {
  int32_t v[4] = {-1, -1, -1, -1};
  int32_t count = GetElementValences(a.Int(0), &v[0], &v[1], &v[2], &v[3]);
  // A count outside 0 to 4 is treated as no valences, since only four slots exist; the program
  // then gets 0 and four times -1.
  if (count < 0 || count > 4) count = 0;
  if (count > 0 && v[0] == 15) v[0] = 0;
  // Unused places are filled with -1: an element with the two valences 3 and 5 gives 3, 5, -1, -1
  // and the result 2.
  for (int i = 0; i < 4; ++i) a.SetIntRef(1 + i, i < count ? v[i] : -1);
  a.SetInt(count);
}

// Makes the given atom the first atom of the bond by turning the bond round when needed. If the
// atom already comes first, the call succeeds without marking a change.
void SetBondStereoCenter(const HostArgs& a) {
  ChemLock b(a.Int(0), kObjBond);
  if (!b) return a.SetBool(false);
  PLObjectLock centre(a.Int(1), true);
  Sketch* s = b.sketch();
  SkBond* r = b.bond();
  bool ends = SkValidItem(s, r->atom1) && SkValidItem(s, r->atom2);
  // The sketch is compared as well as the index, because the same item index in another sketch is
  // a different atom.
  bool onBond = centre && centre.sketch() == s && (centre.item() == r->atom1 || centre.item() == r->atom2);
  if (!ends || !onBond) {
    PLArgError(kArgErrFailed);
    return a.SetBool(false);
  }
  if (centre.item() == r->atom2) {
    // The link and drawn-end fields belong to their end of the bond, so they must change places
    // together with the atoms; swapping the atoms alone would attach them to the wrong ends.
    std::swap(r->atom1, r->atom2);
    std::swap(r->endLink1, r->endLink2);
    std::swap(r->drawnEnd1, r->drawnEnd2);
    b.Changed();
  }
  a.SetBool(true);
}

void SelectChemGroup(const HostArgs& a) {
  PLObjectLock atom(a.Int(0), true), bond(a.Int(1), true);
  if (!atom || atom.type() != kObjAtom) return PLArgError(kArgErrAtomId);
  if (!bond || bond.type() != kObjBond) return PLArgError(kArgErrBondId);
  if (atom.sketch() != bond.sketch()) return PLArgError(kArgErrFailed);
  Sketch* s = atom.sketch();
  // Starts only after every argument check has passed, so a refused call keeps the old selection.
  // The atom and the bond then form the whole selection that SelectConnected starts from.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  atom.flags() |= kItemSelected;
  bond.flags() |= kItemSelected;
  SelectConnected(s, 0, 0);
}

template <typename Get>
void AtomInt(const HostArgs& a, Get get) {
  ChemLock atom(a.Int(0), kObjAtom);
  // The getter runs only on a locked atom, so the lambdas passed in need no check of their own; a
  // bad id gives 0.
  a.SetInt(atom ? get(atom) : 0);
}

template <typename Get>
void BondInt(const HostArgs& a, Get get) {
  ChemLock b(a.Int(0), kObjBond);
  a.SetInt(b ? get(b) : 0);
}

void SetAtomFlag(const HostArgs& a, uint32_t bit) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return;
  atom.Changed();
  SetFlag(&atom.atom()->flags, bit, a.Bool(1));
}

void GetAtomFlag(const HostArgs& a, uint32_t bit) {
  ChemLock atom(a.Int(0), kObjAtom);
  a.SetBool(atom && (atom.atom()->flags & bit) != 0);
}

}  // namespace

// Returns whether the number belongs to this group, not whether the call succeeded: a handler that
// fails still gives true, and its error goes through PLArgError. False leaves the number to the
// caller.
bool DispatchAtomProperties(const HostArgs& a, int number) {
  switch (number) {
    case 5016: DeleteBond(a); return true;
    case 5024:
      BondInt(a, [](const ChemLock& b) { return static_cast<int32_t>((b.bond()->typeWord >> kBondShiftQueryTopology) & 7); });
      return true;
    case 5025: {
      ChemLock b(a.Int(0), kObjBond);
      if (!b) return true;
      b.Changed();
      uint32_t& w = b.bond()->typeWord;
      // Replaces three bits and keeps the rest of the type word. The mask stops a large argument
      // from spilling into neighbouring fields: 9 is stored as 1.
      w = (w & ~(7u << kBondShiftQueryTopology)) | ((static_cast<uint32_t>(a.Int(1)) & 7u) << kBondShiftQueryTopology);
      return true;
    }
    case 5031: GetAtomBondIds(a); return true;
    case 5032: GetAtomRealMass(a); return true;
    case 5043: GetAtomFlag(a, kAtomH0); return true;
    case 5044: SetAtomFlag(a, kAtomH0); return true;
    case 5049: GetAtomFlag(a, kAtomUnsat); return true;
    case 5050: SetAtomFlag(a, kAtomUnsat); return true;
    case 5051: GetAtomText(a, false); return true;
    case 5052: SetAtomAlias(a); return true;
    case 5053: GetDisplayProperties(a); return true;
    case 5054: SetDisplayProperties(a); return true;
    case 5055: case 5056: case 5057: case 5058: case 5059: case 5060: AtomListIntrinsic(a, number); return true;
    case 5061: GetAtomLinkAtom(a); return true;
    case 5062: SetAtomLinkAtom(a); return true;
    case 5063: AtomInt(a, [](const ChemLock& r) { return static_cast<int32_t>(AttachPoints(r.atom())); }); return true;
    case 5064: SetAtomAPoint(a); return true;
    case 5123: SelectChemGroup(a); return true;
    case 5124: GetValencesFromType(a); return true;
    case 5127: {
      ChemLock b(a.Int(0), kObjBond);
      a.SetBool(b && (b.bond()->typeWord & kBondStereoCare) != 0);
      return true;
    }
    case 5128: {
      ChemLock b(a.Int(0), kObjBond);
      if (!b) return true;
      b.Changed();
      SetFlag(&b.bond()->typeWord, kBondStereoCare, a.Bool(1));
      return true;
    }
    case 5129: GetAtomText(a, true); return true;
    case 5130: SetAtomValue(a); return true;
    case 5227: SetBondStereoCenter(a); return true;
    case 5228:
      AtomInt(a, [](const ChemLock& r) { return ComputeAtomStereoConfig(r.sketch(), r.item()); });
      return true;
    case 5229:
      BondInt(a, [](const ChemLock& b) {
        int32_t type = SkBondType(b.bond());
        // The configuration is computed only for bonds of type 2; other types give 0, the same as
        // a bad id.
        return type == 2 ? ComputeBondStereoConfig(b.sketch(), b.item()) : 0;
      });
      return true;
    case 5230: AtomInt(a, [](const ChemLock& r) { return GetImplicitHydrogens(r.atom()); }); return true;
    default: return false;
  }
}

}  // namespace pl
