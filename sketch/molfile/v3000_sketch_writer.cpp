// The writing binding of the V3000 engine: the counts line of the V3000
// form, then every value of the body taken from the table sketch. Atoms
// are the table's items 0 to na - 1 and bonds follow them, so the engine's
// indices are item indices (bonds less the atom count).
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/molfile/v3000_sketch_writer_state.h"

#include "core/memory/small_alloc.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/view/display_units.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using State = V30WriteState;

// The engine passes back only its ops table, so binding must point at a live V30WriteState.
// WriteSketchV3000 keeps that state on its stack and sets the pointer before the engine runs.
State* S(CtabV3000Ops* o) { return static_cast<State*>(o->binding); }
SkAtom* A(CtabV3000Ops* o, int32_t atom) { return SkAtomItem(S(o)->table, atom); }
// Bond indices become item indices here: with 5 atoms, bond 0 is item 5. The result is null when
// that item is out of range or is not a bond, for example when the table was reordered after
// SelectTable counted it.
SkBond* B(CtabV3000Ops* o, int32_t bond) {
  State* s = S(o);
  int32_t item = s->atomCount + bond;
  return SkValidItem(s->table, item) && SkType(s->table, item) == kObjBond ? SkRec<SkBond>(s->table, item) : nullptr;
}

int WriteLine(CtabV3000Ops* o, const char* text) { return WriteTextLine(S(o)->file, text); }

// qelrealloc gets the address of the local pointer, so a block that moved comes back through it.
// Null tells the engine that the request failed.
void* Realloc(CtabV3000Ops*, void* block, int32_t size) { return qelrealloc(&block, size) ? block : nullptr; }

// These totals must agree with what the iterators later hand out. The atom and bond counts are
// those SelectTable took for the current table, so a table has to be selected before this is
// asked.
void GetCounts(CtabV3000Ops* o, int32_t* na, int32_t* nb, int32_t* nsg, int32_t* n3d) {
  State* s = S(o);
  *na = s->atomCount;
  *nb = s->bondCount;
  *nsg = CountWrittenSgroups(s);
  *n3d = Count3DFeatures(s);
}

// One undeleted chiral item is enough to set the flag. A null table, which SelectTable accepts,
// counts as not chiral.
int GetChiral(CtabV3000Ops* o) {
  Sketch* t = S(o)->table;
  for (int32_t i = 0; t && i < t->itemCount; ++i) {
    if (SkType(t, i) == kObjChiral && !(SkFlags(t, i) & kItemDeleted)) return 1;
  }
  return 0;
}

int32_t GetRegNo(CtabV3000Ops*) { return 0; }

// Starts with -1 and ends with -1: for 3 atoms the calls give 0, 1, 2, then -1.
int32_t NextAtom(CtabV3000Ops* o, int32_t previous) {
  return previous + 1 < S(o)->atomCount ? previous + 1 : -1;
}

void GetAtomCoords(CtabV3000Ops* o, int32_t atom, double* x, double* y, double* z) {
  State* s = S(o);
  double v[3];
  // The two model states take their coordinates through a different accessor from a flat drawing.
  // Both accessors fill the same three values, so the engine need not know which one applied.
  if (s->table->modelState == kModel || s->table->modelState == kModelRotated) {
    SkGetAtomFileXYZ(s->table, atom, v);
  } else {
    SkGetAtomMolfileXYZ(v, s->table, atom);
  }
  *x = v[0];
  *y = v[1];
  *z = v[2];
}

// Gives the text of the atom's type: one symbol, or a list such as [N,O] or NOT[N,O]. A number
// without a symbol makes the call fail, so no list with an empty place is written.
int GetAtomType(CtabV3000Ops* o, int32_t atom, char* buffer, int32_t size, char** out, int32_t* allocated) {
  State* s = S(o);
  SkAtom* a = A(o, atom);
  std::string text;
  char symbol[8];
  if (a->element == kElemList || a->element == kElemNotList) {
    text = a->element == kElemNotList ? "NOT[" : "[";
    int32_t n = SkGetAtomListCount(s->table, atom);
    // List entries are counted from 1, and the comma goes in before every entry but the first.
    for (int32_t k = 1; k <= n; ++k) {
      const char* sym = AtomicNumberToSymbol(SkGetAtomListElement(s->table, atom, k), symbol);
      if (!*sym) return 0;
      if (k > 1) text += ',';
      text += sym;
    }
    text += ']';
  } else {
    text = AtomicNumberToSymbol(a->element, symbol);
    if (text.empty()) return 0;
  }
  return V30PutText(text, buffer, size, out, allocated);
}

