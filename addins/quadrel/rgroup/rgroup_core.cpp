// Preparing the R-group core: the working core without R-group definitions,
// variable atoms labelled, R-groups renumbered and chained, and the final
// core whose attachment atoms carry labels in place of the R atoms.
#include "addins/quadrel/rgroup/rgroup_decomposition.h"

#include "addins/quadrel/rgroup/rgroup_seam.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/integer_template.h"
#include "addins/quadrel/structure/structure_utilities.h"

#include <algorithm>
#include <cstdio>

namespace quadrel {
namespace {

// Turns a drawn core query into the data the decomposition works with, and does so in Prepare. It
// copies the query, strips definitions and non-molecule objects from the working core, and records
// each R atom in rgroups and each variable atom's alias. It then copies the result to finalCore,
// names the attachment atoms there and deletes the R atoms, and last offers further positions
// where valences are free. R-groups that share an attachment atom are linked through next, with
// the first one marked primary. Every failure goes through Fail, which clears the whole object.
constexpr int32_t kMoleculeObject = 12;
constexpr int32_t kRgroupAtom = 275;
constexpr int16_t kCategoryClipboard = 2;
constexpr int32_t kSeverityExclamation = 2;
constexpr const char* kSettingsSection = "VOKA SAR Table 2.0";

bool IsVariableAtom(int32_t type) { return type == 257 || type == 258 || type == 270 || type == 271; }

// Bonds of other types set hasQueryBonds, and that in turn adds the core_structure column.
bool IsPlainBond(int32_t code) { return code == 1 || code == 2 || code == 3 || code == 17 || code == 97; }

int32_t OtherAtom(int32_t bond, int32_t atom) {
  int32_t first = 0, second = 0;
  GetBondAtomIds(bond, &first, &second);
  return first == atom ? second : first;
}

// Every molecule object's molecule of the sketch, last to first.
std::vector<int32_t> Molecules(int32_t sketch) {
  std::vector<int32_t> mols;
  for (int32_t o = GetTotalSkObjs(sketch); o >= 1; --o) {
    int32_t object = GetSkObjId(sketch, o);
    if (GetSkObjType(object) == kMoleculeObject) mols.push_back(GetMolIdOfSkObj(object));
  }
  return mols;
}

// The ids are collected up front, so callers can delete atoms while they walk the list.
std::vector<int32_t> Atoms(int32_t mol) {
  std::vector<int32_t> atoms;
  for (int32_t a = GetTotalAtoms(mol); a >= 1; --a) atoms.push_back(GetAtomId(mol, a));
  return atoms;
}

std::vector<int32_t> Labels(int32_t atom) {
  std::vector<int32_t> labels;
  int32_t n = GetRGroupLabelTotal(atom);
  for (int32_t k = 1; k <= n; ++k) labels.push_back(GetRGroupFromLabel(atom, k));
  return labels;
}

// Labels are removed one by one from a snapshot and then added in the given order, which Prepare
// relies on because the first label becomes the start of a chain.
void SetLabels(int32_t atom, const std::vector<int32_t>& labels) {
  for (int32_t n : Labels(atom)) RemoveRGroupFromLabel(atom, n);
  for (int32_t n : labels) AddRGroupToLabel(atom, n);
}

}  // namespace

CRgroupCore::~CRgroupCore() { Clear(); }

// Zeroing the handles makes a second Clear harmless, as when the destructor runs after Fail.
void CRgroupCore::Clear() {
  for (int32_t* s : {&workingCore, &queryCopy, &finalCore}) {
    if (*s != 0) DeleteSketch(*s);
    *s = 0;
  }
  rgroups.clear();
  variableAtoms.clear();
  hasQueryBonds = false;
}

bool CRgroupCore::HasVariableAtom(const std::string& label) const {
  return std::find(variableAtoms.begin(), variableAtoms.end(), label) != variableAtoms.end();
}

CRgroupInfo* CRgroupCore::Find(uint16_t number) {
  auto it = rgroups.find(number);
  return it == rgroups.end() ? nullptr : &it->second;
}
const CRgroupInfo* CRgroupCore::Find(uint16_t number) const {
  auto it = rgroups.find(number);
  return it == rgroups.end() ? nullptr : &it->second;
}

// Follows next to the last R-group that exists: with 1 to 3 to 5, ChainEnd(1) is 5. A number that
// is not in rgroups is returned unchanged.
uint16_t CRgroupCore::ChainEnd(uint16_t number) const {
  uint16_t at = number;
  // A chain visits each R-group once; the bound guards against a loop.
  for (int guard = 0; guard < 33; ++guard) {
    const CRgroupInfo* r = Find(at);
    if (!r || r->next == 0 || !Find(r->next)) return at;
    at = r->next;
  }
  return at;
}

// Message 0 fails silently. The returned 0 lets Prepare leave in one statement, and
// BuildRgroupFields then drops its query.
int32_t CRgroupCore::Fail(int32_t messageId) {
  if (messageId != 0) ReportError(kCategoryClipboard, messageId, false, kSeverityExclamation);
  Clear();
  return 0;
}

int32_t CRgroupCore::Prepare(int32_t query, HWND parent) {
  Clear();
  if (query == 0) return 1;
  bool modified = false;
  SetSketchMode(query, 1102);
  queryCopy = CopyWholeSketch(query);
  workingCore = CopyWholeSketch(query);
  if (queryCopy == 0 || workingCore == 0) return Fail(8103);
  SetSketchMode(workingCore, 1003);
  // Counting down keeps the indices still to visit valid while definitions are deleted. The number
  // is read first, since it is needed after the definition is gone.
  for (int32_t i = GetTotalRGroups(workingCore); i >= 1; --i) {
    int32_t rgroup = GetRGroupIDFromIndex(workingCore, i);
    int32_t number = GetRGroupNumber(rgroup);
    DeleteRGroup(rgroup);
    RemoveRgroupLogic(workingCore, number);
  }
  SetSketchMode(workingCore, 1102);
  for (int32_t o = GetTotalSkObjs(workingCore); o >= 1; --o) {
    int32_t object = GetSkObjId(workingCore, o);
    if (GetSkObjType(object) != kMoleculeObject) DeleteSkObj(object);
  }

  bool unattachedSeen = false;
  for (int32_t mol : Molecules(workingCore)) {
    for (int32_t atom : Atoms(mol)) {
      int32_t type = GetAtomType(atom);
      if (IsVariableAtom(type)) {
        std::string alias;
        if (GetAtomAlias(atom, &alias)) {
          // The alias becomes a column name and the key for finding the atom, so two variable
          // atoms may not share one.
          if (HasVariableAtom(alias)) return Fail(8152);
        } else {
          std::string format = GetProfileText(kSettingsSection, "VariableAtomTemplate", "A%li");
          // Takes the first unused name: with "A%li" and A1 already present, the next unnamed atom
          // becomes A2.
          for (int64_t n = 1;; ++n) {
            alias = FormatIntegerTemplate(format, n, "A%li");
            if (!HasVariableAtom(alias)) break;
          }
          SetAtomAlias(atom, alias.c_str());
        }
        variableAtoms.push_back(alias);
      } else if (type == kRgroupAtom) {
        const int32_t bonds = GetAtomTotalBonds(atom);
        // CRgroupInfo::labels is read and written for attachments 1 to 8 only.
        if (bonds > 8) return Fail(8104);
        for (int32_t b = 1; b <= bonds; ++b)
          if (GetAtomType(OtherAtom(GetAtomBondIds(atom, b), atom)) == kRgroupAtom) return Fail(8107);
        std::vector<int32_t> labels = Labels(atom);
        // An R atom with several bonds stands for one R-group with several attachments, so just
        // its first label is kept; chains come from atoms with a single bond.
        if (bonds > 1 && labels.size() > 1) {
          labels.erase(labels.begin() + 1, labels.end());
          SetLabels(atom, labels);
        }
        const int32_t sum = BondOrderSum(PendingHostCallback(), atom);
        bool deleted = false;
        // A label keeps its number if it lies in 1 to 32 and is not taken. Otherwise it gets the
        // lowest number that is free both in rgroups and among this atom's own labels: a second
        // atom labelled R1 becomes R2, or R3 if it carries R2 as well.
        for (size_t k = 0; k < labels.size() && !deleted; ++k) {
          if (labels[k] >= 1 && labels[k] <= 32 && rgroups.count(static_cast<uint16_t>(labels[k])) == 0) {
            // keeps its number
          } else {
            int32_t free = 0;
            for (int32_t n = 1; n <= 32 && free == 0; ++n)
              if (rgroups.count(static_cast<uint16_t>(n)) == 0 &&
                  std::find(labels.begin(), labels.end(), n) == labels.end())
                free = n;
            if (free == 0) return Fail(8124);
            labels[k] = free;
            SetLabels(atom, labels);
            modified = true;
          }
          const uint16_t number = static_cast<uint16_t>(labels[k]);
          if (bonds == 0) {
            // One unattached R atom is enough for the core. Atoms are walked from last to first,
            // so the one met first stays and later ones are deleted.
            if (unattachedSeen) {
              DeleteAtom(atom);
              modified = true;
              deleted = true;
              break;
            }
            unattachedSeen = true;
            CRgroupInfo info;
            info.number = number;
            info.unattached = true;
            rgroups[number] = info;
            break;
          }
          CRgroupInfo info;
          info.number = number;
          info.attachments = bonds;
          info.bondOrderSum = sum;
          // Several labels on one atom form a chain in label order: R1 and R2 give 1.next = 2, and
          // R2 is no longer primary.
          if (k > 0) {
            CRgroupInfo* previous = Find(static_cast<uint16_t>(labels[k - 1]));
            if (previous) {
              previous->next = number;
              previous->chained = true;
            }
            info.primary = false;
            info.chained = true;
          }
          rgroups[number] = info;
        }
        // The atom no longer exists, so the checks below must not read it.
        if (deleted) continue;
      }
      // Such an atom makes the core unusable, and the query is refused without a message.
      if (GetAtomLinkAtom(atom) > 0) return Fail(0);
      int32_t ringBonds = GetAtomRBCount(atom);
      // 0 is the host's "no restriction" as -3 is the query's.
      if (ringBonds != -3 && ringBonds != 0) {
        SetAtomRBCount(atom, -3);
        modified = true;
      }
    }
    for (int32_t b = GetTotalBonds(mol); b >= 1; --b) {
      int32_t bond = GetBondId(mol, b);
      if (!IsPlainBond(GetBondType(bond))) hasQueryBonds = true;
      if (GetBondTopology(bond) != 0) {
        // Topology conditions are dropped from the working core, and the user is told through the
        // message at the end.
        SetBondTopology(bond, 0);
        modified = true;
      }
    }
  }

  // Whether number is start or follows it in its chain. An R atom that
  // carries several labels chains them already (a core prepared again after
  // extra positions were added): appending one of them to its own chain
  // again would close a loop.
  auto inChain = [this](uint16_t start, uint16_t number) {
    uint16_t at = start;
    for (int guard = 0; guard < 33 && at != 0; ++guard) {
      if (at == number) return true;
      const CRgroupInfo* r = Find(at);
      if (!r) return false;
      at = r->next;
    }
    return false;
  };
  // Copied at this point so that the final core has the new R numbers and the variable atoms'
  // names.
  finalCore = CopyWholeSketch(workingCore);
  if (finalCore == 0) return Fail(8103);
  SetSketchMode(finalCore, 1102);
  for (int32_t mol : Molecules(finalCore)) {
    for (int32_t atom : Atoms(mol)) {
      if (GetAtomType(atom) != kRgroupAtom) continue;
      const int32_t bonds = GetAtomTotalBonds(atom);
      for (int32_t h : Labels(atom)) {
        CRgroupInfo* info = Find(static_cast<uint16_t>(h));
        if (!info) continue;
        for (int32_t l = 1; l <= bonds && l <= 8; ++l) {
          int32_t neighbour = OtherAtom(GetAtomBondIds(atom, l), atom);
          // Looks for an R-group already handled at the same neighbour; those not handled yet have
          // empty labels and do not match. If R2 came first and named the atom "X2", R1 on that
          // atom finds it, 2.next becomes 1, and R1 stops being primary.
          for (auto& [k, other] : rgroups) {
            if (k == h) continue;
            bool carries = false;
            for (int32_t j = 1; j <= other.attachments && !carries; ++j)
              carries = FindAtomByLabel(other, mol, j) == neighbour;
            if (!carries) continue;
            uint16_t last = ChainEnd(k);
            if (!inChain(k, static_cast<uint16_t>(h))) {
              Find(last)->next = static_cast<uint16_t>(h);
              Find(last)->chained = true;
              info->primary = false;
              info->chained = true;
            }
            break;
          }
          std::string alias;
          // An existing name is kept, whether from a variable atom or an R-group handled earlier,
          // so one atom has one label for all R-groups on it. A new name is "X3" for R3's first
          // bond and "X3-2" for its second.
          if (!GetAtomAlias(neighbour, &alias)) {
            char text[32];
            if (l == 1) std::snprintf(text, sizeof text, "X%hu", static_cast<unsigned short>(h));
            else std::snprintf(text, sizeof text, "X%hu-%hu", static_cast<unsigned short>(h), static_cast<unsigned short>(l));
            alias = text;
            SetAtomAlias(neighbour, alias.c_str());
          }
          info->labels[static_cast<size_t>(l - 1)] = alias;
        }
      }
      // Deleted after its neighbours are named, because the bonds are what lead to them.
      DeleteAtom(atom);
    }
  }
  SetSketchMode(finalCore, 1101);
  SetSketchMode(workingCore, 1102);

  // Attachment atoms with more free valences than their R-groups fill.
  int32_t extra[32] = {};
  bool anyExtra = false;
  for (auto& [number, info] : rgroups) {
    if (!info.primary || info.unattached || info.attachments != 1) continue;
    int32_t a = FindAtomByLabel(info, finalCore, 1);
    if (a == 0 || GetAtomType(a) > 105) continue;
    // The R atoms are gone from the final core, so this count includes the places they filled.
    // With free = 3 and a chain 1 to 2 whose bond order sums are 1 each, used is 2 and extra[1]
    // gets 1, the slot of chain end R2.
    int32_t free = ImplicitHydrogenCount(a);
    int32_t used = info.bondOrderSum;
    int guard = 0;
    // Both the comparison with the start and the guard end the walk if the chain should loop.
    for (uint16_t n = info.next; n != 0 && Find(n) && n != number && ++guard <= 32; n = Find(n)->next)
      used += Find(n)->bondOrderSum;
    if (free > used) {
      extra[ChainEnd(number) - 1] += free - used;
      anyExtra = true;
    }
  }
  // The question is put only when there is something to add; a No leaves the core as prepared.
  if (anyExtra && AskAddRgroups(parent, queryCopy, extra)) {
    for (int32_t i = 1; i <= 31; ++i) {
      uint16_t last = static_cast<uint16_t>(i);
      for (int32_t e = 0; e < extra[i - 1]; ++e) {
        int32_t j = 0;
        for (int32_t n = 1; n <= 32 && j == 0; ++n)
          if (rgroups.count(static_cast<uint16_t>(n)) == 0) j = n;
        if (j == 0) return Fail(8124);
        // Copying the chain's last R-group gives the new one the same attachments and labels, so
        // it sits at the same atom. Its bond order sum is 0, as no drawn bond stands for it.
        CRgroupInfo info = *Find(last);
        info.number = static_cast<uint16_t>(j);
        info.next = 0;
        info.primary = false;
        info.chained = true;
        info.bondOrderSum = 0;
        Find(last)->next = static_cast<uint16_t>(j);
        Find(last)->chained = true;
        rgroups[static_cast<uint16_t>(j)] = info;
        for (int32_t mol : Molecules(workingCore))
          for (int32_t atom : Atoms(mol))
            if (GetAtomType(atom) == kRgroupAtom) {
              auto labels = Labels(atom);
              // The new number is also written on the R atom in the working core, which
              // BuildRgroupFields keeps as its query, so a later Prepare rebuilds the chain from
              // the labels.
              if (std::find(labels.begin(), labels.end(), i) != labels.end()) AddRGroupToLabel(atom, j);
            }
        // The next extra position hangs on the one just made: two extras at R1 with 2 and 3 free
        // give 1 to 2 to 3.
        last = static_cast<uint16_t>(j);
      }
    }
    modified = true;
  }
  // One message covers all the changes, however many were made.
  if (modified) MessageBoxId(7000);
  return 1;
}

// Searches with the host's prototype atom and collection 15, both shared state. The prototype is
// cleared before, so old conditions do not narrow the match, and after, so this alias does not
// affect a later search. The first match is returned, or 0 for none or an empty alias.
int32_t FindAtomByAlias(int32_t mol, const std::string& alias) {
  if (alias.empty()) return 0;
  ClearPrototypeAtom();
  SetAtomAlias(-1, alias.c_str());
  ClearMolCollection(mol, 15);
  CollectAtomsMatchingPrototype(mol, 15, false);
  int32_t atom = GetTotalAtomsInMolCollection(mol, 15) > 0 ? GetAtomFromMolCollection(mol, 15, 1) : 0;
  ClearPrototypeAtom();
  return atom < 0 ? 0 : atom;
}

// k counts attachments from 1. An attachment not yet named has an empty label and gives 0, like a
// k outside 1 to 8.
int32_t FindAtomByLabel(const CRgroupInfo& rgroup, int32_t mol, int32_t k) {
  if (k < 1 || k > 8) return 0;
  return FindAtomByAlias(mol, rgroup.labels[static_cast<size_t>(k - 1)]);
}

}  // namespace quadrel
