// Ring matching: fused ring systems first (the atoms of a whole system pair
// across the reaction), then single rings paired by descriptor groups. Rings
// that share atoms are only taken together when every taken atom still finds
// a partner on the other side; otherwise the stage takes nothing.
#include "reaction/rxmap32/ring_matching.h"

#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/sphere_descriptors.h"

#include <algorithm>
#include <cstdlib>

namespace rxmap {

namespace {

// Upper bound on the matched-atom list of one side, checked in appendMatched before each write.
constexpr int32_t kListMax = 300;

enum class Column { Substituent, Skeleton, RingAtom };

// One side's view of a molecule, its work arrays and its ring record. It owns nothing, so writes
// through it change the shared side data. partOf clamps n and nr, and the loops below rely on
// those limits for their indexes.
struct Part {
  RxMolRecord* mol;
  RxWorkRecord* w;
  RxRingRecord* rec;
  int32_t n;   // atoms 1..n
  int32_t nr;  // rings 1..nr
};

// The clamp keeps a negative or oversized ring size from indexing outside the ring's atom list.
int32_t ringAtomCount(const RxRingRecord& rec, int32_t k) {
  return std::clamp<int32_t>(rec.size[k], 0, kRingAtomList);
}

// Visits the ring's atoms in list order and drops numbers outside 1..n, so callbacks can index the
// atom arrays without a check of their own.
template <typename F>
void forRingAtoms(const Part& s, int32_t k, F f) {
  for (int32_t j = 0; j < ringAtomCount(*s.rec, k); ++j) {
    int32_t a = s.rec->atoms[k][j];
    if (a >= 1 && a <= s.n) f(a);
  }
}

// A column whose array is absent reads as 0.0 for each ring.
double columnValue(const RxRingRecord& rec, int32_t k, Column c) {
  const double* d = c == Column::Substituent ? rec.subDesc
                    : c == Column::Skeleton  ? rec.skelDesc
                                             : rec.atomDesc;
  return d ? d[k] : 0.0;
}

int32_t columnDescriptor(const RxRingRecord& rec, int32_t k, Column c) {
  return descriptorOf(columnValue(rec, k, c));
}

// Appends one (atom, value) pair; a full list keeps what it holds.
void appendMatched(RxRingRecord& rec, int32_t atom, double value) {
  if (!rec.matchAtoms || !rec.matchValues) return;
  if (rec.matchCount < 0) rec.matchCount = 0;
  if (rec.matchCount >= kListMax) return;
  rec.matchAtoms[rec.matchCount] = static_cast<int16_t>(atom);
  rec.matchValues[rec.matchCount] = value;
  ++rec.matchCount;
}

// Excluded atoms (already committed by the core) get -2 in `scratch`, and
// their rings state 21. The list-count entries get -1 first, as the takers
// expect; the scratch array only reaches atom n.
void markExcl(int16_t* scratch, Part& s) {
  int32_t listed = std::min<int32_t>(s.rec->matchCount, s.n + 1);
  for (int32_t i = 0; i < listed; ++i) scratch[i] = -1;
  for (int32_t a = 0; a <= s.n; ++a)
    if (s.w->atomMark[a] > 0) scratch[a] = -2;
  // One excluded atom is enough to exclude its whole ring: a six-membered ring with a single
  // committed atom gets state 21 and is not taken later.
  for (int32_t k = 1; k <= s.nr; ++k) {
    bool hit = false;
    forRingAtoms(s, k, [&](int32_t a) { hit = hit || scratch[a] == -2; });
    if (hit) s.rec->matchState[k] = 21;
  }
}

// Run 0 or 1 starts from clean ring states. Later runs clear states up to 20, negatives included,
// but keep higher ones, so marks such as 101, 102 and 105 survive for the stages that look for
// them. Excluded rings are marked last, or the reset would wipe their 21 on a first run.
void rpInit(int32_t run, Part& s) {
  for (int32_t a = 1; a <= s.n; ++a) s.w->maskedHydro[a] = s.w->word8[a] = 0;
  for (int32_t k = 1; k <= s.nr; ++k) {
    int16_t& st = s.rec->matchState[k];
    if (run <= 1 || st <= 20) st = 0;
  }
  markExcl(s.w->maskedHydro, s);
}

// Runs after all stages, because it removes their working codes: states 1, -2, 21 and 101 become
// 1, 0, 21 and 0. The matched rings are then counted under the run number, clamped to 0..4, so run
// 7 would be counted in entry 4.
void rpClean(int32_t run, Part& s) {
  int32_t r = std::clamp(run, 0, 4);
  s.rec->runMatched[r] = 0;
  for (int32_t k = 1; k <= s.nr; ++k) {
    int16_t& st = s.rec->matchState[k];
    if ((st > 20 && st != 21) || st < 0) st = 0;
    if (ringMatched(st)) ++s.rec->runMatched[r];
  }
}

// Pairs atoms, so descriptor must hold one value per atom when this is called. The end bounds are
// exclusive, hence n + 1. Callers read the outcome from pairTable(0) for R and pairTable(1) for P.
void grpPairAtoms(Part& R, Part& P) {
  grpPair(R.w, P.w, R.mol, P.mol, &groupTable(0), &groupTable(1), 1, R.n + 1, 1, P.n + 1);
}

// Here descriptor is indexed by ring number instead of atom number. The same array serves both
// uses, so it has to be refilled whenever a stage changes from rings to atoms or back.
void grpPairRings(Part& R, Part& P) {
  grpPair(R.w, P.w, R.mol, P.mol, &groupTable(0), &groupTable(1), 1, R.nr + 1, 1, P.nr + 1);
}

// Descriptors of the atoms of every fused system of two or more rings. Each
// system keeps its own: were a later system to clear an earlier one's, only
// the system the atom numbering puts last would be paired, and two systems
// alike as bare ring skeletons (a naphthalene and a tetralin) could be paired
// across the sides with each other.
void fusedDescriptors(Part& s) {
  RxWorkRecord& w = *s.w;
  RxRingRecord& rec = *s.rec;
  for (int32_t a = 1; a <= s.n; ++a) w.descriptor[a] = w.maskedHydro[a] = w.groupSlot[a] = 0;
  // Every round negates at least one system number, so rounds are bounded.
  for (int32_t guard = 0; guard < 4 * (kRingSlots + 1); ++guard) {
    for (int32_t a = 1; a <= s.n; ++a) w.maskedType[a] = 0;
    if (double* v = sphereValues())
      for (int32_t a = 1; a <= s.n; ++a) v[a] = 0.0;
    int32_t current = 0, rings = 0, atoms = 0, recorded[50];
    bool restart = false;
    for (int32_t k = 1; k <= s.nr && !restart; ++k) {
      int32_t sys = rec.system[k];
      // Rings outside sizes 4 to 9 take no part. They keep a positive system number but are never
      // collected, so they cannot keep the rounds going.
      if (sys <= 0 || rec.size[k] < 4 || rec.size[k] > 9) continue;
      if (current == 0) current = sys;
      else if (sys != current) continue;
      if (rec.matchState[k] > 0) {
        // Work the system again without its matched or marked rings.
        for (int32_t j = 1; j <= s.nr; ++j)
          if (std::abs(rec.system[j]) == current)
            rec.system[j] = static_cast<int16_t>(rec.matchState[j] < 1 ? current : -current);
        restart = true;
        break;
      }
      if (rings < 50) recorded[rings] = k;
      ++rings;
      rec.system[k] = static_cast<int16_t>(-rec.system[k]);
      forRingAtoms(s, k, [&](int32_t a) {
        // An atom shared by two rings is counted once, since its type is already set on the second
        // visit. Two fused six-membered rings give 10 atoms, not 12, and sphDesc then gets 5.
        if (w.maskedType[a] == 0) ++atoms;
        w.maskedType[a] = s.mol->attyp[a];
      });
    }
    if (restart) continue;
    if (rings > 1) {
      // The state of a fused ring is the number of rings collected for its system. It is
      // provisional until sysMatch has checked that the ring's atoms were paired.
      for (int32_t i = 0; i < std::min(rings, 50); ++i)
        s.rec->matchState[recorded[i]] = static_cast<int16_t>(rings);
      int16_t* types = s.mol->attyp;
      int16_t* hydro = s.mol->nhydro;
      // The molecule's type and hydrogen arrays are swapped for the masked ones during the call,
      // so sphDesc sees types for this system alone and hydrogen counts of zero. The original
      // pointers must be put back straight afterwards, as later code reads attyp through the same
      // molecule.
      s.mol->attyp = w.maskedType;
      s.mol->nhydro = w.maskedHydro;
      sphDesc(atoms / 2, false, s.mol, 0, nullptr);
      s.mol->attyp = types;
      s.mol->nhydro = hydro;
      const double* v = sphereValues();
      for (int32_t a = 1; a <= s.n; ++a)
        if (v && v[a] > 0.0) w.descriptor[a] = descriptorOf(v[a]);
    }
    if (rings == 0) break;
  }
}

void sysMatch(Part& R, Part& P) {
  fusedDescriptors(R);
  fusedDescriptors(P);
  grpPairAtoms(R, P);
  // This comes after the pairing and before take, which skips atoms with a negative groupSlot and
  // so leaves out those the core has committed.
  markExcl(R.w->groupSlot, R);
  markExcl(P.w->groupSlot, P);
  auto take = [](Part& s, const RxPairTable& t) {
    for (int32_t i = 0; i < t.pairCount && i < 300; ++i) {
      // Undoes the integer scaling, so the list holds descriptors as floating-point values.
      double value = static_cast<double>(t.descriptor[i]) / kDescriptorScale;
      for (int32_t m = 0; m < t.memberCount[i]; ++m) {
        int32_t pos = t.memberStart[i] + m;
        if (pos < 0 || pos >= 300) break;
        int32_t a = t.members[pos];
        if (a < 1 || a > s.n || s.w->groupSlot[a] < 0) continue;
        appendMatched(*s.rec, a, value);
        s.w->word8[a] = 2;
      }
    }
  };
  take(R, pairTable(0));
  take(P, pairTable(1));
  for (Part* s : {&R, &P}) {
    for (int32_t k = 1; k <= s->nr; ++k) {
      int16_t& st = s->rec->matchState[k];
      if (!ringMatched(st)) continue;
      bool loose = false;
      // One unpaired atom turns a ring's state from 2 to -2. ringMatch still tries such a ring,
      // since it skips positive states only, while fewSubst passes it over.
      forRingAtoms(*s, k, [&](int32_t a) { loose = loose || s->w->word8[a] < 1; });
      if (loose) st = static_cast<int16_t>(-st);
    }
    // Drops the sign that fusedDescriptors used as its "done" mark, so the next call sees the
    // systems as unworked.
    for (int32_t k = 1; k <= s->nr; ++k) s->rec->system[k] = static_cast<int16_t>(std::abs(s->rec->system[k]));
  }
}

struct Taken {
  bool overlap = false;
  int32_t marked = 0;
};

// Provisionally takes the rings with a positive descriptor: 40 marks the rings and their newly
// claimed atoms until takeSet settles them. The result tells takeChk how many atoms were newly
// claimed and whether a taken ring touches an atom claimed before, by an earlier stage or by
// another ring of this attempt.
Taken takeRing(Column c, Part& s) {
  RxWorkRecord& w = *s.w;
  for (int32_t a = 1; a <= s.n; ++a) w.maskedType[a] = 0;
  markExcl(w.maskedType, s);
  Taken t;
  for (int32_t k = 1; k <= s.nr; ++k) {
    // selectRings may have given an excluded ring a descriptor without looking at its state, so it
    // is dropped here.
    if (s.rec->matchState[k] == 21) w.descriptor[k] = 0;
    if (w.descriptor[k] <= 0) continue;
    s.rec->matchState[k] = 40;
    double ringValue = columnValue(*s.rec, k, c);
    forRingAtoms(s, k, [&](int32_t a) {
      if (w.maskedType[a] >= 0) {
        w.maskedType[a] = s.mol->attyp[a];
        // An atom claimed earlier keeps its old word8 value, so undoing this attempt cannot
        // release it from the earlier match.
        if (w.word8[a] < 1) {
          w.word8[a] = 40;
          ++t.marked;
        } else {
          t.overlap = true;  // the atom belongs to another taken or matched ring
        }
      }
      double v = highValue(s.mol->attyp[a]) * ringValue;
      normVal(v);
      appendMatched(*s.rec, a, v);
    });
  }
  return t;
}

// Settles what stands at 40: 1 confirms it and 0 releases it. Other states are left alone, so
// earlier matches survive a failed attempt.
void takeSet(int16_t v, Part& s) {
  for (int32_t k = 1; k <= s.nr; ++k) {
    if (s.rec->matchState[k] != 40) continue;
    s.rec->matchState[k] = v;
    if (v == 0) s.w->descriptor[k] = 0;
  }
  for (int32_t a = 1; a <= s.n; ++a)
    if (s.w->word8[a] == 40) s.w->word8[a] = v;
}

void takeChk(Column cR, Column cP, Part& R, Part& P) {
  // The list lengths are saved before takeRing appends to the lists. Restoring them on failure
  // discards the new entries without erasing anything.
  int16_t keepR = R.rec->matchCount, keepP = P.rec->matchCount;
  Taken tR = takeRing(cR, R);
  Taken tP = takeRing(cP, P);
  if (!tR.overlap && !tP.overlap) {
    takeSet(1, R);
    takeSet(1, P);
    return;
  }
  // Half the larger count of newly claimed atoms plus one, at most 20: 10 atoms give 6, and 50
  // atoms give 20 instead of 26.
  int32_t spheres = std::min(std::max(tR.marked, tP.marked) / 2 + 1, 20);
  subDesc(spheres, R.w, R.mol);
  subDesc(spheres, P.w, P.mol);
  grpPairAtoms(R, P);
  // A single unpaired entry on either side undoes the attempt on both sides, so the two match
  // lists are cut back together.
  if (pairTable(0).unpairedCount > 0 || pairTable(1).unpairedCount > 0) {
    takeSet(0, R);
    takeSet(0, P);
    R.rec->matchCount = keepR;
    P.rec->matchCount = keepP;
  }
}

// Negates every ring descriptor, then makes the members of accepted pairs
// positive again.
void acceptPairs(bool uniqueOnly, Part& R, Part& P) {
  // takeRing ignores descriptors that are not positive, so a ring left negative here is out of
  // this attempt while its value is kept.
  for (Part* s : {&R, &P})
    for (int32_t k = 1; k <= s->nr; ++k) s->w->descriptor[k] = -s->w->descriptor[k];
  const RxPairTable& tR = pairTable(0);
  const RxPairTable& tP = pairTable(1);
  auto members = [](const RxPairTable& t, int32_t i, auto f) {
    for (int32_t m = 0; m < t.memberCount[i]; ++m) {
      int32_t pos = t.memberStart[i] + m;
      if (pos < 0 || pos >= 300) break;
      f(t.members[pos]);
    }
  };
  // True when no two rings of the group belong to the same ring system on this side. Members from
  // systems 1 and 2 pass, members from 1, 1 and 2 do not. The sign is ignored, as it is only a
  // work mark.
  auto oneSystemEach = [&](const RxPairTable& t, int32_t i, const Part& s) {
    bool seen[kRingSlots + 1] = {};
    bool twice = false;
    members(t, i, [&](int32_t k) {
      if (k < 1 || k > s.nr) return;
      int32_t sys = std::abs(s.rec->system[k]);
      if (sys >= 0 && sys <= kRingSlots) {
        if (seen[sys]) twice = true;
        seen[sys] = true;
      }
    });
    return !twice;
  };
  for (int32_t i = 0; i < tR.pairCount && i < 300; ++i) {
    int32_t nR = tR.memberCount[i], nP = tP.memberCount[i];
    if (nR < 1 && nP < 1) continue;
    bool accept = true;
    if (uniqueOnly) {
      // One ring on each side is unambiguous. Larger groups pass only if their rings come from
      // different systems on both sides.
      bool single = nR == 1 && nR == nP;
      accept = single || (oneSystemEach(tR, i, R) && oneSystemEach(tP, i, P));
    }
    if (!accept) continue;
    members(tR, i, [&](int32_t k) {
      if (k >= 1 && k <= R.nr) R.w->descriptor[k] = std::abs(R.w->descriptor[k]);
    });
    members(tP, i, [&](int32_t k) {
      if (k >= 1 && k <= P.nr) P.w->descriptor[k] = std::abs(P.w->descriptor[k]);
    });
  }
}

// Mode 0 takes rings with at least two substituents and accepts only unambiguous groups. Modes 1
// and 2 drop both limits, and mode 2 compares ring atoms instead of substituents. The order is
// fixed: acceptPairs needs the tables of the ring pairing, and takeChk needs the signs acceptPairs
// leaves.
void ringMatch(int32_t mode, Part& R, Part& P) {
  for (Part* s : {&R, &P}) {
    for (int32_t k = 1; k <= s->nr; ++k) {
      s->w->descriptor[k] = 0;
      if (s->rec->matchState[k] > 0 || s->rec->substCount[k] < (mode == 0 ? 2 : 0)) continue;
      s->w->descriptor[k] =
          columnDescriptor(*s->rec, k, mode == 2 ? Column::RingAtom : Column::Substituent);
    }
  }
  grpPairRings(R, P);
  acceptPairs(mode == 0, R, P);
  Column c = mode == 2 ? Column::RingAtom : Column::Substituent;
  takeChk(c, c, R, P);
}

// Handles the rings mode 0 leaves out, those with fewer than two substituents. They are compared
// by the mean of two descriptors: 0.2 and 0.4 give 0.3 before scaling.
void fewSubst(Part& R, Part& P) {
  for (Part* s : {&R, &P}) {
    for (int32_t k = 1; k <= s->nr; ++k) {
      s->w->descriptor[k] = 0;
      if (s->rec->matchState[k] != 0 || s->rec->substCount[k] >= 2) continue;
      double v = (s->rec->skelDesc[k] + s->rec->atomDesc[k]) * kDescriptorScale * 0.5;
      // Converting a double outside the int32_t range is undefined, so such values become 0. NaN
      // fails both comparisons and becomes 0 too.
      s->w->descriptor[k] = v > -2147483648.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : 0;
    }
  }
  grpPairRings(R, P);
  acceptPairs(false, R, P);
  takeChk(Column::RingAtom, Column::RingAtom, R, P);
}

// Gives the rings that satisfy `pick` the integer descriptor of column c and
// every other ring 0.
template <typename Pick>
void selectRings(Part& s, Column c, Pick pick) {
  // Each entry is overwritten, so nothing from an earlier stage leaks in. The predicate runs once
  // per ring in ascending order, which lets stage102 and stage105 clear the state inside it.
  for (int32_t k = 1; k <= s.nr; ++k)
    s.w->descriptor[k] = pick(k) ? columnDescriptor(*s.rec, k, c) : 0;
}

int32_t countState(const Part& s, int32_t state) {
  int32_t n = 0;
  for (int32_t k = 1; k <= s.nr; ++k) n += s.rec->matchState[k] == state;
  return n;
}

// Ring states of both sides, educt in row 0 and product in row 1, as they stood after sysMatch.
struct Saved {
  int16_t state[2][kRingSlots + 1] = {};
};

void saveStates(Saved& sv, const Part& R, const Part& P) {
  for (int32_t k = 0; k < kRingSlots; ++k) {
    sv.state[0][k] = R.rec->matchState[k];
    sv.state[1][k] = P.rec->matchState[k];
  }
}

// Leaves the unmatched rings of one aromatic kind free for a pairing attempt
// and parks the others (state 200) so the attempt passes them over.
void freeKind(Part& s, bool aromaticFree) {
  for (int32_t k = 1; k <= s.nr; ++k) {
    int16_t& st = s.rec->matchState[k];
    if (ringMatched(st)) continue;
    bool aromatic = s.rec->aroClass[k] != 0;
    if (aromatic == aromaticFree) st = 0;
    else if (st <= 0) st = 200;
  }
}

// Tells whether a ring that carried the mark when the states were saved has been matched since.
bool savedHit(const Saved& sv, int side, const Part& s, int32_t mark) {
  for (int32_t k = 1; k <= s.nr; ++k)
    if (sv.state[side][k] == mark && ringMatched(s.rec->matchState[k])) return true;
  return false;
}

void restoreUnmatched(const Saved& sv, Part& R, Part& P) {
  for (int side = 0; side < 2; ++side) {
    Part& s = side == 0 ? R : P;
    for (int32_t k = 1; k <= s.nr; ++k)
      if (!ringMatched(s.rec->matchState[k])) s.rec->matchState[k] = sv.state[side][k];
  }
}

void stage101(int32_t type, Column col, const Saved& sv, Part& R, Part& P) {
  // The paired attempts need more than two combinations: 2 by 2 or 1 by 3 qualifies, 1 by 2 does
  // not. The attempt number is also the ringMatch mode, so substituents are tried before ring
  // atoms.
  if (countState(R, 101) * countState(P, 101) > 2) {
    for (int32_t attempt = 1; attempt <= 2; ++attempt) {
      freeKind(R, true);
      freeKind(P, true);
      ringMatch(attempt, R, P);
      bool hit = savedHit(sv, 0, R, 101);
      restoreUnmatched(sv, R, P);
      if (hit) return;
    }
  }
  for (Part* s : {&R, &P})
    selectRings(*s, col, [&](int32_t k) {
      return !ringMatched(s->rec->matchState[k]) && s->rec->aroClass[k] != 0;
    });
  // No ring pairing comes first here, so all selected rings with a positive descriptor are taken
  // at once on both sides.
  takeChk(col, col, R, P);
  auto restore = [&](int side, Part& s) {
    bool hit = false;
    for (int32_t k = 1; k <= s.nr; ++k) {
      if (sv.state[side][k] != 101) continue;
      // A marked ring that was tried and released has state 0, so its 101 is put back for the last
      // attempt below to find.
      if (ringMatched(s.rec->matchState[k])) hit = true;
      else if (s.rec->matchState[k] <= 0) s.rec->matchState[k] = 101;
    }
    return hit;
  };
  bool hitR = restore(0, R);
  bool hitP = hitR ? false : restore(1, P);
  // For type 3 only a matched educt ring ends the stage. For the other types a matched product
  // ring is enough.
  if (hitR || (type != 3 && hitP)) return;
  for (Part* s : {&R, &P})
    selectRings(*s, col, [&](int32_t k) { return s->rec->matchState[k] == 101; });
  takeChk(col, col, R, P);
}

// Like stage101, but the paired attempt frees the non-aromatic rings and uses mode 1 only.
void stage102(const Saved& sv, Part& R, Part& P) {
  bool hit = false;
  if (countState(R, 102) * countState(P, 102) > 2) {
    freeKind(R, false);
    freeKind(P, false);
    ringMatch(1, R, P);
    hit = savedHit(sv, 0, R, 102);
    restoreUnmatched(sv, R, P);
  }
  if (hit) return;
  for (Part* s : {&R, &P})
    selectRings(*s, Column::RingAtom, [&](int32_t k) {
      if (s->rec->matchState[k] != 102) return false;
      // The mark is cleared on selection, so a ring that is then not taken ends up free, not
      // marked.
      s->rec->matchState[k] = 0;
      return true;
    });
  takeChk(Column::RingAtom, Column::RingAtom, R, P);
}

void stage105(Part& R, Part& P) {
  for (Part* s : {&R, &P})
    selectRings(*s, Column::RingAtom, [&](int32_t k) {
      if (s->rec->matchState[k] != 105) return false;
      s->rec->matchState[k] = 0;
      return true;
    });
  takeChk(Column::RingAtom, Column::RingAtom, R, P);
}

// The limits come from both the molecule and the arrays: n never exceeds the slot's atom capacity,
// and nr never exceeds kMaxRings.
Part partOf(RxSide& side, int32_t slot) {
  Part p{&side.mols[slot], &side.work[slot], &side.rings[slot], 0, 0};
  p.n = std::clamp<int32_t>(p.mol->natoms, 0, side.atomCap[slot]);
  p.nr = std::clamp<int32_t>(p.rec->nRings, 0, kMaxRings);
  return p;
}

}  // namespace

// Matches one educt with product slot 0. Returns -1 for a bad slot, no product or no rings on
// either side; rings on one side alone still run. Fused systems go first so that single rings are
// tried only on what they leave.
int32_t ringProt(int32_t eductSlot, int32_t type, int32_t run) {
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  if (eductSlot < 0 || eductSlot >= ed.inUse || pr.inUse < 1) return -1;
  Part R = partOf(ed, eductSlot);
  Part P = partOf(pr, 0);
  R.rec->matchCount = P.rec->matchCount = 0;
  if (R.rec->nRings < 1 && P.rec->nRings < 1) return -1;
  rpInit(run, R);
  rpInit(run, P);
  if (type <= 1) {
    sysMatch(R, P);
    ringMatch(0, R, P);
    if (type == 1) fewSubst(R, P);
    else stage105(R, P);
  } else {
    sysMatch(R, P);
    Saved sv;
    // Saved after sysMatch, so restoring unmatched rings cannot bring back states from before the
    // fused matching.
    saveStates(sv, R, P);
    Column col = (type == 2 || type == 5) ? Column::Skeleton : Column::RingAtom;
    if (type != 4) stage101(type, col, sv, R, P);
    stage102(sv, R, P);
  }
  rpClean(run, R);
  rpClean(run, P);
  return 0;
}

}  // namespace rxmap