int GetAtomCharge(CtabV3000Ops* o, int32_t atom) { return A(o, atom)->chg; }
int GetAtomConfig(CtabV3000Ops* o, int32_t atom) { return GetMolfileAtomParity(S(o)->table, atom); }
int GetAtomRadical(CtabV3000Ops* o, int32_t atom) { return A(o, atom)->rad; }

// msdif is a difference from the element's nominal mass, while the file takes the whole mass. With
// a nominal mass of 12, msdif 2 gives 14. Zero means that no isotope was set, so -19 stands for
// the nominal mass itself and gives 12.
int GetAtomMass(CtabV3000Ops* o, int32_t atom) {
  SkAtom* a = A(o, atom);
  if (a->msdif == 0) return 0;
  int32_t nominal = GetElementNominalMass(a->element);
  return a->msdif == -19 ? nominal : a->msdif + nominal;
}

// V3000 writes an explicit count of zero hydrogens as -1, because 0 there means that no count was
// given.
int GetAtomHCount(CtabV3000Ops* o, int32_t atom) { return (A(o, atom)->flags & kAtomH0) ? -1 : 0; }
int GetAtomStereoBox(CtabV3000Ops* o, int32_t atom) { return (A(o, atom)->flags & kAtomStereoCare) ? 1 : 0; }

// A stored 15 means valence zero, which V3000 writes as -1 because 0 means unset. Values from 1 to
// 14 pass through, and anything above 15 is treated as unset.
int GetAtomValence(CtabV3000Ops* o, int32_t atom) {
  int v = A(o, atom)->valence;
  return v == 15 ? -1 : v > 14 ? 0 : v;
}

// An atom's number is a mapping number only while kAtomNumberFixed is set; otherwise 0 is
// returned, which means unmapped.
int GetAtomMap(CtabV3000Ops* o, int32_t atom) {
  SkAtom* a = A(o, atom);
  return (a->flags & kAtomNumberFixed) ? a->number : 0;
}

int GetAtomInvRet(CtabV3000Ops* o, int32_t atom) {
  return static_cast<int>(SkAtomField(A(o, atom)->flags, kAtomShiftRxnStereo, 3));
}
int GetAtomExactChange(CtabV3000Ops* o, int32_t atom) { return (A(o, atom)->flags & kAtomExactChange) ? 1 : 0; }
int GetAtomSubst(CtabV3000Ops* o, int32_t atom) { return A(o, atom)->substcount; }
int GetAtomUnsat(CtabV3000Ops* o, int32_t atom) { return (A(o, atom)->flags & kAtomUnsat) ? 1 : 0; }
int GetAtomRingBonds(CtabV3000Ops* o, int32_t atom) { return A(o, atom)->rbcount; }

// A stored 3 means both attachment points, and V3000 writes that as -1. The values 0, 1 and 2 are
// the same in both forms.
int GetAtomAttachPoint(CtabV3000Ops* o, int32_t atom) {
  int v = static_cast<int>(SkAtomField(A(o, atom)->flags, kAtomShiftRGroupAtch, 3));
  return v == 3 ? -1 : v;
}

