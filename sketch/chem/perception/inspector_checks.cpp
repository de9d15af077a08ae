// The inspector's rule masks per intended use, its counters and the check
// run. Counters walk the sketch tree with the item filter and, counting
// everything, mark each object found in the rule kind's mark word.
#include "sketch/chem/perception/inspector_checks.h"

#include "core/framework/input_and_timers.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_checks.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/reactions/atom_map_tool.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/residues/residue_record.h"
#include "sketch/molfile/lost_features.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "core/memory/global_handle.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/selection_handles.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Each row pairs a command id with its error, format, warning and information masks, in that
// order. The row's position is what targetIndex holds. RunInspectorChecks starts from these masks
// and only takes bits away, so a rule whose bit is missing here cannot fire for that use. Rows
// 7169 to 7172 lack format bit 0x1, and the run then drops their whole format mask. Information
// bit 0x1, the reaction text, is set in the reaction rows alone.
const InspectorTargetRow kTargets[] = {
    {7169, {0x2B3C12C0, 0x00080000, 0x0004780F, 0x1E}}, {7170, {0x3FFFFEE0, 0x00080000, 0x0000780F, 0x1E}},
    {7171, {0x000000D9, 0x00080000, 0x0007F907, 0x1F}}, {7172, {0x000000F9, 0x00080000, 0x0003F907, 0x1F}},
    {7173, {0x2B3C1200, 0x0017FBFF, 0x0000780F, 0x1E}}, {7174, {0x3FFFFE20, 0x0017FBBF, 0x0000780F, 0x1E}},
    {7175, {0x400000D9, 0x0017FBFF, 0x0003F8F7, 0x1F}}, {7176, {0x400000FF, 0x0017FBFF, 0x0003F8F7, 0x1F}},
    {7177, {0x2B3C1200, 0x0007F7FF, 0x0000780F, 0x1E}}, {7178, {0x2B3C1220, 0x0007F7BF, 0x0000780F, 0x1E}},
    {7179, {0x000000D9, 0x0007F7FF, 0x0003F8F7, 0x1F}}, {7180, {0x000000F9, 0x0007F7FF, 0x0003FEF7, 0x1F}},
};

// Shared by all settings records. A change shows at the next run; masks already stored in a record
// stay as they are.
uint32_t g_errorRuleMask = 0xFFFFFFFFu;

// Kinds are single bits while the words are numbered 0 to 3: kRuleWarning, which is 4, gives word
// 2. Other values, a combination such as 3 included, give -1, so callers must test the result
// before indexing with it.
int MarkIndex(int32_t kind) {
  return kind == kRuleError ? 0 : kind == kRuleFormat ? 1 : kind == kRuleWarning ? 2 : kind == kRuleInfo ? 3 : -1;
}

// The index is checked first because the later tests read the items array with it.
bool LiveItem(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// Every live item of the tree that passes the filter (items inside a
// passing container pass too), in walk order.
template <typename F>
void ForTree(Sketch* s, uint32_t filter, F f) {
  SkIterator* it = CreateSkIterator(s, filter ? 1 : 0, filter);
  // Without an iterator the walk visits nothing, and the counters built on it answer -1 just as
  // when nothing is found.
  if (!it) return;
  Sketch* level = nullptr;
  // The iterator sets level to the sketch that holds item i. The index belongs to that sketch, not
  // to s, so callbacks must use the pair together.
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level))
    if (LiveItem(level, i) && !f(level, i)) break;
  FreeSkIterator(it);
}

