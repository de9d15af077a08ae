// The matcher. The search arrays of a single search live in one work
// buffer that all searches share and grow; a query prepared for repeated
// matching carries its own arrays so that a later call can resume. The
// query never keeps a pointer into the shared buffer, which the next search
// may move.
#include "sketch/chem/perception/match_atom_by_atom.h"

#include "core/framework/input_and_timers.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/match_perception.h"
#include "sketch/chem/perception/match_query.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/search_clock.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_hydrogens.h"
#include "sketch/seams/pl_seam.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int32_t kStepsPerClockCheck = 128;
constexpr int32_t kMatcherHookCode = 20;
constexpr int32_t kMinWorkInts = 1024;
// Value of resumePosition once the search tree is used up. A value of -1 asks for a fresh start,
// and 0 or more names the search position where backtracking goes on.
constexpr int32_t kResumeExhausted = -2;
// A target atom whose hydrogen neighbours are not counted yet; a counted
// atom holds ~neighbours until its implicit hydrogens are added.
constexpr int32_t kHUncounted = INT32_MIN;
constexpr uint32_t kDefaultMarkColour = 0x00FF0000;  // RGB(0, 0, 255)

// A running Search holds raw pointers into this vector, so a second search started before the
// first returns would clear or move the arrays under it. SetUp takes the pointers only after it
// has grown.
std::vector<int32_t> g_work;
uint32_t g_markColour = kDefaultMarkColour;
uint32_t g_markBits = 0;

enum class Step { kNext, kEnd, kStop };

// One run of the matcher. SetUp lays out the arrays and must answer true before Run is called. Run
// then alternates TryPosition, which fills one search position, with Backtrack, which releases
// positions until one may have another candidate. Positions index the search order, which turns
// them into query atoms.
class Search {
 public:
  Search(Sketch* q, Sketch* t, MatchData* md, bool exact, int markMode, bool reactantOnly)
      : q_(q), t_(t), md_(md), exact_(exact), markMode_(markMode), reactantOnly_(reactantOnly) {}
  bool SetUp();
  int32_t Run();

 private:
  // Turns a provisional hydrogen count into the final one. Provisional values are negative, so a
  // second call changes nothing: two drawn hydrogens are held as ~2 = -3, and with one implicit
  // hydrogen the entry becomes 2 + 1 = 3.
  void CompleteH(int32_t t) {
    if (totalH_[t] < 0) {
      int32_t hn = totalH_[t] == kHUncounted ? SkCountHydrogenNeighbors(t_, t) : ~totalH_[t];
      int32_t implicit = GetImplicitHydrogens(SkRec<SkAtom>(t_, t));
      totalH_[t] = hn + (implicit > 0 ? implicit : 0);
    }
  }
  bool AtomKindMatches(int32_t P, int32_t e, int32_t q, int32_t kind, bool implicit, int32_t p, bool* consumed);
  bool TryCandidate(int32_t p, int32_t q, int32_t P, int32_t t, int32_t bondItem);
  bool TryPosition(int32_t p, int32_t from);
  void ReturnHydrogen(int32_t k) {
    if (hUsedAt_[k]) {
      --hUsed_[md_->parentAtom[static_cast<size_t>(k)]];
      hUsedAt_[k] = 0;
    }
  }
  bool CountStep();
  Step Backtrack(int32_t k, int32_t* p, int32_t* from);
  bool DuplicateSolution();
  void MarkHit();
  void MarkItem(int32_t item) {
    SkObjHeader* h = SkHeader(t_, item);
    h->penColor = g_markColour;
    h->markBits = static_cast<uint16_t>(h->markBits | g_markBits);
  }

  Sketch* q_;
  Sketch* t_;
  MatchData* md_;
  bool exact_;
  int markMode_;
  bool reactantOnly_;
  bool repeated_ = false;
  bool reaction_ = false;
  int32_t T_ = 0, QA_ = 0;
  const MatchClasses* classes_ = nullptr;
  int32_t *totalH_ = nullptr, *tDeg_ = nullptr, *tSum_ = nullptr;
  // q2t_ and hUsed_ are indexed by query atom, t2q_ by target atom, cand_ and hUsedAt_ by search
  // position. In a repeated match they point into the query's MatchData, otherwise into g_work.
  int32_t *q2t_ = nullptr, *t2q_ = nullptr, *cand_ = nullptr, *hUsedAt_ = nullptr, *hUsed_ = nullptr;
  int64_t steps_ = 0;
  SearchClock clock_;
  bool passed_ = false;
  bool pollEsc_ = false;
};