// R-group atoms keep their R-group numbers in the same list that element lists use, so the element
// is tested first. Other atoms give an empty list, which still counts as success.
int GetAtomRgroups(CtabV3000Ops* o, int32_t atom, int32_t* count, int32_t* buffer, int32_t capacity,
                   int32_t** out, int32_t* allocated) {
  State* s = S(o);
  std::vector<int32_t> v;
  if (A(o, atom)->element == kElemRGroup) {
    int32_t n = SkGetAtomListCount(s->table, atom);
    for (int32_t k = 1; k <= n; ++k) v.push_back(SkGetAtomListElement(s->table, atom, k));
  }
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

// Writes pairs of a neighbour's number and its place in the order. The neighbour with the larger
// index comes first, and indices become file numbers by adding 1: neighbours 4 and 7 give 8 1 5 2.
// The list stays empty unless the R-group atom carries the order mark and has exactly two bonds.
int GetAtomAttachOrder(CtabV3000Ops* o, int32_t atom, int32_t* count, int32_t* buffer, int32_t capacity,
                       int32_t** out, int32_t* allocated) {
  State* s = S(o);
  SkAtom* a = A(o, atom);
  std::vector<int32_t> v;
  if (a->element == kElemRGroup && (a->flags & kAtomAtchOrder) && a->bondCount == 2) {
    int32_t n1 = SkGetAtomNeighbor(s->table, atom, 0), n2 = SkGetAtomNeighbor(s->table, atom, 1);
    int32_t larger = n1 > n2 ? n1 : n2, smaller = n1 > n2 ? n2 : n1;
    v = {larger + 1, 1, smaller + 1, 2};
  }
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

int32_t NextBond(CtabV3000Ops* o, int32_t previous) {
  State* s = S(o);
  // A negative index opens a new pass over the bonds, so rings are perceived once for each pass
  // and not once for each bond.
  if (previous < 0) PerceiveRings(s->table, 0);
  return previous + 1 < s->bondCount ? previous + 1 : -1;
}

// A bond that B cannot find gives -1 for both ends.
void GetBondAtoms(CtabV3000Ops* o, int32_t bond, int32_t* a1, int32_t* a2) {
  SkBond* b = B(o, bond);
  *a1 = b ? b->atom1 : -1;
  *a2 = b ? b->atom2 : -1;
}

int GetBondType(CtabV3000Ops* o, int32_t bond) { return SkBondType(B(o, bond)); }

// Turns the stored stereo codes, numbered as in V2000, into V3000 configurations: 1 (up) stays 1,
// 3 and 4 (either) become 2, and 6 (down) becomes 3.
int GetBondConfig(CtabV3000Ops* o, int32_t bond) {
  int code = SkBondStereo(B(o, bond));
  return code == 3 || code == 4 ? 2 : code == 6 ? 3 : code;
}

int GetBondTopology(CtabV3000Ops* o, int32_t bond) {
  return static_cast<int>((B(o, bond)->typeWord >> kBondShiftQueryTopology) & 7);
}

// The reacting centre is kept unsigned, and -1 in four bits reads as 15, so 15 is turned back into
// -1.
int GetBondReactingCenter(CtabV3000Ops* o, int32_t bond) {
  int v = SkBondRxnCenter(B(o, bond));
  return v == 15 ? -1 : v;
}

int HasRgroups(CtabV3000Ops* o) { return SketchHasRgroups(S(o)) ? 1 : 0; }

int NotifyProgress(CtabV3000Ops*, int32_t, int32_t) { return 1; }

}  // namespace

// Fills the slots for atoms and bonds here and leaves the other concerns to their own fill
// functions. The binding pointer is not touched, so the caller must set it.
void FillV30WriteOps(CtabV3000Ops* ops) {
  ops->WriteLine = WriteLine;
  ops->Realloc = Realloc;
  ops->GetCounts = GetCounts;
  ops->GetChiral = GetChiral;
  ops->GetRegNo = GetRegNo;
  ops->HasRgroups = HasRgroups;
  ops->NextAtom = NextAtom;
  ops->GetAtomCoords = GetAtomCoords;
  ops->GetAtomType = GetAtomType;
  ops->GetAtomCharge = GetAtomCharge;
  ops->GetAtomConfig = GetAtomConfig;
  ops->GetAtomRadical = GetAtomRadical;
  ops->GetAtomMass = GetAtomMass;
  ops->GetAtomHCount = GetAtomHCount;
  ops->GetAtomStereoBox = GetAtomStereoBox;
  ops->GetAtomValence = GetAtomValence;
  ops->GetAtomMap = GetAtomMap;
  ops->GetAtomInvRet = GetAtomInvRet;
  ops->GetAtomExactChange = GetAtomExactChange;
  ops->GetAtomSubst = GetAtomSubst;
  ops->GetAtomUnsat = GetAtomUnsat;
  ops->GetAtomRingBonds = GetAtomRingBonds;
  ops->GetAtomAttachPoint = GetAtomAttachPoint;
  ops->GetAtomRgroups = GetAtomRgroups;
  ops->GetAtomAttachOrder = GetAtomAttachOrder;
  ops->NextBond = NextBond;
  ops->GetBondAtoms = GetBondAtoms;
  ops->GetBondType = GetBondType;
  ops->GetBondConfig = GetBondConfig;
  ops->GetBondTopology = GetBondTopology;
  ops->GetBondReactingCenter = GetBondReactingCenter;
  ops->NotifyProgress = NotifyProgress;
  FillV30Write3DOps(ops);
  FillV30WriteGroupOps(ops);
  FillV30WriteSgroupOps(ops);
}

// Hands a list to the engine, in its own buffer if it fits or else in a new block that passes to
// the caller. For 12 numbers and a capacity of 10, the block has 48 bytes and allocated is 12;
// allocated 0 means that out is the caller's buffer. If the allocation fails, count is set but out
// is not.
int V30PutList(const std::vector<int32_t>& v, int32_t* count, int32_t* buffer, int32_t capacity, int32_t** out,
               int32_t* allocated) {
  *count = static_cast<int32_t>(v.size());
  *allocated = 0;
  int32_t* dst = buffer;
  // A list has no terminator, so one that exactly fills the buffer still fits.
  if (*count > capacity) {
    dst = static_cast<int32_t*>(qelmalloc(*count * 4));
    if (!dst) return 0;
    *allocated = *count;
  }
  std::copy(v.begin(), v.end(), dst);
  *out = dst;
  return 1;
}

// Works as V30PutList does, but allocated counts bytes, including the terminator.
int V30PutText(const std::string& text, char* buffer, int32_t size, char** out, int32_t* allocated) {
  *allocated = 0;
  // The strict comparison leaves room for the terminator: with size 10, nine characters fit and
  // ten go to a new block.
  if (static_cast<int32_t>(text.size()) < size) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *out = buffer;
    return 1;
  }
  auto* block = static_cast<char*>(qelmalloc(static_cast<int32_t>(text.size()) + 1));
  if (!block) return 0;
  std::memcpy(block, text.c_str(), text.size() + 1);
  *out = block;
  *allocated = static_cast<int32_t>(text.size()) + 1;
  return 1;
}

