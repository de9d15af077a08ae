// The reading binding of the V3000 engine: every value of the body goes
// into atom, bond and 3D items of a table sketch; R-group members become
// groups of a top sketch. Atoms and bonds are made as their lines arrive,
// so a COUNTS line that promises more than the body holds costs nothing.
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/molfile/v3000_sketch_reader_state.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_list_text.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/file/item_ordering.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/query3d/feature3d_check.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_output.h"
#include "sketch/residues/residue_record.h"
#include "sketch/view/display_units.h"
#include "core/memory/small_alloc.h"
#include "sketch/model/obj_types.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

using State = V30ReadState;

State* S(CtabV3000Ops* o) { return static_cast<State*>(o->binding); }
// The atom number doubles as the item index: NewAtom accepts an atom only when its item follows
// the last one, so atoms fill the table from item 0.
SkAtom* CurrentAtom(CtabV3000Ops* o, int32_t atom) { return SkAtomItem(S(o)->table, atom); }
// Bond numbers count from 0 and the items start right after the last atom, so in a table of 5
// atoms bond 2 is item 7. An item that is invalid or not a bond gives null.
SkBond* CurrentBond(CtabV3000Ops* o, int32_t bond) {
  State* s = S(o);
  int32_t item = s->bondBase + bond;
  if (!s->table || !SkValidItem(s->table, item) || SkType(s->table, item) != kObjBond) return nullptr;
  return SkRec<SkBond>(s->table, item);
}

// The largest count of items made ready in advance for a table; more
// grow as lines arrive.
constexpr int32_t kMaxPresized = 1 << 16;

int ReadLine(CtabV3000Ops* o, char* buffer, int32_t size) {
  // Once the end line has been handed over, every further call fails, so whatever follows the body
  // in the file stays unread.
  if (o->endFlag) return 0;
  char line[257];
  if (!ReadTextLine(S(o)->file, line, sizeof line)) return 0;
  size_t n = std::strlen(line);
  // A line that does not fit, with its terminating zero, in both the caller's buffer and
  // kV30LineSize fails the read instead of being cut.
  if (static_cast<int32_t>(n) >= size || n >= kV30LineSize) return 0;
  std::memcpy(buffer, line, n + 1);
  // The flag is set after the copy, so the caller still receives the end line itself; only the
  // next call returns 0.
  if (strncasecmp(line, "M  END", 6) == 0) o->endFlag = 1;
  return 1;
}

// qelrealloc works through the address of the local block, which then holds the new position to
// return; null tells the engine that it failed.
void* Realloc(CtabV3000Ops*, void* block, int32_t size) {
  return qelrealloc(&block, size) ? block : nullptr;
}

// Resets what belongs to a single table, since the root and each R-group member come through here
// in turn. The counters start at -1 so that the first atom and bond become number 0. The bits in
// missing and bad3D are left alone and add up over all tables.
int BeginCtab(CtabV3000Ops* o, int32_t na, int32_t nb, int32_t, int32_t) {
  State* s = S(o);
  s->atomCounter = s->bondCounter = -1;
  s->outOfRange = false;
  s->extents[0] = s->extents[1] = s->extents[2] = 0;
  s->stagedSgroups = 0;
  ResetSgroupStaging();
  s->hydrogens.clear();
  s->bondBase = 0;
  if (s->table) DisposeSketch(s->table);
  // The counts only size the first allocation: a line that promises 100000 atoms reserves room for
  // 65536. The pool size is multiplied in 64 bits so that the product cannot overflow on the way.
  int32_t atoms = na < kMaxPresized ? na : kMaxPresized, bonds = nb < kMaxPresized ? nb : kMaxPresized;
  int64_t pool = static_cast<int64_t>(atoms) * GetObjRecordSize(kObjAtom) +
                 static_cast<int64_t>(bonds) * GetObjRecordSize(kObjBond);
  s->table = NewSketchWithPool(atoms + bonds, static_cast<int32_t>(pool));
  return s->table ? 1 : 0;
}

