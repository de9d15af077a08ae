// Molfile connection-table readers. Every atom and bond number taken from
// the text is checked against the molecule's size and the work arrays; a
// block that does not fit is read to its end and reported Invalid.
#include "reaction/rxtype32/readers/mol_reader.h"

#include "reaction/rxtype32/element_table.h"
#include "reaction/rxtype32/readers/line_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rxtype {

namespace {

// Reads molfile connection tables into the work arrays, in which atoms and bonds count from 1. Two
// entry points share the line parsers: the tolerant one expands aliases through readFragment and
// afterwards joins superimposed atoms and removes stray carbons, while the strict one refuses
// unknown symbols and bond orders and skips aliases. Both clear the arrays first, so a field the
// text does not set stays 0 and a missing position stays kNoPosition. The clean-up steps index the
// arrays with the bond ends directly and therefore must run after the atom numbers have been
// checked.
void preset(MolWork& w) {
  std::memset(&w, 0, sizeof w);
  for (int a = 0; a <= kMaxAtoms; ++a) w.x[a] = w.y[a] = kNoPosition;
}

// Added to the nominal mass whenever the file gives a mass difference: a difference of 1 on
// bromine yields the nominal mass plus 2. Without a mass difference it is not used.
int isotopeCorrection(int z) {
  switch (z) {
    case 34: case 44: case 80: return -1;  // Se, Ru, Hg
    case 35: return 1;                     // Br
    case 52: return -2;                    // Te
    case 85: return -5;                    // At
    default: return 0;
  }
}

// Parses one atom line into slot a. Returns true for the one-atom "H2"
// molecule, which becomes H-H at once.
bool parseAtom(const char* line, int a, int atomCount, MolWork& w) {
  int len = static_cast<int>(std::strlen(line));
  w.x[a] = static_cast<float>(columnReal(line, 1, 10));
  w.y[a] = static_cast<float>(columnReal(line, 11, 20));
  char symbol[4] = {};
  for (int c = 32, n = 0; c <= 34 && c <= len; ++c) symbol[n++] = line[c - 1];
  trimLine(symbol);
  int massDiff = columnInt(line, 34, 36);
  // The length tests here and below leave the optional fields at 0 on a line that ends before
  // them.
  int chargeCode = len > 35 ? columnInt(line, 37, 39) : 0;
  w.valence[a] = static_cast<int16_t>(len > 47 ? columnInt(line, 49, 51) : 0);
  w.map[a] = static_cast<int16_t>(len > 59 ? columnInt(line, 61, 63) : 0);
  if (std::strcmp(symbol, "D") == 0) {
    w.element[a] = 1;
    w.isoMass[a] = 2;
  } else if (std::strcmp(symbol, "T") == 0) {
    w.element[a] = 1;
    w.isoMass[a] = 3;
  } else if (std::strcmp(symbol, "H+") == 0) {
    w.element[a] = 1;
    w.charge[a] = 1;
  } else if (std::strcmp(symbol, "H2") == 0) {
    w.element[a] = 1;
    // Only as the sole atom does "H2" stand for the molecule; atoms 1 and 2 and bond 1 are then
    // filled in directly. Among other atoms it is read as a plain hydrogen.
    if (atomCount == 1) {
      w.element[1] = w.element[2] = 1;
      w.valence[1] = w.valence[2] = 1;
      w.bondA[1] = 1;
      w.bondB[1] = 2;
      w.bondOrder[1] = 1;
      return true;
    }
  } else {
    w.element[a] = elementNumber(symbol);
  }
  // An isoMass of 0 means that no isotope was given, so the mass is worked out only for a
  // difference other than 0.
  if (massDiff != 0)
    w.isoMass[a] = static_cast<int16_t>(nominalMassOf(w.element[a]) + massDiff +
                                        isotopeCorrection(w.element[a]));
  // Codes count down from 4: 3 is charge +1, 5 is -1 and 7 is -3. Code 4 would give 0 and marks a
  // radical instead. Code 0 leaves the charge alone, which keeps the one set by "H+".
  if (chargeCode == 4)
    w.radical[a] = 1;
  else if (chargeCode != 0)
    w.charge[a] = static_cast<int16_t>(4 - chargeCode);
  return false;
}

// Stores the numbers as they are read; checking the bond ends is left to the caller. Stereo value
// 1 is kept as 5 in the work arrays, other values stay unchanged.
void parseBond(const char* line, int b, MolWork& w) {
  w.bondA[b] = static_cast<int16_t>(columnInt(line, 1, 3));
  w.bondB[b] = static_cast<int16_t>(columnInt(line, 4, 6));
  w.bondOrder[b] = static_cast<int16_t>(columnInt(line, 7, 9));
  int stereo = columnInt(line, 10, 12);
  w.bondStereo[b] = static_cast<int16_t>(stereo == 1 ? 5 : stereo);
}

// Atom-numbered property line ("M  CHG" and the like): n pairs of atom
// number and value from column 10 on. Returns false on a bad atom number.
template <typename F>
bool propertyPairs(const char* line, int atoms, F apply) {
  int n = columnInt(line, 7, 9);
  int len = static_cast<int>(std::strlen(line));
  // Each pair is eight columns wide, so the second has its atom in columns 18 to 21 and its value
  // in 22 to 25. The loop also ends with the line when the count promises more pairs. Pairs ahead
  // of a bad atom number have already been applied.
  for (int k = 0; k < n && 10 + 8 * k <= len; ++k) {
    int atom = columnInt(line, 10 + 8 * k, 13 + 8 * k);
    int value = columnInt(line, 14 + 8 * k, 17 + 8 * k);
    if (atom < 1 || atom > atoms) return false;
    apply(atom, value);
  }
  return true;
}

// Fills the gap left by a removed atom with another one, in practice the last, and redirects its
// bonds. The caller lowers the atom count. A per-atom value not copied here would be left behind
// in the old slot.
void moveAtom(MolWork& w, int from, int to, int bonds) {
  w.element[to] = w.element[from];
  w.charge[to] = w.charge[from];
  w.isoMass[to] = w.isoMass[from];
  w.radical[to] = w.radical[from];
  w.valence[to] = w.valence[from];
  w.hydrogens[to] = w.hydrogens[from];
  w.stereo[to] = w.stereo[from];
  w.x[to] = w.x[from];
  w.y[to] = w.y[from];
  w.map[to] = w.map[from];
  for (int b = 1; b <= bonds; ++b) {
    if (w.bondA[b] == from) w.bondA[b] = static_cast<int16_t>(to);
    if (w.bondB[b] == from) w.bondB[b] = static_cast<int16_t>(to);
  }
}

void moveBond(MolWork& w, int from, int to) {
  w.bondA[to] = w.bondA[from];
  w.bondB[to] = w.bondB[from];
  w.bondOrder[to] = w.bondOrder[from];
  w.bondStereo[to] = w.bondStereo[from];
}

// Zero stands for "not given" and agrees with anything; only two different given values conflict.
bool differ(int a, int b) { return a != 0 && b != 0 && a != b; }

// Two atoms may become one only if at least one is carbon, no given properties conflict, they are
// not bonded to each other, and the merged element can carry the bonds of both. Where
// normalValence gives 4, bond orders of 3 and 2 add up to 5 and prevent the merge.
bool rejectMerge(const MolWork& w, int i, int j, int bonds) {
  if (w.element[i] != 6 && w.element[j] != 6) return true;
  if (differ(w.charge[i], w.charge[j]) || differ(w.isoMass[i], w.isoMass[j]) ||
      differ(w.radical[i], w.radical[j]) || differ(w.valence[i], w.valence[j]) ||
      differ(w.stereo[i], w.stereo[j]))
    return true;
  int total = 0;
  for (int b = 1; b <= bonds; ++b) {
    bool ti = w.bondA[b] == i || w.bondB[b] == i;
    bool tj = w.bondA[b] == j || w.bondB[b] == j;
    if (ti && tj) return true;
    if (ti || tj) total += w.bondOrder[b];
  }
  int merged = w.element[i] != 6 ? w.element[i] : w.element[j];
  return total > normalValence(merged);
}

// Folds atom i into atom j, with j below i. The heavier claim wins: an element other than carbon
// replaces carbon, and properties missing on j are taken from i. The last atom then moves into
// slot i; since j is lower, it keeps its number.
void merge(MolWork& w, int i, int j, int& atoms, int& bonds) {
  if (w.element[j] == 6) w.element[j] = w.element[i];
  auto take = [](int16_t& keep, int16_t other) {
    if (keep == 0) keep = other;
  };
  take(w.charge[j], w.charge[i]);
  take(w.isoMass[j], w.isoMass[i]);
  take(w.radical[j], w.radical[i]);
  take(w.valence[j], w.valence[i]);
  take(w.stereo[j], w.stereo[i]);
  w.map[j] = std::min(w.map[j], w.map[i]);
  for (int b = 1; b <= bonds; ++b) {
    if (w.bondA[b] == i) w.bondA[b] = static_cast<int16_t>(j);
    if (w.bondB[b] == i) w.bondB[b] = static_cast<int16_t>(j);
  }
  if (i != atoms) moveAtom(w, atoms, i, bonds);
  --atoms;
  // Joining the atoms can leave two bonds between the same pair, in either direction. One is kept
  // with the higher order, and with the other's stereo value if it had none. The last bond moves
  // into the gap, so the search starts again after each removal.
  bool again = true;
  while (again) {
    again = false;
    for (int b = 1; b <= bonds && !again; ++b)
      for (int c = b + 1; c <= bonds && !again; ++c) {
        bool same = (w.bondA[b] == w.bondA[c] && w.bondB[b] == w.bondB[c]) ||
                    (w.bondA[b] == w.bondB[c] && w.bondB[b] == w.bondA[c]);
        if (!same) continue;
        w.bondOrder[b] = std::max(w.bondOrder[b], w.bondOrder[c]);
        if (w.bondStereo[b] == 0) w.bondStereo[b] = w.bondStereo[c];
        if (c != bonds) moveBond(w, bonds, c);
        --bonds;
        again = true;
      }
  }
}

// Atoms closer together than a tenth of the mean bond length count as one; a mean of 1.5 gives a
// limit of 0.15. There must be at least one bond, because the sum is divided by their number.
// Atoms with x above 1000 are treated as having no position and are passed over.
void mergeSuperimposed(MolWork& w, int& atoms, int& bonds) {
  double sum = 0.0;
  for (int b = 1; b <= bonds; ++b) {
    int p = w.bondA[b], q = w.bondB[b];
    if (w.x[p] > 1000.0f || w.x[q] > 1000.0f) continue;
    double dx = w.x[p] - w.x[q], dy = w.y[p] - w.y[q];
    sum += std::sqrt(dx * dx + dy * dy);
  }
  double limit = sum / bonds / 10.0;
  int jStart = 1;
  bool merged = true;
  while (merged && atoms > 1) {
    merged = false;
    for (int i = 2; i <= atoms && !merged; ++i) {
      if (w.x[i] > 1000.0f) continue;
      for (int j = jStart; j < i && !merged; ++j) {
        if (w.x[j] > 1000.0f) continue;
        double dx = w.x[i] - w.x[j], dy = w.y[i] - w.y[j];
        if (std::sqrt(dx * dx + dy * dy) >= limit) continue;
        if (rejectMerge(w, i, j, bonds)) {
          jStart = j + 1;
          continue;
        }
        merge(w, i, j, atoms, bonds);
        // A merge renumbers atoms, so both loops end and the search begins again with the new
        // count.
        merged = true;
        jStart = 1;
      }
    }
  }
}

// Removes carbons that have no bond to another atom and carry no charge, isotope, radical, valence
// or stereo value. The last remaining atom is kept, so a lone carbon survives.
void dropStrayCarbons(MolWork& w, int& atoms, int& bonds) {
  int start = 1;
  while (atoms > 1) {
    int cand = 0;
    for (int a = start; a <= atoms && cand == 0; ++a) {
      bool bonded = false;
      // True when exactly one end is this atom; a bond from an atom to itself does not count.
      for (int b = 1; b <= bonds && !bonded; ++b)
        if ((w.bondA[b] == a) != (w.bondB[b] == a)) bonded = true;
      if (!bonded) cand = a;
    }
    if (cand == 0) return;
    bool plain = w.element[cand] == 6 && w.charge[cand] == 0 && w.isoMass[cand] == 0 &&
                 w.radical[cand] == 0 && w.valence[cand] == 0 && w.stereo[cand] == 0;
    if (!plain) {
      start = cand + 1;
      continue;
    }
    if (cand != atoms) moveAtom(w, atoms, cand, bonds);
    // Bonds that start and end on the same atom go as well. The index stays put after a removal,
    // because the bond moved into the slot has yet to be tested.
    for (int b = 1; b <= bonds;) {
      if (w.bondA[b] == w.bondB[b]) {
        if (b != bonds) moveBond(w, bonds, b);
        --bonds;
      } else {
        ++b;
      }
    }
    --atoms;
    // The former last atom now sits in this slot and has not been tested under its new number.
    start = cand;
  }
}

// Property lines up to `announced` non-empty lines or "M  END".
MolStatus readProperties(FILE* f, int announced, int& atoms, int& bonds, MolWork& w, bool strict,
                         bool& invalid) {
  char line[101];
  // The announced number includes the second line of "G" and "A" entries, so both raise the count.
  // "M  END" stops the loop earlier, and running out of input gives Failed.
  for (int count = 0; count < announced;) {
    if (!readNonEmptyLine(f, line, 99)) return MolStatus::Failed;
    ++count;
    if (std::strncmp(line, "M  END", 6) == 0) break;
    if (std::strncmp(line, "M  CHG", 6) == 0) {
      if (!propertyPairs(line, atoms, [&](int a, int v) { w.charge[a] = static_cast<int16_t>(v); }))
        invalid = true;
    } else if (std::strncmp(line, "M  ISO", 6) == 0) {
      if (!propertyPairs(line, atoms, [&](int a, int v) { w.isoMass[a] = static_cast<int16_t>(v); }))
        invalid = true;
    } else if (std::strncmp(line, "M  RAD", 6) == 0) {
      // Value 3 is stored as 2 and every other value as 1, the same 1 that charge code 4 sets.
      if (!propertyPairs(line, atoms,
                         [&](int a, int v) { w.radical[a] = static_cast<int16_t>(v == 3 ? 2 : 1); }))
        invalid = true;
    } else if (std::strncmp(line, "G  ", 3) == 0) {
      if (!readNonEmptyLine(f, line, 99)) return MolStatus::Failed;
      ++count;
    } else if (std::strncmp(line, "A  ", 3) == 0) {
      int atom = intAt(line, 1);
      if (atom == 0 && !strict) continue;
      if (!readNonEmptyLine(f, line, 99)) return MolStatus::Failed;
      ++count;
      // In strict mode the alias text is read only to stay in step with the lines. No fragment is
      // loaded, so the atom and bond counts cannot change.
      if (strict) continue;
      if (atom < 1 || atom > atoms) {
        invalid = true;
        continue;
      }
      line[79] = '\0';
      // A fragment raises `atoms` and `bonds` through the references, so later property lines may
      // refer to the added atoms.
      if (readFragment(line, atom, atoms, bonds, w, invalid) == 0) w.element[atom] = kElementAny;
    }
  }
  return MolStatus::Ok;
}

}  // namespace