// Makes a sketch the current table and counts its leading atoms and the bonds right after them.
// Every index the engine uses rests on these counts, so switching tables must go through here. A
// null sketch leaves both counts at 0.
void V30WriteState::SelectTable(Sketch* sketch) {
  table = sketch;
  atomCount = bondCount = 0;
  if (!table) return;
  // Each count stops at the first item of another type, so a mixed table would be cut short.
  // Sorting reorders the sketch itself, so item indices taken before this call may no longer hold.
  if (!AreAtomsBondsFirst(table)) SortAtomsBondsFirst(table);
  while (atomCount < table->itemCount && SkType(table, atomCount) == kObjAtom) ++atomCount;
  while (atomCount + bondCount < table->itemCount && SkType(table, atomCount + bondCount) == kObjBond) ++bondCount;
}

// Writes the counts line, selects the whole sketch as the first table, then lets the engine pull
// the body through the ops. A null sketch returns 0 before anything is written. The sketch may
// come back with its items reordered, since SelectTable sorts in place.
int WriteSketchV3000(Sketch* sketch, FILE* file) {
  if (!sketch) return 0;
  if (!WriteTextLine(file, kV3000CountsLine)) return 0;
  State state;
  state.file = file;
  state.top = sketch;
  state.SelectTable(sketch);
  CtabV3000Ops ops;
  ops.binding = &state;
  FillV30WriteOps(&ops);
  int error = 0;
  return WriteCtabV3000(&ops, 0x1E, &error);
}
