// The selection summary: one pre-order walk over the selection.
#include "sketch/residues/residue_record.h"
#include "sketch/tools/selection_summary.h"

#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_typing.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Deleted items keep their place in the item array, so a loop over indices has to skip them with
// this test.
bool Live(Sketch* s, int32_t i) { return !(s->items[i].flags & kItemDeleted); }

bool IsGraphicType(int32_t t) {
  switch (t) {
    case kObjRect: case kObjRoundRect: case kObjLine: case kObjPolygon: case kObjEllipse: case kObjArc:
    case kObjSpline: case kObjBracketRect: case kObjCircArc: case kObjSmoothSpline:
      return true;
    default:
      return false;
  }
}

bool IsArrowCapableType(int32_t t) {
  return t == kObjLine || t == kObjArc || t == kObjSpline || t == kObjCircArc || t == kObjSmoothSpline;
}

bool Is3DFeature(int32_t t) { return t >= kObjFirst3D && t <= kObjLast3D; }

bool Is3DNonPoint(int32_t t) {
  return t == 51 || t == 53 || t == 55 || t == 57 || t == 58 || (t >= 60 && t <= 63) || t == 65;
}

// An item without a record gives 0, which matches none of the type numbers compared in this code.
int32_t SgroupType(Sketch* s, int32_t i) {
  return s->items[i].rec ? SkSgroupTypeOf(SkRec<SkSgroup>(s, i)) : 0;
}

// The direction is the second lowest byte of the arrow word: 0x0203 gives 2. Callers take any
// value but 0 as having heads.
int32_t ArrowDir(Sketch* s, int32_t i) {
  return s->items[i].rec ? static_cast<int32_t>((SkHeader(s, i)->arrowWord >> 8) & 0xFF) : 0;
}

// Counts of selected bonds at each atom of a level, made once per level.
class BondCounts {
 public:
  // The table of a level is built at the first question about it and not updated afterwards, so
  // one object serves only while items and selection stay unchanged. The atom index must not be
  // negative; one past the table gives 0.
  int32_t At(Sketch* s, int32_t atom) {
    auto it = counts_.find(s);
    if (it == counts_.end()) it = counts_.emplace(s, Make(s)).first;
    return atom < static_cast<int32_t>(it->second.size()) ? it->second[static_cast<size_t>(atom)] : 0;
  }

 private:
  static std::vector<int32_t> Make(Sketch* s) {
    std::vector<int32_t> v(static_cast<size_t>(s->itemCount), 0);
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].type != kObjBond || !Live(s, i) || !(s->items[i].flags & kItemSelected) || !s->items[i].rec)
        continue;
      auto* b = SkRec<SkBond>(s, i);
      // A bond end can be an invalid index, and it is used as a vector index here, so each end is
      // checked on its own.
      if (SkValidItem(s, b->atom1)) ++v[static_cast<size_t>(b->atom1)];
      if (SkValidItem(s, b->atom2)) ++v[static_cast<size_t>(b->atom2)];
    }
    return v;
  }
  std::unordered_map<Sketch*, std::vector<int32_t>> counts_;
};

// Goes depth first and stops at the first hit. A null sketch holds nothing, which lets callers
// pass a missing child sketch, and a deleted item hides its whole child sketch.
bool GroupHolds(Sketch* s, bool (*test)(Sketch*, int32_t)) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (test(s, i)) return true;
    if (GroupHolds(GetObjChildSketch(s, i), test)) return true;
  }
  return false;
}

bool IsBracketSgroup(Sketch* s, int32_t i) {
  if (s->items[i].type != kObjSgroup) return false;
  int32_t t = SgroupType(s, i);
  return t >= 3 && t <= 18;
}
// Unlike the test above this has no upper limit: type 19 passes here and fails there.
bool IsAnyBracketSgroup(Sketch* s, int32_t i) { return s->items[i].type == kObjSgroup && SgroupType(s, i) >= 3; }
bool IsDataSgroup(Sketch* s, int32_t i) { return s->items[i].type == kObjDataSgroup; }
bool IsSuperatom(Sketch* s, int32_t i) { return s->items[i].type == kObjSgroup && SgroupType(s, i) == 2; }
bool IsAliasAtom(Sketch* s, int32_t i) { return s->items[i].type == kObjAtom && SkAtomHasAlias(s, i); }

