// Decomposing hits on the R-group core: each mapping of the final core onto
// the hit files the substituents at every attachment atom under its
// R-group; mappings that repeat another's substituents are pruned.
#include "addins/quadrel/rgroup/rgroup_decomposition.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace quadrel {
namespace {

constexpr int32_t kMsgNoCore = 8102;
constexpr int32_t kMsgOutOfMemory = 8103;
constexpr int32_t kMsgScratchDb = 8118;

struct BondEnds {
  int32_t first = 0, second = 0;
};

BondEnds Ends(int32_t bond) {
  BondEnds e;
  GetBondAtomIds(bond, &e.first, &e.second);
  return e;
}

int32_t OtherEnd(int32_t bond, int32_t atom) {
  BondEnds e = Ends(bond);
  return e.first == atom ? e.second : e.first;
}

std::vector<int32_t> AtomBonds(int32_t atom) {
  std::vector<int32_t> bonds;
  int32_t n = GetAtomTotalBonds(atom);
  for (int32_t b = 1; b <= n; ++b) bonds.push_back(GetAtomBondIds(atom, b));
  return bonds;
}

// Atoms of a molecule by index (0-based) and the index of each atom.
struct AtomIndex {
  std::vector<int32_t> ids;
  std::map<int32_t, size_t> index;
  explicit AtomIndex(int32_t mol) {
    int32_t n = GetTotalAtoms(mol);
    for (int32_t a = 1; a <= n; ++a) {
      index[GetAtomId(mol, a)] = ids.size();
      ids.push_back(GetAtomId(mol, a));
    }
  }
  int32_t Same(const AtomIndex& other, int32_t atom) const {
    auto it = other.index.find(atom);
    return it == other.index.end() || it->second >= ids.size() ? 0 : ids[it->second];
  }
};

// The atoms reached from `start` without passing through `stop`; none when
// `start` is 0, the far end of a bond already deleted with an earlier group
// (a ring closed through `stop`).
std::set<int32_t> GroupThrough(int32_t start, int32_t stop) {
  if (start == 0) return {};
  std::set<int32_t> seen{start};
  std::vector<int32_t> todo{start};
  while (!todo.empty()) {
    int32_t atom = todo.back();
    todo.pop_back();
    for (int32_t bond : AtomBonds(atom)) {
      int32_t next = OtherEnd(bond, atom);
      if (next == stop || next == 0 || seen.count(next)) continue;
      seen.insert(next);
      todo.push_back(next);
    }
  }
  return seen;
}

int32_t XType() {
  static int32_t x = 0;
  if (x <= 0) x = GetAtomTypeFromSymbol("X");
  return x;
}

void MakeX(int32_t atom) {
  SetAtomType(atom, XType());
  SetAtomCharge(atom, 0);
  SetAtomRadical(atom, 0);
  SetAtomValence(atom, 0);
  // -1 is "no isotope"; a mass of 0 would mark the atom as an isotope of
  // mass 0, drawn as a superscript 0 before the X.
  SetAtomMass(atom, -1);
}

// The atoms of a substituent other than its X atoms.
int32_t NonXAtoms(int32_t mol) {
  int32_t n = GetTotalAtoms(mol), count = 0;
  for (int32_t a = 1; a <= n; ++a)
    if (GetAtomType(GetAtomId(mol, a)) != XType()) ++count;
  return count;
}

// A copy of the molecule holding only the atoms of `keep` (by index), and
// in *copyOfAtom the copy's atom for `atom`. The copy's atoms are matched
// to the molecule's by position before any is deleted: afterwards the
// positions no longer agree.
int32_t CopyOnly(int32_t mol, const AtomIndex& index, const std::set<int32_t>& keep, int32_t atom,
                 int32_t* copyOfAtom) {
  *copyOfAtom = 0;
  int32_t copy = CopyWholeSketch(mol);
  if (copy == 0) return 0;
  AtomIndex copied(copy);
  *copyOfAtom = copied.Same(index, atom);
  for (size_t i = 0; i < index.ids.size() && i < copied.ids.size(); ++i)
    if (!keep.count(index.ids[i])) DeleteAtom(copied.ids[i]);
  return copy;
}

bool AllX(int32_t mol) { return NonXAtoms(mol) == 0; }

bool SameSubstituent(const CSubstituent& a, const CSubstituent& b) {
  if (a.sketch == 0 || b.sketch == 0) return a.sketch == 0 && b.sketch == 0;
  SetSketchMode(a.sketch, 1101);
  SetSketchMode(b.sketch, 1101);
  return AreMoleculesEqual(a.sketch, b.sketch);
}

}  // namespace

