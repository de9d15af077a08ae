// Expanding and contracting multiple groups. The walks here go over atoms
// and bonds only, with the group's crossing bonds as walls, so a repeat
// unit and its copies are found without help from the generic marking.
#include "sketch/molfile/mul_sgroups.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/reindex.h"
#include "sketch/model/sketch.h"
#include "sketch/view/grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr uint32_t kEntryMarkShift = 8;
constexpr uint32_t kEntryMarkMask = 3u << kEntryMarkShift;

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}
bool IsAtom(Sketch* s, int32_t i) { return Live(s, i) && s->items[i].type == kObjAtom; }
bool IsBond(Sketch* s, int32_t i) { return Live(s, i) && s->items[i].type == kObjBond; }

bool IsMul(Sketch* s, int32_t i) {
  return Live(s, i) && s->items[i].type == kObjSgroup && SkGetSgroupType(s, i) == kSgroupMultiple;
}

std::vector<int32_t> AtomBonds(Sketch* s, int32_t atom) {
  std::vector<int32_t> v;
  SkAtom* a = SkAtomItem(s, atom);
  if (!a) return v;
  int32_t n = std::min<int32_t>(a->bondCount, SkAtomBondCapacity(a));
  for (int32_t k = 0; k < n; ++k)
    if (IsBond(s, SkAtomBondList(a)[k])) v.push_back(SkAtomBondList(a)[k]);
  return v;
}

// Atoms reached from the starts without passing a wall bond.
std::vector<char> Flood(Sketch* s, const std::vector<int32_t>& starts, const std::vector<int32_t>& walls) {
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  std::vector<char> wall(static_cast<size_t>(s->itemCount), 0);
  for (int32_t b : walls)
    if (SkValidItem(s, b)) wall[static_cast<size_t>(b)] = 1;
  std::vector<int32_t> stack;
  for (int32_t a : starts)
    if (IsAtom(s, a) && !seen[static_cast<size_t>(a)]) {
      seen[static_cast<size_t>(a)] = 1;
      stack.push_back(a);
    }
  while (!stack.empty()) {
    int32_t a = stack.back();
    stack.pop_back();
    for (int32_t b : AtomBonds(s, a)) {
      if (wall[static_cast<size_t>(b)]) continue;
      int32_t o = SkGetBondOtherAtom(s, b, a);
      if (!IsAtom(s, o) || seen[static_cast<size_t>(o)]) continue;
      seen[static_cast<size_t>(o)] = 1;
      stack.push_back(o);
    }
  }
  return seen;
}

std::vector<int32_t> XBonds(Sketch* s, int32_t g) {
  std::vector<int32_t> v;
  for (int32_t k = 0, n = SkGetSgroupXBondCount(s, g); k < n; ++k) v.push_back(SkGetSgroupEntryBond(s, g, k));
  return v;
}

// Member entries (not crossing bonds) with or without the copy mark.
std::vector<int32_t> MemberAtoms(Sketch* s, int32_t g, bool copies) {
  std::vector<int32_t> v;
  for (int32_t k = SkGetSgroupXBondCount(s, g), n = SkGetSgroupEntryCount(s, g); k < n; ++k) {
    if (!SkIsSgroupMemberEntry(s, g, k)) continue;
    bool copy = GetSgroupEntryMark(s, g, k) == kEntryMarkCopy;
    int32_t a = SkGetSgroupEntryAtom(s, g, k);
    if (copy == copies && IsAtom(s, a)) v.push_back(a);
  }
  return v;
}

std::vector<int32_t> Collected(const std::vector<char>& marks) {
  std::vector<int32_t> v;
  for (size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) v.push_back(static_cast<int32_t>(i));
  return v;
}

// A new bond like the model bond (type, stereo and display words).
int32_t AddBondLike(Sketch* s, int32_t model, int32_t a1, int32_t a2) {
  int32_t b = AddBondObj(s, 1, a1, a2);
  if (b < 0 || !IsBond(s, model)) return b;
  uint32_t type = SkRec<SkBond>(s, model)->typeWord, display = SkRec<SkBond>(s, model)->displayWord;
  auto* nb = SkRec<SkBond>(s, b);
  nb->typeWord = type;
  nb->displayWord = display;
  return b;
}