// Every live item of the tree that passes the filter and, whole, the
// contracted sketch of each residue atom met; f answers false to stop.
template <typename F>
bool ForTreeThroughResidues(Sketch* s, uint32_t filter, F f) {
  // Carries a stop out of the callback: ForTree itself returns nothing, and a stop inside a
  // contracted sketch must also end the walks around it.
  bool more = true;
  ForTree(s, filter, [&](Sketch* level, int32_t i) {
    more = f(level, i);
    SkAtom* a = level->items[i].type == kObjAtom ? SkRec<SkAtom>(level, i) : nullptr;
    // The atom itself has been passed to f by now, so an atom comes before its contents, and a
    // stop at the atom leaves its sketch unopened.
    if (more && a && a->element == kElemResidue && a->subSketch) {
      Sketch* child = SkLockAtomSubSketch(level, i);
      if (child) {
        // The filter is 0 here because the atom has already passed it; its contents need not be
        // selected themselves. The child is locked only during this call, so f must not keep the
        // level pointer.
        more = ForTreeThroughResidues(child, 0, f);
        SkUnlockAtomSubSketch(level, i, child);
      }
    }
    return more;
  });
  return more;
}

// A counter over atoms, residue atoms' contracted sketches included.
template <typename Test>
int32_t CountAtomsThroughResidues(Sketch* s, uint32_t filter, int countAll, uint32_t mark, int32_t markKind,
                                  Test test) {
  // The result is the number of hits, or -1 for none. With countAll 0 the walk ends at the first
  // hit, marks nothing and answers 1.
  int32_t n = 0;
  ForTree(s, filter, [&](Sketch* level, int32_t i) {
    if (level->items[i].type != kObjAtom) return true;
    SkAtom* a = SkRec<SkAtom>(level, i);
    if (test(a)) {
      ++n;
      if (countAll) AddObjCheckFlags(level, i, markKind, mark);
      if (!countAll) return false;
    }
    // A residue atom can count itself and still have its contents searched, so one atom may add
    // more than one hit.
    if (a->element == kElemResidue && a->subSketch) {
      Sketch* child = SkLockAtomSubSketch(level, i);
      if (child) {
        int32_t inner = CountAtomsThroughResidues(child, 0, countAll, mark, markKind, test);
        SkUnlockAtomSubSketch(level, i, child);
        // The nested call answers -1 for no hits, so only positive results are added. With 2 hits
        // so far and an empty child, adding blindly would give 1.
        if (inner > 0) n += inner;
        if (inner > 0 && !countAll) return false;
      }
    }
    return true;
  });
  return n > 0 ? n : -1;
}

// Unlike CountAtomsThroughResidues, this walk does not open the contracted sketches of residue
// atoms. The test receives the level and index, so it can look at items of any type.
template <typename Test>
int32_t CountItemsMarked(Sketch* s, uint32_t filter, int countAll, int32_t markKind, uint32_t mark, Test test) {
  int32_t n = 0;
  ForTree(s, filter, [&](Sketch* level, int32_t i) {
    if (!test(level, i)) return true;
    ++n;
    if (countAll) AddObjCheckFlags(level, i, markKind, mark);
    return countAll != 0;
  });
  return n > 0 ? n : -1;
}

// Shorthand for the counters whose marks go to the warning word.
template <typename Test>
int32_t CountItems(Sketch* s, uint32_t filter, int countAll, uint32_t mark, Test test) {
  return CountItemsMarked(s, filter, countAll, kRuleWarning, mark, test);
}

// Either the sketch's own state or the answer for its parents is enough. The rotated output is
// required by the call but not used.
bool IsModelLevel(Sketch* s) {
  int rotated = 0;
  return s->modelState == kModel || s->modelState == kModelRotated || IsParentSketchModel(s, &rotated);
}

// Edges are inclusive, so rectangles that merely touch meet: 0 to 10 and 10 to 20 share the value
// 10.
bool RectsMeet(const SkRect& a, const SkRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// What the pair search needs of an atom, gathered once so that the quadratic loop does not read
// records again. The sketch and index are kept for marking, so the tree must not change while the
// spots are in use.
struct AtomSpot {
  Sketch* s;
  int32_t item;
  SkRect rect;
  int32_t x, y, z;
  bool label;
};

// Without drawing settings the fallback sets bits 0 to 13, which turns on each switch the run
// looks up.
uint32_t Switches() {
  SkDrawSettings* d = GetDrawSettings();
  return d ? d->inspectorSwitches : 0x3FFF;
}

}  // namespace

