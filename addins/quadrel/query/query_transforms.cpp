// The query rewrites of R-group searches.
#include "addins/quadrel/query/query_transforms.h"

#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/structure_utilities.h"

#include <algorithm>
#include <vector>

namespace quadrel {

namespace {

// These values are compared with what the host calls return or are passed to them, so none can be
// changed here alone.
constexpr int32_t kRAtom = 275;
constexpr int32_t kAAtom = 258;
constexpr int32_t kHydrogen = 1;
constexpr int32_t kMoleculeObject = 12;
constexpr int32_t kRgroupIdentifierObject = 17;
constexpr int32_t kRLogicObject = 20;
constexpr int32_t kModeEdit = 1102;
constexpr int32_t kModeDisplay = 1003;
constexpr int32_t kModeLabels = 1101;

// The molecules of the objects that are no R-group members, last first.
std::vector<int32_t> QueryMolecules(int32_t query) {
  std::vector<int32_t> mols;
  for (int32_t o = GetTotalSkObjs(query); o >= 1; --o) {
    int32_t object = GetSkObjId(query, o);
    if (GetSkObjType(object) != kMoleculeObject || IsRgroupMember(query, object)) continue;
    mols.push_back(GetMolIdOfSkObj(object));
  }
  return mols;
}

// The ids are gathered before the caller touches the molecule, so callers can delete or create
// atoms while walking the list. Atoms created during the walk, such as added hydrogens, are not
// visited.
std::vector<int32_t> AtomsOf(int32_t mol) {
  std::vector<int32_t> atoms;
  for (int32_t a = GetTotalAtoms(mol); a >= 1; --a) atoms.push_back(GetAtomId(mol, a));
  return atoms;
}

std::vector<int32_t> QueryAtoms(int32_t query) {
  std::vector<int32_t> atoms;
  for (int32_t mol : QueryMolecules(query))
    for (int32_t atom : AtomsOf(mol)) atoms.push_back(atom);
  return atoms;
}

bool IsRAtom(int32_t atom) { return GetAtomType(atom) == kRAtom; }

std::vector<int32_t> BondsOf(int32_t atom) {
  std::vector<int32_t> bonds;
  for (int32_t b = GetAtomTotalBonds(atom); b >= 1; --b) bonds.push_back(GetAtomBondIds(atom, b));
  return bonds;
}

// The atom must be one end of the bond: when it is not the first end, the first end is returned
// without a further check.
int32_t OtherAtom(int32_t bond, int32_t atom) {
  int32_t first = 0, second = 0;
  GetBondAtomIds(bond, &first, &second);
  return first == atom ? second : first;
}

// This is how attachment points are recognised, so it works only while the R atoms still have
// their type.
bool HasRNeighbour(int32_t atom) {
  for (int32_t bond : BondsOf(atom))
    if (IsRAtom(OtherAtom(bond, atom))) return true;
  return false;
}

bool IsDefined(int32_t query, int32_t number) { return GetRGroupIDFromRNumber(query, number) > 0; }

// An R atom that loses its R-group: an A atom when its one bond is double
// or triple, else it goes.
void DropRAtom(int32_t atom) {
  std::vector<int32_t> bonds = BondsOf(atom);
  if (bonds.size() == 1) {
    // Only the low four bits are compared; a type of 0x12 would count as code 2. With no bond or
    // several bonds this test is not reached and the atom is deleted.
    int32_t code = GetBondType(bonds[0]) & 0x0F;
    if (code == 2 || code == 3) {
      SetAtomType(atom, kAAtom);
      return;
    }
  }
  DeleteAtom(atom);
}

// Counting down keeps the positions still to be visited unchanged when an object is deleted.
void DeleteObjectsOfRgroupKinds(int32_t query) {
  for (int32_t o = GetTotalSkObjs(query); o >= 1; --o) {
    int32_t object = GetSkObjId(query, o);
    int32_t type = GetSkObjType(object);
    if (type == kRgroupIdentifierObject || type == kRLogicObject) DeleteSkObj(object);
  }
}

}  // namespace

int32_t HasRgroupAtoms(int32_t query) {
  SetSketchMode(query, kModeEdit);
  for (int32_t atom : QueryAtoms(query))
    if (IsRAtom(atom)) return 1;
  return 0;
}

// Locally a second bond is enough, whatever the labels say. Otherwise one undefined label is also
// needed: an R atom with two bonds and label 1 answers 1 until R-group 1 is defined, then 0.
int32_t HasMultivalentRgroup(int32_t query, bool local) {
  SetSketchMode(query, kModeDisplay);
  for (int32_t atom : QueryAtoms(query)) {
    if (!IsRAtom(atom) || GetAtomTotalBonds(atom) <= 1) continue;
    if (local) return 1;
    for (int32_t k = GetRGroupLabelTotal(atom); k >= 1; --k)
      if (!IsDefined(query, GetRGroupFromLabel(atom, k))) return 1;
  }
  return 0;
}

int32_t AddExplicitHydrogens(int32_t query) {
  SetSketchMode(query, kModeEdit);
  int32_t changed = 0;
  for (int32_t mol : QueryMolecules(query)) {
    for (int32_t atom : AtomsOf(mol)) {
      // Attachment points stay without added hydrogens, so substitution remains possible there. In
      // a benzene ring with one R atom, the other five carbons get one hydrogen each.
      if (IsRAtom(atom) || HasRNeighbour(atom)) continue;
      bool queryBond = false;
      for (int32_t bond : BondsOf(atom)) {
        int32_t code = GetBondType(bond) & 0x0F;
        // A single bond with a code from 4 to 8 excludes the whole atom, even if its other bonds
        // are plain.
        if (code >= 4 && code <= 8) queryBond = true;
      }
      if (queryBond) continue;
      // The count is read once, before hydrogens are added, so the new bonds cannot change it. A
      // carbon whose one bond is double gets 4 - 2 = 2.
      for (int32_t h = ImplicitHydrogenCount(atom); h > 0; --h) {
        // The place the Modified Query Structure dialog recognises.
        int32_t hydrogen = CreateAtom(mol, 1.0, 1.0, 0.0);
        if (hydrogen == 0) break;
        SetAtomType(hydrogen, kHydrogen);
        CreateBond(atom, hydrogen);
        changed = 1;
      }
    }
  }
  return changed;
}

int32_t AddSubstitutionCounts(int32_t query) {
  SetSketchMode(query, kModeEdit);
  int32_t changed = 0;
  for (int32_t atom : QueryAtoms(query)) {
    if (IsRAtom(atom) || HasRNeighbour(atom)) continue;
    SetAtomSubstCount(atom, -2);
    changed = 1;
  }
  return changed;
}

// Labels and definitions play no part here. Running this before RemoveRgroupsForLocalSearch keeps
// a singly bonded R atom as an A atom, where DropRAtom would delete it.
int32_t ReplaceTerminalRgroupsWithA(int32_t query) {
  SetSketchMode(query, kModeEdit);
  int32_t changed = 0;
  for (int32_t atom : QueryAtoms(query)) {
    if (!IsRAtom(atom) || GetAtomTotalBonds(atom) != 1) continue;
    SetAtomType(atom, kAAtom);
    changed = 1;
  }
  return changed;
}

int32_t ReplaceUndefinedRgroupsWithA(int32_t query) {
  SetSketchMode(query, kModeDisplay);
  int32_t changed = 0;
  for (int32_t atom : QueryAtoms(query)) {
    if (!IsRAtom(atom)) continue;
    // The type is tested again on each pass because the atom may just have become an A atom. With
    // labels 1 and 2 and only 1 defined, label 2 is removed and the atom stays an R atom. A last
    // undefined label on an atom with several bonds is left for RemoveUndefinedRgroups.
    for (int32_t k = GetRGroupLabelTotal(atom); k >= 1 && IsRAtom(atom); --k) {
      if (IsDefined(query, GetRGroupFromLabel(atom, k))) continue;
      if (GetRGroupLabelTotal(atom) > 1) {
        RemoveRGroupFromLabel(atom, k);
        changed = 1;
      } else if (GetAtomTotalBonds(atom) == 1) {
        SetAtomType(atom, kAAtom);
        changed = 1;
      }
    }
  }
  return changed;
}

int32_t RemoveRgroupsForLocalSearch(int32_t query) {
  SetSketchMode(query, kModeDisplay);
  for (int32_t i = GetTotalRGroups(query); i >= 1; --i) {
    int32_t rgroup = GetRGroupIDFromIndex(query, i);
    if (rgroup <= 0) continue;
    // The number is read while the definition still exists, because the logic entry is removed by
    // number afterwards.
    int32_t number = GetRGroupNumber(rgroup);
    DeleteRGroup(rgroup);
    RemoveRgroupLogic(query, number);
  }
  for (int32_t atom : QueryAtoms(query))
    if (IsRAtom(atom)) DropRAtom(atom);
  // A logic item can still name an R-group that was deleted earlier, which the loop over
  // definitions does not reach, so the remaining objects are removed by type.
  DeleteObjectsOfRgroupKinds(query);
  return 0;
}

int32_t RemoveUndefinedRgroups(int32_t query) {
  SetSketchMode(query, kModeDisplay);
  for (int32_t atom : QueryAtoms(query)) {
    if (!IsRAtom(atom)) continue;
    for (int32_t k = GetRGroupLabelTotal(atom); k >= 1; --k) {
      if (IsDefined(query, GetRGroupFromLabel(atom, k))) continue;
      if (GetRGroupLabelTotal(atom) < 2) {
        DropRAtom(atom);
        // The atom may have been deleted, so its labels must not be read again.
        break;
      }
      RemoveRGroupFromLabel(atom, k);
    }
  }

  // The definitions left are numbered 1, 2, 3 ... in the order of their
  // numbers.
  std::vector<int32_t> numbers;
  for (int32_t n = 1; n <= 32; ++n)
    if (IsDefined(query, n)) numbers.push_back(n);
  int32_t next = 1;
  // Ascending order ensures that each target number is free: it is at most the old one, and
  // smaller numbers have already been moved. With 1, 3 and 5 defined, 1 stays, 3 becomes 2, and 5
  // takes the 3 just vacated.
  for (int32_t old : numbers) {
    int32_t target = next++;
    if (old == target) continue;
    int32_t from = GetRGroupIDFromRNumber(query, old);
    int32_t to = CreateRGroup(query, target);
    if (from <= 0 || to <= 0) continue;
    // Members and settings are read from the old definition, so all of them must be carried over
    // before it is deleted.
    int32_t members = GetRGroupMemberTotal(from);
    for (int32_t m = 1; m <= members; ++m) AddRGroupMember(to, GetMolIdOfSkObj(GetRGroupMemberSkObjID(from, m)));
    SetRGroupDependency(to, GetRGroupDependency(from));
    std::string occurrence = GetRGroupOccurrence(from);
    SetRGroupOccurrence(to, occurrence.c_str());
    SetRGroupRestH(to, GetRGroupRestH(from));
    DeleteRGroup(from);
    RemoveRgroupLogic(query, old);
    // The atoms are found in display mode; labels change in label mode.
    std::vector<int32_t> atoms = QueryAtoms(query);
    SetSketchMode(query, kModeLabels);
    for (int32_t atom : atoms) {
      if (!IsRAtom(atom)) continue;
      for (int32_t k = GetRGroupLabelTotal(atom); k >= 1; --k) {
        if (GetRGroupFromLabel(atom, k) != old) continue;
        // The new number first: an atom whose list runs empty is no R atom.
        AddRGroupToLabel(atom, target);
        RemoveRGroupFromLabel(atom, k);
      }
    }
    SetSketchMode(query, kModeDisplay);
    // Dependencies are stored by number and must follow the move. If 5 depends on 3, it is changed
    // to 2 when 3 becomes 2, and that value is copied when 5 becomes 3.
    for (int32_t i = GetTotalRGroups(query); i >= 1; --i) {
      int32_t other = GetRGroupIDFromIndex(query, i);
      if (other > 0 && GetRGroupDependency(other) == old) SetRGroupDependency(other, target);
    }
  }
  return 0;
}

bool ModifyRgroupQuery(int32_t query, bool local, bool onlySubstitutionAtRgroups, bool allowHydrogen,
                       QueryModificationResults* results) {
  QueryModificationResults r;
  r.local = local;
  r.onlySubstitutionAtRgroups = onlySubstitutionAtRgroups;
  if (HasRgroupAtoms(query) == 0) {
    if (results != nullptr) *results = r;
    return false;
  }
  // This is asked first, since the later steps can change or delete the R atoms it looks for.
  r.multivalentRgroup = HasMultivalentRgroup(query, local) != 0;
  // Blocking has to come before the replacement: once an R atom is an A atom, its neighbour no
  // longer counts as an attachment point and would be blocked too.
  if (onlySubstitutionAtRgroups)
    r.blockingChanged = (local ? AddExplicitHydrogens(query) : AddSubstitutionCounts(query)) != 0;
  if (!allowHydrogen)
    r.undefinedReplaced = (local ? ReplaceTerminalRgroupsWithA(query) : ReplaceUndefinedRgroupsWithA(query)) != 0;
  // Removal comes last and sees only the R atoms that were not turned into A atoms above.
  if (local) RemoveRgroupsForLocalSearch(query);
  else RemoveUndefinedRgroups(query);
  if (results != nullptr) *results = r;
  return true;
}

}  // namespace quadrel