// A new atom with the model atom's chemistry at the offset position.
int32_t AddAtomLike(Sketch* s, int32_t model, SkRealPoint offset) {
  SkRealPoint p = SkGetAtomXY(s, model);
  int32_t a = AddAtomObjXY(s, {p.x + offset.x, p.y + offset.y});
  if (a < 0) return -1;
  const SkAtom* m = SkAtomItem(s, model);
  SkAtom* n = SkAtomItem(s, a);
  n->element = m->element;
  n->chg = m->chg;
  n->rad = m->rad;
  n->valence = m->valence;
  n->msdif = m->msdif;
  n->rbcount = m->rbcount;
  n->substcount = m->substcount;
  n->implicitH = m->implicitH;
  n->flags = m->flags;
  n->displayInfo = m->displayInfo;
  // The copy owns its own alias, atom list, value text and query data.
  SkCopyAtomAlias(m, n);
  SkCopyAtomList(m, n);
  SkCopyAtomValueText(m, n);
  SkCopyAtomExtraData(m, n);
  return a;
}

// Item-to-copy map of one copy of a repeat unit; -1 for items outside it.
struct CopyMap {
  std::vector<int32_t> to;
  int32_t operator()(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < to.size() ? to[static_cast<size_t>(i)] : -1;
  }
  void set(int32_t i, int32_t v) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= to.size()) to.resize(static_cast<size_t>(i) + 1, -1);
    to[static_cast<size_t>(i)] = v;
  }
};

bool IsAncestor(Sketch* s, int32_t g, int32_t candidate) {
  for (int32_t p = SkRec<SkSgroup>(s, g)->parentSgroup, guard = 0; Live(s, p) && guard < 64; ++guard) {
    if (p == candidate) return true;
    if (s->items[p].type != kObjSgroup) break;
    p = SkRec<SkSgroup>(s, p)->parentSgroup;
  }
  return false;
}

std::vector<int32_t> DataMembers(Sketch* s, int32_t d) {
  std::vector<int32_t> v(static_cast<size_t>(std::max<int32_t>(GetDataSgroupMembers(s, d, nullptr, 0x7fffffff), 0)));
  if (!v.empty()) v.resize(static_cast<size_t>(GetDataSgroupMembers(s, d, v.data(), static_cast<int32_t>(v.size()))));
  return v;
}

// The S-groups and data S-groups lying on the repeat unit: every entry
// atom, or every member, is an item of the unit (or such an S-group).
// The group itself and the groups it lies in are not among them.
std::vector<int32_t> GroupsOnUnit(Sketch* s, int32_t g, const std::vector<char>& inUnit) {
  std::vector<char> on(static_cast<size_t>(s->itemCount), 0);
  auto inside = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < inUnit.size() && inUnit[static_cast<size_t>(i)]; };
  std::vector<int32_t> v;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (i == g || !Live(s, i) || s->items[i].type != kObjSgroup || IsAncestor(s, g, i)) continue;
    int32_t n = SkGetSgroupEntryCount(s, i);
    bool all = n > 0;
    for (int32_t k = 0; k < n && all; ++k) all = inside(SkGetSgroupEntryAtom(s, i, k));
    if (all) {
      on[static_cast<size_t>(i)] = 1;
      v.push_back(i);
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjDataSgroup) continue;
    std::vector<int32_t> members = DataMembers(s, i);
    bool all = !members.empty();
    for (int32_t m : members) {
      bool bond = IsBond(s, m) && inside(SkRec<SkBond>(s, m)->atom1) && inside(SkRec<SkBond>(s, m)->atom2);
      all = all && (inside(m) || bond || (m >= 0 && m < s->itemCount && on[static_cast<size_t>(m)]));
    }
    if (all) v.push_back(i);
  }
  return v;
}

