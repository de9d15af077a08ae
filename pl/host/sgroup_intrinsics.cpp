// Group 5000: S-groups and the abbreviations built on superatom S-groups:
// creating, contracting and expanding them, moving between the ids of the
// residue atom, the S-group and its sub-sketch, and the polymer
// properties and brackets of S-groups.
#include "pl/host/chem_intrinsics.h"
#include "pl/host/collections.h"
#include "pl/host/intrinsic_locks.h"
#include "core/memory/global_handle.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/view/sketch_metafile.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/tools/selection_summary.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// Call numbers from 5131 to 5202 are routed by DispatchSgroups to handlers that lock an S-group,
// atom or sketch by id, work on item indexes under that lock, and return ids, values or success
// flags through HostArgs. An abbreviation has two forms: a superatom S-group lying in a sketch, or
// a residue atom whose sub-sketch holds that S-group. Contracting and expanding work through the
// selection flags: the handler selects one item, runs the residue command, and takes the item left
// selected as the result. Moving from a sub-sketch back to its residue atom relies on the link in
// the object id table, so sub-sketches are registered before ids from them are handed out.
constexpr int32_t kSgroupSru = 3;
constexpr int32_t kSgroupMul = 16;
// Upper end of the types that 5184 may set and 5202 lays out; both accept 3 to 18.
constexpr int32_t kSgroupLastType = 18;
// GetAbbrevLabel passes one less than this, so the last byte of its zeroed buffer stays a
// terminator.
constexpr int32_t kLabelCapacity = 256;

SkSgroup* Rec(const ChemLock& g) { return g.rec<SkSgroup>(); }

// An S-group by its id; the errors of an invalid id and of another item
// type differ between the intrinsics.
ChemLock Sgroup(int32_t id, int idError = kArgErrSgroupId, int typeError = kArgErrObjectType) {
  // Abbreviation calls override the defaults with kArgErrObjectId and kArgErrSgroupId, and the
  // crossing-bond calls with kArgErrAtomId, so the error a program sees depends on the call.
  return ChemLock(id, kObjSgroup, idError, typeError);
}

bool IsSuperatom(Sketch* s, int32_t sgroup) { return SkGetSgroupType(s, sgroup) == kSgroupSuperatom; }

// The superatom S-group a residue atom's sub-sketch keeps; -1.
int32_t FirstSuperatomSgroup(Sketch* sub) {
  // The null test sits in the loop condition, so a missing sub-sketch also ends in -1. With
  // several superatoms the lowest index wins, and AbbrevAtomOfSgroup relies on the same choice.
  for (int32_t i = 0; sub != nullptr && i < sub->itemCount; ++i)
    if (IsLiveItemOfType(sub, i, kObjSgroup) && IsSuperatom(sub, i)) return i;
  return -1;
}

// The residue atom of the sketch whose sub-sketch is the handle; -1.
int32_t ResidueAtomHolding(Sketch* parent, QELGlobalHandle sub) {
  for (int32_t i = 0; i < parent->itemCount; ++i) {
    if (!IsLiveItemOfType(parent, i, kObjAtom)) continue;
    const SkAtom* r = SkRec<SkAtom>(parent, i);
    // The stored handle is compared without locking the sub-sketch, so the search works whether or
    // not the caller holds it.
    if (r->element == kElemResidue && static_cast<QELGlobalHandle>(r->subSketch) == sub) return i;
  }
  return -1;
}

// The sketch that a sub-sketch's id names as its parent, locked; null when
// the sub-sketch was registered without one.
Sketch* LockRegisteredParent(Sketch* sub) {
  int32_t id = sub->objectID;
  // The id indexes the table directly, so zero, negative and too large ids are turned away first.
  if (id <= 0 || id >= GetSkObjIDTableSize()) return nullptr;
  int32_t link = GetSkObjIDTable()[id].link;
  // The link is itself a sketch id. A non-null result is locked, and the caller must pass it to
  // UnlockSketch.
  return link > 0 ? PLLockSketch(link) : nullptr;
}

// A contracted abbreviation is a superatom S-group kept in the sub-sketch
// of a residue atom; drawn out in a sketch it is expanded, whatever state
// a file it was read from gave it. A program reaches a sub-sketch only
// through the residue atom, which registers it with a link to its sketch.
bool IsContracted(Sketch* s, int32_t sgroup) {
  if (!IsSuperatom(s, sgroup)) return false;
  Sketch* parent = LockRegisteredParent(s);
  if (parent == nullptr) return false;
  // A link alone is not enough: some live residue atom in the parent must still hold this very
  // sketch.
  bool held = ResidueAtomHolding(parent, s->self) >= 0;
  UnlockSketch(parent);
  return held;
}

// A residue atom: an atom (else error 12) of kind 272 (else error 25);
// an id that names nothing reports error 4.
class ResidueAtom {
 public:
  explicit ResidueAtom(int32_t id) : atom_(id, kObjAtom, kArgErrObjectId, kArgErrAtomId) {
    // ok_ stays false here, and kArgErrAtomType is kept for an atom that was locked but has
    // another element.
    if (!atom_) return;
    ok_ = atom_.atom()->element == kElemResidue;
    if (!ok_) PLArgError(kArgErrAtomType);
  }
  explicit operator bool() const { return ok_; }
  const ChemLock& atom() const { return atom_; }

