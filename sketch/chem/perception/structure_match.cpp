// The structure tests on top of match perception, query preparation and
// the matcher. The exact test works on copies; the substructure fit
// regroups and sorts the sketches it is given and leaves the query
// prepared, so that a later call reuses its match data.
#include "sketch/chem/perception/structure_match.h"

#include "sketch/chem/perception/match_atom_by_atom.h"
#include "sketch/chem/perception/match_perception.h"
#include "sketch/chem/perception/match_query.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/residues/residue_links.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_output.h"
#include "sketch/reactions/reaction_scheme.h"

namespace {

// An item counts only when its type matches, its record exists and it is not flagged deleted. The
// index is not range-checked here, so callers keep it within 0 to itemCount - 1.
bool LiveOfType(Sketch* s, int32_t i, int32_t type) {
  return s->items[i].type == type && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

int32_t FirstOfType(Sketch* s, int32_t type) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (LiveOfType(s, i, type)) return i;
  return -1;
}

// Depth-first search that stops at the first residue atom; an item's record is tested before its
// child sketch is asked for.
bool TreeHoldsResidueAtom(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (LiveOfType(s, i, kObjAtom) && SkRec<SkAtom>(s, i)->element == kElemResidue) return true;
    Sketch* child = s->items[i].rec ? GetObjChildSketch(s, i) : nullptr;
    if (child && TreeHoldsResidueAtom(child)) return true;
  }
  return false;
}

bool IsLoneHydrogen(Sketch* s, int32_t atom) {
  const SkAtom* a = LiveAtom(s, atom);
  return a && a->element == kElemHydrogen && a->bondCount == 1;
}

// The atoms and bonds an exact comparison looks at: hydrogen atoms with
// exactly one bond, and those bonds, are left out.
void ParticipatingCounts(Sketch* s, int32_t* atoms, int32_t* bonds) {
  *atoms = *bonds = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (LiveAtom(s, i)) {
      if (!IsLoneHydrogen(s, i)) ++*atoms;
    } else if (const SkBond* b = LiveBond(s, i)) {
      // One lone hydrogen end is enough to drop the bond. A drawn H-O-H therefore counts 1 atom
      // and 0 bonds, the same as a bare O, while H-H counts 0 and 0.
      if (!IsLoneHydrogen(s, b->atom1) && !IsLoneHydrogen(s, b->atom2)) ++*bonds;
    }
  }
}

}  // namespace

QELGlobalHandle PLIDToSketch(int32_t id) {
  QELGlobalHandle owner = 0;
  int32_t index = 0;
  // ValidSkObjID fills owner and index, so it has to run before they are read. An ID that names an
  // item inside a sketch has another index and gives 0.
  if (!ValidSkObjID(id, &owner, &index) || index != kSketchIDIndex || !IsSkObjIDAt(id, kSketchIDIndex)) return 0;
  return owner;
}

Sketch* CopySketchForMatch(Sketch* s) {
  Sketch* c = s ? DuplicateSketch(s) : nullptr;
  if (!c) return nullptr;
  // A copy must not free the source's blocks.
  c->perceptionData = 0;
  c->atomOrderData = nullptr;
  c->matchData = nullptr;
  return c;
}

Sketch* NormalizeSketchStructure(Sketch* s) {
  if (!s) return s;
  // The reaction test comes first because it reads the grouping that the steps below dissolve.
  if (IsSketchRxn(s)) {
    SetSketchStructureForm(s, kFormMolecule);
    FlattenNumberedReaction(s);
    return s;
  }
  int32_t group = FirstOfType(s, kObjMolGroup);
  bool atomsOnTop = FirstOfType(s, kObjAtom) >= 0;
  // Only the first live group is looked at. A sketch without loose atoms whose first group is a
  // chain, or which has an arrow but failed the reaction test, keeps its grouping and order, as
  // does an empty sketch.
  bool plainGroup = group >= 0 && GetMolType(s, group) != kMolTypeChain && FirstOfType(s, kObjRxnArrow) < 0;
  if (atomsOnTop || plainGroup) {
    SetSketchStructureForm(s, kFormUngrouped);
    SortSketchForExport(s);
  }
  return s;
}

void FlattenNumberedReaction(Sketch* s) {
  if (!s) return;
  int32_t group = FirstOfType(s, kObjMolGroup);
  if (group < 0) return;
  int32_t arrow = FirstOfType(s, kObjRxnArrow);
  // Numbering has to precede the ungrouping, since it starts from the arrow or group and follows a
  // chain that ungrouping takes apart.
  NumberReactionComponents(s, arrow >= 0 ? arrow : group);
  UngroupSketchTree(s);
  SortSketchForExport(s);
}

void DisposeSketchAndMatchData(Sketch* s) {
  if (!s) return;
  // The match data is reached through the sketch, so it must be freed while the sketch still
  // exists.
  UnPrepStructure(s);
  DisposeSketch(s);
}

