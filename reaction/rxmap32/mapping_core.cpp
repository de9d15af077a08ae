// The mapping core: step by step, every educt slot is searched against the
// product, the best combination of the step is judged and committed, and the
// committed educt gets a copy so that it can take part once more.
#include "reaction/rxmap32/mapping_core.h"

#include "reaction/rxmap32/best_combination.h"
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/repeat_decision.h"
#include "reaction/rxmap32/ring_matching.h"
#include "reaction/rxmap32/skeleton_search.h"
#include "reaction/rxmap32/step_judgement.h"
#include "reaction/rxmap32/trace.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace rxmap {

namespace {

// Builds the mapping greedily, one accepted solution per step, on reaction sides that must already
// be loaded and prepared. In a step, the educt slots in use are searched in turn and a usable
// result becomes a scored combination entry; one entry is then chosen, judged and either committed
// or rejected, and a rejection ends the mapping. Committing numbers the atoms in the work records
// and may append a copy of the educt slot, so the next step can have one slot more to search. The
// stages communicate through the shared mapping state and the two side records, which makes the
// order of calls significant.
template <typename T>
void copyN(T* dst, const T* src, int32_t n) {
  if (dst && src && n > 0) std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(T));
}

// The struct assignment also overwrites the buffer pointers, so the destination's own pointers are
// saved, put back, and then filled by content. A pointer member added to the record needs the same
// treatment, or two slots would share one buffer.
void copyRingRecord(RxRingRecord& dst, const RxRingRecord& src, int32_t atoms, int32_t rows) {
  RxRingRecord keep = dst;
  dst = src;
  dst.aroAtom = keep.aroAtom;
  dst.aroBond = keep.aroBond;
  dst.subDesc = keep.subDesc;
  dst.skelDesc = keep.skelDesc;
  dst.atomDesc = keep.atomDesc;
  dst.matchAtoms = keep.matchAtoms;
  dst.matchValues = keep.matchValues;
  copyN(dst.aroAtom, src.aroAtom, atoms);
  copyN(dst.aroBond, src.aroBond, rows);
  copyN(dst.subDesc, src.subDesc, kRingSlots + 1);
  copyN(dst.skelDesc, src.skelDesc, kRingSlots + 1);
  copyN(dst.atomDesc, src.atomDesc, kRingSlots + 1);
  copyN(dst.matchAtoms, src.matchAtoms, 301);
  copyN(dst.matchValues, src.matchValues, 301);
}