std::string VariableAtomText(int32_t atom) {
  std::string text = GetAtomSymbolFromType(GetAtomType(atom));
  int32_t h = ImplicitHydrogenCount(atom);
  if (h > 0) {
    text += "H";
    if (h >= 2) text += std::to_string(h);
  }
  int32_t charge = GetAtomCharge(atom);
  if (charge == 1) text += "+";
  else if (charge == -1) text += "-";
  else if (charge != 0) text += std::to_string(std::abs(charge)) + (charge > 0 ? "+" : "-");
  switch (GetAtomRadical(atom)) {
    case 1: text += ":"; break;
    case 2: text += "^"; break;
    case 3: text += "^^"; break;
    default: break;
  }
  return text;
}

CRgroupMapping::~CRgroupMapping() {
  if (highlighted != 0) DeleteSketch(highlighted);
  if (core != 0) DeleteSketch(core);
  for (auto& cell : cells)
    if (cell)
      for (CSubstituent& s : cell->substituents)
        if (s.sketch != 0) DeleteSketch(s.sketch);
}

CRgroupDecomposition::CRgroupDecomposition() {
  if (IsDbLocal()) return;
  std::string path = ::GetTempFileNameText();
  if (path.empty()) return;
  std::string argument = path;
  if (CallPLRoutine("QUADREL", "QEL_CreateTemplateSubstDb", &argument) && !argument.empty()) {
    scratchPath_ = argument;
    scratchDb_ = OpenDb(argument.c_str());
    if (scratchDb_ == 0 && IsInPrivateTempFolder(scratchPath_)) std::remove(scratchPath_.c_str());
  }
  // The name was only reserved for the routine.
  if (argument != path) std::remove(path.c_str());
}

CRgroupDecomposition::~CRgroupDecomposition() {
  RemoveAllMappings();
  if (scratchDb_ != 0) CloseDb(scratchDb_);
  // The routine names the file: it is deleted only where the add-in keeps
  // its own temporary files.
  if (!scratchPath_.empty() && IsInPrivateTempFolder(scratchPath_)) std::remove(scratchPath_.c_str());
}

void CRgroupDecomposition::RemoveAllMappings() { mappings_.clear(); }

int32_t CRgroupDecomposition::GetMappingCount(bool completeOnly) const {
  if (!completeOnly) return static_cast<int32_t>(mappings_.size());
  return static_cast<int32_t>(
      std::count_if(mappings_.begin(), mappings_.end(), [](const auto& m) { return m->complete; }));
}

const CRgroupMapping* CRgroupDecomposition::Mapping(int32_t n) const {
  if (n < 1 || n > static_cast<int32_t>(mappings_.size())) return nullptr;
  return mappings_[static_cast<size_t>(n - 1)].get();
}

bool CRgroupDecomposition::IsMappingComplete(int32_t n) const {
  const CRgroupMapping* m = Mapping(n);
  return m && m->complete;
}

int32_t CRgroupDecomposition::GetHighlightedStructure(int32_t n) const {
  const CRgroupMapping* m = Mapping(n);
  return m ? CopyWholeSketch(m->highlighted) : 0;
}

int32_t CRgroupDecomposition::GetCoreStructure(int32_t n) const {
  if (core_.hasQueryBonds) {
    const CRgroupMapping* m = Mapping(n);
    return m ? CopyWholeSketch(m->core) : 0;
  }
  return CopyWholeSketch(core_.queryCopy);
}

