// Checking and gathering a selection for residues and S-groups.
#include "sketch/residues/selection_gather.h"

#include "core/memory/global_handle.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/view/molecule_font_table.h"

#include <vector>

namespace {

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool Passes(Sketch* s, int32_t i, uint32_t filter) {
  return Live(s, i) && filter != 0 && SkPassesFilter(s->items[i].flags, filter);
}

bool LegalType(int32_t t) {
  return t == kObjAtom || t == kObjBond || t == kObjSgroup || t == kObjDataSgroup || t == kObjMolGroup ||
         t == kObjSubsketch;
}

// Walks a level; inside: the level is the content of a passing container.
bool LevelIllegal(Sketch* s, uint32_t filter, bool inside) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    bool takes = inside || Passes(s, i, filter);
    if (takes && !LegalType(s->items[i].type)) return true;
    if (takes && s->items[i].type == kObjBond) {
      const SkBond* b = SkRec<SkBond>(s, i);
      if (SkBondIsStub(b)) {
        if (inside) return true;
        if (Passes(s, b->atom1, filter) && Passes(s, b->atom2, filter)) return true;
      }
    }
    if (Sketch* c = GetObjChildSketch(s, i))
      if (LevelIllegal(c, filter, takes)) return true;
  }
  return false;
}

// The first two sketches of the tree holding passing atoms or bonds, with
// one such item of each.
void FindAtomSketches(Sketch* s, uint32_t filter, Sketch** a, int32_t* ai, Sketch** b, int32_t* bi) {
  for (int32_t i = 0; s && i < s->itemCount && !*b; ++i) {
    int32_t t = Live(s, i) ? s->items[i].type : 0;
    if ((t == kObjAtom || t == kObjBond) && Passes(s, i, filter)) {
      if (!*a) {
        *a = s;
        *ai = i;
      } else if (*a != s) {
        *b = s;
        *bi = i;
      }
    }
    FindAtomSketches(GetObjChildSketch(s, i), filter, a, ai, b, bi);
  }
}

// Passing molecule groups of the tree lying outside the target sketch and
// not inside a passing group themselves.
void FindOutsideGroups(Sketch* s, uint32_t filter, Sketch* target, std::vector<std::pair<Sketch*, int32_t>>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    Sketch* c = GetObjChildSketch(s, i);
    if (s->items[i].type == kObjMolGroup && Passes(s, i, filter)) {
      if (s != target && c != target && !IsAncestorSketch(c, target)) out->push_back({s, i});
      continue;
    }
    FindOutsideGroups(c, filter, target, out);
  }
}

int32_t FirstPassingGroup(Sketch* s, uint32_t filter, Sketch** where) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjMolGroup && Passes(s, i, filter)) {
      *where = s;
      return i;
    }
    int32_t k = FirstPassingGroup(GetObjChildSketch(s, i), filter, where);
    if (k >= 0) return k;
  }
  return -1;
}

// The S-group checks of a gathered level.
int32_t CheckLevel(Sketch* root, Sketch* level, uint32_t filter, int32_t except) {
  if (SelectionHasIllegalObjects(root, filter)) return kResidueIllegalObjects;
  if (level && SgroupsCutBySet(level, filter, except)) return kResidueOverlap;
  return 0;
}

// An item copied in from another level carries that level's index as its
// old one; the next re-indexing would take it for the item that had that
// index here (an atom's bonds went to the S-group, and were lost). Its
// references are set anew by the caller, so it counts as new here.
void KeepNewIndex(Sketch* s, int32_t n) {
  if (SkValidItem(s, n) && s->items[n].rec) SkHeader(s, n)->oldIndex = n;
}

// A group that passes the filter brings its whole content along: when the
// gathered level is such a group's sketch, its items are marked as well,
// so that the S-group made from the marked items gets its atoms.
void MarkContentOfPassingGroup(Sketch* level, uint32_t filter) {
  Sketch* parent = GetParentSketch(level);
  int32_t slot = GetParentSlotIndex(level);
  if (!parent || filter == 0 || filter == kFilterUnselected || !Passes(parent, slot, filter)) return;
  for (int32_t i = 0; i < level->itemCount; ++i)
    if (Live(level, i)) level->items[i].flags |= filter;
}

}  // namespace

int SelectionHasIllegalObjects(Sketch* s, uint32_t filter) { return s && LevelIllegal(s, filter, false) ? 1 : 0; }

Sketch* GatherSelectionIntoOneSketch(Sketch* s, uint32_t filter, Sketch* preferred) {
  if (!s) return nullptr;
  Sketch* target = nullptr;
  // Joining changes the tree; every join leaves one sketch fewer.
  for (int32_t guard = 0; guard < 4096; ++guard) {
    Sketch *a = nullptr, *b = nullptr;
    int32_t ai = -1, bi = -1;
    FindAtomSketches(s, filter, &a, &ai, &b, &bi);
    if (!b) {
      target = a;
      break;
    }
    if (!JoinSketches(a, &ai, b, &bi)) return nullptr;
  }
  std::vector<std::pair<Sketch*, int32_t>> groups;
  if (!target) {
    Sketch* where = nullptr;
    int32_t g = FirstPassingGroup(s, filter, &where);
    if (g < 0) return preferred ? preferred : s;
    target = GetObjChildSketch(where, g);
    if (!target) return nullptr;
  }
  FindOutsideGroups(s, filter, target, &groups);
  std::vector<Sketch*> touched;
  for (auto [from, i] : groups) {
    int32_t k = MoveObjToSketch(target, from, i);
    if (k < 0) return nullptr;
    // Its index here, not the one it had where it came from: renumbering
    // the level must map the references to it onto itself.
    KeepNewIndex(target, k);
    target->items[k].flags |= filter == kFilterUnselected ? 0 : filter;
    from->items[i].flags |= kItemDeleted;
    touched.push_back(from);
  }
  for (Sketch* t : touched) CompactSketch(t, 1);
  if (!touched.empty()) TidySketchTree(GetRootSketch(target));
  return target;
}