// Copies slot s of the educt side into slot n (capacities already raised).
void copySlot(int32_t s, int32_t n) {
  RxSide& ed = eductSide();
  const RxMolRecord& S = ed.mols[s];
  RxMolRecord& N = ed.mols[n];
  // Atom and row arrays count from 1, so the lengths are one higher than the counts in order to
  // reach the last element.
  int32_t atoms = S.natoms + 1, rows = S.nbonds + 1;
  copyRingRecord(ed.rings[n], ed.rings[s], atoms, rows);
  std::memcpy(N.molname, S.molname, sizeof N.molname);
  std::memcpy(N.moltext, S.moltext, sizeof N.moltext);
  N.ncomp = S.ncomp;
  N.nkbond = S.nkbond;
  int32_t comps = 21;
  copyN(N.kafirst, S.kafirst, comps);
  copyN(N.kalast, S.kalast, comps);
  copyN(N.kbfirst, S.kbfirst, comps);
  copyN(N.kblast, S.kblast, comps);
  for (int k = 0; k < 3; ++k) copyN(N.kbond[k], S.kbond[k], comps);
  N.natoms = S.natoms;
  N.molspare = S.molspare;
  for (auto [d, f] : {std::pair{N.attyp, S.attyp}, {N.chrg, S.chrg}, {N.nhydro, S.nhydro},
                      {N.val, S.val}, {N.mass, S.mass}, {N.radical, S.radical}, {N.npiel, S.npiel},
                      {N.bfirst, S.bfirst}, {N.blast, S.blast}, {N.stereo, S.stereo},
                      {N.stereo_rel, S.stereo_rel}})
    copyN(d, f, atoms);
  copyN(N.acoor[0], S.acoor[0], atoms);
  copyN(N.acoor[1], S.acoor[1], atoms);
  copyN(N.mbexcess, S.mbexcess, atoms);
  N.nbonds = S.nbonds;
  for (auto [d, f] : {std::pair{N.blist[0], S.blist[0]}, {N.blist[1], S.blist[1]},
                      {N.blist[2], S.blist[2]}, {N.bd_stereo, S.bd_stereo}, {N.st_bond, S.st_bond},
                      {N.aro_bond, S.aro_bond}})
    copyN(d, f, rows);
  // The copy holds orders 4 and 5 as 1 and 2; the source slot keeps its own orders.
  for (int32_t r = 1; r < rows; ++r) {
    if (N.blist[2][r] == 4) N.blist[2][r] = 1;
    else if (N.blist[2][r] == 5) N.blist[2][r] = 2;
  }
  copyN(N.bondbuf1, S.bondbuf1, 2 * rows);
  N.xextent = S.xextent;
  N.yextent = S.yextent;

  RxWorkRecord& wn = ed.work[n];
  const RxWorkRecord& ws = ed.work[s];
  wn.bondListChanged = ws.bondListChanged;
  copyN(wn.maskedType, ws.maskedType, atoms);
  copyN(wn.revBond, ws.revBond, rows);
  // The copy starts unmapped: pair numbers that commit wrote for the source must not carry over,
  // or its atoms would count as taken before the copy has had its turn.
  for (int32_t a = 0; a < atoms; ++a) {
    wn.atomMark[a] = wn.word2[a] = wn.word3[a] = wn.maskedHydro[a] = wn.word8[a] = 0;
    wn.word4[a] = 0.0;
  }
  std::memset(ed.maps + static_cast<size_t>(n) * 300, 0, 300 * sizeof(int16_t));
  std::memset(ed.flags + static_cast<size_t>(n) * 900, 0, 900);
}

// Gives educt slot s a further turn through a copy of it.
void copyRule(int32_t s) {
  // Copies alternate for a loaded slot that keeps winning. With two loaded slots, a first commit
  // of slot 0 adds slot 2; a second commit of slot 0 finds that copy and justCopied set, so it
  // adds nothing and clears the guard; a third commit adds slot 3.
  MappingState& st = mappingState();
  RxSide& ed = eductSide();
  bool copyOfS = false;
  for (int32_t k = ed.loaded; k < ed.inUse; ++k)
    if (st.origin[k] == st.origin[s]) copyOfS = true;
  if (st.justCopied && s != st.lastAdded && s < ed.loaded && copyOfS) {
    st.justCopied = false;
    st.lastAdded = -1;
    return;
  }
  // With the slots used up the mapping simply goes on without a further copy.
  if (ed.inUse >= kMaxEducts) return;
  int32_t n = ed.inUse;
  growSlot(ed, n, ed.mols[s].natoms, ed.mols[s].nbonds);
  st.lastAdded = static_cast<int16_t>(n);
  st.justCopied = true;
  // A copy inherits the origin of its source, so a copy of a copy still names the loaded slot it
  // came from, which the scan for existing copies above relies on.
  st.origin[n] = st.origin[s];
  copySlot(s, n);
  ++ed.inUse;
  ++st.copiesAdded;
}

void commit(const CombinationEntry& c) {
  // The pairs come from the slot's pair record, not from the entry, which supplies just the slot
  // number; currentPairs must therefore already include the new block. Numbering restarts from the
  // first pair, so pairs committed earlier receive the same number again. Product marks share one
  // array across educt slots, hence a number there does not tell which slot it belongs to.
  MappingState& st = mappingState();
  PairRecord& rec = st.pairs[c.eductSlot];
  RxWorkRecord& wE = eductSide().work[c.eductSlot];
  RxWorkRecord& wP = productSide().work[0];
  for (int32_t i = 1; i <= rec.currentPairs; ++i) {
    wE.atomMark[rec.educt[i - 1]] = static_cast<int16_t>(i);
    wP.atomMark[rec.product[i - 1]] = static_cast<int16_t>(i);
  }
}