 private:
  ChemLock atom_;
  bool ok_ = false;
};

// The user's selection survives an operation that selects for itself.
class SelectionKeeper {
 public:
  // Flags are saved by item index and then cleared, so whatever is selected later was selected by
  // the operation itself. FirstSelected depends on this to find the result.
  explicit SelectionKeeper(Sketch* s) : s_(s), kept_(static_cast<size_t>(s->itemCount)) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      kept_[static_cast<size_t>(i)] = (s->items[i].flags & kItemSelected) != 0;
      s->items[i].flags &= ~kItemSelected;
    }
  }
  // The item count is read again because the operation may have changed it. With 5 flags saved and
  // 7 items now, items 5 and 6 end up unselected. The sketch must still be locked when this runs.
  ~SelectionKeeper() {
    for (int32_t i = 0; i < s_->itemCount; ++i) {
      bool was = static_cast<size_t>(i) < kept_.size() && kept_[static_cast<size_t>(i)];
      if (was) {
        s_->items[i].flags |= kItemSelected;
      } else {
        s_->items[i].flags &= ~kItemSelected;
      }
    }
  }
  // A copy would write the saved flags back a second time, at the end of its own life.
  SelectionKeeper(const SelectionKeeper&) = delete;
  SelectionKeeper& operator=(const SelectionKeeper&) = delete;

 private:
  Sketch* s_;
  std::vector<char> kept_;
};

// Looks only at the items of this sketch, not into child sketches, and returns the lowest matching
// index.
int32_t FirstSelected(Sketch* s, int32_t type) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItemOfType(s, i, type) && (s->items[i].flags & kItemSelected) != 0) return i;
  return -1;
}

// Contracting or expanding the selected residues of a level: on the level
// itself when it is a molecule group's contents, else on the contents of
// every molecule group on it.
void RunOnResidueLevels(Sketch* s, int (*run)(Sketch*)) {
  // A parent slot marks a sketch that is nested in an item of another one, so it is worked on
  // directly.
  if (s->parentSlot != nullptr) {
    run(s);
    return;
  }
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveItemOfType(s, i, kObjMolGroup)) continue;
    if (Sketch* child = GetObjChildSketch(s, i)) {
      run(child);
      any = true;
    }
  }
  // Without a molecule group that has contents, the command still gets its chance on the sketch
  // itself.
  if (!any) run(s);
}

// Returns the id of the residue atom that now stands for the group, or 0. A group that is already
// contracted is refused with kArgErrSgroupState.
void ContractAbbrev(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0), kArgErrObjectId, kArgErrSgroupId);
  if (!g) return a.SetInt(0);
  if (IsContracted(g.sketch(), g.item())) {
    PLArgError(kArgErrSgroupState);
    return a.SetInt(0);
  }
  Sketch* s = g.sketch();
  // The whole tree stays locked while the residue atom replaces the group.
  Sketch* root = PLLockRootSketch(GetSketchID(s));
  if (root == nullptr) return a.SetInt(0);
  int32_t result = 0;
  {
    SelectionKeeper keep(s);
    // The keeper has just cleared the selection, so this S-group is the only item of the sketch
    // that the command finds selected.
    s->items[g.item()].flags |= kItemSelected;
    RunOnResidueLevels(s, ContractSelectedResidues);
    int32_t atom = FirstSelected(s, kObjAtom);
    // The id must be taken inside this block: when it closes, the keeper puts the old selection
    // back and the mark on the new atom is lost.
    if (atom >= 0) result = GetObjID(s, atom);
  }
  // Released only after the keeper's block has ended, since restoring the flags still writes to
  // the sketch.
  UnlockSketch(root);
  a.SetInt(result);
}

// The id of the S-group that expanding the residue atom put in its
// sketch; 0 when none.
int32_t ExpandResidueAtom(int32_t atomId) {
  ResidueAtom atom(atomId);
  if (!atom) return 0;
  Sketch* s = atom.atom().sketch();
  // Declared after the atom's lock and so destroyed before it, which means the selection is
  // restored while the sketch is still locked. The return value is computed earlier still, while
  // the new S-group is selected.
  SelectionKeeper keep(s);
  s->items[atom.atom().item()].flags |= kItemSelected;
  RunOnResidueLevels(s, ExpandSelectedResidues);
  int32_t sgroup = FirstSelected(s, kObjSgroup);
  return sgroup >= 0 ? GetObjID(s, sgroup) : 0;
}