int32_t NewSgroup(Sketch* s, uint32_t filter, int32_t type, Sketch** out, int32_t* error) {
  if (error) *error = 0;
  if (out) *out = s;
  if (!s) return -1;
  if (filter == 0) {
    int32_t g = AddSgroupObj(s);
    if (g < 0) {
      if (error) *error = kResidueNoMemory;
      return -1;
    }
    SkSetSgroupType(s, g, type);
    if (type > 2) SetObjFontIndex(s, g, AddSmallDefaultFont());
    return g;
  }
  if (SelectionHasIllegalObjects(s, filter)) {
    if (error) *error = kResidueIllegalObjects;
    return -1;
  }
  Sketch* level = GatherSelectionIntoOneSketch(s, filter, s);
  if (!level) {
    if (error) *error = kResidueNoMemory;
    return -1;
  }
  if (int32_t e = CheckLevel(s, level, filter, -1)) {
    if (error) *error = e;
    return -1;
  }
  int32_t g = MakeBracketSgroupFromMarked(level, -1, filter, type);
  if (g < 0 && error) *error = GetSgroupCreateStatus();
  if (out) *out = level;
  return g;
}

int32_t MoveDataSgroupsToSketch(Sketch* s, int32_t g, Sketch* target, int32_t newSgroup) {
  if (!s || !target || s == target) return 0;
  for (int32_t k = 0; k < s->itemCount; ++k) {
    if (!Live(s, k) || s->items[k].type != kObjDataSgroup) continue;
    SkDataSgroup* d = SkDataSgroupItem(s, k);
    if (!d || !d->members || d->memberCount <= 0) continue;
    const auto* m = static_cast<const int32_t*>(QELGlobalLock(d->members));
    bool attached = false;
    for (int32_t j = 0; m && j < d->memberCount; ++j) attached = attached || m[j] == g;
    QELGlobalUnlock(d->members);
    if (!attached) continue;
    int32_t n = CopyObjToSketch(target, s, k);
    KeepNewIndex(target, n);
    SkDataSgroup* nd = n >= 0 ? SkDataSgroupItem(target, n) : nullptr;
    QELGlobalHandle block = nd ? qelGlobalAlloc(4) : 0;
    if (!block) {
      if (n >= 0) DeleteObj(target, n);
      return kResidueNoMemory;
    }
    *static_cast<int32_t*>(QELGlobalLock(block)) = newSgroup;
    QELGlobalUnlock(block);
    if (nd->members) qelGlobalFree(nd->members);
    nd->members = block;
    nd->memberCount = 1;
    DeleteObj(s, k);
  }
  return 0;
}

int RebuildSgroupFromSelection(Sketch* root, uint32_t filter, int32_t type, Sketch** sketch, int32_t* sgroup,
                               int32_t* error) {
  if (error) *error = 0;
  if (!sketch || !*sketch || !sgroup || !SkSgroupItem(*sketch, *sgroup)) return 0;
  Sketch* s = *sketch;
  int32_t g = *sgroup;
  if (filter == 0) {
    SkSetSgroupEntryCounts(s, g, 0);
    SkSetSgroupType(s, g, type);
    return 1;
  }
  if (!root) root = GetRootSketch(s);
  if (SelectionHasIllegalObjects(root, filter)) {
    if (error) *error = kResidueIllegalObjects;
    return 0;
  }
  // The S-group is found again after the gathering by a bit of its own.
  uint32_t own = AllocTempFlagBit();
  if (!own) {
    if (error) *error = kResidueNoMemory;
    return 0;
  }
  s->items[g].flags |= own;
  Sketch* level = GatherSelectionIntoOneSketch(root, filter, s);
  if (level) MarkContentOfPassingGroup(level, filter);
  Sketch* found = nullptr;
  g = level ? FindObjInTree(GetRootSketch(level), kObjSgroup, own, &found) : -1;
  int32_t failure = !level || g < 0 ? kResidueNoMemory : 0;
  if (!failure && (failure = CheckLevel(root, level, filter, found == level ? g : -1)) == 0 && found != level) {
    // The S-group follows its atoms into the gathered sketch.
    int32_t n = CopyObjToSketch(level, found, g);
    KeepNewIndex(level, n);
    if (n >= 0) level->items[n].flags |= own;
    failure = n < 0 ? kResidueNoMemory : MoveDataSgroupsToSketch(found, g, level, n);
    if (!failure) {
      DeleteObj(found, g);
      CompactSketch(found, 1);
      g = n;
    } else if (n >= 0) {
      DeleteObj(level, n);
      CompactSketch(level, 1);
    }
  }
  if (!failure) {
    if (MakeBracketSgroupFromMarked(level, g, filter, type) < 0) failure = GetSgroupCreateStatus();
  }
  if (!failure) {
    // Tidying may dispose of the gathered level itself (a group nested in
    // a group is flattened): only the root stays.
    Sketch* top = GetRootSketch(level);
    TidySketchTree(top);
    g = FindObjInTree(top, kObjSgroup, own, &found);
    if (g < 0) failure = kResidueNoMemory;
  }
  if (found) SketchTreeObjOp(GetRootSketch(found), kOpAndFlags, 0, ~static_cast<intptr_t>(own), 1);
  FreeTempFlagBit(own);
  if (failure) {
    if (error) *error = failure > 0 ? failure : kResidueNoMemory;
    return 0;
  }
  *sketch = found;
  *sgroup = g;
  return 1;
}
