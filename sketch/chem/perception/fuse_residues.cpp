// Joining atoms where residues are involved: a residue connects through a
// leaving group (a stub atom on its attachment bond), and two stubs meeting
// are replaced by one bond that keeps the S-group end links of both sides.
#include "sketch/chem/perception/fuse_atoms.h"

#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/residues/residue_attachment_choice.h"

#include <vector>

namespace {

int32_t BondBetween(Sketch* s, int32_t a, int32_t b) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkBond* bond = LiveBond(s, i);
    if (bond && ((bond->atom1 == a && bond->atom2 == b) || (bond->atom1 == b && bond->atom2 == a))) return i;
  }
  return -1;
}

// The first neighbour of the atom, -1 when it has none.
int32_t FirstNeighbour(Sketch* s, int32_t atom) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkBond* b = LiveBond(s, i);
    if (b && (b->atom1 == atom || b->atom2 == atom)) return BondOtherAtom(b, atom);
  }
  return -1;
}

// A leaving-group neighbour of the atom not in the list of those it had.
int32_t NewLeavingNeighbour(Sketch* s, int32_t atom, const std::vector<int32_t>& before) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkBond* b = LiveBond(s, i);
    if (!b || (b->atom1 != atom && b->atom2 != atom)) continue;
    int32_t n = BondOtherAtom(b, atom);
    bool old = false;
    for (int32_t o : before) old = old || o == n;
    if (!old && IsLeavingGroup(s, n)) return n;
  }
  return -1;
}

std::vector<int32_t> Neighbours(Sketch* s, int32_t atom) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkBond* b = LiveBond(s, i);
    if (b && (b->atom1 == atom || b->atom2 == atom)) out.push_back(BondOtherAtom(b, atom));
  }
  return out;
}

struct Side {
  Sketch* s;
  int32_t atom;
  int32_t stub = -1;
  bool added = false;
};

// The stub of one side; 0 when the user chose no attachment. The bond is
// drawn from the side's point to the other's; a new stub points that way.
int FindStub(Side& side, SkPoint at, SkPoint towards, int fromResidue) {
  if (!side.s || !IsResidueAtom(side.s, side.atom)) return 1;
  if (IsLeavingGroup(side.s, side.atom)) {
    side.stub = side.atom;
    side.atom = FirstNeighbour(side.s, side.atom);
    return 1;
  }
  int32_t attachment = AskResidueAttachment(side.s, side.atom, fromResidue);
  if (attachment < 0) return 0;
  std::vector<int32_t> before = Neighbours(side.s, side.atom);
  for (int32_t n : before)
    if (IsLeavingGroup(side.s, n)) {
      side.stub = n;
      return 1;
    }
  AddResidueAttachment(side.s, side.atom, attachment, at, towards);
  side.stub = NewLeavingNeighbour(side.s, side.atom, before);
  side.added = side.stub >= 0;
  return 1;
}

}  // namespace

void FuseStubBonds(Sketch* s, int32_t p, int32_t b1, int32_t s1, int32_t s2, int32_t b2, int32_t q) {
  SkBond* B1 = LiveBond(s, b1);
  SkBond* B2 = LiveBond(s, b2);
  if (!B1 || !B2 || !LiveAtom(s, q)) return;
  (void)p;
  bool atFirst = B1->atom1 == s1;
  if (atFirst)
    B1->atom1 = q;
  else
    B1->atom2 = q;
  SkAtom* qa = SkRec<SkAtom>(s, q);
  for (int32_t k = 0; k < AtomBondTotal(qa); ++k)
    if (SkAtomBondList(qa)[k] == b2) SkAtomBondList(qa)[k] = b1;
  int32_t link = B2->atom1 == q ? B2->endLink1 : B2->endLink2;
  if (link >= 0 && SkValidItem(s, link) && s->items[link].type == kObjSgroup) {
    if (atFirst)
      B1->endLink1 = link;
    else
      B1->endLink2 = link;
    int32_t e = SkFindSgroupEntry(s, link, b2);
    if (e >= 0) SkSetSgroupEntryBond(s, link, e, b1);
  }
  MarkObjChanged(s, b1);
  DeleteObjDeferred(s, s1);
  DeleteObjDeferred(s, b2);
  DeleteObjDeferred(s, s2);
}

void FuseLeavingGroupPair(Sketch* s, int32_t atom1, int32_t lg1, int32_t lg2, int32_t atom2) {
  if (!s || atom1 < 0 || lg1 < 0 || lg2 < 0 || atom2 < 0) return;
  int32_t b1 = BondBetween(s, atom1, lg1), b2 = BondBetween(s, lg2, atom2);
  if (b1 < 0 || b2 < 0) return;
  FuseStubBonds(s, atom1, b1, lg1, lg2, b2, atom2);
}

int JoinResidueAtoms(const ResidueJoin& j) {
  Side one{j.sketch1, j.atom1}, two{j.sketch2, j.atom2};
  if (!FindStub(one, j.point1, j.point2, 1) || !FindStub(two, j.point2, j.point1, 0)) return 0;
  Sketch* s = nullptr;
  if (one.stub < 0 && two.stub < 0) {
    int both = 0, changed = 0;
    int made = ConnectNewBond(j.root, j.point1, j.point2, one.s, one.atom, two.s, two.atom, j.descriptor, j.extra,
                              &both, &changed);
    if (j.tidy && one.added && two.added) TidySketchTree(j.root);
    return made;
  }
  if (one.stub >= 0 && two.stub >= 0) {
    s = JoinSketches(one.s, &one.atom, two.s, &two.atom);
    if (!s) return 0;
    // The stubs moved with their sketches: find them again by their bonds.
    // JoinSketches keeps the tracked atoms; the stubs are their neighbours
    // that are leaving groups.
    auto stubOf = [s](int32_t atom) {
      for (int32_t n : Neighbours(s, atom))
        if (IsLeavingGroup(s, n)) return n;
      return -1;
    };
    FuseLeavingGroupPair(s, one.atom, stubOf(one.atom), stubOf(two.atom), two.atom);
  } else {
    Side& withStub = one.stub >= 0 ? one : two;
    Side& other = one.stub >= 0 ? two : one;
    SkPoint otherPoint = one.stub >= 0 ? j.point2 : j.point1;
    SkPoint stubPoint = one.stub >= 0 ? j.point1 : j.point2;
    s = withStub.s;
    int32_t target = other.atom;
    if (target < 0 || !other.s) {
      target = AddAtomObj(s, otherPoint);
    } else {
      s = JoinSketches(withStub.s, &withStub.atom, other.s, &target);
      if (!s) return 0;
    }
    if (target < 0) return 0;
    int32_t stub = -1;
    for (int32_t n : Neighbours(s, withStub.atom))
      if (IsLeavingGroup(s, n)) stub = n;
    int32_t n = AddAtomObj(s, stubPoint);
    if (n < 0) return 0;
    AddBondObj(s, 1, n, target);
    FuseLeavingGroupPair(s, withStub.atom, stub, n, target);
    other.atom = target;
  }
  if (one.atom >= 0) MarkObjChanged(s, one.atom);
  if (two.atom >= 0) MarkObjChanged(s, two.atom);
  if (j.tidy) TidySketchTree(j.root);
  return 1;
}
