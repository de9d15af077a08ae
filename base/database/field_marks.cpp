// The export marks on the fields of the open database (flag 0x2000) and
// the rules of what may be chosen: the level rule (only the root level
// unless the whole tree may be chosen), the type switches of a field-choice
// run, the one-branch rule and the pruning of marks that a run's switches
// no longer allow.
#include "base/database/field_choice.h"
#include "base/database/field_choice_state.h"

#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_types.h"

#include <vector>

namespace {

// Sets and clears the mark flag on fields of the database and decides which fields may carry it.
// Setting works downwards through the choosable fields of a subtree, after which MarkField walks
// up to the root so that an ancestor is marked exactly while something below it is. The rules
// combine two flags kept here, which last until they are set again, with the switches and
// per-level parent counts of the current field-choice run. Those counts come from the last refill
// of the chosen view, so the one-branch rule is only as current as that refill.
int32_t g_wholeTreeOk = 1;
int32_t g_allowReserved = 1;

bool Marked(int32_t field) { return (DSGetFieldFlags(field) & kFieldMarkFlag) != 0; }

bool IsParentField(int32_t field) { return DSIsParentType(field) != 0; }

// Children in tree order; the walk stops at a value of 0 or less and never
// runs longer than the dictionary holds fields.
template <typename Fn>
void ForEachChild(int32_t field, Fn fn) {
  int32_t guard = 0;
  for (int32_t child = DSGetFirstChild(field); child > 0 && guard <= kDSMaxFields;
       child = DSGetSibling(child), ++guard) {
    fn(child);
  }
}

// Hidden names depend on the run's switches, reserved ones on the flag kept here. MarkSubtree
// applies this to parents too, so a refused parent name shuts out everything below it.
bool NameChoosable(int32_t field) {
  char name[32] = "";
  DSGetFieldInfo(field, name, nullptr, nullptr, nullptr);
  if (!ChoiceSwitches().showHidden && DSHiddenName(name)) return false;
  return g_allowReserved || !DSReservedName(name);
}

// Looks strictly below the field; its own mark does not count, which lets callers decide whether
// that mark is still justified.
bool AnyMarkedBelow(int32_t field) {
  bool any = false;
  ForEachChild(field, [&](int32_t child) { any = any || Marked(child) || AnyMarkedBelow(child); });
  return any;
}

// Expects a toggle to be resolved already: whatever is not a clear is treated as a set. Clearing
// ignores the rules of choice, so a mark that is no longer allowed goes as well.
void MarkSubtree(int32_t field, int32_t kind, int32_t depth) {
  if (depth > kDSMaxFields) return;
  if (kind == kMarkClear) {
    DSClearChildFlags(field, kFieldMarkFlag);
    return;
  }
  ForEachChild(field, [&](int32_t child) {
    if (!NameChoosable(child)) return;
    if (IsParentField(child)) {
      if (!g_wholeTreeOk) return;
      MarkSubtree(child, kind, depth + 1);
      if (AnyMarkedBelow(child)) DSOrFieldFlags(child, kFieldMarkFlag);
    } else if (FieldTypeAllowed(child)) {
      DSOrFieldFlags(child, kFieldMarkFlag);
    }
  });
  // A parent is marked for what it holds. With noGraphics set, a parent of two plain leaves and
  // one graphic gets the two leaves and itself marked; a parent of graphics alone stays unmarked.
  if (AnyMarkedBelow(field)) DSOrFieldFlags(field, kFieldMarkFlag);
}

void CollectMarkedBelow(int32_t field, std::vector<int32_t>* out, int32_t depth) {
  if (depth > kDSMaxFields) return;
  ForEachChild(field, [&](int32_t child) {
    if (Marked(child)) out->push_back(child);
    CollectMarkedBelow(child, out, depth + 1);
  });
}

}  // namespace

void SetwholeTreeOk(int32_t flag) { g_wholeTreeOk = flag ? 1 : 0; }
int32_t GetwholeTreeOk() { return g_wholeTreeOk; }
void SetbAllowReservedFields(int32_t flag) { g_allowReserved = flag ? 1 : 0; }
int32_t GetbAllowReservedFields() { return g_allowReserved; }

// The switches add up: with noStructures and structuresOnly both set, no field passes.
bool FieldTypeAllowed(int32_t field) {
  const FieldChoiceSwitches& s = ChoiceSwitches();
  int32_t type = DSGetFieldType(field);
  if (s.noStructures && DSStructType(type)) return false;
  if (s.noGraphics && DSGraphicType(field)) return false;
  if (s.structuresOnly && !DSStructType(type)) return false;
  return true;
}

void SetMark(int32_t field, int32_t kind) {
  if (!DSValidField(field)) return;
  if (kind == kMarkToggle) kind = Marked(field) ? kMarkClear : kMarkSet;
  if (kind == kMarkSet) {
    DSOrFieldFlags(field, kFieldMarkFlag);
  } else if (kind == kMarkClear) {
    // DSClearChildFlags takes the subtree: clear the field alone by putting
    // back what stays marked below it.
    if (!IsParentField(field) || !AnyMarkedBelow(field)) {
      DSClearChildFlags(field, kFieldMarkFlag);
      return;
    }
    std::vector<int32_t> keep;
    // Collected before the clearing, which would wipe them. If field 4 is cleared while 6 and 7
    // below it are marked, keep holds 6 and 7, all three lose the flag, and 6 and 7 get it back.
    CollectMarkedBelow(field, &keep, 0);
    DSClearChildFlags(field, kFieldMarkFlag);
    for (int32_t f : keep) DSOrFieldFlags(f, kFieldMarkFlag);
  }
}