// The first contracted S-group of a residue atom's sub-sketch, whose
// sketch is registered with a link to the atom's sketch.
int32_t SgroupOfResidueAtom(const ChemLock& atom) {
  Sketch* sub = SkLockAtomSubSketch(atom.sketch(), atom.item());
  if (sub == nullptr) return 0;
  int32_t sgroup = FirstSuperatomSgroup(sub);
  int32_t id = 0;
  if (sgroup >= 0) {
    // Registering must come before the id is given out. IsContracted and AbbrevAtomOfSgroup find
    // the parent through this link; without it the S-group would pass for an expanded one.
    PLChildSketchID(atom.sketch(), sub);
    id = GetObjID(sub, sgroup);
  }
  // Reached with or without a superatom, so the lock on the sub-sketch is released on both paths.
  SkUnlockAtomSubSketch(atom.sketch(), atom.item(), sub);
  return id;
}

void GetMolIdOfAtomAbbrev(const HostArgs& a) {
  ResidueAtom atom(a.Int(0));
  if (!atom) return a.SetInt(0);
  Sketch* sub = SkLockAtomSubSketch(atom.atom().sketch(), atom.atom().item());
  if (sub == nullptr) return a.SetInt(0);
  // Registers the sub-sketch under the atom's sketch and yields its id, so a program can go on to
  // address the contents as a sketch.
  int32_t id = PLChildSketchID(atom.atom().sketch(), sub);
  SkUnlockAtomSubSketch(atom.atom().sketch(), atom.atom().item(), sub);
  a.SetInt(id);
}

// The residue atom of the parent sketch whose sub-sketch holds the S-group
// as its first contracted one.
int32_t AbbrevAtomOfSgroup(int32_t sgroupId) {
  QELGlobalHandle owner = 0;
  int32_t sketchId = 0;
  {
    ChemLock g = Sgroup(sgroupId, kArgErrObjectId, kArgErrSgroupId);
    if (!g) return 0;
    if (!IsContracted(g.sketch(), g.item())) {
      PLArgError(kArgErrSgroupState);
      return 0;
    }
    // Only the first superatom stands for the residue atom. Another one in the same sub-sketch
    // gives 0 without an error, which mirrors SgroupOfResidueAtom.
    if (FirstSuperatomSgroup(g.sketch()) != g.item()) return 0;
    // The handle and id are copied out because the S-group's lock ends with this block, before the
    // sketch is locked again together with its parent.
    owner = g.sketch()->self;
    sketchId = g.sketch()->objectID;
  }
  Sketch* parent = nullptr;
  Sketch* sub = PLLockSketchAndParent(sketchId, &parent);
  int32_t holder = sub != nullptr ? ResidueAtomHolding(parent, owner) : -1;
  int32_t result = holder >= 0 ? GetObjID(parent, holder) : 0;
  PLUnlockSketches(sub, parent);
  return result;
}

// The atom lies in a residue atom's sub-sketch: the entry of a contracted
// S-group whose crossing bond leads from its inner atom to this atom names
// the parent's atom through the residue atom's bond in the same position.
void IsAtomAbbrevAPoint(const HostArgs& a) {
  // Cleared first, so that the early returns leave 0 in the output argument.
  a.SetIntRef(1, 0);
  ChemLock atom(a.Int(0), kObjAtom, kArgErrObjectId, kArgErrAtomId);
  if (!atom) return a.SetBool(false);
  Sketch* s = atom.sketch();
  int32_t position = -1;
  // Both loops stop at the first match, so position belongs to the lowest S-group index that has a
  // fitting crossing bond.
  for (int32_t g = 0; g < s->itemCount && position < 0; ++g) {
    if (!IsLiveItemOfType(s, g, kObjSgroup) || !IsContracted(s, g)) continue;
    int32_t crossing = SkGetSgroupXBondCount(s, g);
    for (int32_t k = 0; k < crossing && position < 0; ++k) {
      int32_t bond = SkGetSgroupEntryBond(s, g, k);
      // The entry atom is the inner end of the crossing bond, so the atom asked about has to be
      // the other end.
      if (IsLiveItemOfType(s, bond, kObjBond) && SkGetBondOtherAtom(s, bond, SkGetSgroupEntryAtom(s, g, k)) == atom.item())
        position = k;
    }
  }
  if (position < 0) return a.SetBool(false);
  // From here on the answer is true. If the parent or its bond cannot be resolved, only the
  // attached id stays 0.
  int32_t attached = 0;
  if (Sketch* parent = LockRegisteredParent(s)) {
    int32_t holder = ResidueAtomHolding(parent, s->self);
    const SkAtom* r = holder >= 0 ? SkRec<SkAtom>(parent, holder) : nullptr;
    // The residue atom may have fewer bonds than the S-group has crossing bonds, so the position
    // is checked before it indexes the list. A match on the third crossing bond has position 2 and
    // reads element 2 of the bond list.
    if (r != nullptr && position < r->bondCount) {
      int32_t bond = SkAtomBondList(r)[position];
      int32_t other = IsLiveItemOfType(parent, bond, kObjBond) ? SkGetBondOtherAtom(parent, bond, holder) : -1;
      if (SkValidItem(parent, other)) attached = GetObjID(parent, other);
    }
    UnlockSketch(parent);
  }
  a.SetIntRef(1, attached);
  a.SetBool(true);
}