void UpdateSketchHandle(Sketch* s) {
  if (s) UpdateChangedObjs(s);
}

// Three forms count as a reaction: a scheme group at the top level, an arrow whose components
// account for every group, or exactly one chain group whose own sketch is a reaction. An arrow
// settles the answer, so the chain scan runs only without one.
int IsSketchRxn(Sketch* s) {
  if (!s) return 0;
  if (FirstOfType(s, kObjSchemeGroup) >= 0) return 1;
  if (int32_t arrow = FirstOfType(s, kObjRxnArrow); arrow >= 0) {
    // A host's stricter test takes one arrow only.
    if (HostMatchFlag())
      for (int32_t i = arrow + 1; i < s->itemCount; ++i)
        if (LiveOfType(s, i, kObjRxnArrow)) return 0;
    int32_t components = CountRxnComponents(s);
    int32_t groups = 0;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (LiveOfType(s, i, kObjMolGroup) || LiveOfType(s, i, kObjNoStruct)) ++groups;
    // Every molecule group or no-structure item must belong to the reaction: 2 components with 2
    // groups pass, 2 components with 3 groups fail, and an arrow with 0 components fails.
    return components > 0 && components == groups;
  }
  int32_t chains = 0;
  Sketch* child = nullptr;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!LiveOfType(s, i, kObjMolGroup) || GetMolType(s, i) != kMolTypeChain) continue;
    Sketch* c = GetObjChildSketch(s, i);
    // The same test runs on the child, so nested chains are followed down. Two chains that each
    // hold a reaction make the final answer 0.
    if (c && IsSketchRxn(c)) {
      ++chains;
      child = c;
    }
  }
  return chains == 1 && child ? 1 : 0;
}

int EnsureSketchReaction(Sketch* s) {
  if (!s) return 0;
  if (IsSketchRxn(s)) return 1;
  // The analysis demotes the arrows of a drawing it refuses: asked first
  // on a copy, the question leaves a sketch that is no reaction (an arrow
  // without components, say) as it was.
  Sketch* trial = DuplicateSketch(s);
  if (!trial) return 0;
  PushPLDrawTarget();
  int result = 0;
  // Only the low four bits decide: a result of 0x10 is accepted, 0x01 is refused. The caller's
  // sketch is analysed only after the trial copy passes.
  if ((AnalyzeReaction(trial, 0, 0) & 0xF) == 0) {
    AnalyzeReaction(s, 0, 0);
    StoreReactionAttachments(s, 0);
    result = 1;
  }
  // Balances the push above on both outcomes; a return added between the two would leave the draw
  // target pushed.
  PopPLDrawTarget();
  DisposeSketch(trial);
  return result;
}

// Unlike PrepareFitQuery, this does not stop at existing match data: each call runs all four steps
// again.
void PrepareQueryInPlace(Sketch* s, int exact) {
  if (!s) return;
  NormalizeSketchStructure(s);
  PerceiveRings(s, kPerceiveFull);
  PerceiveForMatch(s, exact ? kMatchExact : kMatchSubstructure);
  PrepareMatchQuery(s, exact);
}

namespace {

// The query's match data, made once: false when the host stopped its
// perception (a stopped search, not a miss).
bool PrepareFitQuery(Sketch* query) {
  // Existing match data ends the preparation at once, with no check whether the query has changed
  // since it was made.
  if (GetMatchData(query)) return true;
  NormalizeSketchStructure(query);
  PerceiveRings(query, kPerceiveFull);
  // Both conditions are needed: a perception that fails without a stop still goes on to the match
  // preparation.
  if (!PerceiveForMatch(query, kMatchSubstructure) && WasLastSearchStopped()) return false;
  PrepareMatchQuery(query, 0);
  return true;
}

}  // namespace

int FitGoesToHost(Sketch* query) { return HostMatchFlag() && !IsPreparedForMultiple(query) ? 1 : 0; }

Sketch* DSQueryFit(int32_t fieldNumber, Sketch* target, Sketch* query) {
  ClearSearchStopped();
  if (!target || !query) return nullptr;
  // A host with its own fit takes every query that is not being matched
  // repeatedly.
  if (FitGoesToHost(query)) return HostQueryFit(fieldNumber, query, target);
  // Reached only when the host does not take the query, so the host receives the target before any
  // regrouping here.
  NormalizeSketchStructure(target);
  if (!PrepareFitQuery(query)) return nullptr;
  int32_t hit = MatchAtomByAtom(query, target, 0, kMarkHit, 0);
  uint32_t colour = GetSSSHitMarkColor(nullptr);
  // Runs after a miss as well as a hit, because the contraction also restores the target's
  // superatoms and residue layout.
  ReContractMolfileSGroups(target, 1, &colour, GetSSSHitMarkCollectionBits());
  return hit == 1 ? target : nullptr;
}

