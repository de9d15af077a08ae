// The 3D menu's commands over the selection.
#include "sketch/query3d/commands3d.h"

#include "core/dialogs/message_boxes.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <vector>

namespace {

// Works out which feature types the selected items of a sketch tree can form, and runs the edit in
// which a feature's basis is picked again. Summarize3DSelection reduces the selection to counts
// and types, Find3DTypesForSelection maps that summary to a type per class, and Build3DBasisList
// and Check3DBasisList prepare the item list a feature is stored with. The edit in progress is
// held as the kItem3DEdited flag on the item itself: BeginBasisEdit sets it, and SetBasisCommand
// or ReselectBasisEditObject finds the item by it and clears it.
constexpr int32_t kBasisEditTool = 1134;
constexpr int32_t kLoopMessage = 1121;

int g_lostCoords = 0;

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// Each selected (sketch, item) of the tree, depth first.
template <typename F>
void ForSelected(Sketch* root, F f) {
  // The callback runs while the iterator is open, so it must not delete items; Clear3DCommand
  // collects its features first for that reason.
  SkIterator* it = CreateSkIterator(root, 1, kItemSelected);
  if (!it) return;
  Sketch* s = nullptr;
  for (int32_t i = SkIterNextMatch(it, &s); i >= 0; i = SkIterNextMatch(it, &s))
    if (Live(s, i)) f(s, i);
  FreeSkIterator(it);
}

// The item of the tree flagged 0x40.
int32_t FindEdited(Sketch* s, Sketch** out) {
  // An item is tested before its child sketch, and out is written just on a match, so a failed
  // search leaves the caller's pointer as it was.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (Live(s, i) && (s->items[i].flags & kItem3DEdited)) {
      if (out) *out = s;
      return i;
    }
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t k = FindEdited(c, out);
      if (k >= 0) return k;
    }
  }
  return -1;
}

bool PointLikeType(int32_t t) { return t == kObjAtom || Sk3DClassOf(t) == 4 || t == kObj3DCentroid; }
int32_t ClassOf(int32_t t) { return t == kObjAtom ? 0 : Sk3DClassOf(t); }

std::vector<int32_t> ListOf(QELGlobalHandle h, int32_t n) {
  std::vector<int32_t> v;
  if (!h || n <= 0) return v;
  // The handle's size caps n, with one byte not counted as list data: a size of 13 gives at most
  // (13 - 1) / 4 = 3 entries.
  n = std::min(n, (QELGlobalSize(h) - 1) / 4);
  auto* p = static_cast<const int32_t*>(QELGlobalLock(h));
  v.assign(p, p + n);
  QELGlobalUnlock(h);
  return v;
}

// The handle is not resized, so v must not be longer than the list it replaces.
void StoreList(QELGlobalHandle h, const std::vector<int32_t>& v) {
  auto* p = static_cast<int32_t*>(QELGlobalLock(h));
  std::copy(v.begin(), v.end(), p);
  QELGlobalUnlock(h);
}

}  // namespace

int GetLostCoordsFlag() { return g_lostCoords; }
void SetLostCoordsFlag(int on) { g_lostCoords = on ? 1 : 0; }

Sk3DSelection Summarize3DSelection(Sketch* root) {
  Sk3DSelection r;
  int32_t features = 0;
  bool points = true;
  ForSelected(root, [&](Sketch* s, int32_t i) {
    if (IsObjExcluded(s, i)) return;
    int32_t t = SkType(s, i);
    if (Is3DFeature(s, i)) {
      if (r.firstFeature < 0) {
        r.firstFeature = i;
        r.featureSketch = s;
      }
      ++features;
    }
    // The edited feature still counts as a selected feature above, but it is kept out of n, t1 and
    // t2 because it cannot be part of its own basis.
    if ((s->items[i].flags & kItem3DEdited) || !Is3DBasisCapable(s, i)) return;
    // t1 and t2 follow the order of the tree walk, not the order in which the user selected.
    if (r.n == 0) r.t1 = t;
    if (r.n == 1) r.t2 = t;
    ++r.n;
    if (!PointLikeType(t)) points = false;
    if (t == kObjAtom) r.atomSelected = 1;
  });
  r.allPoints = r.n > 0 && points ? 1 : 0;
  r.onlyFeature = features == 1 ? 1 : 0;
  r.edited = FindEdited(root, &r.editedSketch);
  return r;
}