// Copies the groups on the unit for one copy of it, shifted by the offset.
// Their entries, members and parents name the copy's items; a group in
// the unit that lies in another one of them lies in that one's copy.
// Entries on a bond of the multiple group's own crossing bonds are left
// for the caller (in pending, as group and entry) when map has no copy.
void CopyGroupsOnUnit(Sketch* s, const std::vector<int32_t>& groups, CopyMap& map, SkRealPoint offset,
                      std::vector<std::pair<int32_t, int32_t>>* pending) {
  SkPoint delta = {static_cast<int32_t>(std::lround(offset.x)), static_cast<int32_t>(std::lround(offset.y))};
  std::vector<int32_t> made;
  for (int32_t i : groups) {
    int32_t c = CopyObjToSketch(s, s, i);
    map.set(i, c);
    made.push_back(c);
  }
  for (size_t k = 0; k < groups.size(); ++k) {
    int32_t c = made[k];
    if (c < 0) continue;
    SetSgroupNumber(s, c, NewSgroupNumber(s, c));
    if (s->items[c].type == kObjSgroup) {
      auto* r = SkRec<SkSgroup>(s, c);
      if (map(r->parentSgroup) >= 0) r->parentSgroup = map(r->parentSgroup);
      for (int32_t e = 0, n = SkGetSgroupEntryCount(s, c); e < n; ++e) {
        SkSetSgroupEntryAtom(s, c, e, map(SkGetSgroupEntryAtom(s, c, e)));
        if (e >= SkGetSgroupXBondCount(s, c)) continue;
        int32_t bond = map(SkGetSgroupEntryBond(s, c, e));
        if (bond < 0 && pending) pending->push_back({c, e});
        SkSetSgroupEntryBond(s, c, e, bond < 0 ? SkGetSgroupEntryBond(s, c, e) : bond);
      }
      OffsetSgroupBrackets(s, c, delta);
    } else {
      SkDataSgroup* d = SkDataSgroupItem(s, c);
      int32_t n = static_cast<int32_t>(DataMembers(s, c).size());
      auto* v = static_cast<int32_t*>(QELGlobalLock(d->members));
      for (int32_t m = 0; m < n; ++m) v[m] = map(v[m]);
      QELGlobalUnlock(d->members);
      SkRect r{};
      if (SkGetDataSgroupDisplayRect(s, c, &r))
        SkSetDataSgroupDisplayRect(s, c, {r.left + delta.x, r.top + delta.y, r.right + delta.x, r.bottom + delta.y});
    }
  }
}

// The S-groups and data S-groups left with nothing but deleted copies:
// the copies of the groups that lay on a repeat unit.
void DeleteGroupsOnCopies(Sketch* s, const std::vector<char>& copies) {
  std::vector<char> gone(copies);
  gone.resize(static_cast<size_t>(s->itemCount), 0);
  auto isGone = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < gone.size() && gone[static_cast<size_t>(i)]; };
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjSgroup) continue;
    int32_t n = SkGetSgroupEntryCount(s, i);
    bool all = n > 0;
    for (int32_t k = 0; k < n && all; ++k) all = isGone(SkGetSgroupEntryAtom(s, i, k));
    if (all) {
      gone[static_cast<size_t>(i)] = 1;
      DeleteObjDeferred(s, i);
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjDataSgroup) continue;
    std::vector<int32_t> members = DataMembers(s, i);
    bool all = !members.empty();
    for (int32_t m : members)
      all = all && (isGone(m) || (IsBond(s, m) && (isGone(SkRec<SkBond>(s, m)->atom1) || isGone(SkRec<SkBond>(s, m)->atom2))));
    if (all) DeleteObjDeferred(s, i);
  }
}

// Every S-group entry of the level that names the old bond names the new
// one; an entry atom among the gone atoms becomes the given atom.
void MoveBondReferences(Sketch* s, int32_t oldBond, int32_t newBond, const std::vector<char>& gone, int32_t atom) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjSgroup) continue;
    for (int32_t k = 0, n = SkGetSgroupXBondCount(s, i); k < n; ++k) {
      if (SkGetSgroupEntryBond(s, i, k) != oldBond) continue;
      SkSetSgroupEntryBond(s, i, k, newBond);
      int32_t a = SkGetSgroupEntryAtom(s, i, k);
      if (a >= 0 && static_cast<size_t>(a) < gone.size() && gone[static_cast<size_t>(a)])
        SkSetSgroupEntryAtom(s, i, k, atom);
    }
  }
}