int SetChiral(CtabV3000Ops* o, int32_t chiral) {
  S(o)->chiral = chiral;
  return 1;
}

// The number is accepted and dropped; nothing of it is kept in the state.
int SetRegNo(CtabV3000Ops*, int32_t) { return 1; }

// Adds an atom at the origin and moves bondBase behind it: after three atoms, items 0 to 2, bonds
// are expected from item 3. Any other item than the next in sequence gives -1, because all later
// setters use the atom number as an item index. The atom's number is its position counted from 1
// until SetAtomMap replaces it.
int32_t NewAtom(CtabV3000Ops* o) {
  State* s = S(o);
  int32_t item = AddAtomObj(s->table, {0, 0});
  if (item != s->atomCounter + 1) return -1;
  SkRec<SkAtom>(s->table, item)->number = item + 1;
  s->atomCounter = item;
  s->bondBase = item + 1;
  return item;
}

// Tries the text as an element symbol first, then as an atom list. The mass, R-group and
// attachment order setters look at the element stored here, so the type has to be set before them.
int SetAtomType(CtabV3000Ops* o, int32_t atom, const char* text) {
  State* s = S(o);
  SkAtom* a = CurrentAtom(o, atom);
  if (!text || !a) return 0;
  int32_t code = SymbolToAtomicNumber(text);
  if (code > 0 && code != 261) {
    a->element = code;
    if (code == kElemRGroup) s->rAtom = true;
    return 1;
  }
  int unknown = 0;
  if (SkParseAtomListText(s->table, atom, text, &unknown)) return 1;
  // The record is looked up again because SkParseAtomListText has worked on the table that owns it
  // since the first lookup.
  a = CurrentAtom(o, atom);
  a->element = kElemCarbon;
  // The unknown atom becomes a carbon marked deleted but keeps its item, so the numbers of later
  // atoms and the ends of bonds still match. The missing bit tells the caller which kind of type
  // was lost.
  s->table->items[atom].flags |= kItemDeleted;
  s->missing |= text[0] == '*' ? kV30MissingStarType : kV30MissingAtomType;
  return 1;
}

// A charge outside -15 to 15 leaves the atom as it was and still counts as success; the radical,
// substitution and ring bond setters treat their own ranges the same way.
int SetAtomCharge(CtabV3000Ops* o, int32_t atom, int32_t v) {
  if (v >= -15 && v <= 15) CurrentAtom(o, atom)->chg = static_cast<int8_t>(v);
  return 1;
}

int SetAtomRadical(CtabV3000Ops* o, int32_t atom, int32_t v) {
  if (v >= 0 && v <= 3) CurrentAtom(o, atom)->rad = static_cast<uint8_t>(v);
  return 1;
}

// Stores the difference from the element's nominal mass: carbon with mass 13 gives 1, and carbon
// with mass 12 gives 0, which is stored as -19 so that it differs from no mass at all. Zero and
// negative masses change nothing.
int SetAtomMass(CtabV3000Ops* o, int32_t atom, int32_t v) {
  SkAtom* a = CurrentAtom(o, atom);
  if (v <= 0) return 1;
  int32_t d = v - GetElementNominalMass(a->element);
  // -19 marks a mass equal to the nominal one, so a real difference of -19
  // cannot be kept: it is ignored like any other difference out of range.
  if (d >= -18 && d <= 12) a->msdif = static_cast<int8_t>(d == 0 ? -19 : d);
  return 1;
}