void GetAbbrevLabel(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0), kArgErrObjectId, kArgErrSgroupId);
  char label[kLabelCapacity] = {};
  // A failed lock skips the call and leaves the zeroed buffer, so the program gets an empty string
  // in both cases.
  if (g && SkGetSgroupLabel(g.sketch(), g.item(), label, kLabelCapacity - 1) == 0) label[0] = '\0';
  a.SetStr(label);
}

bool ImproperLabel(const char* text) {
  // strcmp is case sensitive: "BLANK" is refused, while "blank" is accepted as a label.
  return text[0] == '\0' || strcmp(text, "BLANK") == 0 || strcmp(text, "REMOVE") == 0;
}

void SetAbbrevLabel(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0), kArgErrObjectId, kArgErrSgroupId);
  if (!g) return;
  const char* text = a.Str(1);
  if (ImproperLabel(text)) return PLArgError(kArgErrString);
  // The S-group keeps the label in either form, so it is stored before the question of contraction
  // arises.
  SkSetSgroupLabel(g.sketch(), g.item(), text);
  g.Changed();
  // A contracted abbreviation shows its label on its residue atom.
  if (!IsContracted(g.sketch(), g.item())) return;
  Sketch* parent = LockRegisteredParent(g.sketch());
  if (parent == nullptr) return;
  int32_t holder = ResidueAtomHolding(parent, g.sketch()->self);
  if (holder >= 0) {
    SkSetAtomAlias(parent, holder, text);
    // The residue atom lies in the parent sketch, which g.Changed() is not asked to cover, so it
    // is marked on its own.
    MarkObjChanged(parent, holder);
  }
  UnlockSketch(parent);
}

// Walks the tree depth first. Child sketches are searched even when the item holding them is not
// selected, and a null child ends at the loop condition.
void CollectSelectedIds(Sketch* s, std::vector<int32_t>* ids) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) continue;
    if ((s->items[i].flags & kItemSelected) != 0) ids->push_back(GetObjID(s, i));
    CollectSelectedIds(GetObjChildSketch(s, i), ids);
  }
}

void SelectByIds(Sketch* s, const std::vector<int32_t>& ids) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) continue;
    // Id 0 means that the item has no id, so it is skipped and cannot match an entry of the list.
    int32_t id = SkHeader(s, i)->objectID;
    if (id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end()) s->items[i].flags |= kItemSelected;
    SelectByIds(GetObjChildSketch(s, i), ids);
  }
}

void CreateAbbrev(const HostArgs& a) {
  // The residue atom's id is written only at the very end; until then a failing step leaves 0 here
  // and returns 0.
  a.SetIntRef(2, 0);
  const char* label = a.Str(1);
  if (label[0] == '\0') {
    PLArgError(kArgErrString);
    return a.SetInt(0);
  }
  PLSketchLock mol(a.Int(0));
  if (!mol) return a.SetInt(0);
  Sketch* s = mol.get();
  // Regrouping moves the atoms into molecule groups and drops their
  // selection: the selected items are found again by their ids.
  std::vector<int32_t> selected;
  // Must happen before the structure form is set, while the original selection still exists.
  CollectSelectedIds(s, &selected);
  SetSketchStructureForm(s, kFormReaction);
  SelectByIds(s, selected);
  SelectionSummary summary{};
  GetSelectionSummary(s, &summary);
  // What the Residue menu's Create takes: a molecule or atoms of one.
  if (summary.hasMolecule == 0 && summary.looseAtomCount == 0) return a.SetInt(0);
  if (CreateResidue(s, label, 0) < 0) return a.SetInt(0);
  Sketch* level = nullptr;
  // CreateResidue is expected to leave its new residue atom selected. The search covers the tree
  // because that atom may lie in a molecule group, and level receives the sketch that holds it.
  int32_t atom = FindSelectedObjInTree(s, kObjAtom, &level);
  if (atom < 0 || level == nullptr) return a.SetInt(0);
  ChemLock residue(GetObjID(level, atom), kObjAtom);
  if (!residue) return a.SetInt(0);
  // A nested level is registered under the main sketch first, and SgroupOfResidueAtom then
  // registers the sub-sketch under the level, so the links lead step by step up to the main
  // sketch.
  if (level != s) PLChildSketchID(s, level);
  int32_t sgroup = SgroupOfResidueAtom(residue);
  if (sgroup == 0) return a.SetInt(0);
  a.SetIntRef(2, GetObjID(level, atom));
  a.SetInt(sgroup);
}

// Compacting follows the deletion at once, so callers use no item index from before this call.
void DeleteSgroupItem(Sketch* s, int32_t item) {
  DeleteObj(s, item);
  CompactSketch(s, 1);
}