// The flags of one not excluded item's kind.
void NoteKind(Sketch* s, int32_t i, SelectionSummary* r, int32_t* count3D, int32_t* noStructs, int32_t* rlogics,
              int32_t* rgroupLabels) {
  int32_t t = s->items[i].type;
  bool selected = (s->items[i].flags & kItemSelected) != 0;
  // The "all" flags start at 1 and are only ever cleared here, so one item of another kind settles
  // them for the whole walk.
  if (!IsGraphicType(t)) r->allGraphic = 0;
  if (t != kObjRGroupLabel) r->allRgroupLabels = 0;
  if (t != kObjRxnPlus) r->allPlus = 0;
  if (t != kObjRLogic) r->allRlogic = 0;
  if (t != kObjNoStruct) r->allNoStructure = 0;
  if (IsGraphicType(t)) r->hasGraphic = 1;
  if (IsArrowCapableType(t)) r->hasArrowCapable = 1;
  // This counts items, not heads: a line with heads at both ends adds 1.
  if ((t == kObjLine || t == kObjRxnArrow || t == kObjArc || t == kObjCircArc) && ArrowDir(s, i)) ++r->arrowheadCount;
  if (ObjTypeHasArrowStyle(s, i) && ArrowDir(s, i)) r->hasArrowheads = 1;
  switch (t) {
    case kObjRect: case kObjRoundRect: r->hasBox = 1; break;
    case kObjLine: r->hasLine = 1; break;
    case kObjEllipse: r->hasEllipse = 1; break;
    case kObjArc: case kObjCircArc: r->hasArc = 1; break;
    case kObjBracketRect: r->hasBracketRect = 1; break;
    case kObjText: r->hasText = 1; break;
    case kObjChiral: r->hasChiralFlag = 1; break;
    case kObjRxnPlus: r->hasPlus = 1; r->hasReactionPart = 1; break;
    case kObjRLogic: r->hasRlogic = 1; ++*rlogics; break;
    case kObjNoStruct: r->hasNoStructure = 1; ++*noStructs; break;
    case kObjRGroupLabel: case kObjRGroupGroup: r->hasRgroupLabel = 1; ++*rgroupLabels; break;
    case kObjSubsketch: if (selected) r->canUngroup = 1; break;
    // visitedCount already includes this item, so the index is kept only for the first item
    // visited, and a later one of the kind puts -1 back. Items of other kinds leave it alone, so a
    // caller that wants a lone object must check visitedCount too.
    case kObjMeta: r->metaIndex = r->visitedCount == 1 ? i : -1; break;
    case kObjOle: r->oleIndex = r->visitedCount == 1 ? i : -1; break;
    default: break;
  }
  if (t == kObjPolygon) r->hasPolygon = 1;
  if (t == kObjPolygon || t == kObjSpline || t == kObjSmoothSpline) {
    r->hasPolyline = 1;
    // A mixed selection sets both flags; they are not opposites.
    if (s->items[i].flags & kItemSmoothed)
      r->hasSmoothed = 1;
    else
      r->hasUnsmoothed = 1;
  }
  if ((t == kObjLine || t == kObjRxnArrow) && IsReactionArrowCandidate(s, i)) r->hasReactionPart = 1;
  if (t == kObjMolGroup) {
    int32_t molType = GetMolType(s, i);
    if (selected && molType == kMolTypeNesting) r->canUngroup = 1;
    // This is provisional: the atom and bond bookkeeping in GetSelectionSummary takes it back for
    // a level of a single item.
    if (molType != kMolTypeChain) r->hasMolecule = 1;
    for (int32_t n = 1; n <= 2; ++n)
      if (GetObjLink(s, i, n) >= 0) r->hasLinkedGroup = 1;
    Sketch* c = GetObjChildSketch(s, i);
    // The search inside the group ignores the selected flag, while an Sgroup visited by itself
    // must be selected to set the same flags.
    if (GroupHolds(c, IsBracketSgroup)) r->hasBracketSgroup = 1;
    if (GroupHolds(c, IsDataSgroup)) r->hasDataSgroup = 1;
  }
  if (t == kObjSgroup) {
    int32_t st = SgroupType(s, i);
    if (st == 1) r->hasLinkNode = 1;
    if (st == 2) r->hasSuperatom = 1;
    if (selected && st >= 3 && st <= 18) r->hasBracketSgroup = 1;
    if (selected && SgroupTypeListedFor(st, 1) && SkHasSgroupCorrespondence(s, i)) r->canFlipRepeat = 1;
    // The link between two residues counts only when both of its ends are selected.
    if (st == 2 && selected) {
      int32_t next = NextSequenceResidue(s, i);
      if (SkValidItem(s, next) && (s->items[next].flags & kItemSelected)) r->residueLinkSelected = 1;
    }
  }
  if (t == kObjDataSgroup && selected) r->hasDataSgroup = 1;
  if (Is3DFeature(t)) {
    ++*count3D;
    // The bits add up over the selection: 1 for any 3D feature, 2 for a type listed in
    // Is3DNonPoint, 4 for a normal, 8 for atom data.
    r->kinds3D |= 1;
    if (Is3DNonPoint(t)) r->kinds3D |= 2;
    if (t == kObj3DNormal) r->kinds3D |= 4;
    if (t == kObj3DAtomData) r->kinds3D |= 8;
  }
  if (IsResidueAtom(s, i)) {
    r->hasResidue = 1;
    if (HasResidueClass(s, i)) {
      r->hasClassedResidue = 1;
      int32_t next = NextSequenceResidue(s, i);
      // For a visited residue that is not itself selected, a valid next residue is enough.
      if (SkValidItem(s, next) && ((s->items[next].flags & kItemSelected) || !selected))
        r->residueLinkSelected = 1;
    }
  }
}

}  // namespace