void Tidy(Sketch* s) {
  FreeDeletedObjResources(s);
  CompactSketch(s, 1);
}

void AddCopyEntry(Sketch* s, int32_t g, int32_t atom) {
  for (int32_t level = g, guard = 0; Live(s, level) && guard < 64; ++guard) {
    int32_t k = SkAddSgroupMemberAtom(s, level, atom);
    if (k >= 0) SetSgroupEntryMark(s, level, k, kEntryMarkCopy);
    level = SkRec<SkSgroup>(s, level)->parentSgroup;
    if (level == g) break;
  }
}

bool ExpandOne(Sketch* s, int32_t g) {
  int32_t n = SkRec<SkSgroup>(s, g)->repeatCount;
  SkSetSgroupExpanded(s, g, 1);
  if (n <= 1) return false;
  std::vector<int32_t> unit = MulUnitAtoms(s, g);
  if (unit.empty()) return false;
  std::vector<char> inUnit(static_cast<size_t>(s->itemCount), 0);
  for (int32_t a : unit) inUnit[static_cast<size_t>(a)] = 1;
  std::vector<int32_t> unitBonds;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsBond(s, i)) continue;
    auto* b = SkRec<SkBond>(s, i);
    if (IsAtom(s, b->atom1) && IsAtom(s, b->atom2) && inUnit[static_cast<size_t>(b->atom1)] &&
        inUnit[static_cast<size_t>(b->atom2)])
      unitBonds.push_back(i);
  }
  bool chained = SkGetSgroupXBondCount(s, g) >= 2;
  int32_t nearAtom = chained ? SkGetSgroupEntryAtom(s, g, 0) : unit.front();
  int32_t farAtom = chained ? SkGetSgroupEntryAtom(s, g, 1) : unit.front();
  int32_t farBond = chained ? SkGetSgroupEntryBond(s, g, 1) : -1;
  int32_t outer = chained ? SkGetSgroupEntryOuterAtom(s, g, 1) : -1;
  // Each copy stands one unit and one bond further along the chain (or to
  // the right of the unit without one).
  double length = GetStdBondLength();
  SkRealPoint p0 = SkGetAtomXY(s, nearAtom), p1 = SkGetAtomXY(s, farAtom);
  SkRealPoint step = {p1.x - p0.x, p1.y - p0.y};
  SkRealPoint toward = chained && IsAtom(s, outer) ? SkGetAtomXY(s, outer) : SkRealPoint{p1.x + 1, p1.y};
  double dx = toward.x - p1.x, dy = toward.y - p1.y, d = std::hypot(dx, dy);
  if (!chained) {
    double left = p0.x, right = p0.x;
    for (int32_t a : unit) {
      left = std::min(left, SkGetAtomXY(s, a).x);
      right = std::max(right, SkGetAtomXY(s, a).x);
    }
    step = {right - left + length, 0};
  } else if (d > 0) {
    step.x += dx / d * length;
    step.y += dy / d * length;
  } else {
    step.x += length;
  }
  int32_t previousFar = farAtom;
  int32_t nearBond = chained ? SkGetSgroupEntryBond(s, g, 0) : -1;
  int32_t firstLink = -1;
  std::vector<int32_t> groups = GroupsOnUnit(s, g, inUnit);
  // Entries of copied groups on the far crossing bond: each takes the
  // bond that leaves its copy, known once the next copy is joined.
  std::vector<std::pair<int32_t, int32_t>> pending;
  auto settle = [&](int32_t bond) {
    for (auto [group, entry] : pending)
      if (bond >= 0) SkSetSgroupEntryBond(s, group, entry, bond);
    pending.clear();
  };
  for (int32_t c = 1; c < n; ++c) {
    SkRealPoint offset = {step.x * c, step.y * c};
    CopyMap map;
    for (int32_t a : unit) {
      int32_t copy = AddAtomLike(s, a, offset);
      if (copy < 0) return true;
      map.set(a, copy);
      if (a == nearAtom || a == unit.front()) AddCopyEntry(s, g, copy);
    }
    for (int32_t b : unitBonds) {
      auto* bond = SkRec<SkBond>(s, b);
      map.set(b, AddBondLike(s, b, map(bond->atom1), map(bond->atom2)));
    }
    for (int32_t a : MemberAtoms(s, g, false))
      if (map(a) >= 0 && a != nearAtom && a != unit.front()) AddCopyEntry(s, g, map(a));
    if (chained) {
      int32_t link = AddBondObj(s, 1, previousFar, map(nearAtom));
      if (link >= 0 && c == 1) {
        SkAddSgroupEntry(s, g, link, farAtom);
        firstLink = link;
      }
      settle(link);
      map.set(nearBond, link);
      previousFar = map(farAtom);
    }
    CopyGroupsOnUnit(s, groups, map, offset, &pending);
  }
  if (chained && IsAtom(s, outer)) {
    int32_t rebuilt = AddBondLike(s, farBond, previousFar, outer);
    if (rebuilt >= 0) {
      // The unit's own groups keep leaving it by the bond to its first
      // copy; everything else on the far bond goes with the last copy.
      for (int32_t group : groups)
        if (s->items[group].type == kObjSgroup)
          for (int32_t k = 0, xb = SkGetSgroupXBondCount(s, group); k < xb; ++k)
            if (SkGetSgroupEntryBond(s, group, k) == farBond && firstLink >= 0)
              SkSetSgroupEntryBond(s, group, k, firstLink);
      settle(rebuilt);
      std::vector<char> none;
      MoveBondReferences(s, farBond, rebuilt, none, -1);
      SkSetSgroupEntryAtom(s, g, 1, previousFar);
      DeleteObjDeferred(s, farBond);
    }
  }
  // Without a chain a copied group cannot cross the multiple group's
  // bonds: such entries go.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) SkDeleteSgroupEntry(s, it->first, it->second);
  return true;
}