int32_t CRgroupDecomposition::GetSubstituentCount(int32_t n, int32_t r) const {
  const CRgroupMapping* m = Mapping(n);
  if (!m || r < 1 || r > 32 || !m->cells[static_cast<size_t>(r - 1)]) return 0;
  return static_cast<int32_t>(m->cells[static_cast<size_t>(r - 1)]->substituents.size());
}

bool CRgroupDecomposition::IsHydrogenSubstituent(int32_t n, int32_t r, int32_t k) const {
  if (k < 1 || k > GetSubstituentCount(n, r)) return false;
  return Mapping(n)->cells[static_cast<size_t>(r - 1)]->substituents[static_cast<size_t>(k - 1)].hydrogen;
}

int32_t CRgroupDecomposition::GetSubstituentStructure(int32_t n, int32_t r, int32_t k) const {
  if (k < 1 || k > GetSubstituentCount(n, r)) return 0;
  return CopyWholeSketch(Mapping(n)->cells[static_cast<size_t>(r - 1)]->substituents[static_cast<size_t>(k - 1)].sketch);
}

int32_t CRgroupDecomposition::GetVariableAtomText(int32_t n, const char* label, char* buffer, int32_t size) const {
  const CRgroupMapping* m = Mapping(n);
  if (!m || !label || !buffer || size < 1) return 0;
  auto it = m->variableValues.find(label);
  if (it == m->variableValues.end()) return 0;
  size_t count = std::min(it->second.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, it->second.data(), count);
  buffer[count] = 0;
  return 1;
}

int32_t CRgroupDecomposition::Decompose(int32_t hit) {
  if (core_.finalCore == 0) return kMsgNoCore;
  int32_t home = 0;
  const bool scratch = !IsDbLocal();
  if (scratch) {
    if (scratchDb_ == 0) return kMsgScratchDb;
    home = RefreshActiveDbId();
    if (!SwitchToDb(scratchDb_)) {
      CloseDb(scratchDb_);
      scratchDb_ = 0;
      if (IsInPrivateTempFolder(scratchPath_)) std::remove(scratchPath_.c_str());
      return kMsgScratchDb;
    }
  }
  SetSketchMode(hit, 1003);
  ClearAllMolCollections(hit);
  AddMolMultipleQueryInfo(hit, core_.finalCore, 0);
  SetSSSMarkColor(0, 0, 0);
  SetSSSMarkCollection(1);
  bool stop = false;
  bool failed = false;
  while (!stop && MapMolToMol(0, hit, core_.finalCore)) {
    if (!MapOne(hit, &stop)) {
      failed = true;
      break;
    }
    ClearMolCollection(hit, 1);
  }
  SetSSSMarkColor(0, 0, 255);
  RemoveMolMultipleQueryInfo(hit);
  if (scratch) SwitchToDb(home);
  SetStatusLine(2, "");
  if (failed) return kMsgOutOfMemory;
  Prune();
  return static_cast<int32_t>(mappings_.size());
}

