// What an exact-structure search may leave free, and the copies both sides
// are normalised to before the identity test: the rules of the Current Mol
// searches (exact, isomers, tautomers, parent) and of the flexmatch
// switches. Internal to vokalib.
#pragma once

#include "vokalib/ds/structure_keys.h"

#include <cstdint>

struct CompareRules {
  bool fragments = true;   // FRA: every fragment compared (else the largest)
  bool hydrogens = true;   // HYD: hydrogen counts agree
  bool isotopes = true;    // MAS
  bool metalBonds = true;  // MET: bonds to metals kept
  bool radicals = true;    // RAD
  bool salts = true;       // SAL: carbon-free fragments kept
  bool stereo = true;      // STE
  bool valences = true;    // VAL: drawn valences kept
  int32_t bonds = 2;       // 2 BON orders agree, 1 TAU tautomers (skeleton and formula), 0 free
  int32_t charges = 2;     // 2 CHA atom charges agree, 1 ION net charge agrees, 0 free
};

// The switches of a flexmatch text: each keyword found anywhere in it, in
// any case; BON wins over TAU, CHA over ION; other keywords are ignored.
CompareRules RulesFromSwitches(const char* switches);
// The rules of DSFindCurrent's flags (exact wins, then isomers, tautomers,
// parent; none set is exact).
CompareRules RulesFromFlags(int32_t exact, int32_t isomers, int32_t tautomers, int32_t parent);

// A copy with what the rules leave free normalised away; null on failure.
OwnedSketch NormalisedCopy(Sketch* sketch, const CompareRules& rules);
// The largest fragment only (parent and fragment-free screens).
OwnedSketch LargestFragmentCopy(Sketch* sketch);
// Whether the rules keep the formula, so the exact key screens.
bool RulesKeepFormula(const CompareRules& rules);
// Whether the keys of the query's fragment screen (nothing the keys see is
// normalised away).
bool RulesKeepKeys(const CompareRules& rules);
// The sum of the atom charges.
int32_t NetCharge(Sketch* sketch);