void DeleteAbbrev(const HostArgs& a) {
  {
    ChemLock g = Sgroup(a.Int(0), kArgErrObjectId, kArgErrSgroupId);
    if (!g) return;
    // An expanded group is deleted directly. For a contracted one the block ends here and drops
    // the lock, because the next steps lock the parent and the residue atom themselves.
    if (!IsContracted(g.sketch(), g.item())) return DeleteSgroupItem(g.sketch(), g.item());
  }
  // A contracted one is expanded through its residue atom first; the
  // expansion reports the S-group that then lies in the sketch.
  int32_t atomId = AbbrevAtomOfSgroup(a.Int(0));
  // Either step may give 0, and then nothing is deleted below.
  int32_t expanded = atomId != 0 ? ExpandResidueAtom(atomId) : 0;
  ChemLock after = Sgroup(expanded, kArgErrObjectId, kArgErrSgroupId);
  if (expanded != 0 && after) DeleteSgroupItem(after.sketch(), after.item());
}

// The S-group of marked members of a collection, with brackets laid out.
int32_t MakeSgroupFromCollection(const HostArgs& a) {
  // Reads arguments 0 to 2: sketch, collection and the value given to NewSgroup. Both 5171 and
  // 5172 rely on this layout, and 5172 puts its four bond ids after them.
  int32_t col = a.Int(1);
  if (!CheckCollectionNumber(col)) return 0;
  PLSketchLock mol(a.Int(0));
  if (!mol) return 0;
  Sketch* s = mol.get();
  // Membership is passed to NewSgroup as a temporary flag bit on the items; 0 means that no bit
  // was available. No return may be added between here and the release of the bit.
  uint32_t bit = AllocTempFlagBit();
  if (bit == 0) {
    PLArgError(kArgErrFailed);
    return 0;
  }
  MarkCollectionItems(s, col, bit);
  Sketch* where = nullptr;
  int32_t error = 0;
  int32_t g = NewSgroup(s, bit, a.Int(2), &where, &error);
  int32_t id = 0;
  // The group may be created in a nested sketch, so its index is valid only with where, not with
  // s.
  if (g >= 0 && where != nullptr) {
    // Existing brackets are kept; defaults are added only when there are none, and the layout then
    // runs in both cases.
    if (SkGetSgroupBracketCount(where, g) == 0) SetDefaultBrackets(where, g);
    LayoutSgroupBrackets(where, g, kLayoutDefault);
    id = GetObjID(where, g);
  } else {
    PLArgError(kArgErrFailed);
  }
  // The marks must be gone before the bit is freed, or the next user of the same bit would find
  // items already marked.
  ClearFlagsInTree(s, bit);
  FreeTempFlagBit(bit);
  return id;
}

void CreateSgroupWithCorrespondence(const HostArgs& a) {
  int32_t bonds[4] = {a.Int(3), a.Int(4), a.Int(5), a.Int(6)};
  {
    // The four bonds are checked before anything is created, so a bad id leaves no half-finished
    // S-group behind. The block also ends the locks before the creation starts.
    PLSketchLock mol(a.Int(0));
    if (!mol) return a.SetInt(0);
    for (int32_t id : bonds) {
      PLObjectLock b(id, true);
      if (!b || b.type() != kObjBond) {
        PLArgError(kArgErrSketchId);
        return a.SetInt(0);
      }
    }
  }
  int32_t id = MakeSgroupFromCollection(a);
  if (id == 0) return a.SetInt(0);
  ChemLock g = Sgroup(id);
  if (g) {
    int32_t items[4] = {-1, -1, -1, -1};
    for (int k = 0; k < 4; ++k) {
      QELGlobalHandle owner = 0;
      int32_t index = -1;
      // Ids are resolved only now because creating the group may have moved items. A bond that is
      // not in the group's own sketch stays -1.
      if (ValidSkObjID(bonds[k], &owner, &index) && owner == g.sketch()->self) items[k] = index;
    }
    SkSetSgroupCorrespondence(g.sketch(), g.item(), items[0], items[1], items[2], items[3]);
  }
  a.SetInt(id);
}

void GetCorrespondence(const HostArgs& a) {
  int32_t ids[4] = {0, 0, 0, 0};
  bool ok = false;
  {
    ChemLock g = Sgroup(a.Int(0));
    int32_t b[4] = {-1, -1, -1, -1};
    if (g && SkGetSgroupCorrespondence(g.sketch(), g.item(), &b[0], &b[1], &b[2], &b[3]) != 0) {
      ok = true;
      // An unusable bond gives 0 in its own slot only; the call still reports success.
      for (int k = 0; k < 4; ++k) ids[k] = SkValidItem(g.sketch(), b[k]) ? GetObjID(g.sketch(), b[k]) : 0;
    }
  }
  // Outputs are written after the lock has ended, and on failure they are set to 0 too.
  for (int k = 0; k < 4; ++k) a.SetIntRef(1 + k, ok ? ids[k] : 0);
  a.SetBool(ok);
}

void SetCorrespondence(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0));
  if (!g) return a.SetBool(false);
  int32_t items[4] = {-1, -1, -1, -1};
  for (int k = 0; k < 4; ++k) {
    QELGlobalHandle owner = 0;
    int32_t index = -1;
    // Stricter than creation: the four ids must name live bonds of the S-group's own sketch. One
    // bad id refuses the call before anything is stored.
    bool bond = ValidSkObjID(a.Int(1 + k), &owner, &index) && owner == g.sketch()->self &&
                IsLiveItemOfType(g.sketch(), index, kObjBond);
    if (!bond) {
      PLArgError(kArgErrObjectType);
      return a.SetBool(false);
    }
    items[k] = index;
  }
  SkSetSgroupCorrespondence(g.sketch(), g.item(), items[0], items[1], items[2], items[3]);
  g.Changed();
  a.SetBool(true);
}