// The result is built in a local record and copied out at the end. A null sketch gets no iterator
// and ends as an empty selection; a null out does nothing.
void GetSelectionSummary(Sketch* sketch, SelectionSummary* out) {
  if (!out) return;
  SelectionSummary r;
  std::memset(&r, 0, sizeof r);
  r.notEmpty = r.allGraphic = r.allRgroupLabels = r.allRlogic = r.allNoStructure = r.allPlus = 1;
  r.residueOnly = r.single3D = 1;
  r.metaIndex = r.oleIndex = -1;
  int32_t count3D = 0, noStructs = 0, rlogics = 0, rgroupLabels = 0;
  int32_t atoms = 0, bonds = 0;
  bool atomCompletedLevel = false;
  Sketch* lastLevel = nullptr;
  BondCounts bondCounts;
  SkIterator* it = sketch ? CreateSkIterator(sketch, 1, kItemSelected) : nullptr;
  for (Sketch* s = nullptr; it;) {
    int32_t i = SkIterNextDeep(it, &s);
    if (i < 0) break;
    if (!Live(s, i)) continue;
    // This must come before NoteKind, which recognizes the first item by a count of 1.
    ++r.visitedCount;
    lastLevel = s;
    if (s->items[i].flags & kItemSelected) ++r.selectedCount;
    // Locked items stay in both counts but are left out of the kinds, the "all" flags and the
    // molecule bookkeeping.
    if (s->items[i].flags & kItemLocked) {
      r.hasExcluded = 1;
      continue;
    }
    NoteKind(s, i, &r, &count3D, &noStructs, &rlogics, &rgroupLabels);
    int32_t t = s->items[i].type;
    if (t != kObjAtom && t != kObjBond) continue;
    // Molecule bookkeeping: a child level all of whose items were visited
    // is a complete molecule.
    bool completes = s->parentSlot && atoms + bonds + 1 == s->itemCount;
    if (t == kObjBond) {
      r.hasBonds = 1;
      // For now this is a flag, not a count; it is replaced after the walk if a molecule was
      // found.
      if (bonds == 0 && !completes) r.looseBondCount = 1;
      ++bonds;
    } else {
      int32_t element = s->items[i].rec ? SkRec<SkAtom>(s, i)->element : 0;
      if (element != kElemResidue) r.looseAtomCount = 1;
      // An R-group atom is never tested for branching. For other atoms, two or more selected bonds
      // set wholeOrBranched, and once it is set the bond table is no longer asked for.
      if (element == kElemRGroup)
        ++r.rgroupAtomCount;
      else if (!r.wholeOrBranched && bondCounts.At(s, i) > 1)
        r.wholeOrBranched = 1;
      ++atoms;
    }
    // In a child level of 3 atoms and 2 bonds, counting from zero, the fifth visit finds atoms +
    // bonds at 4, and 4 + 1 equals the item count. The counters then restart for the next level.
    if (completes) {
      if (s->itemCount == 1) {
        r.wholeOrBranched = 1;
        r.hasMolecule = 0;
      } else {
        r.hasMolecule = 1;
        r.wholeOrBranched = 1;
        // Remembered separately because a later one-item level can clear hasMolecule again.
        if (t == kObjAtom) atomCompletedLevel = true;
      }
      atoms = bonds = 0;
    }
  }
  FreeSkIterator(it);
  // The counters now hold what came after the last completed level: two bonds visited after a
  // whole molecule give 2. Without a molecule the value stays the 0 or 1 set in the walk.
  if (r.hasMolecule) r.looseBondCount = bonds;
  if (r.hasMolecule || atomCompletedLevel) r.looseAtomCount = atoms;
  r.count3D = count3D;
  r.single3D = count3D == 1 ? 1 : 0;
  r.singleNoStructure = noStructs == 1 ? 1 : 0;
  r.singleRlogic = rlogics == 1 ? 1 : 0;
  r.singleRgroupLabel = rgroupLabels == 1 ? 1 : 0;
  // With nothing visited no item could clear the "all" flags, so they are cleared here.
  if (r.visitedCount == 0) {
    r.notEmpty = r.wholeOrBranched = r.single3D = r.allGraphic = r.hasArrowheads = r.allPlus = 0;
    r.allNoStructure = r.allRlogic = r.allRgroupLabels = r.residueOnly = r.reserved2 = 0;
  }
  if (!r.hasResidue) r.residueOnly = 0;
  if (lastLevel) {
    // AllSelectedOfKind also answers 1 when nothing is selected, hence the has-flag in front. Only
    // the level of the last visited item is examined.
    r.onlyDataSgroups = r.hasDataSgroup && AllSelectedOfKind(lastLevel, kObjDataSgroup);
    r.onlyBracketSgroups = r.hasBracketSgroup && AllSelectedOfKind(lastLevel, kObjSgroup);
  }
  if (r.looseAtomCount && sketch) r.queryAtomCount = CountAtomQueryFeatures(sketch, 0, kItemSelected, 1);
  if (r.looseBondCount && sketch) r.queryBondCount = CountBondQueryFeatures(sketch, 0, kItemSelected, 1);
  if (r.selectedCount > r.visitedCount) r.selectedCount = r.visitedCount;
  *out = r;
}

// A null level answers 1 like an empty one. Child sketches are not entered.
int AllSelectedOfKind(Sketch* s, int32_t kind) {
  if (!s) return 1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && (s->items[i].flags & kItemSelected) && s->items[i].type != kind) return 0;
  return 1;
}

int ContainsResidueAtom(Sketch* s) {
  return GroupHolds(s, [](Sketch* c, int32_t i) { return IsResidueAtom(c, i) != 0; }) ? 1 : 0;
}
// Uses the test without an upper limit, so it can answer 1 where hasBracketSgroup stays 0.
int ContainsBracketSgroup(Sketch* s) { return GroupHolds(s, IsAnyBracketSgroup) ? 1 : 0; }
int ContainsDataSgroup(Sketch* s) { return GroupHolds(s, IsDataSgroup) ? 1 : 0; }
int ContainsSuperatomSgroup(Sketch* s) { return GroupHolds(s, IsSuperatom) ? 1 : 0; }
int ContainsAliasAtom(Sketch* s) { return GroupHolds(s, IsAliasAtom) ? 1 : 0; }
int IsChildOfGroup(Sketch* s) { return s && s->parentSlot ? 1 : 0; }
