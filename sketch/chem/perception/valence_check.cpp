// Alias resolution, overvalence marks and bond-order reduction.
#include "sketch/chem/perception/valence_check.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The temporary item flag that marks overvalent atoms, shared by all sketches; 0 means that no bit
// is held.
uint32_t g_markBit = 0;

constexpr uint32_t kHydrogenDisplayBits = 3u << kAtomShiftHShow;
constexpr uint32_t kHydrogenPosBits = 0xFu << kAtomShiftHPos;

// Every item of the tree, depth first.
void WalkTree(Sketch* s, const std::function<void(Sketch*, int32_t)>& visit) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    visit(s, i);
    if (Sketch* child = GetObjChildSketch(s, i)) WalkTree(child, visit);
  }
}

void ClearBitOnTree(Sketch* root, uint32_t bit) {
  WalkTree(root, [bit](Sketch* s, int32_t i) { s->items[i].flags &= ~bit; });
}

// Marked atoms of the tree.
void ForMarkedAtoms(Sketch* s, const std::function<void(Sketch*, int32_t)>& visit) {
  if (!g_markBit) return;
  uint32_t bit = g_markBit;
  WalkTree(s, [&](Sketch* level, int32_t i) {
    if ((level->items[i].flags & bit) && !(level->items[i].flags & kItemDeleted) && SkAtomItem(level, i))
      visit(level, i);
  });
}

bool IsLowerOrDigit(const std::string& t) {
  for (char c : t)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// 1 when the number's own symbol is spelled exactly as the text.
bool SpelledAs(int32_t e, const std::string& text) {
  char buf[16] = {0};
  const char* sym = AtomicNumberToSymbol(e, buf);
  return sym && text == sym;
}

std::string AliasText(const SkAtom* a) {
  char buf[81];
  if (!a->alias || !SkGetAtomRecAlias(a, buf, sizeof buf)) return std::string();
  return buf;
}

}  // namespace

uint32_t GetValenceMarkBit() { return g_markBit; }
void SetValenceMarkBit(uint32_t bit) { g_markBit = bit; }

// The bit is allocated at the first overflow and then reused until ClearValenceWarning frees it. A
// newly allocated bit is wiped from the whole tree first, or leftover flags would read as marks.
// When no bit can be had, the atom simply stays unmarked.
void MarkValenceOverflow(Sketch* s, int32_t atom) {
  if (!SkValidItem(s, atom)) return;
  if (!g_markBit) {
    uint32_t bit = AllocTempFlagBit();
    if (!bit) return;
    ClearBitOnTree(GetRootSketch(s), bit);
    g_markBit = bit;
  }
  s->items[atom].flags |= g_markBit;
}

void CheckAtomValence(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  if (!a || a->element == kElemResidue) return;
  // The alias has to be settled first, since the hydrogen count below depends on the element it
  // may set.
  ResolveAliasElement(a);
  a = SkAtomItem(s, atom);
  int32_t h = GetImplicitHydrogens(a);
  // A stored count that is already negative means the atom was found overvalent before, so it
  // raises no second warning. The count has to return to 0 or more before the atom can be marked
  // again.
  if (h < 0 && a->implicitH >= 0) {
    for (int32_t k = 0; k < a->bondCount; ++k) {
      SkAtom* n = SkAtomItem(s, SkGetAtomNeighbor(s, atom, k));
      if (n && n->element == kElemLonePair) ++h;
    }
    if (h < 0) {
      if (Sketch* root = GetRootSketch(s)) root->flags |= kSketchValenceExceeded;
      MarkValenceOverflow(s, atom);
      a = SkAtomItem(s, atom);
    }
  }
  // implicitH is a signed byte, so the count is clamped to its range.
  a->implicitH = static_cast<int8_t>(h < -128 ? -128 : (h > 127 ? 127 : h));
  if (h == 0) a->flags &= ~(kHydrogenDisplayBits | kHydrogenPosBits);
}

void CheckBondAtomsValence(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return;
  int32_t a1 = b->atom1, a2 = b->atom2;
  if (a1 >= 0) CheckAtomValence(s, a1);
  if (a2 >= 0) CheckAtomValence(s, a2);
}

// Tests whether each marked atom would fit if its bonds all became single, changing nothing. A
// carbon with a triple and a double bond starts at -1 and can regain 2 + 1, giving 2, so it
// passes. One atom that stays below 0 makes the answer 0; with no marked atoms it is 1.
int CanReduceBondOrders(Sketch* s) {
  int ok = 1;
  ForMarkedAtoms(s, [&](Sketch* level, int32_t i) {
    SkAtom* a = SkAtomItem(level, i);
    int32_t sum = GetImplicitHydrogens(a);
    for (int32_t k = 0; k < a->bondCount; ++k)
      if (SkBond* b = SkBondItem(level, SkAtomBondList(a)[k])) sum += BondTypeOrder(SkBondType(b)) - 1;
    if (sum < 0) ok = 0;
  });
  return ok;
}