int32_t SubstructureTest(Sketch* target, Sketch* query) {
  ClearSearchStopped();
  if (!target || !query) return 0;
  if (!PrepareFitQuery(query)) return -1;
  int32_t hit = MatchAtomByAtom(query, target, 0, kMarkTestOnly, 0);
  // Folds the matcher's result into three answers: 1 stays 1, any negative value such as -3
  // becomes -1, and everything else becomes 0.
  return hit == 1 ? 1 : hit < 0 ? -1 : 0;
}

int ExactMatch(Sketch* a, Sketch* b) {
  ClearSearchStopped();
  if (!a || !b) return 0;
  // The second sketch plays the query and the first the target. From here on each exit must
  // dispose of the copies made so far.
  Sketch* query = CopySketchForMatch(b);
  if (!query) return 0;
  Sketch* target = CopySketchForMatch(a);
  if (!target) {
    DisposeSketchAndMatchData(query);
    return 0;
  }
  NormalizeSketchStructure(query);
  NormalizeSketchStructure(target);
  PerceiveRings(query, kPerceiveFull);
  PerceiveRings(target, kPerceiveFull);
  int result = 0;
  // Both renumberings must complete: the class test compares positions of
  // the two sorted atom orders.
  if (PerceiveForMatch(query, kMatchExact) && PerceiveForMatch(target, kMatchExact)) {
    PrepareMatchQuery(query, 1);
    int32_t qa, qb, ta, tb;
    ParticipatingCounts(query, &qa, &qb);
    ParticipatingCounts(target, &ta, &tb);
    // Equal counts rule out a mere substructure hit: a three-carbon chain (3 atoms, 2 bonds) would
    // fit into a four-carbon chain (4, 3), and the counts reject it before the matcher runs.
    if (qa == ta && qb == tb) result = MatchAtomByAtom(query, target, 1, kMarkTestOnly, 0) == 1;
  }
  DisposeSketchAndMatchData(query);
  DisposeSketchAndMatchData(target);
  return result;
}

void UnPrepStructure(Sketch* query) {
  if (!query) return;
  FreeMatchClasses(query);
  FreeMatchData(query);
}

int PrepStructForMultiple(Sketch* target, Sketch* query, int symmetryFilter) {
  if (!target || !query) return 0;
  // The query is prepared afresh even when it already has match data, whereas the target is only
  // normalised before both go to PrepareMultipleMatch.
  PrepareQueryInPlace(query, 0);
  NormalizeSketchStructure(target);
  return PrepareMultipleMatch(query, target, symmetryFilter);
}

int IsPreparedForMultiple(Sketch* s) {
  MatchData* md = GetMatchData(s);
  return md && md->multipleMode != 0 ? 1 : 0;
}

int32_t GetAtomIDOfOtherAtomInMap(Sketch* target, Sketch* query, int fromTarget, int32_t item) {
  if (!target || !query) return 0;
  int32_t m = MappedAtom(target, query, fromTarget, item);
  // The mapped index belongs to the opposite sketch from `item`: with fromTarget set, `item`
  // indexes the target and m the query.
  Sketch* owner = fromTarget ? query : target;
  // Comparing with atomCount treats m as an atom position, which relies on atoms standing before
  // the other items.
  if (m < 0 || m >= owner->atomCount) return 0;
  int32_t id = GetObjID(owner, m);
  return id > 0 ? id : 0;
}

void ExpandSketchResidues(Sketch* s) {
  if (!s) return;
  SketchTreeObjOp(s, kOpOrFlags, 0, kItemSelected, 1);
  ForEachMolGroupSketch(s, ExpandSelectedResidues);
  ExpandSelectedResidues(s);
  // The flag is widened before it is complemented, so the upper bits of the mask are ones and only
  // the selection bit is cleared. Any selection made before the call is lost too.
  SketchTreeObjOp(s, kOpAndFlags, 0, ~static_cast<intptr_t>(kItemSelected), 1);
}

void ReContractMolfileSGroups(Sketch* s, int mark, const uint32_t* colour, uint32_t bits) {
  if (!s) return;
  // The mark state is set outside the sketch and applies to all contractions until it is reset
  // below, so the two calls must stay paired.
  if (mark) SetContractMarkState(1, bits, colour ? *colour : GetSSSHitMarkColor(nullptr));
  if (IsSketchRxn(s))
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (LiveOfType(s, i, kObjMolGroup))
        if (Sketch* child = GetObjChildSketch(s, i)) ContractUnexpandedSuperatoms(child);
  // In a reaction the molecule groups' own sketches are contracted first, then the outer sketch;
  // otherwise only this call does the work.
  ContractUnexpandedSuperatoms(s);
  if (mark) SetContractMarkState(0, 0, 0);
  // Regrouping and relayout happen only when a residue atom exists somewhere in the tree; without
  // one the sketch keeps its current form.
  if (TreeHoldsResidueAtom(s)) {
    SetSketchStructureForm(s, kFormMolecule);
    RelayoutResidues(s);
  }
}