// The braces zero all fields; targetIndex then needs -1 because 0 is a real row of the target
// table.
InspectorSettings* NewInspectorSettings() {
  auto* s = new (std::nothrow) InspectorSettings{};
  if (s) s->targetIndex = -1;
  return s;
}

InspectorSettings* NewInspectorSettingsFor(Sketch* sketch) {
  InspectorSettings* s = NewInspectorSettings();
  if (s) SetInspectorSketch(s, sketch);
  return s;
}

// Releases the record only; the sketch and window it points to are left alone. Null is accepted,
// as delete ignores it.
void FreeInspectorSettings(InspectorSettings* s) { delete s; }

// The window is copied at this moment, so a later change of the sketch's owner window is not seen
// until this is called again. A null sketch clears both fields. A null result means either no
// settings or no previous sketch.
Sketch* SetInspectorSketch(InspectorSettings* s, Sketch* sketch) {
  if (!s) return nullptr;
  Sketch* old = s->sketch;
  s->sketch = sketch;
  s->window = sketch ? sketch->ownerWindow : nullptr;
  return old;
}

void ClearInspectorMasks(InspectorMasks* m) {
  if (m) *m = {0, 0, 0, 0};
}

int32_t FindTargetIndex(int32_t command) {
  for (int32_t k = 0; k < static_cast<int32_t>(sizeof kTargets / sizeof kTargets[0]); ++k)
    if (kTargets[k].command == command) return k;
  return -1;
}

// The row is left untouched when the command is absent, so a caller that reads it must initialise
// it or test the result for -1.
int32_t FindTargetMasks(InspectorTargetRow* row, int32_t command) {
  int32_t k = FindTargetIndex(command);
  if (k >= 0 && row) *row = kTargets[k];
  return k;
}

// This list repeats the reaction rows of kTargets by hand; a new reaction command has to be added
// in both places, or IsMoleculeTarget will claim it.
int IsReactionTarget(int32_t c) {
  return c == 7171 || c == 7172 || c == 7175 || c == 7176 || c == 7179 || c == 7180;
}

// A command outside the table is neither a molecule nor a reaction target.
int IsMoleculeTarget(int32_t c) { return FindTargetIndex(c) >= 0 && !IsReactionTarget(c) ? 1 : 0; }

Sketch* GetInspectorSketch(InspectorSettings* s) { return s ? s->sketch : nullptr; }
void* GetInspectorWindow(InspectorSettings* s) { return s ? s->window : nullptr; }
// The result points into the record, so writes through it change the settings and it lasts only as
// long as they do.
InspectorMasks* GetInspectorMasks(InspectorSettings* s) { return s ? &s->masks : nullptr; }

// The copy is shallow: afterwards both records refer to the same sketch and window.
int CopyInspectorSettings(InspectorSettings* d, const InspectorSettings* s) {
  if (!d || !s) return 0;
  *d = *s;
  return 1;
}

// Leaves targetIndex as it was; RunInspectorChecks sets the two together.
void SetInspectorTarget(InspectorSettings* s, int32_t command) {
  if (s) s->target = command;
}
int32_t GetInspectorTarget(InspectorSettings* s) { return s ? s->target : 0; }
int32_t GetInspectorTargetIndex(InspectorSettings* s) { return s ? s->targetIndex : -1; }
int32_t SetInspectorTargetIndex(InspectorSettings* s, int32_t index) {
  if (!s) return -1;
  int32_t old = s->targetIndex;
  s->targetIndex = index;
  return old;
}
int32_t GetInspectorRecheck(InspectorSettings* s) { return s ? s->recheck : 0; }
int32_t SetInspectorRecheck(InspectorSettings* s, int32_t flag) {
  if (!s) return 0;
  int32_t old = s->recheck;
  s->recheck = flag;
  return old;
}

void SetErrorRuleMask(uint32_t mask) { g_errorRuleMask = mask; }