int Find3DTypesForSelection(const Sk3DSelection& sel, int32_t types[12]) {
  for (int k = 0; k < 12; ++k) types[k] = -1;
  int32_t n = sel.n;
  bool P = sel.allPoints != 0;
  bool pl1 = PointLikeType(sel.t1), pl2 = PointLikeType(sel.t2);
  int32_t c1 = ClassOf(sel.t1), c2 = ClassOf(sel.t2);
  // Accepts the pair either way round, so an atom and a plane match whichever of them the walk met
  // first.
  auto onePointAnd = [&](auto isOther) { return n == 2 && ((pl1 && isOther(c2)) || (pl2 && isOther(c1))); };
  auto plane = [](int32_t c) { return c == 8; };
  auto lineOrNormal = [](int32_t c) { return c == 7 || c == 3; };
  // Several classes can be filled at once. Two atoms have n = 2 and P true, which fills classes 1,
  // 4, 6, 7 and 11, while an atom and a plane fill just 3 and 11.
  if (n >= 2 && P) types[1] = kObj3DCentroid;
  if (n == 1 && pl1) types[2] = 63;
  if (onePointAnd(plane)) types[3] = kObj3DNormal;
  if (onePointAnd([](int32_t c) { return c == 3; }))
    types[4] = kObj3DPointNormal;
  else if (n == 2 && P)
    types[4] = kObj3DPointDistance;
  if (n == 1 && sel.t1 == kObjAtom) types[5] = kObj3DAtomData;
  if (n == 2 && sel.t1 == kObjAtom && sel.t2 == kObjAtom) types[6] = kObj3DAtomPairData;
  if (n >= 2 && P) types[7] = kObj3DLine;
  if (onePointAnd(lineOrNormal))
    types[8] = kObj3DPlaneLine;
  else if (n >= 3 && P)
    types[8] = kObj3DPlanePoint;
  if (n == 2 && c1 == 8 && c2 == 8)
    types[9] = 61;
  else if (n == 2 && lineOrNormal(c1) && lineOrNormal(c2))
    types[9] = 60;
  else if (n == 3 && P)
    types[9] = 59;
  if (n == 4 && P) types[10] = 62;
  if (n == 2 && P)
    types[11] = 56;
  else if (onePointAnd(lineOrNormal))
    types[11] = 57;
  else if (onePointAnd(plane))
    types[11] = 58;
  for (int k = 1; k < 12; ++k)
    if (types[k] >= 0) return 1;
  return 0;
}

QELGlobalHandle Build3DBasisList(Sketch* s, int32_t n) {
  if (!s || n <= 0) return 0;
  std::vector<std::pair<int32_t, int32_t>> found;  // item, selection order
  // This scans one level in item order and stops after n hits, whereas Summarize3DSelection counts
  // over the whole tree. The list can therefore be shorter than n, and callers count its entries
  // again.
  for (int32_t i = 0; i < s->itemCount && static_cast<int32_t>(found.size()) < n; ++i) {
    if (!Live(s, i) || !(s->items[i].flags & kItemSelected) || (s->items[i].flags & kItem3DEdited)) continue;
    if (!Is3DBasisCapable(s, i)) continue;
    int32_t t = SkType(s, i);
    // Key 0 puts lines, planes and normals ahead of the points. An atom selected second, a plane
    // and an atom selected first have keys 2, 0, 1 and come out as plane, first atom, second atom.
    found.push_back({i, PointLikeType(t) ? GetObjSelectOrder(s, i) : 0});
  }
  if (found.empty()) return 0;
  // Shell sort by selection order, gaps n/2, n/4, ..., 1.
  int32_t m = static_cast<int32_t>(found.size());
  // The last pass, with gap 1, is a plain insertion sort, so the result is in order whatever the
  // wider gaps did.
  for (int32_t gap = m / 2; gap > 0; gap /= 2)
    for (int32_t i = gap; i < m; ++i)
      for (int32_t j = i - gap; j >= 0 && found[j + gap].second < found[j].second; j -= gap)
        std::swap(found[j], found[j + gap]);
  std::vector<int32_t> v;
  for (auto& f : found) v.push_back(f.first);
  // The caller owns the returned handle and must free it or hand it on.
  return Make3DBasisHandle(v);
}