int ReduceBondOrders(Sketch* s) {
  if (!s) return 0;
  ForMarkedAtoms(s, [](Sketch* level, int32_t i) {
    int32_t h = GetImplicitHydrogens(SkAtomItem(level, i));
    // Each pass lowers a bond by at most one order, so two passes can take a triple bond to
    // single. Passes 1 and 2 spare selected bonds; 3 and 4 take them too if the atom is still
    // short.
    for (int pass = 1; pass <= 4 && h < 0; ++pass) {
      for (int32_t k = 0; k < SkAtomItem(level, i)->bondCount && h < 0; ++k) {
        int32_t bond = SkAtomBondList(SkAtomItem(level, i))[k];
        SkBond* b = SkBondItem(level, bond);
        if (!b) continue;
        int32_t order = BondTypeOrder(SkBondType(b));
        if (order < 2 || (pass <= 2 && (level->items[bond].flags & kItemSelected))) continue;
        SkSetBondType(level, bond, order - 1);
        ++h;
      }
    }
  });
  // Reports that the reduction ran, not that every atom now fits; CanReduceBondOrders answers that
  // beforehand. The marks stay set until ClearValenceWarning.
  return 1;
}

void ClearValenceWarning(Sketch* s) {
  Sketch* root = GetRootSketch(s);
  if (!root) return;
  root->flags &= ~kSketchValenceExceeded;
  if (g_markBit) {
    // The flag is wiped from the items before the bit is given back, so its next user does not
    // find it set. The atoms keep their implicitH.
    ClearBitOnTree(root, g_markBit);
    FreeTempFlagBit(g_markBit);
    g_markBit = 0;
  }
}

void ResolveAliasElement(SkAtom* a) {
  if (!a || !a->alias) return;
  std::string alias = AliasText(a);
  int32_t n = 0;
  int32_t e = ParseHydrideAlias(alias.c_str(), &n);
  if (e >= 1) {
    int32_t old = a->element;
    // The element is set on trial, because GetImplicitHydrogens works from the record; a count
    // that differs from the alias's puts the old element back.
    a->element = e;
    if (GetImplicitHydrogens(a) == n) {
      if (n > 0) {
        a->flags &= ~kHydrogenPosBits;
        SkAtomSetField(&a->flags, kAtomShiftHShow, 3, 3);
      }
      SkClearAtomAlias(a);
      return;
    }
    a->element = old;
  }
  // An alias starting in lower case gets a second chance as a bare symbol, whatever the hydrogen
  // count: "cl" on two bonds fails the test above but still becomes chlorine here.
  bool lower = !alias.empty() && std::islower(static_cast<unsigned char>(alias[0])) &&
               (alias.size() == 1 || std::islower(static_cast<unsigned char>(alias[1])));
  if (lower) {
    int32_t el = SymbolToAtomicNumber(alias.c_str());
    if (el >= 0) {
      a->element = el;
      SkClearAtomAlias(a);
    }
  }
}

int32_t ParseHydrideAlias(const char* text, int32_t* n) {
  if (n) *n = 0;
  if (!text || !*text) return -1;
  // Text of only lower-case letters and digits is matched without regard to case, so "nh2" is read
  // as NH2. One capital or other character makes the match strict.
  return ParseHydrideAliasEx(text, IsLowerOrDigit(text) ? 0 : 1, n);
}

int32_t ParseHydrideAliasEx(const char* text, int strict, int32_t* n) {
  int32_t count = 0;
  if (n) *n = 0;
  if (!text) return -1;
  const std::string t(text);
  auto isH = [&](size_t i) { return t[i] == 'H' || t[i] == 'h'; };
  size_t h = std::string::npos;
  for (size_t i = 0; i < t.size(); ++i)
    if (isH(i)) {
      h = i;
      break;
    }
  if (h != std::string::npos) {
    // A later H that ends the text or stands before a digit is preferred to the first one: in
    // "HgH" the last H is the hydrogen and "Hg" the element.
    for (size_t i = h + 1; i < t.size(); ++i)
      if (isH(i) && (i + 1 == t.size() || std::isdigit(static_cast<unsigned char>(t[i + 1])))) {
        h = i;
        break;
      }
  }
  // In strict mode a small h belongs to a symbol, as in "Th".
  bool hasH = h != std::string::npos && !(strict && t[h] == 'h');
  std::string element;
  if (hasH) {
    bool digit = h + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[h + 1]));
    // One digit at most is read as the count. The hydrogen part must open or close the text, so
    // "H2N" and "NH2" both split into N and 2, while "NH2X" does not split.
    count = digit ? t[h + 1] - '0' : 1;
    size_t partEnd = h + (digit ? 2 : 1);
    if (h == 0)
      element = t.substr(partEnd);
    else if (partEnd == t.size())
      element = t.substr(0, h);
    else
      hasH = false;
  }
  int32_t e = -1;
  if (hasH) {
    e = element.empty() ? -1 : SymbolToAtomicNumber(element.c_str());
    if (e >= 0 && strict && !SpelledAs(e, element)) e = -1;
  }
  // Without a usable split the whole text is tried as a symbol with no hydrogens. "Hg" gets here
  // because its remainder "g" is no element, and "H" because nothing remains.
  if (e < 0) {
    count = 0;
    e = SymbolToAtomicNumber(t.c_str());
    if (e >= 0 && strict && !SpelledAs(e, t)) e = -1;
  }
  if (n) *n = e < 0 ? 0 : count;
  return e;
}
