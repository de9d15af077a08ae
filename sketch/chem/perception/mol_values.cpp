// The per-fragment texts walk one sketch level at a time: the atoms that
// belong directly to the level (outside formula brackets), then each
// formula S-group as a bracketed term, then either the reaction scheme in
// chain order or the level's mol groups as sorted fragments, identical
// neighbours written once with their count.
#include "sketch/chem/perception/mol_values.h"

#include "core/strings/string_copy.h"
#include "sketch/chem/perception/formula_counts.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/chem/perception/packed_formula.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_bracket_label.h"
#include "core/memory/small_alloc.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_scheme.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxFragments = 30;
constexpr int32_t kFormulaSgroupProperty = 8;

// A copy made for the values; freed when the holder goes.
struct WorkingCopy {
  Sketch* s;
  explicit WorkingCopy(Sketch* source) : s(CopySketchForMatch(source)) {}
  ~WorkingCopy() {
    if (s) DisposeSketchAndMatchData(s);
  }
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;
};

bool Live(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

bool IsFormulaSgroup(Sketch* s, int32_t g) {
  return Live(s, g) && s->items[g].type == kObjSgroup &&
         SgroupTypeListedFor(SkSgroupTypeOf(SkRec<SkSgroup>(s, g)), kFormulaSgroupProperty);
}

// The innermost formula S-group passing the filter on the chain starting
// at S-group g (S-groups that do not pass are stepped over); -1 for none.
int32_t EnclosingFrom(Sketch* s, int32_t g, uint32_t f) {
  for (int steps = 0; Live(s, g) && s->items[g].type == kObjSgroup && steps < 10000; ++steps) {
    if (SkPassesFilter(s->items[g].flags, f) && IsFormulaSgroup(s, g)) return g;
    g = SkRec<SkSgroup>(s, g)->parentSgroup;
  }
  return -1;
}

// An item's enclosing formula S-group: from its S-group link (an atom's
// owner, an S-group's parent, a mol group's owner).
int32_t EnclosingFormulaSgroup(Sketch* s, int32_t item, uint32_t f) {
  return EnclosingFrom(s, GetObjSgroupLink(s, item), f);
}

void Append3(std::string& F, std::string& W, std::string& M, const char* f, const char* wm) {
  F += f;
  W += wm;
  M += wm;
}

struct Texts {
  std::string F, W, M;
  int32_t carbon = 0, hydrogen = 0;
};

class ValueBuilder {
 public:
  explicit ValueBuilder(int32_t size) : size_(size) {}

  // The level step: appends to t; answers whether anything was written.
  int Level(Sketch* L, uint32_t f, int32_t g, Texts& t, int reaction) {
    int result = 0;
    uint32_t bit = AllocClearedTempFlag(L, 1);
    if (!bit) return 0;
    bool marked = false;
    for (int32_t i = 0; i < L->itemCount; ++i) {
      if (!Live(L, i) || L->items[i].type != kObjAtom || !SkPassesFilter(L->items[i].flags, f)) continue;
      if (EnclosingFormulaSgroup(L, i, f) != g) continue;
      L->items[i].flags |= bit;
      marked = true;
    }
    // The bonds between marked atoms are marked too, so that a query bond
    // among them makes the set a query as it does for the whole sketch.
    for (int32_t i = 0; marked && i < L->itemCount; ++i) {
      if (!Live(L, i) || L->items[i].type != kObjBond) continue;
      const SkBond* b = SkRec<SkBond>(L, i);
      if (SkValidItem(L, b->atom1) && SkValidItem(L, b->atom2) && (L->items[b->atom1].flags & bit) &&
          (L->items[b->atom2].flags & bit))
        L->items[i].flags |= bit;
    }
    bool atomsWritten = false;
    if (marked) {
      ElementCounts counts{};
      double shift = 0;
      int32_t nominal = 0;
      bool query = CountQueryFeatures(L, 0, bit, 0) != 0;
      // Atoms that count for nothing (star atoms at the open ends of a
      // polymer) write no values of their own.
      bool counted = !query && CountTreeElements(L, &counts, &shift, bit, 1);
      if (counted) {
        ElementCounts again{};
        CountTreeElementsNominal(L, &again, &nominal, bit, 1);
        // The formula gets the room left in the text.
        int32_t room = size_ - static_cast<int32_t>(t.F.size());
        if (room > 0) {
          std::vector<char> text(static_cast<size_t>(room) + 1);
          FormatHillFormula(counts, text.data(), room);
          t.F += text.data();
        }
        t.carbon += counts[6];
        t.hydrogen += counts[1];
      }
      if (query || counted) {
        char value[32];
        FormatMolValue(query ? 0.0 : FormulaWeight(counts, shift), value);
        t.W += value;
        FormatMolValue(query ? 0.0 : FormulaExactMass(counts, nominal), value);
        t.M += value;
        result = 1;
        atomsWritten = true;
      }
    }
    for (int32_t i = 0; i < L->itemCount; ++i) L->items[i].flags &= ~bit;
    FreeTempFlagBit(bit);

    for (int32_t i = 0; i < L->itemCount; ++i) {
      if (!IsFormulaSgroup(L, i) || !SkPassesFilter(L->items[i].flags, f)) continue;
      if (EnclosingFrom(L, SkRec<SkSgroup>(L, i)->parentSgroup, f) != g) continue;
      Append3(t.F, t.W, t.M, "[", "[");
      Level(L, f, i, t, 0);
      char label[32];
      GetSgroupBracketLabel(L, i, label, static_cast<int32_t>(sizeof label) - 1);
      std::string close = std::string("]") + label;
      Append3(t.F, t.W, t.M, close.c_str(), close.c_str());
      result = 1;
    }

    if (reaction && g < 0) {
      int32_t arrow = -1;
      for (int32_t i = 0; i < L->itemCount && arrow < 0; ++i)
        if (Live(L, i) && L->items[i].type == kObjRxnArrow && SkPassesFilter(L->items[i].flags, f)) arrow = i;
      if (arrow >= 0) return Scheme(L, f, arrow, t);
    }

    std::vector<Texts> fragments;
    for (int32_t i = 0; i < L->itemCount && static_cast<int32_t>(fragments.size()) < kMaxFragments; ++i) {
      if (!Live(L, i) || L->items[i].type != kObjMolGroup) continue;
      Sketch* child = GetObjChildSketch(L, i);
      if (!child || EnclosingFormulaSgroup(L, i, f) != g) continue;
      Texts frag;
      if (Level(child, SkPassesFilter(L->items[i].flags, f) ? 0 : f, -1, frag, reaction)) {
        t.carbon += frag.carbon;
        t.hydrogen += frag.hydrogen;
        fragments.push_back(std::move(frag));
      }
    }
    if (fragments.size() > 1) std::stable_sort(fragments.begin(), fragments.end(), Before);
    for (size_t k = 0; k < fragments.size();) {
      // A run of identical formulas is written once with its length. The
      // comparison keeps case, so carbon monoxide and cobalt stay apart.
      size_t run = 1;
      while (k + run < fragments.size() && fragments[k + run].F == fragments[k].F) ++run;
      if (k > 0 || atomsWritten) Append3(t.F, t.W, t.M, " . ", " ");
      if (run > 1) {
        std::string count = std::to_string(run) + " ";
        Append3(t.F, t.W, t.M, count.c_str(), count.c_str());
      }
      t.F += fragments[k].F;
      t.W += fragments[k].W;
      t.M += fragments[k].M;
      result = 1;
      k += run;
    }
    return result;
  }

 private:
  // Fragment order: carbon first (more carbon, then more hydrogen, first),
  // then without carbon (less hydrogen first), then by formula text.
  static bool Before(const Texts& a, const Texts& b) {
    bool ca = a.carbon > 0, cb = b.carbon > 0;
    if (ca && cb) {
      if (a.carbon != b.carbon) return a.carbon > b.carbon;
      if (a.hydrogen != b.hydrogen) return a.hydrogen > b.hydrogen;
      return a.F < b.F;
    }
    if (ca != cb) return ca;
    bool ha = a.hydrogen > 0, hb = b.hydrogen > 0;
    if (ha && hb) {
      if (a.hydrogen != b.hydrogen) return a.hydrogen < b.hydrogen;
      return a.F < b.F;
    }
    if (ha != hb) return hb;
    return a.F < b.F;
  }

  // The reaction scheme in chain order from its first item.
  int Scheme(Sketch* L, uint32_t f, int32_t arrow, Texts& t) {
    int32_t first = arrow;
    for (int steps = 0; steps < L->itemCount; ++steps) {
      int32_t prev = GetObjLink(L, first, 1);
      if (!Live(L, prev)) break;
      first = prev;
    }
    bool componentCame = false;
    for (int32_t i = first, steps = 0; Live(L, i) && steps <= L->itemCount; i = GetObjLink(L, i, 2), ++steps) {
      int32_t type = L->items[i].type;
      if (type == kObjMolGroup || type == kObjNoStruct) {
        if (Sketch* child = GetObjChildSketch(L, i)) {
          if (componentCame) Append3(t.F, t.W, t.M, " . ", " ");
          Level(child, SkPassesFilter(L->items[i].flags, f) ? 0 : f, -1, t, 0);
        }
        componentCame = true;
      } else if (type == kObjRxnPlus || (type == kObjText && IsTextPlusSign(L, i))) {
        Append3(t.F, t.W, t.M, " + ", " + ");
        componentCame = false;
      } else if (type == kObjRxnArrow) {
        Append3(t.F, t.W, t.M, " -> ", " -> ");
        componentCame = false;
      }
    }
    return 1;
  }

  int32_t size_;
};

// Moving items into new molecule groups keeps only some of their flags,
// the selection not among them: it rides through the regrouping on a kept
// scratch bit. `to` is set on every item of the tree that carries `from`
// and cleared on the others; `from` is then cleared when asked.
void MoveFlagDeep(Sketch* s, uint32_t from, uint32_t to, bool clearFrom) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    uint32_t& flags = s->items[i].flags;
    flags = (flags & from) ? (flags | to) : (flags & ~to);
    if (clearFrom) flags &= ~from;
    if (s->items[i].type == kObjMolGroup) MoveFlagDeep(GetObjChildSketch(s, i), from, to, clearFrom);
  }
}