int Check3DBasisList(Sketch* s, QELGlobalHandle list, int32_t* n, int32_t edited, int32_t type) {
  if (!list) {
    if (*n == 0 && edited >= 0) DeselectAll(s);
    return 1;
  }
  std::vector<int32_t> v = ListOf(list, *n);
  // Three atoms and a centroid leave three entries and pass; two atoms and a centroid leave two
  // and fail. The handle keeps its size, so from here *n alone tells how many entries count.
  if (type == kObj3DPlanePoint) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](int32_t e) { return SkType(s, e) == kObj3DCentroid; }),
            v.end());
    StoreList(list, v);
    *n = static_cast<int32_t>(v.size());
    if (*n < 3) return 0;
  }
  // An entry that depends on the edited feature would make the feature depend on itself. Creation
  // passes -1 here, since a new feature has no dependents yet.
  if (edited >= 0) {
    for (int32_t e : v) {
      if (Depends3DOn(s, e, edited)) {
        QELErrorWindow(nullptr, kLoopMessage, nullptr, nullptr);
        return 0;
      }
    }
  }
  // The selection is cleared once the list has passed, so a refused list leaves the user's picks
  // selected.
  DeselectAll(s);
  return 1;
}

void Select3DBasisObjects(Sketch* s, int32_t item) {
  std::vector<int32_t> v = Get3DBasisList(s, item);
  // Entry 0 of a type 63 basis is its centre, which is skipped here and put back by
  // SetBasisCommand.
  for (size_t k = SkType(s, item) == 63 ? 1 : 0; k < v.size(); ++k)
    if (Live(s, v[k])) SelectSketchObject(s, v[k]);
}

void FixPositionCommand(Sketch* root) {
  ForSelected(root, [](Sketch* s, int32_t i) {
    if (SkType(s, i) != kObjAtom) return;
    // Each atom is flipped on its own, so a mixed selection swaps its fixed and free atoms instead
    // of becoming uniform.
    SkRec<SkAtom>(s, i)->flags ^= kAtomFixedAtom;
    MarkObjChanged(s, i);
  });
}

void Clear3DCommand(Sketch* root) {
  std::vector<std::pair<Sketch*, int32_t>> features;
  ForSelected(root, [&](Sketch* s, int32_t i) {
    if (SkType(s, i) == kObjAtom) SkRec<SkAtom>(s, i)->flags &= ~kAtomFixedAtom;
    if (Is3DFeature(s, i)) features.push_back({s, i});
  });
  // Deleting after the walk keeps the walk's items in place.
  for (auto [s, i] : features) DeleteObj(s, i);
  if (!features.empty()) TidySketchTree(root);
  for (int32_t i = 0; i < root->itemCount; ++i)
    if (root->items[i].rec && (root->items[i].flags & kItemSelected)) MarkObjChanged(root, i);
}

void SelectBasisCommand(Sketch* root) {
  Sketch* s = nullptr;
  // The search relies on the selection flag, so it has to come before DeselectAll.
  int32_t f = FindObjInTree(root, 66, kItemSelected, &s);
  if (f < 0 || !s) return;
  DeselectAll(root);
  Select3DBasisObjects(s, f);
}

