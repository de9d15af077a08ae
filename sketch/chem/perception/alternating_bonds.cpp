// The assignment is a backtracking walk over the aromatic system in
// breadth-first order. The recursion is cut at depth 100: the frame there
// parks its (level, position) on a small stack and reports success, and the
// search goes on from the stack once the frames above have returned, so a
// large fused system never exhausts the call stack. Frames above a cut have
// already succeeded; a conflict after it fails the whole pass, which then
// restores every type.
#include "sketch/chem/perception/alternating_bonds.h"

#include "core/records/record_stack.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/model/obj_ops.h"

#include <vector>

namespace {

size_t U(int32_t i) { return static_cast<size_t>(i); }

constexpr int32_t kMaxDepth = 100;

void SetType(SkBond* b, int32_t type) {
  b->typeWord = (b->typeWord & ~(0xFFu << 8)) | ((static_cast<uint32_t>(type) & 0xFF) << 8);
}

struct Slot {
  int32_t bondNo;  // bond number (index into bondItem)
  int32_t other;   // atom number of the far atom
};

struct Alternation {
  Sketch* s;
  std::vector<int32_t> atomItem, bondItem;
  std::vector<std::vector<Slot>> slots;  // every bond-list slot, in order
  std::vector<uint8_t> done;
  bool survey = false;
  std::vector<int32_t> order, level, parent, saved;
  int32_t counter = 0;
  int32_t depth = 0;
  QELStack deferred = 0;

  SkBond* Bond(int32_t b) { return SkRec<SkBond>(s, bondItem[U(b)]); }
  bool Aromatic(int32_t b) { return BondAromState(Bond(b)) == 1; }
  int32_t Type(int32_t b) { return SkBondType(Bond(b)); }

  int32_t NextType(int32_t p) {
    for (const Slot& sl : slots[U(p)])
      if (Aromatic(sl.bondNo) && Type(sl.bondNo) == 2) return 1;
    return 2;
  }
  bool Settled(int32_t p) {
    bool allReached = true;
    for (const Slot& sl : slots[U(p)]) {
      if (!Aromatic(sl.bondNo)) continue;
      if (Type(sl.bondNo) == 2) return true;
      if (level[U(sl.other)] == 0) allReached = false;
    }
    return allReached;
  }
  void Assign(int32_t b, int32_t type) {
    SetType(Bond(b), type);
    done[U(b)] = 1;
    if (Type(b) != saved[U(b)]) MarkObjChanged(s, bondItem[U(b)]);
  }
  int32_t BondTo(int32_t p, int32_t q) {
    for (const Slot& sl : slots[U(p)])
      if (sl.other == q) return sl.bondNo;
    return -1;
  }

  // One pass of attempts on the atom at a position; 1 on success.
  int Step(int32_t position, int32_t lvl) {
    if (depth == kMaxDepth) {
      if (!deferred) deferred = QELCreateStack(4, 128, kQELStackDropOldest);
      if (!deferred) return 0;
      QELPushStack(deferred, &lvl);
      QELPushStack(deferred, &position);
      return 1;
    }
    ++depth;
    bool backward = false;
    int32_t p = order[U(position)];
    for (;;) {
      bool failed = false;
      counter = lvl;
      const std::vector<Slot>& list = slots[U(p)];
      for (size_t k = 0; k < list.size() && !failed; ++k) {
        const Slot& sl = list[backward ? list.size() - 1 - k : k];
        int32_t b = sl.bondNo, q = sl.other;
        if (!Aromatic(b)) continue;
        if (level[U(q)] == 0) {
          ++counter;
          level[U(q)] = lvl;
          order[U(counter)] = q;
          parent[U(q)] = p;
          Assign(b, NextType(p));
        } else if (survey) {
          done[U(b)] = 1;
        } else if (q != parent[U(p)] && level[U(p)] <= level[U(q)]) {
          int32_t t;
          if (!Settled(q)) {
            t = NextType(p);
          } else if (!Settled(p)) {
            t = NextType(q);
          } else {
            t = NextType(p);
            if (t != NextType(q)) failed = true;
          }
          if (!failed) Assign(b, t);
        }
      }
      if (!failed) {
        int32_t last = static_cast<int32_t>(atomItem.size()) - 1;
        if (position == last || order[U(position + 1)] < 0 || Step(position + 1, counter)) {
          --depth;
          return 1;
        }
      }
      // Undo this attempt.
      for (const Slot& sl : list) {
        if (sl.other == parent[U(p)]) continue;
        if (parent[U(sl.other)] == p) {
          level[U(sl.other)] = 0;
          parent[U(sl.other)] = -1;
          SetType(Bond(sl.bondNo), 1);
        } else if (level[U(sl.other)] == 0 || level[U(sl.other)] >= level[U(p)]) {
          SetType(Bond(sl.bondNo), 1);
        }
      }
      // Retry once backward, so that p's double bond goes to another
      // neighbour, when the bond to its parent is single.
      int32_t up = parent[U(p)] >= 0 ? BondTo(p, parent[U(p)]) : -1;
      if (backward || list.size() <= 2 || up < 0 || Type(up) != 1) {
        --depth;
        return 0;
      }
      backward = true;
    }
  }