// S-groups are decided first, by their entry count alone. For the rest the test relies on the
// numeric order of the type constants: types below kObjMolGroup are not chemical, and the
// exceptions above it are listed by name. A new drawing type numbered above it must be added to
// that list.
int IsChemicalItem(Sketch* s, int32_t i) {
  if (!LiveItem(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t == kObjSgroup) return SkGetSgroupEntryCount(s, i) > 0 ? 1 : 0;
  if (t < kObjMolGroup || t == kObjOle || t == kObjBracketRect || t == kObjCircArc || t == kObjSmoothSpline) return 0;
  return 1;
}

void OrObjCheckFlags(Sketch* s, int32_t i, uint32_t error, uint32_t format, uint32_t warning, uint32_t info) {
  AddObjCheckFlags(s, i, kRuleError, error);
  AddObjCheckFlags(s, i, kRuleFormat, format);
  AddObjCheckFlags(s, i, kRuleWarning, warning);
  AddObjCheckFlags(s, i, kRuleInfo, info);
}

// Replaces the whole word, so marks of other rules of the same kind are lost; OrObjCheckFlags is
// the way to add bits. An unknown kind or a dead item is ignored.
void SetObjCheckFlags(Sketch* s, int32_t i, int32_t kind, uint32_t value) {
  int k = MarkIndex(kind);
  if (k >= 0 && LiveItem(s, i)) SkHeader(s, i)->markWords[k] = value;
}

// The result already includes the residues' share: 2 marked items outside and 3 in a contracted
// sketch give 5, with 3 in residueCount. No filter applies, so the whole tree is read even after a
// check of the selection.
int32_t CountMarkedItems(Sketch* s, int32_t kind, uint32_t mask, int32_t* residueCount) {
  int k = MarkIndex(kind);
  if (residueCount) *residueCount = 0;
  if (k < 0 || !s) return 0;
  int32_t n = 0;
  ForTree(s, 0, [&](Sketch* level, int32_t i) {
    if (SkHeader(level, i)->markWords[k] & mask) ++n;
    if (level->items[i].type == kObjAtom && SkRec<SkAtom>(level, i)->element == kElemResidue &&
        SkRec<SkAtom>(level, i)->subSketch) {
      Sketch* child = SkLockAtomSubSketch(level, i);
      if (child) {
        int32_t inner = 0;
        int32_t m = CountMarkedItems(child, kind, mask, &inner);
        SkUnlockAtomSubSketch(level, i, child);
        // The nested total m includes deeper levels, so inner is ignored; adding it would count
        // those items twice.
        n += m;
        if (residueCount) *residueCount += m;
      }
    }
    return true;
  });
  return n;
}

// Gathers the atoms first, then compares each pair once. The result counts pairs, not atoms: three
// unlabelled atoms on one spot give 3 pairs, yet only two of them get marked.
int32_t CountOverlappedAtoms(Sketch* s, uint32_t filter, int countAll) {
  if (!s) return -1;
  // The handle's width as it is at full size: the handle unit is a few
  // device pixels, so in sketch units it grows as the view zooms out, and
  // at 25 % it would join every labelled atom to its neighbours. Whether
  // atoms overlap does not depend on the zoom of the window.
  const int32_t handle =
      std::max<int32_t>(1, static_cast<int32_t>(std::lround(GetHandleUnit() * GetZoomFactor(GetZoomIndex()))));
  std::vector<AtomSpot> atoms;
  ForTree(s, filter, [&](Sketch* level, int32_t i) {
    if (level->items[i].type != kObjAtom || IsModelLevel(level)) return true;
    AtomSpot a{level, i, {}, 0, 0, 0, false};
    SkAtom* rec = SkRec<SkAtom>(level, i);
    a.x = rec->xInt, a.y = rec->yInt, a.z = rec->zInt;
    a.label = IsAtomLabelShown(level, i) != 0;
    GetAtomRect(level, i, &a.rect);
    // The sum is made in 64 bits and clamped, because a coordinate near the 32-bit limits would
    // overflow when the handle width is added.
    auto grow = [](int32_t v, int64_t d) {
      return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
    };
    a.rect = SkRect{grow(a.rect.left, -handle), grow(a.rect.top, -handle), grow(a.rect.right, handle),
                    grow(a.rect.bottom, handle)};
    atoms.push_back(a);
    return true;
  });
  int32_t n = 0;
  for (size_t i = 0; i < atoms.size(); ++i) {
    // The user may stop a long search (Esc): the count so far stands.
    if (i % 100 == 99 && QELUserInterrupt()) break;
    const AtomSpot& a = atoms[i];
    for (size_t j = i + 1; j < atoms.size(); ++j) {
      const AtomSpot& b = atoms[j];
      // Only atoms at exactly the same depth are compared.
      if (a.z != b.z) continue;
      bool overlap;
      // Two atoms of the same sort, both with a label or both without, overlap when their
      // positions lie within the tolerance on both axes. When just one shows a label, the widened
      // rectangles decide, as the label may cover an atom whose centre is further away.
      if (a.label == b.label)
        overlap = std::llabs(static_cast<int64_t>(a.x) - b.x) <= kFuseTolerance &&
                  std::llabs(static_cast<int64_t>(a.y) - b.y) <= kFuseTolerance;
      else
        overlap = RectsMeet(a.rect, b.rect);
      if (!overlap) continue;
      ++n;
      if (!countAll) return n;
      // One atom of the pair is marked: b when it alone shows a label, otherwise a.
      const AtomSpot& marked = a.label || !b.label ? a : b;
      AddObjCheckFlags(marked.s, marked.item, kRuleWarning, 0x1);
    }
  }
  return n > 0 ? n : -1;
}

// A residue atom's own alias does not count, but the atoms in its contracted sketch are still
// tested.
int32_t CountAliasAtoms(Sketch* s, uint32_t filter, int countAll) {
  return CountAtomsThroughResidues(s, filter, countAll, 0x2, kRuleWarning,
                                   [](const SkAtom* a) { return a->alias != 0 && a->element != kElemResidue; });
}

// A negative implicit hydrogen count is taken as the sign of too many bonds.
int32_t CountValenceExceeded(Sketch* s, uint32_t filter, int countAll) {
  return CountAtomsThroughResidues(s, filter, countAll, 0x2000, kRuleWarning,
                                   [](const SkAtom* a) { return GetImplicitHydrogens(a) < 0; });
}

int32_t CountHydrogenDisplayAtoms(Sketch* s, uint32_t filter, int countAll) {
  return CountAtomsThroughResidues(s, filter, countAll, 0x4000, kRuleWarning,
                                   [](const SkAtom* a) { return ShowsImplicitHydrogens(a) != 0; });
}

// Labels, R-logic items and R-group atoms share one rule. The marks go to the error word, and
// contracted residues are searched too.
int32_t CountRGroupFeatures(Sketch* s, uint32_t filter, int countAll) {
  int32_t n = 0;
  ForTreeThroughResidues(s, filter, [&](Sketch* level, int32_t i) {
    int32_t t = level->items[i].type;
    bool hit = t == kObjRGroupLabel || t == kObjRLogic ||
               (t == kObjAtom && SkRec<SkAtom>(level, i)->element == kElemRGroup);
    if (!hit) return true;
    ++n;
    if (countAll) AddObjCheckFlags(level, i, kRuleError, 0x80);
    return countAll != 0;
  });
  return n > 0 ? n : -1;
}

// Text is left out because CountTextLabels reports it under its own bit, 0x1000.
int32_t CountNonChemicalObjects(Sketch* s, uint32_t filter, int countAll) {
  return CountItems(s, filter, countAll, 0x800, [](Sketch* level, int32_t i) {
    int32_t t = level->items[i].type;
    return !IsChemicalItem(level, i) && t != kObjText && t != kObjSubsketch;
  });
}

int32_t CountTextLabels(Sketch* s, uint32_t filter, int countAll) {
  return CountItems(s, filter, countAll, 0x1000,
                    [](Sketch* level, int32_t i) { return level->items[i].type == kObjText; });
}

// S-groups of type 2 are exempt. The combined warning walk in RunInspectorChecks repeats this
// test, so the two must change together.
int32_t CountSearchIgnoredSgroups(Sketch* s, uint32_t filter, int countAll) {
  return CountItems(s, filter, countAll, 0x40000, [](Sketch* level, int32_t i) {
    return level->items[i].type == kObjSgroup && SkGetSgroupType(level, i) != 2;
  });
}

// Takes no filter, so residues outside the selection are found even when only the selection is
// checked.
int32_t CountResidueItems(Sketch* s, int countAll) {
  return CountItemsMarked(s, 0, countAll, kRuleInfo, 0x2,
                          [](Sketch* level, int32_t i) { return HasResidueClass(level, i) != 0; });
}

namespace {

// The window whose sketch is being checked is linked to a database form
// in Query mode: formatting is not judged there.
bool CurrentWindowInQueryForm() {
  // Without window data there is nothing to unlock, and the answer is that no query form is
  // linked.
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return false;
  bool query = d->baseLinked && d->transferMode == 1;
  UnlockSketchWindowData();
  return query;
}

// Takes over the handle and frees it, so the caller must not use it again. The first character is
// read before the unlock, while the pointer is still valid.
bool HasReactionText(QELGlobalHandle h) {
  if (!h) return false;
  const char* t = static_cast<const char*>(QELGlobalLock(h));
  bool any = t && t[0];
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return any;
}

}  // namespace

// Takes the target's masks, removes the rules that are switched off, then keeps only the bits that
// fired. Each return of 0 comes before the settings or marks are touched. An unknown target still
// answers 1, with all masks 0. The counters are called with countAll 0 here, so they stop early
// and mark nothing; BuildInspectorResults does the marking later.
int RunInspectorChecks(InspectorSettings* settings, int32_t target, int selectedOnly) {
  if (!settings || !settings->sketch) return 0;
  Sketch* s = settings->sketch;
  if (s->itemCount == 0) return 0;
  if (selectedOnly) {
    // Checking the selection reads the current window's sketch.
    SketchWindowData* d = LockSketchWindowData();
    bool has = d && d->sketch;
    if (d) UnlockSketchWindowData();
    if (!has) return 0;
    // With nothing selected, the whole sketch is checked instead.
    if (!SketchHasSelection(s)) selectedOnly = 0;
  }
  uint32_t filter = selectedOnly ? kItemSelected : 0;
  // Clear the mark words of the whole tree, residues' contracted sketches
  // included: the result counts read them there too.
  ForTreeThroughResidues(s, 0, [](Sketch* level, int32_t i) {
    // Marks are added bit by bit, so those of an earlier run would otherwise be reported again.
    for (uint32_t& w : SkHeader(level, i)->markWords) w = 0;
    return true;
  });
  bool reaction = IsReactionTarget(target) != 0;
  // Must come after the clearing: the tests below read mark bits that this function does not set
  // itself.
  AnalyzeReaction(s, filter, 1);
  UpdateDocumentBrackets(0);
  InspectorTargetRow row{};
  settings->target = target;
  settings->targetIndex = FindTargetMasks(&row, target);
  InspectorMasks m = settings->targetIndex >= 0 ? row.masks : InspectorMasks{0, 0, 0, 0};

  // The switches of the drawing settings.
  uint32_t sw = Switches();
  auto on = [sw](int k) { return (sw >> k) & 1u; };
  m.error &= g_errorRuleMask;
  if (!on(13)) m.error &= ~0x80u;
  // Pairs a switch number with the warning bits it controls; one switch may cover several, as 4
  // does with 0x10 to 0x100. Switches 9 and 10 map to 0x4000 and 0x2000, in that order. Warnings
  // 0x4 and 0x40000 have no switch.
  const struct {
    int sw;
    uint32_t bits;
  } warningSwitches[] = {{0, 0x1},   {1, 0x2},    {3, 0x8},    {4, 0x1F0},   {5, 0x200},   {6, 0x400},
                         {7, 0x800}, {8, 0x1000}, {9, 0x4000}, {10, 0x2000}, {12, 0x38000}};
  for (const auto& w : warningSwitches)
    if (!on(w.sw)) m.warning &= ~w.bits;
  // Bit 0x1 is among those cleared, and the format step below needs it, so switch 11 off silences
  // all formatting rules. For example 0x17FBFF becomes 0x100200, which the later test then sets to
  // 0.
  if (!on(11)) m.format &= ~(0x1FFu | 0x7FC00u);

  // Errors.
  uint32_t errors = 0;
  if (reaction) {
    for (uint32_t bit : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u}) {
      if (!(m.error & bit)) continue;
      bool marked = false;
      ForTree(s, filter, [&](Sketch* level, int32_t i) {
        // Holds the result of the latest item only; returning its opposite ends the walk at the
        // first marked one, so the value survives.
        marked = (SkHeader(level, i)->markWords[0] & bit) != 0;
        return !marked;
      });
      if (marked) errors |= bit;
    }
  }
  // The two query feature counters report none as 0, while the counters of this file use -1.
  // Swapping the comparisons would make a rule fire on clean input.
  if ((m.error & 0x20) && CountQueryFeatures(s, 0, filter, 0) != 0) errors |= 0x20;
  if ((m.error & 0x40) && Count3DQueryFeatures(s, filter, 0) != 0) errors |= 0x40;
  if ((m.error & 0x80) && CountRGroupFeatures(s, filter, 0) != -1) errors |= 0x80;
  errors |= CheckSgroups(s, filter, m.error);
  m.error &= errors;

  // Formatting: what a connection table would drop, judged for the remote
  // database and file uses (the local ones do not ask for 0x1).
  if (CurrentWindowInQueryForm() || !(m.format & 0x1)) m.format = 0;
  else m.format &= CollectLostFeatures(s, reaction ? 1 : 0, filter);

  // Warnings.
  uint32_t warnings = 0;
  if ((m.warning & 0x1) && CountOverlappedAtoms(s, filter, 0) != -1) warnings |= 0x1;
  if ((m.warning & 0x2) && CountAliasAtoms(s, filter, 0) != -1) warnings |= 0x2;
  if ((m.warning & 0x2000) && CountValenceExceeded(s, filter, 0) != -1) warnings |= 0x2000;
  if ((m.warning & 0x4000) && CountHydrogenDisplayAtoms(s, filter, 0) != -1) warnings |= 0x4000;
  // One walk serves several rules. The first group is read from marks that earlier checks left in
  // the warning word; the others are judged from the item itself.
  ForTree(s, filter, [&](Sketch* level, int32_t i) {
    warnings |= SkHeader(level, i)->markWords[2] & m.warning & (0x8u | 0x200u | 0x400u | 0x8000u | 0x10000u | 0x20000u);
    int32_t t = level->items[i].type;
    if (t == kObjSgroup && SkGetSgroupType(level, i) != 2 && (m.warning & 0x40000)) warnings |= 0x40000;
    // A plus sign written as text is part of the reaction, so it raises neither the text nor the
    // drawing warning.
    if (!IsChemicalItem(level, i) && !IsTextPlusSign(level, i)) {
      if (t == kObjText && (m.warning & 0x1000)) warnings |= 0x1000;
      if (t != kObjText && (m.warning & 0x800)) warnings |= 0x800;
    }
    return true;
  });
  // The sketch's own flag can raise the valence warning even when the filtered atom count found
  // nothing.
  if ((m.warning & 0x2000) && (s->flags & kSketchValenceExceeded)) warnings |= 0x2000;
  // Only bits 0x10 to 0x80 of the answer are taken over. The target's mask is applied on the next
  // line.
  warnings |= static_cast<uint32_t>(CheckAtomMaps(s, selectedOnly)) & 0xF0u;
  m.warning &= warnings;

  // Information.
  uint32_t info = 0;
  // Weight, formula and composition are offered only for a structure without query features,
  // whether or not the target treats those as an error.
  if (CountQueryFeatures(s, 0, filter, 0) == 0) info |= 0x4 | 0x8 | 0x10;
  if (HasReactionText(GetValidReactionLabelText(s))) info |= 0x1;
  if (CountResidueItems(s, 0) != -1) info |= 0x2;
  m.info &= info;

  settings->masks = m;
  return 1;
}