// A setter of a polymer property: refused values report error 5.
template <typename Check, typename Store>
void SetProperty(const HostArgs& a, Check check, Store store) {
  ChemLock g = Sgroup(a.Int(0));
  if (!g) return a.SetBool(false);
  // The check also receives the locked S-group, so it can depend on the group's type as well as on
  // the new value. A refused value leaves the record untouched and unmarked.
  if (!check(g)) {
    PLArgError(kArgErrObjectType);
    return a.SetBool(false);
  }
  store(g);
  g.Changed();
  a.SetBool(true);
}

template <typename Get>
void GetProperty(const HostArgs& a, Get get) {
  ChemLock g = Sgroup(a.Int(0));
  // The getter runs only under a valid lock; 0 stands for failure and can also be a real value.
  a.SetInt(g ? get(g) : 0);
}

void SetSRULabel(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0));
  if (!g) return a.SetBool(false);
  uint8_t c = a.Byte(1);
  // Returns false without raising an error for the wrong type or for a space or control character.
  // Reading the argument as an unsigned byte keeps it in the range that isgraph accepts.
  if (SkSgroupTypeOf(Rec(g)) != kSgroupSru || !isgraph(c)) return a.SetBool(false);
  Rec(g)->sruLabel = static_cast<int8_t>(c);
  g.Changed();
  a.SetBool(true);
}

void GetSRULabel(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0));
  if (!g || SkSgroupTypeOf(Rec(g)) != kSgroupSru) return a.SetChar(0);
  uint8_t c = static_cast<uint8_t>(Rec(g)->sruLabel);
  // Labels that are not letters read back as 'n': '3' can be stored, but this call then answers
  // 'n'. The cast above keeps negative values away from isalpha.
  a.SetChar(isalpha(c) ? c : 'n');
}

void GetAtomParentSgroup(const HostArgs& a) {
  ChemLock atom(a.Int(0), kObjAtom);
  if (!atom) return a.SetInt(0);
  Sketch* s = atom.sketch();
  // The atom's own link is tried first; the scan over the S-groups is needed only when that link
  // names no live one.
  int32_t owner = atom.atom()->sgroupIndex;
  if (IsLiveItemOfType(s, owner, kObjSgroup)) return a.SetInt(GetObjID(s, owner));
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (!IsLiveItemOfType(s, g, kObjSgroup)) continue;
    int32_t crossing = SkGetSgroupXBondCount(s, g);
    for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g); ++k) {
      // Entries below the crossing count belong to crossing bonds and need the member test; later
      // ones are plain members. With 2 crossing bonds and 5 entries, entries 0 and 1 are tested
      // and 2 to 4 count as they are.
      bool member = k >= crossing || SkIsSgroupMemberEntry(s, g, k) != 0;
      if (member && SkGetSgroupEntryAtom(s, g, k) == atom.item()) return a.SetInt(GetObjID(s, g));
    }
  }
  a.SetInt(0);
}

void GetCrossingBond(const HostArgs& a) {
  int32_t bondId = 0, inner = 0, outer = 0;
  {
    ChemLock g = Sgroup(a.Int(0), kArgErrAtomId);
    if (g) {
      Sketch* s = g.sketch();
      int32_t k = a.Int(1);
      // Programs count crossing bonds from 1, so number 1 reads entry 0, and both 0 and count + 1
      // are errors.
      if (k < 1 || k > SkGetSgroupXBondCount(s, g.item())) {
        PLArgError(kArgErrObjectType);
      } else {
        int32_t bond = SkGetSgroupEntryBond(s, g.item(), k - 1);
        int32_t in = SkGetSgroupEntryAtom(s, g.item(), k - 1);
        // Without a live bond there is no outer atom, so the bond and outer ids stay 0 while the
        // inner atom may still be reported.
        int32_t out = IsLiveItemOfType(s, bond, kObjBond) ? SkGetBondOtherAtom(s, bond, in) : -1;
        if (IsLiveItemOfType(s, bond, kObjBond)) bondId = GetObjID(s, bond);
        if (SkValidItem(s, in)) inner = GetObjID(s, in);
        if (SkValidItem(s, out)) outer = GetObjID(s, out);
      }
    }
  }
  // Written on failure as well, so the program finds 0 rather than old values in its variables.
  a.SetIntRef(2, inner);
  a.SetIntRef(3, outer);
  a.SetInt(bondId);
}

// Brackets of bracketed S-groups (types 3 and up) by their 1-based number.
bool BracketIndex(const ChemLock& g, int32_t n) {
  return SkSgroupTypeOf(Rec(g)) >= kSgroupSru && n >= 1 && n <= SkGetSgroupBracketCount(g.sketch(), g.item());
}