// A group without copies keeps its expanded flag: one read from a file
// that did not say which atoms are its unit stays drawn out as it came.
bool ContractOne(Sketch* s, int32_t g) {
  int32_t xb = SkGetSgroupXBondCount(s, g);
  std::vector<int32_t> starts = MemberAtoms(s, g, true);
  if (xb >= 3) starts.push_back(SkGetSgroupEntryAtom(s, g, 1));
  if (starts.empty()) return false;
  std::vector<char> copies = Flood(s, starts, XBonds(s, g));
  // The unit is what stays: a copy set that reaches it is no copy set.
  std::vector<int32_t> keep = MemberAtoms(s, g, false);
  keep.push_back(SkGetSgroupEntryAtom(s, g, 0));
  if (xb >= 3) keep.push_back(SkGetSgroupEntryAtom(s, g, 2));
  for (int32_t a : keep)
    if (a >= 0 && static_cast<size_t>(a) < copies.size() && copies[static_cast<size_t>(a)]) return false;
  SkSetSgroupExpanded(s, g, 0);
  int32_t multiplier = SkRec<SkSgroup>(s, g)->repeatCount;
  if (xb >= 3) {
    int32_t farBond = SkGetSgroupEntryBond(s, g, 1);
    int32_t outer = SkGetSgroupEntryOuterAtom(s, g, 1);
    int32_t unitFar = SkGetSgroupEntryAtom(s, g, 2);
    if (multiplier > 1 && IsAtom(s, outer) && !copies[static_cast<size_t>(outer)]) {
      int32_t joined = AddBondLike(s, farBond, unitFar, outer);
      if (joined >= 0) {
        copies.resize(static_cast<size_t>(s->itemCount), 0);
        MoveBondReferences(s, farBond, joined, copies, unitFar);
        // The unit's own groups that left it by the bond to the first copy.
        int32_t firstLink = SkGetSgroupEntryBond(s, g, 2);
        if (IsBond(s, firstLink)) MoveBondReferences(s, firstLink, joined, copies, unitFar);
        SkSetSgroupEntryAtom(s, g, 1, unitFar);
        DeleteObjDeferred(s, farBond);
      }
    }
    SkDeleteSgroupEntry(s, g, 2);
  }
  for (int32_t k = SkGetSgroupEntryCount(s, g) - 1; k >= SkGetSgroupXBondCount(s, g); --k)
    if (GetSgroupEntryMark(s, g, k) == kEntryMarkCopy) SkDeleteSgroupEntry(s, g, k);
  DeleteGroupsOnCopies(s, copies);
  for (int32_t a : Collected(copies)) {
    for (int32_t b : AtomBonds(s, a)) DeleteObjDeferred(s, b);
    DeleteObjDeferred(s, a);
  }
  return true;
}