void clearCall() {
  MappingState& st = mappingState();
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  st.copiesAdded = 0;
  for (int k = 0; k < kMaxEducts; ++k) st.origin[k] = static_cast<int8_t>(k < ed.loaded ? k : -1);
  st.combis.count = 0;
  ed.priorityCount = pr.priorityCount = 0;
  // Runs up to the capacity rather than the slots in use, because copyRule opens later slots
  // without resetting their pair records.
  for (int k = 0; k < ed.capacity; ++k) {
    PairRecord& r = st.pairs[k];
    r.count = r.committedPairs = r.currentPairs = r.further = r.committedChanges = 0;
    for (int a = 0; a <= ed.atomCap[k]; ++a) ed.work[k].atomMark[a] = 0;
  }
  for (int a = 0; a <= pr.atomCap[0]; ++a) pr.work[0].atomMark[a] = 0;
}

// Scores the current table into combination entry c. Returns 1 when the
// table became entry c (the count rose).
int32_t evaluate(int32_t c, int32_t e) {
  // Reads whichever table currentTable selects, so the choice between first and repeat run must be
  // settled before the call. Without a solution of at least two pairs the count stays put, and the
  // next educt slot reuses entry c.
  MappingState& st = mappingState();
  CombinationTable& t = st.combis;
  CombinationEntry& ce = t.entry[c];
  const RxSolutionTable& table = currentSolutions();
  if (table.count == 0 || st.solutionSize < 2) {
    ce.blocks = 0;
    t.score[c] = 0;
    return 0;
  }
  int32_t size = st.solutionSize, cost = st.solutionCost;
  ce.blocks = table.count;
  // The ends are cumulative, so the end of the last block is the number of pairs in the whole
  // table.
  int32_t last = table.end[table.count - 1];
  for (int32_t i = 0; i < last; ++i) {
    ce.educt[i] = table.educt[i];
    ce.product[i] = table.product[i];
  }
  for (int k = 0; k < table.count; ++k) {
    ce.end[k] = table.end[k];
    ce.cost[k] = table.cost[k];
  }
  t.score[c] = combinationScore(size, cost, e);
  ce.weight = combinationWeight(size, cost, e);
  ce.size = size;
  ++t.count;
  return 1;
}

}  // namespace

int32_t combinationScore(int32_t size, int32_t cost, int32_t slot) {
  // Stays above solutions with a cost: a full table of 142 pairs at cost 1 scores about 4.9
  // million, against 10 million here. For comparison, 16 pairs at cost 10 in slot 2 give 32 / 10 *
  // 10000 - 2 + 30 = 32028.
  if (cost < 1) return 10000030 - slot;
  return static_cast<int32_t>(std::pow(static_cast<double>(size), 1.25) / cost * 10000.0) - slot + 30;
}

int32_t combinationWeight(int32_t size, int32_t cost, int32_t slot) {
  // Ten pairs at cost 40 in slot 1 are weighed as at cost 30: (9000 - 900 - 1) * 10 = 80990. At
  // cost 5 they weigh 88490.
  if (cost > 30) cost = 30;
  return (9000 - 30 * cost - slot) * size;
}