void GetBracket(const HostArgs& a) {
  double v[4] = {0, 0, 0, 0};
  bool ok = false;
  {
    ChemLock g = Sgroup(a.Int(0));
    // The lock must be tested first, since BracketIndex reads the record through it.
    if (g && BracketIndex(g, a.Int(1))) {
      SkRect r{};
      // The number becomes zero-based here, and SetBracket does the same, so one number names the
      // same bracket in both calls.
      SkGetSgroupBracket(g.sketch(), g.item(), a.Int(1) - 1, &r);
      v[0] = SketchToPLUnits(r.left);
      v[1] = SketchToPLUnits(r.top);
      v[2] = SketchToPLUnits(r.right);
      v[3] = SketchToPLUnits(r.bottom);
      ok = true;
    } else if (g) {
      // Raised only for a bad bracket number or type; an S-group that could not be locked skips
      // this branch.
      PLArgError(kArgErrObjectType);
    }
  }
  for (int k = 0; k < 4; ++k) a.SetRealRef(2 + k, v[k]);
  a.SetBool(ok);
}

void SetBracket(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0));
  if (!g) return a.SetBool(false);
  if (!BracketIndex(g, a.Int(1))) {
    PLArgError(kArgErrObjectType);
    return a.SetBool(false);
  }
  // The rectangle arguments start at position 2, where GetBracket starts its outputs.
  SkSetSgroupBracket(g.sketch(), g.item(), a.Int(1) - 1, PLRectArgs(a, 2, false));
  g.Changed();
  a.SetBool(true);
}

void LayoutBracketsOf(const HostArgs& a) {
  ChemLock g = Sgroup(a.Int(0));
  if (!g) return a.SetBool(false);
  int32_t type = SkSgroupTypeOf(Rec(g));
  // Unlike BracketIndex, this also sets an upper limit, so types above 18 are refused.
  if (type < kSgroupSru || type > kSgroupLastType) {
    PLArgError(kArgErrObjectType);
    return a.SetBool(false);
  }
  LayoutSgroupBrackets(g.sketch(), g.item(), kLayoutDefault);
  g.Changed();
  a.SetBool(true);
}

}  // namespace