template <typename F>
void ForEachMul(Sketch* s, uint32_t mask, F apply) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* child = GetObjChildSketch(s, i)) ForEachMul(child, mask, apply);
  // Groups nested in another group come first. Each change compacts the
  // level, which keeps the order of the S-groups, so a group is found
  // again by its rank among the MUL groups.
  auto groups = [&]() {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (IsMul(s, i)) v.push_back(i);
    return v;
  };
  std::vector<int32_t> all = groups();
  auto depth = [&](int32_t g) {
    int32_t d = 0;
    for (int32_t p = SkRec<SkSgroup>(s, g)->parentSgroup; Live(s, p) && d < 64; ++d)
      p = s->items[p].type == kObjSgroup ? SkRec<SkSgroup>(s, p)->parentSgroup : -1;
    return d;
  };
  std::vector<size_t> ranks;
  for (size_t k = 0; k < all.size(); ++k)
    if (SkPassesFilter(s->items[all[k]].flags, mask)) ranks.push_back(k);
  std::stable_sort(ranks.begin(), ranks.end(), [&](size_t a, size_t b) { return depth(all[a]) > depth(all[b]); });
  for (size_t rank : ranks) {
    std::vector<int32_t> now = groups();
    if (rank < now.size() && apply(s, now[rank])) Tidy(s);
  }
}

}  // namespace

int32_t GetSgroupEntryMark(Sketch* s, int32_t g, int32_t k) {
  SkSgroup* r = SkSgroupItem(s, g);
  if (!r || k < 0 || k >= SkGetSgroupEntryCount(s, g)) return 0;
  return static_cast<int32_t>((SkSgroupSlots(r)[k].slotFlags & kEntryMarkMask) >> kEntryMarkShift);
}

void SetSgroupEntryMark(Sketch* s, int32_t g, int32_t k, int32_t value) {
  SkSgroup* r = SkSgroupItem(s, g);
  if (!r || k < 0 || k >= SkGetSgroupEntryCount(s, g)) return;
  uint32_t& f = SkSgroupSlots(r)[k].slotFlags;
  f = (f & ~kEntryMarkMask) | ((static_cast<uint32_t>(value) & 3) << kEntryMarkShift);
}

std::vector<int32_t> MulUnitAtoms(Sketch* s, int32_t g) {
  if (!SkSgroupItem(s, g)) return {};
  std::vector<int32_t> starts = MemberAtoms(s, g, false);
  if (SkGetSgroupXBondCount(s, g) > 0) starts.push_back(SkGetSgroupEntryAtom(s, g, 0));
  if (SkGetSgroupXBondCount(s, g) > 1 && SkGetSgroupXBondCount(s, g) < 3) starts.push_back(SkGetSgroupEntryAtom(s, g, 1));
  if (SkGetSgroupXBondCount(s, g) >= 3) starts.push_back(SkGetSgroupEntryAtom(s, g, 2));
  return Collected(Flood(s, starts, XBonds(s, g)));
}

void MarkMulParentAtoms(Sketch* s, int32_t g, uint32_t bit) {
  for (int32_t a : MulUnitAtoms(s, g)) s->items[a].flags |= bit;
}

