// Item ordering for connection tables and the finish of read sketches.
#include "sketch/file/item_ordering.h"

#include "core/files/text_files.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/reindex.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/residues/residue_output.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"

#include <cstdio>

#include <utility>

namespace {

// Puts a sketch's items into the order a connection table needs, and finishes a sketch after
// reading. Sorting swaps items by kind and then reindexes, since records such as bonds refer to
// atoms by item index. The stereo care mark travels between bonds and atoms: sorting copies it
// from a bond to both its atoms, and the finish of a read moves it from two bonded atoms back to
// their bond. Other functions test for molecule content, save a molfile and drop leaving group
// hydrogens.
constexpr uint32_t kBondStereoCare = 1u << 31;
constexpr int32_t kExtMolfile = 33;
constexpr int32_t kDirMolfile = 91;

bool Live(Sketch* s, int32_t i) { return s->items[i].rec != nullptr; }

// The atom bit goes onto both atoms of every bond that carries the bond bit.
void CopyBondCareToAtoms(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond || !Live(s, i)) continue;
    auto* b = SkRec<SkBond>(s, i);
    if (!(b->typeWord & kBondStereoCare)) continue;
    for (int32_t a : {b->atom1, b->atom2})
      if (SkValidItem(s, a) && s->items[a].type == kObjAtom && Live(s, a))
        SkRec<SkAtom>(s, a)->flags |= kAtomStereoCare;
  }
}

}  // namespace

// Items of the kind keep their order among themselves, but those swapped out may not: B1 A1 B2 A2
// becomes A1 A2 B2 B1 when A moves forward. References between items are stale until the caller
// reindexes. moved is only ever set, so one flag can serve several passes.
void MoveKindToFront(Sketch* s, int32_t start, int32_t* next, int32_t kind, int* moved) {
  int32_t w = start < 0 ? 0 : start;
  for (int32_t i = w; i < s->itemCount; ++i) {
    if (!IsObjOfKind(s, i, kind)) continue;
    if (i != w) {
      std::swap(s->items[i], s->items[w]);
      if (moved) *moved = 1;
    }
    ++w;
  }
  if (next) *next = w;
}

// Answers 0 for an atom after anything but atoms, or a bond after anything but atoms and bonds. A
// null or empty sketch counts as ordered.
int AreAtomsBondsFirst(Sketch* s) {
  if (!s) return 1;
  bool other = false, nonAtomBond = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if (t == kObjAtom && (other || nonAtomBond)) return 0;
    if (t == kObjBond && nonAtomBond) return 0;
    if (t == kObjBond) other = true;
    if (t != kObjAtom && t != kObjBond) nonAtomBond = other = true;
  }
  return 1;
}

void SortAtomsBondsFirst(Sketch* s) {
  if (!s) return;
  ExpandResiduesForOutput(s);
  CopyBondCareToAtoms(s);
  // Comes after the two steps above, so a sketch already in order still gets its residues expanded
  // and its care marks copied.
  if (AreAtomsBondsFirst(s)) return;
  int moved = 0;
  int32_t next = 0;
  MoveKindToFront(s, 0, &next, kObjAtom, &moved);
  MoveKindToFront(s, next, &next, kObjBond, &moved);
  if (moved) ReindexSketch(s, 0, 1);
}

void SortSketchForExport(Sketch* s) {
  if (!s) return;
  ExpandResiduesForOutput(s);
  CopyBondCareToAtoms(s);
  int moved = 0;
  int32_t next = 0;
  // Each pass starts where the last one ended, so the kinds end up in this sequence and the rest
  // follow.
  for (int32_t kind : {int32_t{kObjAtom}, int32_t{kObjBond}, int32_t{66}, int32_t{kObjNoStruct}, int32_t{kObjSgroup}, int32_t{kObjDataSgroup}})
    MoveKindToFront(s, next, &next, kind, &moved);
  if (moved) ReindexSketch(s, 0, 1);
}

int FinalizeReadSketch(Sketch* s) {
  if (!s) return 1;
  ReindexSketch(s, 0, 1);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom || !Live(s, i)) continue;
    auto* a = SkRec<SkAtom>(s, i);
    if (!(a->flags & kAtomStereoCare)) continue;
    // The care flag of this atom is tested before the loop, so clearing it below does not stop it
    // from marking bonds to further flagged neighbours.
    for (int32_t k = 0; k < a->bondCount && k < SkAtomBondCapacity(a); ++k) {
      int32_t b = SkAtomBondList(a)[k];
      if (!SkValidItem(s, b) || s->items[b].type != kObjBond || !Live(s, b)) continue;
      auto* bond = SkRec<SkBond>(s, b);
      int32_t other = bond->atom1 == i ? bond->atom2 : bond->atom1;
      if (!SkValidItem(s, other) || s->items[other].type != kObjAtom || !Live(s, other)) continue;
      auto* o = SkRec<SkAtom>(s, other);
      if (!(o->flags & kAtomStereoCare)) continue;
      bond->typeWord |= kBondStereoCare;
      a->flags &= ~kAtomStereoCare;
      o->flags &= ~kAtomStereoCare;
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemChanged;
  return 1;
}

// One atom settles it, even beside a reaction arrow. Without atoms it takes a group of a type
// other than chain, and no arrow.
int IsMoleculeSketch(Sketch* s) {
  if (!s) return 0;
  bool molGroup = false, arrow = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if (t == kObjAtom) return 1;
    if (t == kObjMolGroup && GetMolType(s, i) != kMolTypeChain) molGroup = true;
    if (t == kObjRxnArrow) arrow = true;
  }
  return molGroup && !arrow;
}

int SaveSketchAsMolfile(Sketch* s, const char* name) {
  FILE* f = QELOpenAsciiFile(name, "w", kExtMolfile, kDirMolfile);
  if (!f) return 0;
  WriteMolfileStream(s, f, GetBracketUpdateFlag());
  // A write that did not reach the disk is reported like a failed close.
  bool flushed = std::fflush(f) == 0 && !std::ferror(f);
  QELCloseAsciiFile(f);
  return flushed ? 1 : 0;
}

void RemoveLeavingGroupHydrogens(Sketch* s) {
  if (!s) return;
  // The selection serves as the list of items to delete, so any earlier selection is lost, even
  // when nothing is removed.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  int32_t counted = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjSgroup || !Live(s, i) || (s->items[i].flags & kItemDeleted)) continue;
    if (!IsLeavingGroup(s, i)) continue;
    auto* g = SkRec<SkSgroup>(s, i);
    if (g->natch < 1) continue;
    const SkSgroupSlot& e = SkSgroupSlots(g)[0];
    int32_t atom = e.atom, bond = e.bond;
    if (!SkValidItem(s, atom) || s->items[atom].type != kObjAtom || !Live(s, atom)) continue;
    if (SkRec<SkAtom>(s, atom)->element != kElemHydrogen) continue;
    if (!SkValidItem(s, bond) || s->items[bond].type != kObjBond || !Live(s, bond)) continue;
    s->items[atom].flags |= kItemSelected;
    s->items[bond].flags |= kItemSelected;
    s->items[i].flags |= kItemSelected;
    // Recorded while the group's index still holds; deletion and compaction come only after the
    // scan.
    SetOmittedLeavingGroup(s, i, 1);
    ++counted;
  }
  if (counted == 0) return;
  // The selection is removed, with what its items own (the group's label,
  // the atoms' blocks); compaction counts the atoms and bonds left.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & kItemSelected) DeleteObj(s, i);
  CompactSketch(s, 1);
}