// The file's own values are always kept. Coordinates within the model range are converted at once;
// others are stored raw, marked with kItemScratch800, and widen the extents from which EndAtoms
// works out the scale. One such atom is enough to have the whole table rescaled.
int SetAtomCoords(CtabV3000Ops* o, int32_t atom, double x, double y, double z) {
  State* s = S(o);
  double v[3] = {x, y, z};
  SkSetAtomFileXYZ(s->table, atom, v);
  if (!IsOutsideModelRange(x, y, z)) {
    SkSetAtomMolfileXYZ(s->table, atom, v);
    return 1;
  }
  s->outOfRange = true;
  s->table->items[atom].flags |= kItemScratch800;
  SkSetAtomXYZ(s->table, atom, v);
  for (int k = 0; k < 3; ++k) s->extents[k] = std::fmax(s->extents[k], std::fabs(v[k]));
  return 1;
}

// -1 is stored as 15, 0 to 14 as they are, and any other value as 0.
int SetAtomValence(CtabV3000Ops* o, int32_t atom, int32_t v) {
  CurrentAtom(o, atom)->valence = static_cast<uint8_t>(v == -1 ? 15 : (v >= 0 && v <= 14) ? v : 0);
  return 1;
}

int SetAtomHCount(CtabV3000Ops* o, int32_t atom, int32_t v) {
  SkAtom* a = CurrentAtom(o, atom);
  // -1 forbids hydrogens by a flag, 0 changes nothing, and a positive count is queued with a cap
  // of 16, so 20 becomes 16. A hydrogen added right here would take the item that NewAtom expects
  // for the next atom.
  if (v == -1) {
    a->flags |= kAtomH0;
  } else if (v > 0) {
    a->flags &= ~kAtomH0;
    // The hydrogens come after the table's bonds, where new items belong.
    S(o)->hydrogens.push_back({atom, v > 16 ? 16 : v});
  }
  return 1;
}

int SetAtomStereoBox(CtabV3000Ops* o, int32_t atom, int32_t v) {
  SkAtom* a = CurrentAtom(o, atom);
  a->flags = (v & 1) ? a->flags | kAtomStereoCare : a->flags & ~kAtomStereoCare;
  return 1;
}

// A positive value replaces the number NewAtom gave by position, and kAtomNumberFixed marks it as
// set explicitly.
int SetAtomMap(CtabV3000Ops* o, int32_t atom, int32_t v) {
  if (v > 0) {
    SkAtom* a = CurrentAtom(o, atom);
    a->number = v;
    a->flags |= kAtomNumberFixed;
  }
  return 1;
}

int SetAtomInvRet(CtabV3000Ops* o, int32_t atom, int32_t v) {
  SkAtomSetField(&CurrentAtom(o, atom)->flags, kAtomShiftRxnStereo, 3, static_cast<uint32_t>(v & 3));
  return 1;
}

int SetAtomExactChange(CtabV3000Ops* o, int32_t atom, int32_t v) {
  SkAtom* a = CurrentAtom(o, atom);
  a->flags = (v & 1) ? a->flags | kAtomExactChange : a->flags & ~kAtomExactChange;
  return 1;
}

int SetAtomSubst(CtabV3000Ops* o, int32_t atom, int32_t v) {
  if (v >= -2 && v <= 6) CurrentAtom(o, atom)->substcount = static_cast<int8_t>(v);
  return 1;
}

int SetAtomUnsat(CtabV3000Ops* o, int32_t atom, int32_t v) {
  SkAtom* a = CurrentAtom(o, atom);
  if (v >= -2 && v <= 6) a->flags = (v & 1) ? a->flags | kAtomUnsat : a->flags & ~kAtomUnsat;
  return 1;
}

int SetAtomRingBonds(CtabV3000Ops* o, int32_t atom, int32_t v) {
  if (v >= -2 && v <= 4) CurrentAtom(o, atom)->rbcount = static_cast<int8_t>(v);
  return 1;
}

// The field is two bits wide: 1 and 2 are stored as they are and -1 as 3, which has both bits set.
// Other values leave it unchanged.
int SetAtomAttachPoint(CtabV3000Ops* o, int32_t atom, int32_t v) {
  if (v == 1 || v == 2 || v == -1)
    SkAtomSetField(&CurrentAtom(o, atom)->flags, kAtomShiftRGroupAtch, 3, v == -1 ? 3u : static_cast<uint32_t>(v));
  return 1;
}

