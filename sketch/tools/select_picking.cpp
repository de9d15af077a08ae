/*
 * Finds the item a press picks by scanning one sketch level in stacking order and calling itself
 * for the child sketches of molecule groups. An item must pass the hit test, the tool's own filter
 * and the rule for whole groups or members before it is accepted. The first accepted item is
 * usually just kept as a candidate while the scan looks further for an atom or point-like 3D
 * feature. Modifier keys and the modal tool are read afresh on each level, so the outcome depends
 * on more than the arguments.
 */
#include "sketch/tools/select_picking.h"

#include "platform/platform.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_state.h"

#include <vector>

namespace {

// These numbers are compared with the tool argument, except kBasisEditTool, which is compared with
// GetModalTool().
constexpr int32_t kSelectTool = 1000;
constexpr int32_t kRotateTool = 1001;
constexpr int32_t kEraserTool = 1002;
constexpr int32_t kTextTool = 1010;
constexpr int32_t kMode3DRotate = 1004;
constexpr int32_t kMoleculeSelect = 1114;
constexpr int32_t kBracketTool = 1115;
constexpr int32_t kLassoSelect = 1128;
constexpr int32_t kBasisEditTool = 1134;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// The range test relies on the kinds from kObj3DPointDistance to kObj3DPointNormal having
// consecutive numbers.
bool IsPointLike3D(int32_t type) { return type == kObj3DCentroid || (type >= kObj3DPointDistance && type <= kObj3DPointNormal); }

bool WholeGroupsOnly(int32_t tool) {
  // These two modes take whole groups without a key. The high bit of GetAsyncKeyState means the
  // key is down at the time of the call.
  if (tool == kMoleculeSelect || tool == kMode3DRotate) return true;
  bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  if (ctrl && (tool == kSelectTool || tool == kRotateTool || tool == kEraserTool || tool == kTextTool ||
               tool == kLassoSelect))
    return true;
  return shift && tool == kBracketTool;
}

bool TakesGroupWhole(int32_t tool) {
  return tool == kSelectTool || tool == kLassoSelect || tool == kMoleculeSelect || tool == kRotateTool ||
         tool == kMode3DRotate;
}

// The scan order: topmost first, or from just below the lowest selected
// item, wrapping, the selected item last.
std::vector<int32_t> ScanOrder(Sketch* s, bool cycle) {
  std::vector<int32_t> order;
  int32_t first = -1;
  if (cycle)
    for (int32_t i = 0; i < s->itemCount && first < 0; ++i)
      if (Live(s, i) && (s->items[i].flags & kItemSelected)) first = i;
  if (first < 0) {
    for (int32_t i = s->itemCount - 1; i >= 0; --i) order.push_back(i);
    return order;
  }
  // With six items and 3 the lowest selected, the order is 2, 1, 0, 5, 4, 3.
  for (int32_t i = first - 1; i >= 0; --i) order.push_back(i);
  for (int32_t i = s->itemCount - 1; i >= first; --i) order.push_back(i);
  return order;
}

}  // namespace

int32_t FindObjectAtPoint(Sketch* s, SkPoint p, uint32_t cycleFlag, int32_t tool, Sketch** level) {
  if (level) *level = nullptr;
  if (!s || s->itemCount == 0) return -1;
  bool cycling = false;
  if (cycleFlag)
    for (int32_t i = 0; i < s->itemCount && !cycling; ++i) cycling = Live(s, i) && (s->items[i].flags & kItemSelected);
  bool basisMode = GetModalTool() == kBasisEditTool;
  bool wholeOnly = WholeGroupsOnly(tool);
  bool outermost = GetParentSketch(s) == nullptr;
  int32_t found = -1, stopped = -1;
  bool early = false;
  for (int32_t i : ScanOrder(s, cycling)) {
    if (!Live(s, i)) continue;
    int32_t type = s->items[i].type;
    bool selected = (s->items[i].flags & kItemSelected) != 0;
    // A selected group is not searched by tools that take it whole, so pressing it picks the group
    // and not a member.
    if (type == kObjMolGroup && !(selected && TakesGroupWhole(tool))) {
      Sketch* c = GetObjChildSketch(s, i);
      if (c && GroupMayHoldPoint(s, i, p)) {
        Sketch* inner = nullptr;
        int32_t k = FindObjectAtPoint(c, p, cycleFlag, tool, &inner);
        // A pick inside the group ends the scan at once, even if an item of this level is already
        // kept in found.
        if (k >= 0) {
          if (level) *level = inner;
          return k;
        }
      }
    }
    if (!HitTestObject(s, i, p) || !CanToolSelectObj(s, i, tool)) continue;
    bool accepted;
    // Inside a group, whole-group picking accepts nothing but groups. A press on an atom therefore
    // finds nothing in the atom's own level, and the innermost group that is hit gets picked on
    // the way back up.
    if (wholeOnly) accepted = type == kObjMolGroup || outermost;
    else accepted = type != kObjMolGroup || selected;
    if (basisMode) accepted = accepted && (type == kObjAtom || IsPointLike3D(type)) && CanPickInBasisEdit(s, i, GetBasisEditCentre(s));
    if (!accepted) continue;
    if (found < 0) {
      found = i;
      stopped = i;
      if (cycling || (tool == kMoleculeSelect && (!(type >= kObjFirst3D && type <= kObjLast3D) || IsPointLike3D(type)))) {
        early = true;
        break;
      }
      continue;
    }
    // Other kinds below the first hit are passed over, so a polygon lying on a text stays the pick
    // when neither an atom nor a point-like feature follows.
    if (type == kObjAtom || IsPointLike3D(type)) {
      stopped = i;
      early = true;
      break;
    }
  }
  if (early) {
    Sketch* l = nullptr;
    int32_t k = FindTopObjOfKindAtPoint(s, 0, kObjAtom, p, &l);
    if (k < 0) k = FindTopObjOfKindAtPoint(s, 0, kObjBond, p, &l);
    if (k < 0) k = stopped;
    if (level) *level = s;
    return k;
  }
  if (found >= 0 && level) *level = s;
  return found;
}