void MarkChildren(int32_t field, int32_t kind) {
  if (!DSValidField(field)) return;
  // Resolved once from the field's own mark, so the whole subtree goes the same way instead of
  // each field flipping by itself.
  if (kind == kMarkToggle) kind = Marked(field) ? kMarkClear : kMarkSet;
  if (IsParentField(field)) {
    MarkSubtree(field, kind, 0);
  } else {
    SetMark(field, kind);
  }
}

void MarkField(int32_t field, int32_t kind) {
  if (!DSValidField(field)) return;
  if (kind == kMarkToggle) kind = Marked(field) ? kMarkClear : kMarkSet;
  MarkChildren(field, kind);
  // The chosen view shows a field under its parents: they carry the mark
  // while anything below them does.
  int32_t guard = 0;
  // Goes from the bottom up because AnyMarkedBelow counts the marks of parents too: each one must
  // be right before the next higher one is judged. Unmarking the last marked leaf of a parent
  // clears that parent first, and its own parent then no longer sees a mark there.
  for (int32_t up = DSGetFieldParent(field); up >= 0 && guard <= kDSMaxFields; up = DSGetFieldParent(up), ++guard) {
    if (AnyMarkedBelow(up)) {
      DSOrFieldFlags(up, kFieldMarkFlag);
    } else {
      SetMark(up, kMarkClear);
    }
    if (up == 0) break;
  }
}

int32_t FirstMarkedTopField() {
  int32_t found = -1;
  ForEachChild(0, [&](int32_t child) {
    // ForEachChild cannot be left early, so the test on found keeps the first hit while the walk
    // runs on.
    if (found < 0 && Marked(child)) found = child;
  });
  return found;
}

// Follows a chain of single parents down until it forks or ends, whatever the marks. A parent
// holding one parent that in turn holds two gives 1; a chain ending in leaves gives 0.
int32_t HasTwoParentBranches(int32_t parent) {
  int32_t parents = 0, only = -1;
  ForEachChild(parent, [&](int32_t child) {
    if (IsParentField(child)) {
      ++parents;
      only = child;
    }
  });
  if (parents >= 2) return 1;
  return parents == 1 ? HasTwoParentBranches(only) : 0;
}

int32_t IsLevelAlreadyChosen(int32_t field) {
  const FieldChoiceSwitches& s = ChoiceSwitches();
  const std::vector<int32_t>& perLevel = ChoiceParentsPerLevel();
  if (s.severalBranches || perLevel.empty()) return 0;
  int32_t start = field;
  if (IsParentField(field)) {
    // A parent brings its subtree along, so a fork inside it would by itself put two parents on
    // one level.
    if (HasTwoParentBranches(field)) return 1;
  } else {
    start = DSGetFieldParent(field);
  }
  int32_t guard = 0;
  for (int32_t up = start; up >= 0 && guard <= kDSMaxFields; up = DSGetFieldParent(up), ++guard) {
    // A marked ancestor belongs to the chosen branch, so the field joins it and nothing higher
    // needs checking. With one parent A chosen at level 1, a leaf under A stops here and is
    // allowed, while a leaf under an unmarked B at level 1 meets the count of 1 and is refused.
    if (Marked(up)) break;
    int32_t level = DSGetFieldLevel(up);
    if (level >= 0 && level < static_cast<int32_t>(perLevel.size()) && perLevel[static_cast<size_t>(level)] > 0)
      return 1;
    if (up == 0) break;
  }
  return 0;
}

namespace {

// Works from the leaves up and returns 1 when a marked, allowed leaf is left below. With
// noStructures, a parent whose marked leaves are one structure and one text loses the first mark,
// keeps the second and keeps its own.
int32_t Prune(int32_t field, int32_t depth) {
  if (depth > kDSMaxFields) return 0;
  int32_t remains = 0;
  ForEachChild(field, [&](int32_t child) {
    if (IsParentField(child)) {
      int32_t below = Prune(child, depth + 1);
      if (!below || !g_wholeTreeOk) {
        DSClearChildFlags(child, kFieldMarkFlag);
      } else {
        remains = 1;
      }
      return;
    }
    if (!Marked(child)) return;
    bool deep = DSGetFieldParent(child) != 0;
    if ((!g_wholeTreeOk && deep) || !FieldTypeAllowed(child)) {
      DSClearChildFlags(child, kFieldMarkFlag);
    } else {
      remains = 1;
    }
  });
  return remains;
}

}  // namespace

int32_t PruneFieldMarks(int32_t field) {
  int32_t remains = Prune(field, 0);
  // Prune judges the children and not the starting field, so the root's own mark is settled here;
  // for another starting field it stays as it was.
  if (field == 0 && !remains) SetMark(0, kMarkClear);
  return remains;
}

int32_t HasChoosableLeaf(int32_t parent) {
  bool found = false;
  ForEachChild(parent, [&](int32_t child) {
    if (found) return;
    if (IsParentField(child)) {
      found = HasChoosableLeaf(child) != 0;
    } else {
      // With just the root level open, a leaf counts only directly under the root, so every deeper
      // parent yields 0 and AddFieldTreeItems leaves it out of the view.
      found = FieldTypeAllowed(child) && (g_wholeTreeOk || DSGetFieldParent(child) == 0);
    }
  });
  return found ? 1 : 0;
}