// Applies only to an atom already typed as an R-group. The list is created on first use, so a
// further call appends to it.
int SetAtomRgroups(CtabV3000Ops* o, int32_t atom, int32_t n, const int32_t* v) {
  State* s = S(o);
  if (n <= 0 || CurrentAtom(o, atom)->element != kElemRGroup) return 1;
  if (SkGetAtomListCount(s->table, atom) == 0 && !SkNewAtomList(s->table, atom)) return 0;
  for (int32_t k = 0; k < n; ++k) SkAddAtomListElement(s->table, atom, v[k]);
  return 1;
}

// With 7 1 4 2 the first attachment is neighbour 7 and the second is 4; 4 is smaller than 7, so
// the flag is set. The same pairs given as 4 2 7 1 lead to the same result, since the orders are
// compared first.
int SetAtomAttachOrder(CtabV3000Ops* o, int32_t atom, int32_t n, const int32_t* v) {
  SkAtom* a = CurrentAtom(o, atom);
  if (n != 4 || a->element != kElemRGroup) return 1;
  // (neighbour, order) twice: the neighbour of the second attachment
  // holding the smaller number marks the reversed order.
  int32_t first = v[1] <= v[3] ? v[0] : v[2], second = v[1] <= v[3] ? v[2] : v[0];
  if (second < first) a->flags |= kAtomAtchOrder;
  return 1;
}

void EndAtoms(CtabV3000Ops* o) {
  State* s = S(o);
  if (!s->outOfRange) return;
  double scale[3];
  ComputeModelScale(s->extents[0], s->extents[1], s->extents[2], scale);
  for (int32_t i = 0; i <= s->atomCounter; ++i) {
    double v[3];
    // Marked atoms still hold raw file values, while the others were already converted and are
    // read back in file units. Only then can one scale be applied to all, which keeps their
    // relative positions.
    if (s->table->items[i].flags & kItemScratch800) {
      SkGetAtomXYZ(s->table, i, v);
      s->table->items[i].flags &= ~kItemScratch800;
    } else {
      SkGetAtomMolfileXYZ(v, s->table, i);
    }
    for (int k = 0; k < 3; ++k) v[k] *= scale[k];
    SkSetAtomMolfileXYZ(s->table, i, v);
  }
}

// Makes the bond with type 1, which SetBondType later corrects, and returns the bond number, not
// the item. With three atoms the first bond must be item 3 and returns 0; an item out of sequence
// gives -1, because CurrentBond could not find it.
int32_t NewBond(CtabV3000Ops* o, int32_t atom1, int32_t atom2) {
  State* s = S(o);
  int32_t item = AddBondObj(s->table, 1, atom1, atom2);
  if (item < 0 || item != s->bondBase + s->bondCounter + 1) return -1;
  return ++s->bondCounter;
}

int SetBondType(CtabV3000Ops* o, int32_t bond, int32_t type) {
  State* s = S(o);
  SkBond* b = CurrentBond(o, bond);
  // The old type is read before it is overwritten, as AdjustBondOrderSums needs both types to
  // correct the sums made when the bond was added.
  int32_t old = SkBondType(b);
  b->typeWord = (b->typeWord & ~(0xFFu << kBondShiftType)) | ((static_cast<uint32_t>(type) & 0xFF) << kBondShiftType);
  AdjustBondOrderSums(s->table, s->bondBase + bond, old, type & 0xFF);
  return 1;
}