// One mapping of the core onto the hit; false when memory ran out.
bool CRgroupDecomposition::MapOne(int32_t hit, bool* stop) {
  // The export's one interrupt flag: the table stops after this record,
  // whose mappings are still completed.
  if (ExportInterrupted()) SetStatusLineId(2, 7500);
  SetStatusLineId(2, 7507);

  const int32_t finalCore = core_.finalCore;
  // The hit's partner of every core atom; the core's atoms by alias.
  AtomIndex coreAtoms(finalCore);
  std::map<int32_t, int32_t> partner;  // core atom -> hit atom
  std::set<int32_t> mapped;
  for (int32_t c : coreAtoms.ids) {
    int32_t h = GetCorrespondingAtomId(hit, finalCore, c);
    if (h > 0) {
      partner[c] = h;
      mapped.insert(h);
    }
  }
  // Bonds of the mapping: between mapped atoms whose core atoms are bonded.
  std::set<std::pair<int32_t, int32_t>> coreBonds;
  for (int32_t c : coreAtoms.ids)
    for (int32_t b : AtomBonds(c)) {
      int32_t o = OtherEnd(b, c);
      if (partner.count(c) && partner.count(o)) coreBonds.insert(std::minmax(partner[c], partner[o]));
    }

  auto mapping = std::make_unique<CRgroupMapping>();
  AtomIndex hitAtoms(hit);
  mapping->highlighted = CopyWholeSketch(hit);
  if (mapping->highlighted == 0) return false;
  {
    AtomIndex shown(mapping->highlighted);
    for (int32_t h : mapped) {
      int32_t a = shown.Same(hitAtoms, h);
      if (a == 0) continue;
      SetSkObjPenColor(a, highlightRed, highlightGreen, highlightBlue);
      SetSkObjPenWidth(a, penWidth);
      for (int32_t b : AtomBonds(a)) {
        int32_t o = OtherEnd(b, a);
        auto it = shown.index.find(o);
        if (it != shown.index.end() && coreBonds.count(std::minmax(h, hitAtoms.ids[it->second]))) {
          SetSkObjPenColor(b, highlightRed, highlightGreen, highlightBlue);
          SetSkObjPenWidth(b, penWidth);
        }
      }
    }
    SetSketchMode(mapping->highlighted, 1101);
  }

  for (const std::string& label : core_.variableAtoms) {
    int32_t c = FindAtomByAlias(finalCore, label);
    auto it = partner.find(c);
    if (c != 0 && it != partner.end()) mapping->variableValues[label] = VariableAtomText(it->second);
  }

  // The working copy: attachment atoms named "X<n>".
  int32_t work = CopyWholeSketch(hit);
  if (work == 0) return false;
  AtomIndex workAtoms(work);
  auto workAtom = [&](int32_t hitAtom) { return workAtoms.Same(hitAtoms, hitAtom); };
  for (auto& [number, info] : core_.rgroups) {
    if (!info.primary || info.unattached) continue;
    for (int32_t j = 1; j <= info.attachments; ++j) {
      int32_t c = FindAtomByLabel(info, finalCore, j);
      auto it = partner.find(c);
      if (c == 0 || it == partner.end() || workAtom(it->second) == 0) {
        DeleteSketch(work);
        return true;  // no partner: this mapping is dropped
      }
      std::string alias = "X" + std::to_string(number);
      SetAtomAlias(workAtom(it->second), alias.c_str());
    }
  }

  if (core_.hasQueryBonds) {
    int32_t core = CopyWholeSketch(work);
    if (core != 0) {
      AtomIndex coreCopy(core);
      for (auto& [number, info] : core_.rgroups) {
        int32_t c = FindAtomByLabel(info, finalCore, 1);
        auto it = partner.find(c);
        if (info.unattached || c == 0 || it == partner.end()) continue;
        int32_t a = coreCopy.Same(hitAtoms, it->second);
        for (int32_t b : AtomBonds(a)) {
          int32_t o = OtherEnd(b, a);
          auto io = coreCopy.index.find(o);
          if (io == coreCopy.index.end() || mapped.count(hitAtoms.ids[io->second]) ||
              GetAtomType(o) == 275)
            continue;
          SetAtomType(o, 275);
          AddRGroupToLabel(o, number);
          break;
        }
        SetAtomAlias(a, "");
      }
      for (size_t i = 0; i < coreCopy.ids.size() && i < hitAtoms.ids.size(); ++i)
        if (!mapped.count(hitAtoms.ids[i]) && GetAtomType(coreCopy.ids[i]) != 275) DeleteAtom(coreCopy.ids[i]);
      mapping->core = core;
    }
  }

  int32_t freeValences[33] = {};
  for (auto& [number, info] : core_.rgroups) {
    int32_t c = FindAtomByLabel(info, finalCore, 1);
    freeValences[number] = c ? ImplicitHydrogenCount(c) : 0;
  }

  // The core part becomes loose X atoms with the substituents on them.
  for (auto [a, b] : coreBonds) {
    int32_t wa = workAtom(a), wb = workAtom(b);
    for (int32_t bond : AtomBonds(wa))
      if (OtherEnd(bond, wa) == wb) {
        DeleteSkObj(bond);
        break;
      }
  }
  std::set<int32_t> coreInWork;
  for (int32_t h : mapped) {
    int32_t w = workAtom(h);
    if (w == 0) continue;
    MakeX(w);
    coreInWork.insert(w);
  }

  bool chainRanOut = false;
  bool atomsLost = false;
  auto newCell = [&](uint16_t r) -> CRgroupCell& {
    mapping->cells[r - 1] = std::make_unique<CRgroupCell>();
    return *mapping->cells[r - 1];
  };
  auto extract = [&](int32_t a, int32_t bond, CRgroupCell& cell) {
    int32_t far = OtherEnd(bond, a);
    std::set<int32_t> group = GroupThrough(far, a);
    group.insert(a);
    int32_t subA = 0;
    int32_t sub = CopyOnly(work, workAtoms, group, a, &subA);
    for (int32_t atom : group)
      if (atom != a) MakeX(atom);
    if (sub == 0) return;
    SetSketchMode(sub, 1101);
    if (AllX(sub)) {
      DeleteSketch(sub);
      return;
    }
    // A substituent that touches other core atoms keeps them as X atoms but
    // loses what hangs only on them.
    AtomIndex subAtoms(sub);
    std::vector<int32_t> xs;
    for (int32_t s : subAtoms.ids)
      if (GetAtomType(s) == XType()) xs.push_back(s);
    if (xs.size() > 1) {
      mapping->fused = true;
      for (int32_t x : xs) {
        if (x == subA) continue;
        for (int32_t b : AtomBonds(x)) {
          std::set<int32_t> reached = GroupThrough(OtherEnd(b, x), x);
          if (reached.count(subA)) continue;
          // These atoms were consumed with the substituent: they are in no
          // column, so the row cannot count as complete.
          for (int32_t atom : reached) {
            if (GetAtomType(atom) != XType()) atomsLost = true;
            DeleteAtom(atom);
          }
        }
      }
      // What is left may be core atoms alone (a bond between two of them
      // that the core does not have): no substituent, as an all-X one.
      if (AllX(sub)) {
        DeleteSketch(sub);
        return;
      }
    }
    mapping->atomsInColumns += NonXAtoms(sub);
    cell.substituents.push_back({sub, false});
    ++mapping->substituentCount;
  };
  auto hydrogen = [&](CRgroupCell& cell) {
    cell.substituents.push_back({0, true});
    ++mapping->substituentCount;
  };

  for (auto& [number, info] : core_.rgroups) {
    if (!info.primary || info.unattached) continue;
    int32_t c = FindAtomByLabel(info, finalCore, 1);
    int32_t a = workAtom(partner[c]);
    std::vector<int32_t> out;
    for (int32_t b : AtomBonds(a))
      if (!coreInWork.count(OtherEnd(b, a))) out.push_back(b);
    const int32_t s = BondOrderSum(PendingHostCallback(), a);
    const int32_t hydrogens = freeValences[number];
    if (out.empty()) {
      uint16_t member = number;
      for (int32_t k = 0; k < hydrogens; ++k) {
        hydrogen(newCell(member));
        const CRgroupInfo* m = core_.Find(member);
        member = (m && m->next != 0 && core_.Find(m->next)) ? m->next : number;
      }
    } else if (!info.chained) {
      CRgroupCell& cell = newCell(number);
      for (int32_t bond : out) extract(a, bond, cell);
      for (int32_t k = 0; k < std::max(0, hydrogens - s); ++k) hydrogen(cell);
    } else {
      uint16_t member = number;
      size_t placed = 0;
      for (int32_t bond : out) {
        if (member == 0) {
          chainRanOut = true;
          break;
        }
        if (member != number) SetAtomAlias(a, ("X" + std::to_string(member)).c_str());
        extract(a, bond, newCell(member));
        ++placed;
        const CRgroupInfo* m = core_.Find(member);
        member = m ? m->next : 0;
      }
      if (placed == out.size()) {
        for (int32_t k = 0; k < hydrogens - s && member != 0; ++k) {
          hydrogen(newCell(member));
          const CRgroupInfo* m = core_.Find(member);
          member = m ? m->next : 0;
        }
      }
    }
  }

  mapping->complete = true;
  const CRgroupInfo* unattached = nullptr;
  for (auto& [number, info] : core_.rgroups)
    if (info.unattached) unattached = &info;
  AtomIndex left(work);
  for (int32_t x : left.ids) {
    if (GetAtomType(x) != XType()) continue;
    if (unattached) {
      for (int32_t b : AtomBonds(x)) {
        std::set<int32_t> reached = GroupThrough(OtherEnd(b, x), x);
        for (int32_t atom : reached) {
          if (GetAtomType(atom) != XType()) mapping->complete = false;
          DeleteAtom(atom);
        }
      }
    }
    DeleteAtom(x);
  }
  if (GetTotalAtoms(work) > 0) {
    if (unattached) {
      int32_t rest = CopyWholeSketch(work);
      if (rest != 0) {
        CRgroupCell& cell = newCell(unattached->number);
        mapping->atomsInColumns += NonXAtoms(rest);
        cell.substituents.push_back({rest, false});
        ++mapping->substituentCount;
      }
    } else {
      mapping->complete = false;
    }
  }
  if (chainRanOut || atomsLost) mapping->complete = false;
  DeleteSketch(work);
  // The first complete mapping ends the search unless it maps the core onto
  // a fused ring: a later mapping may find the same core standing alone.
  if (mappingMode == 0 && mapping->complete && !mapping->fused) *stop = true;
  mappings_.push_back(std::move(mapping));
  return true;
}