// Expects the stream to stand at the third header line, with the two before it already consumed.
// The output counts stay 0 until the end, so Truncated and Invalid report no atoms even though the
// work arrays may be partly filled.
MolStatus readMol(FILE* f, int32_t& atomsOut, int32_t& bondsOut, MolWork& w) {
  preset(w);
  atomsOut = bondsOut = 0;
  char line[101];
  if (!readRawLine(f, line, 99)) return MolStatus::Truncated;  // third header line
  if (!readRawLine(f, line, 99)) return MolStatus::Truncated;  // counts line
  trimLine(line);
  int atoms = columnInt(line, 1, 3);
  int bonds = columnInt(line, 4, 6);
  int announced = columnInt(line, 16, 18) + columnInt(line, 31, 33);
  int propertyCount = columnInt(line, 31, 33);
  // Does not return at once: the atom and bond lines are still read, though not parsed, so that
  // the stream moves past the block.
  bool invalid = atoms > kMaxAtoms || bonds > kMaxBonds || bonds < 0;
  if (atoms < 1) {
    if (propertyCount >= 1) {
      // With an atom count of 0 every alias number is out of range, so this pass only consumes
      // lines and never loads a fragment.
      int none = 0, noBonds = 0;
      bool ignored = false;
      readProperties(f, announced, none, noBonds, w, false, ignored);
    }
    return invalid ? MolStatus::Invalid : MolStatus::Failed;
  }
  for (int a = 1; a <= atoms; ++a) {
    if (!readNonEmptyLine(f, line, 99)) return MolStatus::Truncated;
    if (a <= kMaxAtoms && !invalid && parseAtom(line, a, atoms, w)) {
      atomsOut = 2;
      bondsOut = 1;
      return MolStatus::Ok;
    }
  }
  for (int b = 1; b <= bonds; ++b) {
    if (!readNonEmptyLine(f, line, 99)) return MolStatus::Truncated;
    if (invalid) continue;
    parseBond(line, b, w);
    if (w.bondA[b] < 1 || w.bondA[b] > atoms || w.bondB[b] < 1 || w.bondB[b] > atoms) invalid = true;
  }
  if (invalid) {
    bool ignored = false;
    int none = 0, noBonds = 0;
    readProperties(f, announced, none, noBonds, w, true, ignored);
    return MolStatus::Invalid;
  }
  MolStatus status = readProperties(f, announced, atoms, bonds, w, false, invalid);
  if (invalid) return MolStatus::Invalid;
  // Without bonds there is no mean length to compare distances with, and every atom would look
  // like a stray one.
  if (atoms >= 1 && bonds >= 1) {
    mergeSuperimposed(w, atoms, bonds);
    dropStrayCarbons(w, atoms, bonds);
  }
  // The counts are handed out even when the property lines ended early; the status then says
  // Failed.
  atomsOut = atoms;
  bondsOut = bonds;
  return status;
}