// Cases that hold a lock have their own braces, so the lock ends with the case. Numbers without a
// case, such as 5192 or 5196, return false.
bool DispatchSgroups(const HostArgs& a, int number) {
  switch (number) {
    case 5131: CreateAbbrev(a); return true;
    case 5132: DeleteAbbrev(a); return true;
    case 5133: ContractAbbrev(a); return true;
    case 5134: a.SetInt(ExpandResidueAtom(a.Int(0))); return true;
    case 5135: {
      ResidueAtom atom(a.Int(0));
      a.SetInt(atom ? SgroupOfResidueAtom(atom.atom()) : 0);
      return true;
    }
    case 5136: a.SetInt(AbbrevAtomOfSgroup(a.Int(0))); return true;
    case 5137: GetMolIdOfAtomAbbrev(a); return true;
    case 5138: IsAtomAbbrevAPoint(a); return true;
    case 5139: GetAbbrevLabel(a); return true;
    case 5140: SetAbbrevLabel(a); return true;
    case 5141: {
      ChemLock g = Sgroup(a.Int(0), kArgErrObjectId, kArgErrSgroupId);
      // True means "not contracted", so an S-group that is no superatom also answers true. A
      // failed lock answers false.
      a.SetBool(g && !IsContracted(g.sketch(), g.item()));
      return true;
    }
    case 5171: a.SetInt(MakeSgroupFromCollection(a)); return true;
    case 5172: CreateSgroupWithCorrespondence(a); return true;
    case 5173: {
      PLObjectLock o(a.Int(0), true);
      // Worked out before the deletion, so the result does not ask about an item that is already
      // gone. The plain object lock lets this call tell an unknown id from an item of another
      // type.
      bool sgroup = o && o.type() == kObjSgroup;
      if (!o) {
        PLArgError(kArgErrObjectId);
      } else if (!sgroup) {
        PLArgError(kArgErrSgroupState);
      } else {
        DeleteSgroupItem(o.sketch(), o.item());
      }
      a.SetBool(sgroup);
      return true;
    }
    case 5174: {
      PLSketchLock s(a.Int(0));
      a.SetInt(s ? CountItemsOfType(s.get(), kObjSgroup) : 0);
      return true;
    }
    case 5175: {
      PLSketchLock s(a.Int(0));
      int32_t item = s ? NthItemOfType(s.get(), kObjSgroup, a.Int(1)) : -1;
      // A missing item gives -1 here, whereas the other lookups by id answer 0.
      a.SetInt(item >= 0 ? GetObjID(s.get(), item) : -1);
      return true;
    }
    case 5176: GetProperty(a, [](const ChemLock& g) { return SkSgroupTypeOf(Rec(g)); }); return true;
    case 5177: GetSRULabel(a); return true;
    case 5178:
    case 5179: {
      ChemLock g = Sgroup(a.Int(0));
      SgroupProps p{};
      bool ok = g && SkGetSgroupProps(g.sketch(), g.item(), &p) != 0;
      // Both numbers read the same property block and differ only in the field returned; a failed
      // lookup gives 0.
      a.SetInt(!ok ? 0 : number == 5178 ? p.configuration : p.bracketStyle);
      return true;
    }
    case 5180: GetProperty(a, [](const ChemLock& g) { return Rec(g)->bracketWidth; }); return true;
    case 5181: GetProperty(a, [](const ChemLock& g) { return Rec(g)->repeatCount; }); return true;
    case 5182: GetCorrespondence(a); return true;
    case 5183: GetProperty(a, [](const ChemLock& g) { return Rec(g)->componentOrder; }); return true;
    case 5184: {
      int32_t type = a.Int(1);
      // The range applies to the requested type only; the group's present type does not matter.
      SetProperty(a, [type](const ChemLock&) { return type >= kSgroupSru && type <= kSgroupLastType; },
                  [type](const ChemLock& g) { SkSetSgroupType(g.sketch(), g.item(), type); });
      return true;
    }
    case 5185: SetSRULabel(a); return true;
    case 5186:
    case 5187: {
      int32_t v = a.Int(1);
      // Connectivity takes 0 to 2 and bracket style 0 or 1, so both fit in two bits.
      int32_t high = number == 5186 ? 2 : 1;
      SetProperty(a, [v, high](const ChemLock&) { return v >= 0 && v <= high; },
                  [v, number](const ChemLock& g) {
                    // The state word keeps the connectivity in bits 0-1 and
                    // the bracket style in bits 2-3.
                    int shift = number == 5186 ? 0 : 2;
                    uint32_t& w = Rec(g)->stateWord;
                    // Clears only the two bits of this field before setting them. For 5187 with v
                    // = 1 and w = 2, the shift is 2, clearing bits 2 and 3 leaves 2, and adding 4
                    // gives 6; the connectivity in the low bits survives.
                    w = (w & ~(3u << shift)) | ((static_cast<uint32_t>(v) & 3u) << shift);
                  });
      return true;
    }
    case 5188: {
      int32_t v = a.Int(1);
      // Both ends are allowed; -1 and 101 are refused and leave the stored width alone.
      SetProperty(a, [v](const ChemLock&) { return v >= 0 && v <= 100; },
                  [v](const ChemLock& g) { Rec(g)->bracketWidth = v; });
      return true;
    }
    case 5189: {
      int32_t v = a.Int(1);
      // Here the group's present type counts: only type 16 takes a repeat count, and it must be at
      // least 1. Reading it with 5181 has no such condition.
      SetProperty(a, [v](const ChemLock& g) { return SkSgroupTypeOf(Rec(g)) == kSgroupMul && v > 0; },
                  [v](const ChemLock& g) { Rec(g)->repeatCount = v; });
      return true;
    }
    case 5190: SetCorrespondence(a); return true;
    case 5191: {
      int32_t v = a.Int(1);
      // Any value is accepted, negative ones included, so only a failed lock makes this call
      // return false.
      SetProperty(a, [](const ChemLock&) { return true; }, [v](const ChemLock& g) { Rec(g)->componentOrder = v; });
      return true;
    }
    case 5193: GetAtomParentSgroup(a); return true;
    case 5194: {
      ChemLock g = Sgroup(a.Int(0), kArgErrAtomId);
      a.SetInt(g ? SkGetSgroupXBondCount(g.sketch(), g.item()) : 0);
      return true;
    }
    case 5195: GetCrossingBond(a); return true;
    case 5197: {
      ChemLock g = Sgroup(a.Int(0));
      int32_t parent = g ? GetObjSgroupLink(g.sketch(), g.item()) : -1;
      // The link may name nothing or an item that is no longer a live S-group; both read as "no
      // parent".
      a.SetInt(g && IsLiveItemOfType(g.sketch(), parent, kObjSgroup) ? GetObjID(g.sketch(), parent) : 0);
      return true;
    }
    case 5198: {
      ChemLock g = Sgroup(a.Int(0));
      int32_t depth = 0;
      if (g) {
        int32_t cur = GetObjSgroupLink(g.sketch(), g.item());
        // Counts the steps up the parent links: an outermost group has depth 0, and one inside two
        // others has depth 2. The guard stops after itemCount steps, so links that form a ring
        // cannot loop forever.
        for (int guard = 0; IsLiveItemOfType(g.sketch(), cur, kObjSgroup) && guard < g.sketch()->itemCount; ++guard) {
          ++depth;
          cur = GetObjSgroupLink(g.sketch(), cur);
        }
      }
      a.SetInt(depth);
      return true;
    }
    case 5199:
      GetProperty(a, [](const ChemLock& g) { return SkGetSgroupBracketCount(g.sketch(), g.item()); });
      return true;
    case 5200: GetBracket(a); return true;
    case 5201: SetBracket(a); return true;
    case 5202: LayoutBracketsOf(a); return true;
    default: return false;
  }
}

}  // namespace pl