bool Search::SetUp() {
  T_ = t_->atomCount;
  QA_ = q_->atomCount;
  if (T_ <= 0 || T_ > t_->itemCount || md_->atomCount != QA_) return false;
  for (int32_t i = 0; i < T_; ++i)
    if (!LiveAtom(t_, i)) return false;
  if (exact_) {
    classes_ = GetMatchClasses(q_);
    if (!classes_ || static_cast<int32_t>(classes_->classFirst.size()) < QA_) return false;
  }
  repeated_ = md_->multipleMode != 0;
  if (repeated_ && md_->targetAtomCount != T_) return false;
  // Three ints per target atom in exact mode, else one; a single search adds four arrays of QA_ +
  // 1 and the target map. With 10 target and 5 query atoms, exact and single, that is 30 + 24 + 10
  // = 64.
  size_t need = static_cast<size_t>(T_) + (exact_ ? 2 * static_cast<size_t>(T_) : 0);
  if (!repeated_) need += 4 * static_cast<size_t>(QA_) + 4 + static_cast<size_t>(T_);
  try {
    if (g_work.size() < need) g_work.resize(std::max(need, static_cast<size_t>(kMinWorkInts)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::fill(g_work.begin(), g_work.begin() + static_cast<std::ptrdiff_t>(need), 0);
  int32_t* w = g_work.data();
  totalH_ = w;
  w += T_;
  // A substructure search meets few of the target's atoms before it fails,
  // so their hydrogens are counted when first asked for; the exact test
  // needs every count for the degrees below.
  for (int32_t t = 0; t < T_; ++t) totalH_[t] = exact_ ? ~SkCountHydrogenNeighbors(t_, t) : kHUncounted;
  if (exact_) {
    tDeg_ = w;
    tSum_ = w + T_;
    w += 2 * T_;
    // Drawn hydrogens leave both figures, one bond and one order each: a carbon with four single
    // bonds, three of them to hydrogen, gets degree 1 and order sum 1. The counts must still be in
    // their ~ form here.
    for (int32_t t = 0; t < T_; ++t) {
      const SkAtom* a = SkRec<SkAtom>(t_, t);
      int32_t hn = ~totalH_[t];
      tDeg_[t] = a->bondCount - hn;
      tSum_[t] = a->orderSum - hn;
    }
  }
  if (repeated_) {
    q2t_ = md_->queryToTarget.data();
    t2q_ = md_->targetToQuery.data();
    cand_ = md_->candidateIndex.data();
    hUsedAt_ = md_->implicitHUsedAt.data();
    hUsed_ = md_->implicitHUsed.data();
  } else {
    q2t_ = w;
    cand_ = w + QA_ + 1;
    hUsedAt_ = w + 2 * (QA_ + 1);
    hUsed_ = w + 3 * (QA_ + 1);
    t2q_ = w + 4 * (QA_ + 1);
  }
  reaction_ = t_->reactantCount + t_->productCount > 0;
  return true;
}

// Decides whether element e satisfies a query list or wildcard, or, with implicit set, whether an
// undrawn hydrogen of P may fill position p. P must have gone through CompleteH, since a
// provisional negative count leaves no budget.
bool Search::AtomKindMatches(int32_t P, int32_t e, int32_t q, int32_t kind, bool implicit, int32_t p, bool* consumed) {
  int32_t pa = md_->parentAtom[static_cast<size_t>(p)];
  // What the parent demands itself plus what its list neighbours have used must leave a hydrogen
  // over. With a demand of 1, one used and 3 on P, 1 + 1 < 3 admits another; after that 1 + 2 < 3
  // refuses.
  auto budget = [&]() {
    return pa >= 0 && P >= 0 && md_->hydrogens[static_cast<size_t>(pa)] + hUsed_[pa] < totalH_[P];
  };
  auto consume = [&]() {
    ++hUsed_[pa];
    hUsedAt_[p] = 1;
    *consumed = true;
  };
  if (implicit) {
    if (!budget()) return false;
    consume();
    return true;
  }
  if (kind == kElemQ) return e != kElemCarbon && e != kElemHydrogen;
  if (kind == kElemA) return e != kElemHydrogen;
  if (kind == kElemList || kind == kElemNotList) {
    if (e == kElemHydrogen && pa >= 0 && !budget()) return false;
    const SkAtom* qa = SkRec<SkAtom>(q_, q);
    bool found = false;
    for (int32_t k = 1; k <= SkGetAtomRecListCount(qa) && !found; ++k) found = SkGetAtomRecListElement(qa, k) == e;
    if (kind == kElemNotList) return !found;
    if (found && e == kElemHydrogen && pa >= 0) consume();
    return found;
  }
  return false;
}

// Tests target atom t for query atom q at position p and enters the pair in both maps on success.
// P is the parent's target atom and bondItem the bond from it, both -1 for a position without a
// parent. The maps are written last, so a failure has only a hydrogen to give back.
bool Search::TryCandidate(int32_t p, int32_t q, int32_t P, int32_t t, int32_t bondItem) {
  if (t2q_[t] != kMapFree) return false;
  const SkAtom* qa = SkRec<SkAtom>(q_, q);
  const SkAtom* ta = SkRec<SkAtom>(t_, t);
  size_t qi = static_cast<size_t>(q), pi = static_cast<size_t>(p);
  bool consumed = false;
  // Backtrack releases only accepted positions, so a hydrogen taken in AtomKindMatches has to be
  // returned here when a later test fails.
  auto fail = [&]() {
    if (consumed) {
      --hUsed_[md_->parentAtom[pi]];
      hUsedAt_[p] = 0;
    }
    return false;
  };
  int32_t kind = qa->element;
  if (kind > 256 && kind != kElemStar) {
    CompleteH(t);
    if (P >= 0) CompleteH(P);
    if (!AtomKindMatches(P, ta->element, q, kind, false, p, &consumed)) return fail();
  } else if (kind != ta->element) {
    return false;
  }
  if (exact_) {
    if (tDeg_[t] != md_->heavyDegree[qi] || tSum_[t] != md_->heavyBondOrderSum[qi]) return fail();
    // The class bounds are positions in the sorted atom order, so the target's atoms must have
    // been sorted by the same exact-mode perception. A query atom of class 3 to 5 can take only
    // target atoms 3, 4 and 5.
    if (t < classes_->classFirst[qi] || t > classes_->classLast[qi]) return fail();
  } else if (ta->bondCount < md_->heavyDegree[qi] || ta->orderSum < md_->heavyBondOrderSum[qi]) {
    return fail();
  }
  int32_t checks = md_->checks[pi];
  if ((checks & kCheckHydrogens) || exact_) {
    CompleteH(t);
    // The query's count is a minimum unless the H0 check or exact mode asks for equality: a demand
    // of 1 is met by 3 hydrogens in the first case, not in the second.
    bool equal = (checks & kCheckH0) || exact_;
    if (equal ? totalH_[t] != md_->hydrogens[qi] : totalH_[t] < md_->hydrogens[qi]) return fail();
  }
  // The exact test compares charge, radical and isotope whatever the query
  // atom holds, so that it answers the same in both directions.
  if (((checks & kCheckRadical) || exact_) && ta->rad != qa->rad) return fail();
  if (((checks & kCheckCharge) || exact_) && ta->chg != qa->chg) return fail();
  if ((checks & kCheckIsotope) || exact_) {
    int32_t x = qa->msdif, y = ta->msdif;
    bool same = x == y || (x == -19 && y == 0) || (x == 0 && y == -19);
    if (!same) return fail();
  }
  if (reaction_) {
    int32_t troles = AtomComponentRole(ta);
    // With reactantOnly_ the query's roles are ignored and the target atom must have role 1 alone.
    // Otherwise it must hold each role bit of the query atom, so a query atom without role bits
    // passes.
    if (reactantOnly_) {
      if (troles != 1) return fail();
    } else {
      int32_t qroles = AtomComponentRole(qa);
      if ((troles & qroles) != qroles) return fail();
    }
  }
  if (bondItem >= 0) {
    int32_t qb = md_->parentBond[pi];
    const SkBond* tb = SkRec<SkBond>(t_, bondItem);
    int32_t ring = md_->bondRing[static_cast<size_t>(qb)];
    if (ring != 0 && BondRingState(tb) != ring) return fail();
    if (!BondMatches(q_, t_, qb, bondItem - T_)) return fail();
  }
  // Closures are further query bonds to atoms that already have a target. A record is a count
  // followed by pairs of query atom and bond number: with cs = 1 and a count of 2 the pairs lie at
  // 2, 3 and 4, 5. A start of 0 means no record.
  int32_t cs = md_->closureStart[pi];
  if (cs > 0) {
    int32_t count = md_->closures[static_cast<size_t>(cs)];
    for (int32_t k = 0; k < count; ++k) {
      int32_t a = md_->closures[static_cast<size_t>(cs + 1 + 2 * k)];
      int32_t c = md_->closures[static_cast<size_t>(cs + 2 + 2 * k)];
      int32_t other = q2t_[a];
      if (other < 0) return fail();
      int32_t tb = SkGetBondBetweenAtoms(t_, t, other);
      if (tb < 0 || !BondMatches(q_, t_, c, tb - T_)) return fail();
    }
  }
  q2t_[q] = t;
  t2q_[t] = q;
  return true;
}

// Takes the first acceptable candidate at or after index from and keeps its index in cand_, so
// that Backtrack can continue one further. The index counts target atoms for a position without a
// parent, and entries of the parent's bond list otherwise.
bool Search::TryPosition(int32_t p, int32_t from) {
  size_t pi = static_cast<size_t>(p);
  int32_t q = md_->order[pi];
  int32_t pa = md_->parentAtom[pi];
  if (pa < 0) {
    for (int32_t t = from; t < T_; ++t)
      if (TryCandidate(p, q, -1, t, -1)) {
        cand_[p] = t;
        return true;
      }
    return false;
  }
  int32_t P = q2t_[pa];
  if (P < 0) return false;
  const SkAtom* pt = SkRec<SkAtom>(t_, P);
  int32_t nb = AtomBondTotal(pt);
  const int32_t* list = SkAtomBondList(pt);
  for (int32_t ci = from; ci < nb; ++ci) {
    const SkBond* b = LiveBond(t_, list[ci]);
    if (!b) continue;
    int32_t t = BondOtherAtom(b, P);
    if (t < 0 || t >= T_) continue;
    if (TryCandidate(p, q, P, t, list[ci])) {
      cand_[p] = ci;
      return true;
    }
  }
  // An implicit hydrogen is the last resort after the drawn neighbours. It has no alternative, so
  // Backtrack passes over it.
  if ((md_->checks[pi] & kCheckImplicitH) && from <= nb) {
    CompleteH(P);
    bool consumed = false;
    if (AtomKindMatches(P, kElemHydrogen, q, kElemList, true, p, &consumed)) {
      q2t_[q] = kMapImplicitH;
      cand_[p] = kMapImplicitH;
      return true;
    }
  }
  return false;
}

// Counts one backtrack and answers false to stop. A short search never reads the clock: it starts
// at step 128 and is first compared at step 256. Once the limit has passed and the host lets the
// search go on, the checks watch Esc instead.
bool Search::CountStep() {
  if (++steps_ % kStepsPerClockCheck != 0) return true;
  if (!clock_.started) {
    StartSearchClock(&clock_);
    return true;
  }
  if (pollEsc_) return QELUserInterrupt() == 0;
  if (!passed_ && SearchClockPassed(&clock_, kLongSearchSeconds)) {
    passed_ = true;
    if (LongSearchHook(kMatcherHookCode, 0) == 0) return false;
    pollEsc_ = true;
  }
  return true;
}

Step Search::Backtrack(int32_t k, int32_t* p, int32_t* from) {
  // The stop is tested before anything is released, so the maps still hold the assignment of
  // position k.
  if (!CountStep()) {
    if (repeated_) md_->resumePosition = k;
    return Step::kStop;
  }
  while (k >= 0 && q2t_[md_->order[static_cast<size_t>(k)]] == kMapImplicitH) {
    q2t_[md_->order[static_cast<size_t>(k)]] = 0;
    ReturnHydrogen(k);
    --k;
  }
  if (k < 0) {
    if (repeated_) md_->resumePosition = kResumeExhausted;
    return Step::kEnd;
  }
  int32_t q = md_->order[static_cast<size_t>(k)];
  int32_t t = q2t_[q];
  if (t >= 0) t2q_[t] = kMapFree;
  q2t_[q] = 0;
  ReturnHydrogen(k);
  *p = k;
  *from = cand_[k] + 1;
  return Step::kNext;
}

// With the symmetry filter: 1 when the hit covers the same target atoms as
// an earlier one (it is then dropped); otherwise the hit is stored.
bool Search::DuplicateSolution() {
  if (md_->multipleMode != 1) return false;
  size_t bytes = static_cast<size_t>(md_->solutionBytes);
  // One bit per target atom, whichever query atom it carries: atoms 0, 3 and 9 give the bytes 0x09
  // and 0x02. A ring matched again in rotated order therefore gives the same row.
  std::vector<uint8_t> row(bytes, 0);
  for (int32_t t = 0; t < T_; ++t)
    if (t2q_[t] >= 0) row[static_cast<size_t>(t) / 8] = static_cast<uint8_t>(row[static_cast<size_t>(t) / 8] | (1u << (t % 8)));
  for (int32_t r = 0; r < md_->solutionCount; ++r)
    if (std::memcmp(&md_->solutions[static_cast<size_t>(r) * bytes], row.data(), bytes) == 0) return true;
  try {
    if (md_->solutionCount >= md_->solutionCapacity) {
      md_->solutionCapacity += std::max<int32_t>(1, 1024 / md_->solutionBytes);
      md_->solutions.resize(static_cast<size_t>(md_->solutionCapacity) * bytes);
    }
  } catch (const std::bad_alloc&) {
    return false;  // reported without the filter
  }
  std::memcpy(&md_->solutions[static_cast<size_t>(md_->solutionCount) * bytes], row.data(), bytes);
  ++md_->solutionCount;
  return false;
}

// Marks target bonds that stand for query bonds, the matched atoms, and up to as many drawn
// hydrogens as each query atom demands. A demanded hydrogen is only a number in the prepared
// query, so it is found through the atom's bonds.
void Search::MarkHit() {
  for (int32_t i = T_; i < t_->itemCount; ++i) {
    const SkBond* b = LiveBond(t_, i);
    if (!b || b->atom1 < 0 || b->atom1 >= T_ || b->atom2 < 0 || b->atom2 >= T_) continue;
    int32_t qa = t2q_[b->atom1], qb = t2q_[b->atom2];
    if (qa >= 0 && qb >= 0 && SkGetBondBetweenAtoms(q_, qa, qb) >= 0) MarkItem(i);
  }
  for (int32_t t = 0; t < T_; ++t) {
    int32_t q = t2q_[t];
    if (q < 0) continue;
    MarkItem(t);
    int32_t want = md_->hydrogens[static_cast<size_t>(q)];
    const SkAtom* a = SkRec<SkAtom>(t_, t);
    const int32_t* list = SkAtomBondList(a);
    for (int32_t k = 0; k < AtomBondTotal(a) && want > 0; ++k) {
      const SkBond* b = LiveBond(t_, list[k]);
      if (!b) continue;
      int32_t o = BondOtherAtom(b, t);
      const SkAtom* oa = LiveAtom(t_, o);
      if (!oa || oa->element != kElemHydrogen) continue;
      MarkItem(o);
      MarkItem(list[k]);
      --want;
    }
  }
}

// Walks the tree until a hit, the end or a stop. When a repeated match resumes, it first gives up
// the last choice of the previous hit, so the search moves on to a further mapping.
int32_t Search::Run() {
  int32_t p = 0, from = 0;
  if (repeated_ && md_->resumePosition == kResumeExhausted) return 0;
  Step step = Step::kNext;
  if (repeated_ && md_->resumePosition >= 0) {
    step = Backtrack(md_->resumePosition, &p, &from);
  } else {
    for (int32_t i = 0; i < QA_; ++i) q2t_[i] = kMapFree;
    for (int32_t t = 0; t < T_; ++t) t2q_[t] = kMapFree;
    for (int32_t i = 0; i < QA_; ++i) hUsed_[i] = hUsedAt_[i] = cand_[i] = 0;
  }
  bool stereo = QueryHasStereo(q_) != 0;
  while (step == Step::kNext) {
    if (!TryPosition(p, from)) {
      step = Backtrack(p - 1, &p, &from);
      continue;
    }
    if (md_->order[static_cast<size_t>(p) + 1] != -1) {
      ++p;
      from = 0;
      continue;
    }
    // Stereo needs the complete map and has to come before DuplicateSolution, which stores the
    // row: a mapping that fails stereo would otherwise block a later one over the same atoms that
    // passes.
    if ((stereo && !StereoMatches(q_, t_, q2t_)) || DuplicateSolution()) {
      step = Backtrack(p, &p, &from);
      continue;
    }
    if (markMode_ == 2 || markMode_ == 3) MarkHit();
    if (repeated_) md_->resumePosition = p;
    return 1;
  }
  if (step == Step::kStop) {
    NoteSearchStopped();
    return -1;
  }
  return 0;
}

}  // namespace

int32_t MatchAtomByAtom(Sketch* query, Sketch* target, int exact, int markMode, int reactantOnly) {
  MatchData* md = GetMatchData(query);
  if (!query || !target || target->atomCount <= 0 || !md) return 0;
  Search search(query, target, md, exact != 0, markMode, reactantOnly == 1);
  if (!search.SetUp()) return 0;
  return search.Run();
}

// Drops earlier repeated state and binds the query to this target atom count, which SetUp and
// MappedAtom check. Mode 2 reports each mapping; mode 1 adds the filter on target atoms.
int PrepareMultipleMatch(Sketch* query, Sketch* target, int symmetryFilter) {
  MatchData* md = GetMatchData(query);
  if (!query || !target || !md) return 0;
  FreeMultipleMatch(query);
  size_t qa = static_cast<size_t>(query->atomCount) + 1, ta = static_cast<size_t>(std::max(target->atomCount, 0)) + 1;
  try {
    md->queryToTarget.assign(qa, kMapFree);
    md->candidateIndex.assign(qa, 0);
    md->implicitHUsedAt.assign(qa, 0);
    md->implicitHUsed.assign(qa, 0);
    md->targetToQuery.assign(ta, kMapFree);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  md->targetAtomCount = target->atomCount;
  md->resumePosition = -1;
  md->multipleMode = 2;
  if (symmetryFilter) {
    // One bit per target atom: 20 atoms take 20 / 8 + 1 = 3 bytes, and the first block holds 1024
    // / 3 = 341 rows. Rows above 1024 bytes still get room for one.
    md->solutionBytes = target->atomCount / 8 + 1;
    md->solutionCapacity = std::max<int32_t>(1, 1024 / md->solutionBytes);
    md->solutionCount = 0;
    try {
      md->solutions.assign(static_cast<size_t>(md->solutionCapacity) * static_cast<size_t>(md->solutionBytes), 0);
      // Mode 1 is set only once the table exists; if memory runs out, matching goes on in mode 2.
      md->multipleMode = 1;
    } catch (const std::bad_alloc&) {
      md->solutions.clear();
    }
  }
  return 1;
}

void FreeMultipleMatch(Sketch* s) {
  MatchData* md = GetMatchData(s);
  if (!md || md->multipleMode == 0) return;
  for (auto* v : {&md->targetToQuery, &md->queryToTarget, &md->candidateIndex, &md->implicitHUsedAt, &md->implicitHUsed})
    std::vector<int32_t>().swap(*v);
  std::vector<uint8_t>().swap(md->solutions);
  md->solutionBytes = md->solutionCapacity = md->solutionCount = 0;
  md->resumePosition = -1;
  md->multipleMode = 0;
}

int32_t MappedAtom(Sketch* target, Sketch* query, int fromTarget, int32_t index) {
  MatchData* md = GetMatchData(query);
  if (!target || !md || md->multipleMode == 0 || md->targetToQuery.empty()) return -1;
  if (md->targetAtomCount != target->atomCount) return -1;
  if (fromTarget) {
    if (index < 0 || index >= target->atomCount) return -1;
    int32_t v = md->targetToQuery[static_cast<size_t>(index)];
    return v >= 0 ? v : -1;
  }
  if (index < 0 || index >= query->atomCount) return -1;
  int32_t v = md->queryToTarget[static_cast<size_t>(index)];
  // Backtrack leaves 0 in queryToTarget for a released atom, which is also a valid target atom, so
  // an assignment counts only when both maps agree.
  return v >= 0 && v < target->atomCount && md->targetToQuery[static_cast<size_t>(v)] == index ? v : -1;
}

int BondMatches(Sketch* query, Sketch* target, int32_t queryBond, int32_t targetBond) {
  const SkBond* qb = LiveBond(query, query->atomCount + queryBond);
  const SkBond* tb = LiveBond(target, target->atomCount + targetBond);
  if (!qb || !tb) return 0;
  int32_t tq = SkBondType(qb), aq = BondAromState(qb), tt = SkBondType(tb), at = BondAromState(tb);
  if (tq == 0 || tq == 8) return 1;
  if (aq == 1 || tq == 4) return at == 1;
  if (at == 1) return 0;
  if (tq < 5) return tt == tq;
  return tt == 0 || tt == 1 || tt == 2;
}

// Without a live chiral object in the query the centres are compared relatively: the first one
// fixes the sense, so the mirror image matches too. Query parities 1 and -1 against -1 and 1 set
// sense to -1, and -1 * 1 equals the second parity. With the object, sense is 1 and each parity
// must agree.
int StereoMatches(Sketch* query, Sketch* target, const int32_t* map) {
  MatchData* md = GetMatchData(query);
  if (!md) return 1;
  if (!md->tetraParity.empty()) {
    int32_t sense = 0;
    for (int32_t i = 0; i < query->itemCount && !sense; ++i)
      if (query->items[i].type == kObjChiral && !(query->items[i].flags & kItemDeleted)) sense = 1;
    for (int32_t i = 0; i < md->atomCount; ++i) {
      int32_t parity = md->tetraParity[static_cast<size_t>(i)];
      if (parity == 0) continue;
      int32_t c = StereoCentreParity(query, target, map, i);
      if (c != 0 && sense == 0)
        sense = c == parity ? 1 : -1;
      else if (sense * c != parity)
        return 0;
    }
  }
  if (!md->doubleBondParity.empty()) {
    for (int32_t k = 0; k < md->bondCount; ++k) {
      int32_t parity = md->doubleBondParity[static_cast<size_t>(k)];
      if (parity == 0) continue;
      const SkBond* b = LiveBond(query, query->atomCount + k);
      if (!b) return 0;
      int32_t ta = map[b->atom1], tb = map[b->atom2];
      const SkBond* tbond = LiveBond(target, SkGetBondBetweenAtoms(target, ta, tb));
      if (!tbond || SkBondStereo(tbond) == 3) return 0;
      int32_t d = DoubleBondSideSign(query, target, map, b->atom1, b->atom2);
      int32_t e = DoubleBondSideSign(query, target, map, b->atom2, b->atom1);
      // Each sign describes the side at one end of the double bond, and the product relates the
      // two ends. A 0 from either end cannot equal the stored parity and fails the match.
      if (d * e != parity) return 0;
    }
  }
  return 1;
}

void SetSSSHitMarkColor(const uint32_t* colour) {
  if (colour) g_markColour = *colour;
}

uint32_t GetSSSHitMarkColor(uint32_t* colour) {
  if (colour) *colour = g_markColour;
  return g_markColour;
}

// An n of 3 gives 1 << 3 = 8. Marking ORs the bits in, so 0 leaves an item's word unchanged.
void SetSSSHitMarkCollection(int32_t n) { g_markBits = (n >= 1 && n <= 15) ? (1u << n) : 0; }

uint32_t GetSSSHitMarkCollectionBits() { return g_markBits; }
