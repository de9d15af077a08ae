// Normalising copies for the identity test. Hydrogens drawn with one bond
// always leave (the identity test ignores them; the formula keeps them);
// free hydrogen counts become a zero valence on every atom, free bond
// orders single bonds, whose implicit hydrogens the valence rule then
// derives the same way on both sides.
#include "vokalib/search/structure_variants.h"

#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/sketch.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Turns flags or switch texts into comparison rules, and builds copies of a sketch in which
// whatever the rules leave free has been levelled, so that two such copies can be compared.
// Unwanted items are only marked with kItemDeleted and stay at their index until Finish runs, so
// the loops test each item through this check. A copy first loses hydrogens, then has its atoms
// and bonds rewritten, and is cut down to the wanted fragments last.
bool Live(Sketch* s, int32_t i, int32_t type) {
  return i >= 0 && i < s->itemCount && s->items[i].type == type && !(s->items[i].flags & kItemDeleted);
}

bool IsMetal(int32_t e) {
  // Elements 1 and 2 and those above 103 count as no metal, so their bonds stay. Between these
  // limits whatever the list lacks is a metal: 13 gives true, 14 false.
  if (e < 3 || e > 103) return false;
  static const int32_t kNonMetals[] = {5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 32, 33, 34, 35, 36, 51, 52, 53, 54, 85, 86};
  for (int32_t n : kNonMetals)
    if (n == e) return false;
  return true;
}

// Connected fragments of the live atoms: a fragment number per item.
std::vector<int32_t> Fragments(Sketch* s, int32_t* count) {
  std::vector<int32_t> parent(static_cast<size_t>(s->itemCount));
  for (int32_t i = 0; i < s->itemCount; ++i) parent[static_cast<size_t>(i)] = i;
  auto find = [&](int32_t x) {
    while (parent[static_cast<size_t>(x)] != x) x = parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
    return x;
  };
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, kObjBond)) continue;
    const SkBond* b = SkRec<SkBond>(s, i);
    if (!Live(s, b->atom1, kObjAtom) || !Live(s, b->atom2, kObjAtom)) continue;
    parent[static_cast<size_t>(find(b->atom1))] = find(b->atom2);
  }
  std::vector<int32_t> fragment(static_cast<size_t>(s->itemCount), -1);
  std::vector<int32_t> number(static_cast<size_t>(s->itemCount), -1);
  *count = 0;
  // Numbers run from 0 in the order in which the first atom of each fragment appears: atoms 0 and
  // 2 bonded and atom 1 alone give 0, 1, 0. Items that are not live atoms keep -1.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, kObjAtom)) continue;
    int32_t root = find(i);
    if (number[static_cast<size_t>(root)] < 0) number[static_cast<size_t>(root)] = (*count)++;
    fragment[static_cast<size_t>(i)] = number[static_cast<size_t>(root)];
  }
  return fragment;
}

bool IsLoneHydrogen(Sketch* s, int32_t i) {
  return Live(s, i, kObjAtom) && SkRec<SkAtom>(s, i)->element == kElemHydrogen && SkRec<SkAtom>(s, i)->bondCount == 1;
}

// Deletes atoms of unwanted fragments with their bonds.
void KeepFragments(Sketch* s, const std::vector<bool>& keep, const std::vector<int32_t>& fragment) {
  // Atoms go before bonds, since the second pass drops each bond that has lost an end. The
  // fragment numbers must come from the sketch as it stands now: an atom without a number would
  // index keep with -1.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (Live(s, i, kObjAtom) && !keep[static_cast<size_t>(fragment[static_cast<size_t>(i)])])
      s->items[i].flags |= kItemDeleted;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, kObjBond)) continue;
    const SkBond* b = SkRec<SkBond>(s, i);
    if (!Live(s, b->atom1, kObjAtom) || !Live(s, b->atom2, kObjAtom)) s->items[i].flags |= kItemDeleted;
  }
}