// Starts at the counts line, after any empty lines. Bond orders must lie between 1 and 3, and the
// molecule is handed over as written, without merging or removing atoms.
MolStatus readMolStrict(FILE* f, int32_t& atomsOut, int32_t& bondsOut, MolWork& w) {
  preset(w);
  atomsOut = bondsOut = 0;
  char line[101];
  if (!readNonEmptyLine(f, line, 99)) return MolStatus::Truncated;
  int len = static_cast<int>(std::strlen(line));
  int atoms = columnInt(line, 1, 3);
  int bonds = columnInt(line, 4, 6);
  int announced = (len > 14 ? columnInt(line, 16, 18) : 0) + (len >= 30 ? columnInt(line, 31, 33) : 0);
  if (atoms > kMaxAtoms || bonds > kMaxBonds || bonds < 0) return MolStatus::Invalid;
  if (atoms < 1) return MolStatus::Failed;
  for (int a = 1; a <= atoms; ++a) {
    if (!readNonEmptyLine(f, line, 99)) return MolStatus::Truncated;
    int l = static_cast<int>(std::strlen(line));
    w.x[a] = static_cast<float>(columnReal(line, 1, 10));
    w.y[a] = static_cast<float>(columnReal(line, 11, 20));
    char symbol[3] = {};
    for (int c = 32, n = 0; c <= 33 && c <= l; ++c) symbol[n++] = line[c - 1];
    trimLine(symbol);
    int massDiff = columnInt(line, 34, 36);
    int chargeCode = l > 35 ? columnInt(line, 37, 39) : 0;
    w.valence[a] = static_cast<int16_t>(l > 47 ? columnInt(line, 49, 51) : 0);
    if (std::strcmp(symbol, "D") == 0 || std::strcmp(symbol, "T") == 0) {
      w.element[a] = 1;
      w.isoMass[a] = static_cast<int16_t>(symbol[0] == 'D' ? 2 : 3);
    } else {
      w.element[a] = elementNumber(symbol);
      // kElementAny is accepted only for the symbol "R"; any other symbol that yields it ends the
      // reading.
      if (w.element[a] == kElementAny && std::strcmp(symbol, "R") != 0) return MolStatus::Failed;
    }
    if (massDiff != 0)
      w.isoMass[a] = static_cast<int16_t>(nominalMassOf(w.element[a]) + massDiff +
                                          isotopeCorrection(w.element[a]));
    if (chargeCode == 4)
      w.radical[a] = 1;
    else if (chargeCode != 0)
      w.charge[a] = static_cast<int16_t>(4 - chargeCode);
  }
  for (int b = 1; b <= bonds; ++b) {
    if (!readNonEmptyLine(f, line, 99)) return MolStatus::Truncated;
    parseBond(line, b, w);
    if (w.bondA[b] < 1 || w.bondA[b] > atoms || w.bondB[b] < 1 || w.bondB[b] > atoms ||
        w.bondOrder[b] < 1 || w.bondOrder[b] > 3)
      return MolStatus::Failed;
  }
  bool invalid = false;
  MolStatus status = readProperties(f, announced, atoms, bonds, w, true, invalid);
  // A bad atom number in a property line is reported as Failed here, where readMol answers
  // Invalid.
  if (invalid) return MolStatus::Failed;
  atomsOut = atoms;
  bondsOut = bonds;
  return status;
}

}  // namespace rxtype