// A selected molecule stands for all its items: they carry the selection
// themselves, so that it is still known item by item when the regrouping
// puts them into a group with other items.
void SelectGroupMembers(Sketch* s, bool whole) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    uint32_t& flags = s->items[i].flags;
    if (whole) flags |= kItemSelected;
    if (s->items[i].type == kObjMolGroup)
      SelectGroupMembers(GetObjChildSketch(s, i), whole || (flags & kItemSelected) != 0);
  }
}

// A molecule group passes whole only when all the atoms under it are
// selected: the reaction's layout and the regrouping may have put selected
// atoms into one group with unselected ones (a peptide joined to the
// reactant it was drawn under). Whether all atoms of the level are.
bool KeepWholeGroupsOnly(Sketch* s) {
  bool all = true;
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjAtom) {
      all = all && (s->items[i].flags & kItemSelected) != 0;
    } else if (s->items[i].type == kObjMolGroup) {
      if (!KeepWholeGroupsOnly(GetObjChildSketch(s, i))) {
        s->items[i].flags &= ~kItemSelected;
        all = false;
      }
    }
  }
  return all;
}

void CopyOut(const std::string& from, char* to, int32_t size) {
  if (to) QELstrncpy(to, from.c_str(), size);
}

// Counts the normalised working copy of the sketch; false for a query or
// when no copy can be made.
bool CountCopy(Sketch* sketch, uint32_t filter, ElementCounts* counts, double* shift) {
  WorkingCopy copy(sketch);
  if (!copy.s) return false;
  NormalizeSketchStructure(copy.s);
  if (CountQueryFeatures(copy.s, 0, filter, 0) != 0) return false;
  CountLevelElements(copy.s, counts, filter, shift);
  return true;
}

}  // namespace