// Maps 1 to 1, 3 to 6, and 2 to 3 on a double bond or 4 on any other, so the bond type has to be
// set first. An unknown value keeps the stored code.
int SetBondConfig(CtabV3000Ops* o, int32_t bond, int32_t cfg) {
  SkBond* b = CurrentBond(o, bond);
  int32_t code = cfg == 0 ? 0 : cfg == 1 ? 1 : cfg == 2 ? (SkBondType(b) == 2 ? 3 : 4) : cfg == 3 ? 6 : -1;
  if (code >= 0) b->typeWord = (b->typeWord & ~(7u << kBondShiftStereo)) | (static_cast<uint32_t>(code) << kBondShiftStereo);
  return 1;
}

int SetBondTopology(CtabV3000Ops* o, int32_t bond, int32_t v) {
  SkBond* b = CurrentBond(o, bond);
  b->typeWord = (b->typeWord & ~(7u << kBondShiftQueryTopology)) | ((static_cast<uint32_t>(v) & 7) << kBondShiftQueryTopology);
  return 1;
}

int SetBondReactingCenter(CtabV3000Ops* o, int32_t bond, int32_t v) {
  SkBond* b = CurrentBond(o, bond);
  b->typeWord = (b->typeWord & ~(15u << kBondShiftRxnCenter)) | ((static_cast<uint32_t>(v) & 15) << kBondShiftRxnCenter);
  return 1;
}

// Hydrogens asked for by HCOUNT, made once the table's bonds exist.
void AddPendingHydrogens(State* s) {
  for (const auto& h : s->hydrogens) AddExplicitHydrogens(s->table, h.first, h.second);
  // Both EndBonds and EndCtab call this; emptying the list keeps the second call from adding the
  // hydrogens again.
  s->hydrogens.clear();
}

// The hydrogens go in first so that finishing the sketch and finding its rings work on the
// complete set of atoms and bonds.
void EndBonds(CtabV3000Ops* o) {
  State* s = S(o);
  AddPendingHydrogens(s);
  FinalizeReadSketch(s->table);
  PerceiveRings(s->table, 0);
}

// Each bond is a pair of atoms. The pairs 5 4 and 5 6 make link atom 5 with neighbours 4 and 6;
// with one bond the second neighbour is -1. A minimum repeat other than 1, or another number of
// bonds, returns 0.
int AddLinkNode(CtabV3000Ops* o, int32_t minrep, int32_t maxrep, int32_t nbonds, const int32_t* pairs) {
  if (minrep != 1 || (nbonds != 1 && nbonds != 2)) return 0;
  // A link node the sketch cannot hold is a feature the read could not
  // represent, as an S-group of an unknown type is.
  if (MakeLinkNode(S(o)->table, pairs[0], pairs[1], nbonds == 2 ? pairs[3] : -1, maxrep) < 0)
    S(o)->missing |= kV30MissingSgroupType;
  return 1;
}

void EndCtab(CtabV3000Ops* o) {
  State* s = S(o);
  Sketch* t = s->table;
  // Dropped features are only noted here; FinishRead turns the note into a failure.
  if (Drop3DFeaturesWithBadBasis(t) > 0) s->bad3D = true;
  AddPendingHydrogens(s);
  int32_t flag = s->chiral ? AddChiralObj(t, 100, 500) : -1;
  // A table without R-group atoms gets its atoms and its chiral flag object put into one molecule
  // group. Without a flag object, flag is -1 and matches no index.
  if (!s->rAtom) {
    int32_t group = AddChildSketchObj(t, nullptr);
    if (group >= 0) {
      for (int32_t i = 0; i < t->itemCount; ++i) {
        if (SkType(t, i) == kObjAtom || i == flag) SetObjMolIndex(t, i, group);
      }
      t->flags |= kSketchChiral;
    }
  }
  ContractUnexpandedSuperatoms(t);
  ContractMulSgroups(t, 0);
  SketchObjOp(t, kOpOrFlags, 0, kItemSelected, 1, 0);
  // Only a table that was rescaled needs a new place and a fit to the window.
  if (s->outOfRange) {
    PlaceImportedSketch(t);
    FitSketchToWindow(t);
  }
}