void ApplyMulParentAtoms(Sketch* s, int32_t g, const std::vector<int32_t>& parents) {
  if (!SkSgroupItem(s, g)) return;
  std::vector<char> parent(static_cast<size_t>(s->itemCount), 0);
  for (int32_t a : parents)
    if (IsAtom(s, a)) parent[static_cast<size_t>(a)] = 1;
  auto isParent = [&](int32_t a) { return a >= 0 && a < s->itemCount && parent[static_cast<size_t>(a)]; };
  if (SkGetSgroupXBondCount(s, g) == 2) {
    if (!isParent(SkGetSgroupEntryAtom(s, g, 0)) && isParent(SkGetSgroupEntryAtom(s, g, 1)))
      SkSwapSgroupEntries(s, g, 0, 1);
    int32_t first = SkGetSgroupEntryBond(s, g, 0);
    for (int32_t b = 0; b < s->itemCount; ++b) {
      if (b == first || !IsBond(s, b)) continue;
      auto* bond = SkRec<SkBond>(s, b);
      bool p1 = isParent(bond->atom1), p2 = isParent(bond->atom2);
      if (p1 == p2 || !IsAtom(s, bond->atom1) || !IsAtom(s, bond->atom2)) continue;
      // Only the link to the first copy, not a bond leaving the group.
      if (b == SkGetSgroupEntryBond(s, g, 1)) continue;
      SkAddSgroupEntry(s, g, b, p1 ? bond->atom1 : bond->atom2);
      break;
    }
  }
  bool copies = SkGetSgroupXBondCount(s, g) >= 3;
  for (int32_t k = SkGetSgroupXBondCount(s, g), n = SkGetSgroupEntryCount(s, g); k < n; ++k)
    if (SkIsSgroupMemberEntry(s, g, k) && !isParent(SkGetSgroupEntryAtom(s, g, k))) {
      SetSgroupEntryMark(s, g, k, kEntryMarkCopy);
      copies = true;
    }
  // Parent atoms that tell no copies apart leave the group as it was
  // read: drawn out, never expanded again.
  if (!copies) SkSetSgroupExpanded(s, g, 1);
}

namespace {
// Copies are added behind everything else. The atoms and bonds move in
// front again keeping their order and that of the items behind them, so
// the S-groups keep the order they had (the export sort, which swaps,
// would otherwise shuffle them and a file read back would not write the
// same).
void KeepAtomsBondsFirst(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* child = GetObjChildSketch(s, i)) KeepAtomsBondsFirst(child);
  auto rank = [](const SkObjSlot& slot) { return slot.type == kObjAtom ? 0 : slot.type == kObjBond ? 1 : 2; };
  SkObjSlot* begin = s->items;
  SkObjSlot* end = s->items + s->itemCount;
  if (std::is_sorted(begin, end, [&](const SkObjSlot& a, const SkObjSlot& b) { return rank(a) < rank(b); })) return;
  std::stable_sort(begin, end, [&](const SkObjSlot& a, const SkObjSlot& b) { return rank(a) < rank(b); });
  ReindexSketch(s, 0, 1);
}
}  // namespace

void ExpandMulSgroups(Sketch* s, uint32_t mask) {
  bool expanded = false;
  ForEachMul(s, mask, [&](Sketch* level, int32_t g) {
    bool done = !SkIsSgroupExpanded(level, g) && ExpandOne(level, g);
    expanded = expanded || done;
    return done;
  });
  if (expanded) KeepAtomsBondsFirst(s);
}

void ContractMulSgroups(Sketch* s, uint32_t mask) {
  ForEachMul(s, mask, [](Sketch* level, int32_t g) { return ContractOne(level, g); });
}

namespace {
void MarkContractedMul(Sketch* s, uint32_t bit) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (Sketch* child = GetObjChildSketch(s, i)) MarkContractedMul(child, bit);
    if (IsMul(s, i) && !SkIsSgroupExpanded(s, i)) s->items[i].flags |= bit;
  }
}

void ClearBit(Sketch* s, uint32_t bit) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (Sketch* child = GetObjChildSketch(s, i)) ClearBit(child, bit);
    s->items[i].flags &= ~bit;
  }
}
}  // namespace

uint32_t ExpandMulSgroupsForWriting(Sketch* s) {
  uint32_t bit = AllocTempFlagBit();
  if (!bit) {
    ExpandMulSgroups(s, 0);
    return 0;
  }
  MarkContractedMul(s, bit);
  ExpandMulSgroups(s, bit);
  return bit;
}

void RestoreMulSgroups(Sketch* s, uint32_t bit) {
  if (!bit) return;
  ContractMulSgroups(s, bit);
  ClearBit(s, bit);
  FreeTempFlagBit(bit);
}