void GetSketchFormula(Sketch* sketch, char* text, int32_t size, uint32_t filter) {
  ElementCounts counts{};
  if (!text || !CountCopy(sketch, filter, &counts, nullptr)) return;
  FormatHillFormula(counts, text, size);
}

double GetSketchMW(Sketch* sketch, uint32_t filter) {
  ElementCounts counts{};
  double shift = 0;
  if (!CountCopy(sketch, filter, &counts, &shift)) return 0.0;
  return FormulaWeight(counts, shift);
}

double CalcSketchComposition(Sketch* sketch, char* formula, int32_t formulaSize, char* composition,
                             int32_t compositionSize, uint32_t filter) {
  if (!sketch || CountQueryFeatures(sketch, 0, filter, 0) != 0) return 0.0;
  ElementCounts counts{};
  double shift = 0;
  if (!CountTreeElements(sketch, &counts, &shift, filter, 1)) return 0.0;
  if (formula) FormatHillFormula(counts, formula, formulaSize);
  if (composition) FormatComposition(counts, composition, compositionSize);
  return FormulaWeight(counts, shift);
}

int BuildMolValueStrings(Sketch* sketch, uint32_t filter, char* formula, int32_t size, char* weight, char* mass,
                         int reactionLayout) {
  for (char* t : {formula, weight, mass})
    if (t) t[0] = 0;
  if (!sketch || size < 0) return 0;
  Texts t;
  ValueBuilder builder(size);
  int result = builder.Level(sketch, filter, -1, t, reactionLayout);
  CopyOut(t.F, formula, size);
  CopyOut(t.W, weight, size);
  CopyOut(t.M, mass, size);
  return result;
}