int32_t HeavyAtoms(Sketch* s, const std::vector<int32_t>& fragment, int32_t which) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, kObjAtom) && fragment[static_cast<size_t>(i)] == which && SkRec<SkAtom>(s, i)->element != kElemHydrogen) ++n;
  return n;
}

// A hydrogen with one bond that is a wedge or a hash.
bool HoldsWedge(Sketch* s, int32_t h) {
  const SkAtom* atom = SkRec<SkAtom>(s, h);
  if (atom->bondCount != 1 || !Live(s, SkAtomBondList(atom)[0], kObjBond)) return false;
  int32_t stereo = static_cast<int32_t>((SkRec<SkBond>(s, SkAtomBondList(atom)[0])->typeWord >> 17) & 7u);
  return stereo == 1 || stereo == 6;
}

void LargestOnly(Sketch* s) {
  int32_t count = 0;
  std::vector<int32_t> fragment = Fragments(s, &count);
  if (count < 2) return;
  int32_t best = 0;
  // Only a strictly greater count of non-hydrogen atoms replaces best, so on a tie the fragment
  // whose first atom comes earlier stays.
  for (int32_t f = 1; f < count; ++f)
    if (HeavyAtoms(s, fragment, f) > HeavyAtoms(s, fragment, best)) best = f;
  std::vector<bool> keep(static_cast<size_t>(count), false);
  keep[static_cast<size_t>(best)] = true;
  KeepFragments(s, keep, fragment);
}

// Salts: fragments without carbon, when a fragment with carbon remains.
void DropSalts(Sketch* s) {
  int32_t count = 0;
  std::vector<int32_t> fragment = Fragments(s, &count);
  if (count < 2) return;
  std::vector<bool> carbon(static_cast<size_t>(count), false);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, kObjAtom) && SkRec<SkAtom>(s, i)->element == kElemCarbon) carbon[static_cast<size_t>(fragment[static_cast<size_t>(i)])] = true;
  // With no carbon anywhere nothing is dropped, so sodium chloride keeps both ions. Otherwise
  // every fragment with carbon stays, not just one.
  bool any = false;
  for (bool c : carbon) any |= c;
  if (any) KeepFragments(s, carbon, fragment);
}

void Finish(Sketch* s) {
  CompactSketch(s, 1);
  FinalizeReadSketch(s);
  NormalizeSketchStructure(s);
}

}  // namespace

// Sets each rule from the text alone, so the strict defaults of CompareRules do not survive: a
// null or empty text leaves everything free. Keywords need no separators, as each offset is tried.
CompareRules RulesFromSwitches(const char* switches) {
  std::string text = switches ? switches : "";
  auto has = [&](const char* keyword) {
    for (size_t at = 0; at + 3 <= text.size(); ++at)
      if (strncasecmp(text.c_str() + at, keyword, 3) == 0) return true;
    return false;
  };
  CompareRules rules;
  rules.fragments = has("FRA");
  rules.hydrogens = has("HYD");
  rules.isotopes = has("MAS");
  rules.metalBonds = has("MET");
  rules.radicals = has("RAD");
  rules.salts = has("SAL");
  rules.stereo = has("STE");
  rules.valences = has("VAL");
  rules.bonds = has("BON") ? 2 : has("TAU") ? 1 : 0;
  rules.charges = has("CHA") ? 2 : has("ION") ? 1 : 0;
  return rules;
}

CompareRules RulesFromFlags(int32_t exact, int32_t isomers, int32_t tautomers, int32_t parent) {
  CompareRules rules;
  // The strict defaults hold up to here, and just one branch below loosens them: with tautomers
  // and parent both set, fragments and salts still count.
  if (exact || (!isomers && !tautomers && !parent)) return rules;
  if (isomers) {
    rules.stereo = false;
  } else if (tautomers) {
    rules.bonds = 1;
    rules.hydrogens = false;
    rules.stereo = false;
  } else {
    rules.fragments = false;
    rules.salts = false;
  }
  return rules;
}