void CRgroupDecomposition::Prune() {
  if (mappingMode == 0 || mappingMode == 1) {
    // Where the core stands alone in the hit, mappings onto a ring fused to
    // a substituent are not wanted: their substituents cut through rings.
    const bool alone = std::any_of(mappings_.begin(), mappings_.end(),
                                   [](const auto& m) { return m->complete && !m->fused; });
    if (alone)
      mappings_.erase(std::remove_if(mappings_.begin(), mappings_.end(), [](const auto& m) { return m->fused; }),
                      mappings_.end());
    const bool anyComplete =
        std::any_of(mappings_.begin(), mappings_.end(), [](const auto& m) { return m->complete; });
    if (anyComplete) {
      mappings_.erase(std::remove_if(mappings_.begin(), mappings_.end(), [](const auto& m) { return !m->complete; }),
                      mappings_.end());
    } else if (mappings_.size() > 1) {
      // No mapping accounts for the whole hit (a salt or a mixture: a
      // fragment is in no column). The one kept is the one whose columns
      // hold the most of the hit, the first of equals, not merely the last
      // one found: mappings that put the attachment points where the hit
      // has hydrogens would show hydrogens for a substituted core.
      auto best = std::max_element(mappings_.begin(), mappings_.end(), [](const auto& a, const auto& b) {
        return a->atomsInColumns < b->atomsInColumns;
      });
      std::unique_ptr<CRgroupMapping> kept = std::move(*best);
      mappings_.clear();
      mappings_.push_back(std::move(kept));
    }
    // The first complete mapping only: the search went on past fused ones.
    if (mappingMode == 0 && mappings_.size() > 1) mappings_.resize(1);
  }
  for (size_t a = 0; a < mappings_.size(); ++a) {
    for (size_t b = a + 1; b < mappings_.size();) {
      const CRgroupMapping& x = *mappings_[a];
      const CRgroupMapping& y = *mappings_[b];
      bool same = x.substituentCount == y.substituentCount;
      for (auto& [number, info] : core_.rgroups) {
        if (!same) break;
        const auto& cx = x.cells[number - 1];
        const auto& cy = y.cells[number - 1];
        if (!cx || !cy) {
          same = !cx && !cy;
          continue;
        }
        if (cx->substituents.size() != cy->substituents.size()) {
          same = false;
          continue;
        }
        for (const CSubstituent& s : cx->substituents) {
          bool found = false;
          for (const CSubstituent& t : cy->substituents) found = found || SameSubstituent(s, t);
          if (!found) same = false;
        }
      }
      if (same) mappings_.erase(mappings_.begin() + static_cast<long>(b));
      else ++b;
    }
  }
}

}  // namespace quadrel