namespace {

// The working copy regrouped as the values see it: a reaction by its
// components, the selection carried through the regrouping, and a molecule
// group selected only when all its atoms are.
void RegroupForValues(Sketch* copy, uint32_t filter) {
  const bool selection = filter == kItemSelected;
  if (selection) SelectGroupMembers(copy, false);
  int reaction = IsSketchRxn(copy);
  if (!reaction && (AnalyzeReaction(copy, 0, 0) & 0xF) == 0) {
    // The analysis linked the reaction: its chain is kept and its
    // components merged before the regrouping, so that the texts follow it.
    reaction = 1;
    StoreReactionAttachments(copy, 0);
  }
  if (selection) MoveFlagDeep(copy, kItemSelected, kItemScratch20, false);
  SetSketchStructureForm(copy, reaction ? kFormMolecule : kFormReaction);
  if (selection) {
    MoveFlagDeep(copy, kItemScratch20, kItemSelected, true);
    KeepWholeGroupsOnly(copy);
  }
}

}  // namespace

void CalcSketchMolValues(Sketch* sketch, char* formula, int32_t size, char* weight, char* mass, uint32_t filter) {
  for (char* t : {formula, weight, mass})
    if (t) t[0] = 0;
  WorkingCopy copy(sketch);
  if (!copy.s) return;
  RegroupForValues(copy.s, filter);
  BuildMolValueStrings(copy.s, filter, formula, size, weight, mass, 1);
}

void GetSketchComposition(Sketch* sketch, char* text, int32_t size, uint32_t filter) {
  if (!text || size <= 0) return;
  WorkingCopy copy(sketch);
  if (!copy.s) return;
  // The same atoms as the formula beside it: those of every level (typed
  // residues counted by their atoms), of the selection when there is one.
  RegroupForValues(copy.s, filter);
  if (CountQueryFeatures(copy.s, 0, filter, 0) != 0) return;
  ElementCounts counts{};
  double shift = 0;
  if (!CountTreeElements(copy.s, &counts, &shift, filter, 1)) return;
  FormatComposition(counts, text, size);
}

int PackSketchFormula(Sketch* sketch, uint8_t* dest) {
  if (!dest) return 0;
  ElementCounts counts{};
  CountLevelElements(sketch, &counts, 0);
  return PackFormula(counts.data(), dest);
}

int FormatPackedFormula(const uint8_t* packed, char* text, int32_t size) {
  if (!text) return 0;
  int32_t* counts = UnpackFormula(packed, 10);
  if (!counts) return 0;
  ElementCounts c{};
  std::copy(counts, counts + kFormulaElements, c.begin());
  qelfree(counts);
  return FormatHillFormula(c, text, size);
}