  int Search(int32_t position, int32_t lvl) {
    depth = 0;
    int r = Step(position, lvl);
    while (deferred && !QELIsStackEmpty(deferred)) {
      depth = 0;
      int32_t pos = 0, l = 0;
      QELPopStack(deferred, &pos);
      QELPopStack(deferred, &l);
      r = Step(pos, l);
    }
    if (deferred) QELFreeStack(deferred);
    deferred = 0;
    return r;
  }

  int Pass(int32_t start) {
    size_t na = atomItem.size(), nb = bondItem.size();
    order.assign(na, -1);
    level.assign(na, 0);
    parent.assign(na, -1);
    saved.assign(nb, 0);
    SkBond* sb = Bond(start);
    int32_t a = -1, b = -1;
    for (size_t i = 0; i < na; ++i) {
      if (atomItem[i] == sb->atom1) a = static_cast<int32_t>(i);
      if (atomItem[i] == sb->atom2) b = static_cast<int32_t>(i);
    }
    if (a < 0 || b < 0 || a == b) return 0;
    order[0] = a;
    order[1] = b;
    level[U(a)] = level[U(b)] = 1;
    parent[U(a)] = b;
    parent[U(b)] = a;
    for (size_t k = 0; k < nb; ++k) {
      saved[k] = Type(static_cast<int32_t>(k));
      if (Aromatic(static_cast<int32_t>(k))) SetType(Bond(static_cast<int32_t>(k)), 1);
    }
    SetType(sb, saved[U(start)]);
    done[U(start)] = 1;
    int ok = Search(0, 1);
    if (ok && !survey) {
      for (size_t k = 0; k < nb; ++k) {
        if (!done[k])
          SetType(Bond(static_cast<int32_t>(k)), saved[k]);
        else if (Type(static_cast<int32_t>(k)) != saved[k])
          MarkObjChanged(s, bondItem[k]);
      }
      return 1;
    }
    for (size_t k = 0; k < nb; ++k) SetType(Bond(static_cast<int32_t>(k)), saved[k]);
    return 0;
  }
};

}  // namespace

int32_t NextAromaticBondType(Sketch* s, int32_t atom) {
  SkAtom* a = LiveAtom(s, atom);
  if (!a) return 2;
  for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
    SkBond* b = LiveBond(s, SkAtomBondList(a)[k]);
    if (b && BondAromState(b) == 1 && SkBondType(b) == 2) return 1;
  }
  return 2;
}

void AssignAlternatingBonds(Sketch* s, int32_t bond) {
  if (!LiveBond(s, bond)) return;
  Alternation w;
  w.s = s;
  std::vector<int32_t> atomOf(U(s->itemCount), -1), bondOf(U(s->itemCount), -1);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (LiveAtom(s, i)) {
      atomOf[U(i)] = static_cast<int32_t>(w.atomItem.size());
      w.atomItem.push_back(i);
    } else if (LiveBond(s, i)) {
      bondOf[U(i)] = static_cast<int32_t>(w.bondItem.size());
      w.bondItem.push_back(i);
    }
  }
  w.slots.resize(w.atomItem.size());
  for (size_t a = 0; a < w.atomItem.size(); ++a) {
    SkAtom* at = SkRec<SkAtom>(s, w.atomItem[a]);
    for (int32_t k = 0; k < AtomBondTotal(at); ++k) {
      int32_t bi = SkAtomBondList(at)[k];
      if (!SkValidItem(s, bi) || bondOf[U(bi)] < 0) continue;
      int32_t other = BondOtherAtom(SkRec<SkBond>(s, bi), w.atomItem[a]);
      if (!SkValidItem(s, other) || atomOf[U(other)] < 0) continue;
      w.slots[a].push_back({bondOf[U(bi)], atomOf[U(other)]});
    }
  }
  w.done.assign(w.bondItem.size(), 0);
  // The survey walks the whole system and leaves every type as it was.
  w.survey = true;
  w.Pass(bondOf[U(bond)]);
  w.survey = false;
  int32_t first = -1;
  for (size_t k = 0; k < w.bondItem.size(); ++k) {
    if (!w.done[k]) continue;
    s->items[w.bondItem[k]].flags &= ~kItemScratch10;
    if (first < 0) first = static_cast<int32_t>(k);
  }
  // An odd number of atoms admits no pattern.
  if ((w.counter + 1) % 2 != 0 || first < 0) return;
  w.Pass(first);
}