int32_t molcmp() {
  traceStart(5, "molcmp()");
  MappingState& st = mappingState();
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  clearCall();
  int32_t code = 0;
  int32_t committedMapped = 0, committedChanges = 0;
  // An empty product side skips the loop and returns 0. Otherwise the flag stays false and the
  // loop is left by a break or by the early return.
  bool done = pr.inUse == 0;
  for (int32_t step = 1; !done; ++step) {
    if (traceOn(5)) {
      traceDashes(60);
      tracePrintf("\n  ------ Next Step #:%d \n", step);
      traceDashes(60);
    }
    CombinationTable& t = st.combis;
    for (int32_t e = 0; e < ed.inUse; ++e) {
      // The entry is taken over only when evaluate raises the count; a slot without a usable
      // solution leaves its entry to be overwritten by the next one.
      int32_t c = t.count;
      CombinationEntry& ce = t.entry[c];
      ce.eductSlot = static_cast<int16_t>(e);
      ce.productSlot = 0;
      st.currentTable = 0;
      if (traceOn(5)) {
        traceDashes(50);
        tracePrintf("\n    Combi: MOLNUME:%d   MOLNUMP:%d \n", e, 0);
        traceDashes(50);
      }
      // Rings kept from educt to product are matched first so that the
      // skeleton search maps each of them as a whole. When the best block of
      // the first run tears rings apart, a second run with those rings
      // protected may replace it.
      int32_t ringSwitch = 1, run = 1, pending = 0;
      // The second run overwrites the shared size and cost, so the first run's figures are held
      // here for the comparison and for a fallback.
      int32_t firstSize = 0, firstCost = 0;
      for (;;) {
        if (traceOn(5))
          tracePrintf("\n    ---- RUNCNT: %d   RingProtect: %d------\n\n", run, ringSwitch);
        pending = ringProt(e, ringSwitch, run);
        if (pending == -1) {
          if (traceOn(5)) tracePrintf("     ringCommon Protection canceled: RUNCNT \n");
          // Run 3 matches neither the first-run nor the second-run branch below, so the search
          // result stands without a repeat or a comparison.
          run = 3;
          pending = 0;
        }
        bool searched = true;
        if (ringSwitch == 0) {
          // Matching by equal descriptors found no more rings than the run
          // before: nothing to protect, so the first run stands.
          pending = 0;
          RxRingRecord& re = ed.rings[e];
          RxRingRecord& rp = pr.rings[0];
          if (run >= 1 && run <= 4 &&
              re.runMatched[run - 1] + rp.runMatched[run - 1] >=
                  re.runMatched[run] + rp.runMatched[run]) {
            re.matchCount = rp.matchCount = 0;
            if (run > 1) searched = false;
          }
        }
        // Fetched anew in each pass, because the repeat run switches currentTable to 1 and must
        // leave table 0 intact.
        RxSolutionTable& table = currentSolutions();
        if (searched) {
          table.count = 0;
          table.end[0] = 0;
          st.solutionSize = 0;
          if (skeletonAtoms(true, e) > 1 && skeletonAtoms(false, 0) > 1) {
            // A failed preparation ends the whole call, not just this slot. It bypasses the common
            // exit, so the error and the end of the trace are written here.
            int32_t prep = prepareSkeletons(e);
            if (prep != 0) {
              traceError("molcmp()", prep);
              traceEnd(5, "molcmp()");
              return prep;
            }
            // With fewer than two roots on either side there is nothing to search; the nonzero
            // value makes the slot drop out of this step.
            pending = skeletonRoots(true) > 1 && skeletonRoots(false) > 1 ? comske(e) : 1;
            st.solutionSize = table.count > 0 ? table.end[0] : 0;
          }
        }
        int32_t keep = 1;
        if (run == 1) {
          int32_t protect = ringSwitch;
          int32_t repeat = repRun(e, protect, table);
          if (traceOn(5)) tracePrintf("\n    ---- repRun Repeat %d ------\n\n", repeat);
          if (repeat != 0) {
            firstSize = st.solutionSize;
            firstCost = st.solutionCost;
            ringSwitch = protect;
            st.currentTable = 1;
            ++run;
            continue;
          }
        } else if (run == 2) {
          // A second run whose search was skipped counts as no improvement and falls back to the
          // first run.
          keep = searched ? repRes(ringSwitch, firstSize, firstCost, st.solutionSize, st.solutionCost) : 0;
          if (traceOn(5)) tracePrintf("\n    ---- repRes Improve %d ------\n\n", keep);
        }
        // Table 0 still holds the first run's blocks, but size and cost are shared between the
        // runs and must be restored with it, since evaluate combines all three.
        if (keep == 0) {
          st.currentTable = 0;
          st.solutionSize = static_cast<int16_t>(firstSize);
          st.solutionCost = static_cast<int16_t>(firstCost);
          pending = 0;
        }
        break;
      }
      if (pending != 0) continue;
      // A full table ends the collection of this step, not the step: the
      // step goes on to choose, judge and commit among what it holds, so
      // that no answer of success leaves a step unfinished.
      if (evaluate(c, e) && t.count >= kMaxCombinations) break;
    }
    if (t.count > 1) shlSort(t.score, t.order, t.count);
    // Finding no further combination is the normal end. It is an error only if no slot gained
    // pairs in an earlier step.
    if (t.count == 0) {
      code = 1;
      for (int32_t e = 0; e < ed.inUse; ++e)
        if (st.pairs[e].currentPairs > 0) code = 0;
      break;
    }
    int16_t b = -1;
    int32_t value = 0;
    int32_t pending = BestComb(b, value);
    if (b < 0) {
      code = 55;
      break;
    }
    const CombinationEntry& best = t.entry[b];
    int32_t slot = best.eductSlot;
    PairRecord& rec = st.pairs[slot];
    if (traceOn(5)) {
      tracePrintf("   !! -- Solution Combi: %d, Educt#:%d \n", b, slot);
      const int16_t* rows[2] = {rec.educt, rec.product};
      traceMatrix(rows, rec.currentPairs, 2, "Bstcmb Solution", 0);
      traceDashes(80);
      tracePrintf("\n");
    }
    // Total pairs if this step is accepted: the chosen slot counts with its new block, the others
    // with what they have committed.
    int32_t mapped = 0;
    for (int32_t e = 0; e < ed.inUse; ++e) {
      if (e == slot)
        mapped += st.pairs[e].currentPairs;
      else if (st.pairs[e].committedChanges > 0)
        mapped += st.pairs[e].committedPairs;
    }
    // Changes committed by the other slots: with 7 in total and 3 from this slot, 4 remain.
    int16_t changes = static_cast<int16_t>(committedChanges - rec.committedChanges);
    int32_t remaining = changes;
    int32_t accept = stepRes(mapped, changes, committedMapped, committedChanges, step, slot, 0);
    if (!accept) {
      // The rejected block sits behind the committed pairs, so lowering the count discards it. No
      // marks need undoing, because commit has not run for it.
      rec.currentPairs = rec.committedPairs;
      code = pending;
      break;
    }
    commit(best);
    // The committed pairs follow every accepted step: their atoms are marked
    // now, and a later rejected step must fall back to them.
    if (rec.committedChanges < changes) rec.committedChanges = changes;
    rec.committedPairs = rec.currentPairs;
    // Both totals are summed afresh over the slots, since this slot's earlier share has just been
    // replaced rather than added to.
    committedMapped = committedChanges = 0;
    for (int32_t e = 0; e < ed.inUse; ++e) {
      if (st.pairs[e].committedChanges > 0) committedMapped += st.pairs[e].committedPairs;
      committedChanges += st.pairs[e].committedChanges;
    }
    if (traceOn(5)) {
      tracePrintf("\n StepRes Improve: %d\n,", accept);
      tracePrintf("  MapCurrent %d cdCurrent+cdCurloc:%d mapOld:%d cdOld:%d\n", mapped,
                  changes + remaining, committedMapped, committedChanges);
    }
    copyRule(slot);
    // Empties the table for the next step. This must come after the last use of best, which refers
    // to an entry that the next step will overwrite.
    t.count = 0;
  }
  if (code != 0) traceError("molcmp()", code);
  traceEnd(5, "molcmp()");
  return code;
}

}  // namespace rxmap