int FinishRead(CtabV3000Ops* o) { return S(o)->bad3D ? 0 : 1; }
int NotifyProgress(CtabV3000Ops*, int32_t, int32_t) { return 1; }

}  // namespace

// Fills the whole table of callbacks, leaving S-groups, 3D features and R-groups to their own
// functions. It does not set binding, which the caller must do before the engine runs, since every
// handler that needs the state finds it there. The lambdas supply the success value for handlers
// that return nothing.
void FillV30ReadOps(CtabV3000Ops* ops) {
  ops->ReadLine = ReadLine;
  ops->Realloc = Realloc;
  ops->BeginCtab = BeginCtab;
  ops->EndCtab = [](CtabV3000Ops* o) {
    EndCtab(o);
    return 1;
  };
  ops->SetChiral = SetChiral;
  ops->SetRegNo = SetRegNo;
  ops->NewAtom = NewAtom;
  ops->NewBond = NewBond;
  ops->AddLinkNode = AddLinkNode;
  ops->EndAtoms = [](CtabV3000Ops* o) {
    EndAtoms(o);
    return 1;
  };
  ops->EndBonds = [](CtabV3000Ops* o) {
    EndBonds(o);
    return 1;
  };
  ops->SetAtomMap = SetAtomMap;
  ops->SetAtomValence = SetAtomValence;
  ops->SetAtomCharge = SetAtomCharge;
  ops->SetAtomRadical = SetAtomRadical;
  ops->SetAtomCoords = SetAtomCoords;
  ops->SetAtomExactChange = SetAtomExactChange;
  ops->SetAtomHCount = SetAtomHCount;
  ops->SetAtomInvRet = SetAtomInvRet;
  ops->SetAtomMass = SetAtomMass;
  ops->SetAtomStereoBox = SetAtomStereoBox;
  ops->SetAtomSubst = SetAtomSubst;
  ops->SetAtomUnsat = SetAtomUnsat;
  ops->SetAtomRingBonds = SetAtomRingBonds;
  ops->SetAtomType = SetAtomType;
  ops->SetAtomAttachPoint = SetAtomAttachPoint;
  ops->SetAtomRgroups = SetAtomRgroups;
  ops->SetAtomAttachOrder = SetAtomAttachOrder;
  ops->SetBondReactingCenter = SetBondReactingCenter;
  ops->SetBondConfig = SetBondConfig;
  ops->SetBondTopology = SetBondTopology;
  ops->SetBondType = SetBondType;
  ops->FinishRead = FinishRead;
  ops->NotifyProgress = NotifyProgress;
  FillV30ReadSgroupOps(ops);
  FillV30Read3DOps(ops);
  FillV30ReadRgroupOps(ops);
}

Sketch* ReadSketchV3000(FILE* file, uint32_t* missing, int32_t* error) {
  int32_t spareError = 0;
  uint32_t spareMissing = 0;
  if (!error) error = &spareError;
  if (!missing) missing = &spareMissing;
  State state;
  state.file = file;
  // Starts from the caller's bits so that this read only adds to them; the mask is written back on
  // success only.
  state.missing = static_cast<int>(*missing);
  CtabV3000Ops ops;
  ops.binding = &state;
  FillV30ReadOps(&ops);
  int dropped = 0;
  int ok = ReadCtabV3000(0x1E, &ops, error, &dropped);
  if (dropped & V30_DROPPED_SGROUPS) state.missing |= kV30MissingSgroupType;
  // On success the finished sketch leaves the state and belongs to the caller. Otherwise Discard
  // frees whatever the state still holds.
  Sketch* result = ok ? FinishV30Rgroups(&state) : nullptr;
  if (!result) {
    // Covers a failure for which no code was set, such as FinishV30Rgroups running out of memory
    // after the engine succeeded.
    if (*error == 0) *error = V30_ERR_RESOURCE;
    state.Discard();
    return nullptr;
  }
  *missing = static_cast<uint32_t>(state.missing);
  return result;
}