void BeginBasisEdit(Sketch* root) {
  Sketch* s = nullptr;
  int32_t f = FindObjInTree(root, 66, kItemSelected, &s);
  if (f < 0 || !s) return;
  DeselectAll(root);
  SetModalTool(kBasisEditTool);
  // From here the selection stands for the basis being picked, and this flag is what tells the
  // feature apart from its picks.
  s->items[f].flags |= kItem3DEdited;
  ToggleSelection(s, f);
  Select3DBasisObjects(s, f);
}

int SetBasisCommand(Sketch* root) {
  // The summary must be taken before the flags are cleared, because it finds the edited feature by
  // its flag.
  Sk3DSelection sel = Summarize3DSelection(root);
  Sketch* s = sel.editedSketch;
  int32_t f = sel.edited;
  SetModalTool(0);
  if (!s || f < 0) return 0;
  // Both flags go before the list is built: with kItem3DEdited alone removed, the feature would
  // still be selected and could enter its own basis. The edit is thus over even when a later step
  // fails, and the old basis then stays.
  s->items[f].flags &= ~(kItem3DEdited | kItemSelected);
  int32_t n = sel.n;
  QELGlobalHandle list = Build3DBasisList(s, n);
  // sel.n covers the whole tree but the list just this level, so n becomes the real number of
  // entries.
  n = static_cast<int32_t>(ListOf(list, n).size());
  int32_t type = SkType(s, f);
  if (!list || !Check3DBasisList(s, list, &n, f, type)) {
    if (list) qelGlobalFree(list);
    return 0;
  }
  std::vector<int32_t> v = ListOf(list, n);
  qelGlobalFree(list);
  if (type == 63) {
    std::vector<int32_t> old = Get3DBasisList(s, f);
    // The centre was never among the picks, so it is taken from the old basis: old 5, 8, 9 with
    // picks 8, 12 gives 5, 8, 12.
    if (!old.empty()) v.insert(v.begin(), old[0]);
  }
  MarkObjChanged(s, f);
  if (!Store3DBasisList(s, f, v)) return 0;
  SelectSketchObject(s, f);
  return 1;
}

void EditBasisCommand(Sketch* root) {
  if (GetModalTool() == kBasisEditTool) {
    SetBasisCommand(root);
    return;
  }
  // The snapshot is taken as the edit starts, before flags and selection change; the Set branch
  // above takes none of its own.
  SaveUndoSnapshot();
  BeginBasisEdit(root);
  HideReactionLabels();
}

int32_t GetBasisEditCentre(Sketch* root) {
  Sketch* s = nullptr;
  int32_t f = FindEdited(root, &s);
  if (f < 0 || SkType(s, f) != 63) return -1;
  return Get3DBasis(s, f, 1);
}

int CanPickInBasisEdit(Sketch* s, int32_t item, int32_t centre) {
  if (!Live(s, item) || (s->items[item].flags & kItem3DEdited)) return 0;
  int32_t t = SkType(s, item);
  if (!PointLikeType(t) || !Is3DBasisCapable(s, item)) return 0;
  // With a centre, just atoms other than the centre qualify. Without one, atoms, centroids and
  // class 4 objects do, so lines and planes are refused in both cases.
  if (centre >= 0) return t == kObjAtom && item != centre ? 1 : 0;
  return 1;
}

void ReselectBasisEditObject() {
  Sketch* s = nullptr;
  // The window's sketch as it is now: a program may have replaced or
  // rebuilt it since the pick began.
  int32_t f = FindEdited(GetWindowSketch(GetSketchWindow()), &s);
  if (f < 0) return;
  // The stored basis is not touched, so leaving the edit this way keeps the feature as it was.
  s->items[f].flags &= ~(kItem3DEdited | kItemSelected);
  SelectSketchObject(s, f);
}