bool RulesKeepFormula(const CompareRules& r) {
  // With bonds at 1 the formula must agree even though hydrogens is false, the pair that the
  // tautomers flag sets. With bonds at 0 the answer is false whatever the other rules say.
  return r.fragments && r.salts && r.metalBonds && (r.bonds == 1 || (r.bonds == 2 && r.hydrogens));
}

bool RulesKeepKeys(const CompareRules& r) { return r.bonds == 2 && r.charges == 2 && r.isotopes && r.metalBonds; }

int32_t NetCharge(Sketch* s) {
  int32_t sum = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i, kObjAtom)) sum += SkRec<SkAtom>(s, i)->chg;
  return sum;
}

OwnedSketch LargestFragmentCopy(Sketch* sketch) {
  OwnedSketch copy(CopySketchForMatch(sketch));
  if (!copy) return nullptr;
  NormalizeSketchStructure(copy.get());
  LargestOnly(copy.get());
  Finish(copy.get());
  return copy;
}

OwnedSketch NormalisedCopy(Sketch* sketch, const CompareRules& rules) {
  OwnedSketch copy(CopySketchForMatch(sketch));
  if (!copy) return nullptr;
  Sketch* s = copy.get();
  NormalizeSketchStructure(s);
  // A hydrogen whose bond carries a wedge holds its centre's configuration
  // (as Open Babel and RDKit draw it): it stays while stereo counts.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLoneHydrogen(s, i) && !(rules.stereo && HoldsWedge(s, i))) {
      s->items[i].flags |= kItemDeleted;
      SkAtom* h = SkRec<SkAtom>(s, i);
      if (h->bondCount > 0) s->items[SkAtomBondList(h)[0]].flags |= kItemDeleted;
    }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (Live(s, i, kObjAtom)) {
      SkAtom* a = SkRec<SkAtom>(s, i);
      if (!rules.isotopes || a->msdif == -19) a->msdif = 0;
      if (!rules.radicals) a->rad = 0;
      // Both looser settings clear the atom charges, so a net charge has to be summed on the
      // sketch before it is copied: on this copy NetCharge would give 0.
      if (rules.charges < 2) a->chg = 0;
      if (!rules.valences) a->valence = 0;
      // Must come after the line above: with valences and hydrogens both free the atom has to end
      // at 15, not 0.
      if (!rules.hydrogens) a->valence = 15;  // no implicit hydrogens on either side
    } else if (Live(s, i, kObjBond)) {
      SkBond* b = SkRec<SkBond>(s, i);
      // Only the bond goes. A metal bonded to nothing else becomes a fragment of its own, which
      // DropSalts may remove further down.
      if (!rules.metalBonds && ((Live(s, b->atom1, kObjAtom) && IsMetal(SkRec<SkAtom>(s, b->atom1)->element)) ||
                                (Live(s, b->atom2, kObjAtom) && IsMetal(SkRec<SkAtom>(s, b->atom2)->element)))) {
        s->items[i].flags |= kItemDeleted;
        continue;
      }
      // Bits 8 to 15 hold the bond order. Tautomer rules and free orders both turn it into 1, a
      // single bond.
      if (rules.bonds < 2) b->typeWord = (b->typeWord & ~0xFF00u) | (1u << 8);
      if (!rules.stereo) {
        // Wedges say nothing, a double bond is "either".
        b->typeWord &= ~((7u << 17) | kBondStereoCare);
        if (SkBondType(b) == 2) b->typeWord |= 3u << 17;
      }
    }
  }
  if (rules.stereo) AskDoubleBondGeometry(s);
  Finish(s);
  // Salts leave before the largest fragment is chosen. Hexafluorophosphate has 7 heavy atoms and
  // alanine 6, so in the other order the counter-ion would win and the molecule be lost.
  if (!rules.salts) DropSalts(s);
  if (!rules.fragments) LargestOnly(s);
  Finish(s);
  return copy;
}
