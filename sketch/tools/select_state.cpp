// Selecting and deselecting objects, the selection order counter and the
// hand-over of a selection between a molecule group and its members.
#include "sketch/tools/select_state.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_selection.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/window_data_access.h"

namespace {

// The last selection order number given out. It is incremented before use, so the first object
// selected after a reset gets 1, and 0 stands for no order.
int32_t g_counter = 0;

constexpr int32_t kTextTool = 1010;
constexpr int32_t kToolMoleculeSelect = 1114;
constexpr int32_t kMode3DRotate = 1004;
constexpr int32_t kUngroupTool = 1101;
constexpr int32_t kBasisEditTool = 1134;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

void DeselectTreeDeep(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    // A leaving group met before its selected residue is refused here and stays selected for the
    // moment; it is cleared when the loop reaches the residue, which releases its leaving groups
    // itself.
    DeselectObject(s, i);
    SetObjSelectOrder(s, i, 0);
    if (Sketch* c = GetObjChildSketch(s, i)) DeselectTreeDeep(c);
  }
}

// Changes the flags alone: no marks are drawn, no order numbers are set and the leaving group
// rules are bypassed.
void SetMaskDeep(Sketch* s, uint32_t mask, bool on) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (on) s->items[i].flags |= mask;
    else s->items[i].flags &= ~mask;
    if (Sketch* c = GetObjChildSketch(s, i)) SetMaskDeep(c, mask, on);
  }
}

bool CarriesMask(Sketch* s, int32_t i, uint32_t mask) {
  // All bits of the mask must be set on the item itself. Otherwise a group still counts when its
  // whole content carries the mask, which makes this and GroupSelectionState recurse into each
  // other.
  if ((s->items[i].flags & mask) == mask) return true;
  Sketch* c = GetObjChildSketch(s, i);
  return c && GroupSelectionState(c, mask) == 2;
}

void SelectMembersDeep(Sketch* s, int select) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    // An item with a child sketch is not selected itself; its members are, down to the lowest
    // level.
    if (Sketch* c = GetObjChildSketch(s, i)) {
      SelectMembersDeep(c, select);
      continue;
    }
    // This way applies the tool's filter, gives an order number and draws marks, while the other
    // branch just sets flag bits.
    if (select) SelectSketchObject(s, i);
    else s->items[i].flags |= kItemSelected | kItemScratch8;
  }
}

SkPoint BondMidpoint(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  SkAtom* a1 = b ? SkAtomItem(s, b->atom1) : nullptr;
  SkAtom* a2 = b ? SkAtomItem(s, b->atom2) : nullptr;
  // A missing bond or end atom gives a point at the extreme corner of the coordinate range,
  // outside ordinary selection rectangles.
  if (!a1 || !a2) return {INT32_MIN, INT32_MIN};
  // The sum is formed in 64 bits because two large coordinates could overflow 32. For example 100
  // and 205 give 152.
  return {static_cast<int32_t>((static_cast<int64_t>(a1->xInt) + a2->xInt) / 2),
          static_cast<int32_t>((static_cast<int64_t>(a1->yInt) + a2->yInt) / 2)};
}

// A residue atom, or a superatom S-group (an expanded residue), brings
// its leaving groups and their bonds along when it is (de)selected.
bool OwnsLeavingGroups(Sketch* s, int32_t i) {
  if (IsLeavingGroup(s, i)) return false;
  if (IsResidueAtom(s, i)) return true;
  return s->items[i].type == kObjSgroup && SkGetSgroupType(s, i) == 2;
}

bool InRect(SkPoint p, const SkRect& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }
bool RectInside(const SkRect& a, const SkRect& r) {
  return a.left >= r.left && a.right <= r.right && a.top >= r.top && a.bottom <= r.bottom;
}

}  // namespace

// The tool parameter is unnamed and has no effect; the text tool is recognised through
// GetActiveTool().
int CanToolSelectObj(Sketch* s, int32_t i, int32_t) {
  if (!Live(s, i)) return 0;
  int32_t type = s->items[i].type;
  if (type == kObjBond) {
    SkBond* b = SkBondItem(s, i);
    if (b && SkBondIsStub(b)) return 0;
  }
  // An S-group open in a residue window is edited there.
  if (type == kObjSgroup && SkIsSgroupBeingEdited(s, i)) return 0;
  // The text tool's range test depends on the numeric order of the object kinds from kObjBond to
  // kObjDataSgroup.
  if (GetActiveTool() == kTextTool)
    return type == kObjText || type == kObjMolGroup || (type >= kObjBond && type <= kObjDataSgroup);
  return 1;
}

int SelectSketchObject(Sketch* s, int32_t i) {
  if (!Live(s, i)) return 0;
  // An object already selected must return here, since ToggleSelection would deselect it.
  if (s->items[i].flags & kItemSelected) return 1;
  if (!CanToolSelectObj(s, i, GetEffectiveTool())) return 0;
  return ToggleSelection(s, i);
}

int ToggleSelection(Sketch* s, int32_t i) {
  if (!CanToolSelectObj(s, i, GetEffectiveTool())) return 0;
  uint32_t& flags = s->items[i].flags;
  if (flags & kItemSelected) {
    flags &= ~(kItemSelected | kItem3DEdited);
  } else {
    SetObjSelectOrder(s, i, ++g_counter);
    flags |= kItemSelected;
    // A group and its members are never selected at once by this path.
    if (Sketch* c = GetObjChildSketch(s, i)) DeselectAll(c);
  }
  DrawSelectionMarks(s, i);
  // A residue's leaving groups follow its selection.
  if (OwnsLeavingGroups(s, i)) SyncCapSelection(s, i, (flags & kItemSelected) != 0);
  return 1;
}

// The object may still be selected afterwards: a leaving group or its bond is left alone while the
// residue it belongs to is selected. Callers that need it released must deselect the residue.
void DeselectObject(Sketch* s, int32_t i) {
  if (!Live(s, i) || !(s->items[i].flags & kItemSelected)) return;
  // A leaving group and its bond stay with their selected residue atom.
  if (s->items[i].type == kObjBond && IsCapBondOfSelectedResidue(s, i)) return;
  if (IsLeavingGroup(s, i) && IsCapOwnerSelected(s, i)) return;
  // The flags are cleared directly because DeselectObject would refuse these items while the
  // residue is still selected.
  if (OwnsLeavingGroups(s, i)) {
    // The residue takes its leaving groups and their bonds along first.
    for (int32_t k = 0, n = GetResidueAttachCount(s, i); k < n; ++k) {
      int32_t cap = GetAttachedLeavingGroup(s, i, k);
      // A negative index means this attachment has no leaving group to release.
      if (cap < 0) continue;
      for (int32_t item : {cap, GetResidueAttachBond(s, i, k)})
        if (Live(s, item) && (s->items[item].flags & kItemSelected)) {
          DrawSelectionMarks(s, item);
          s->items[item].flags &= ~(kItemSelected | kItem3DEdited | kItemCropMode);
        }
    }
  }
  DrawSelectionMarks(s, i);
  s->items[i].flags &= ~(kItemSelected | kItem3DEdited | kItemCropMode);
}

// Clears the selection and order numbers through all nested groups, then restarts the counter so
// that the next object selected gets 1.
void DeselectAll(Sketch* s) {
  if (!s) return;
  HideReactionLabels();
  DeselectTreeDeep(s);
  g_counter = 0;
}

// Selects the items of this level, a group as one object. Clearing the whole tree first keeps
// members from staying selected along with their group.
void SelectAllObjects(Sketch* s) {
  DeselectAll(s);
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i)) SelectSketchObject(s, i);
}

int SelectObjectsInRect(Sketch* s, const SkRect& rect, int32_t tool) {
  // Normalised so that a rectangle dragged up or to the left works like any other.
  SkRect r = SkNormalRect(rect);
  int any = 0;
  // itemCount is read again on each pass, which is what lets the members appended by ungrouping be
  // tested in the same loop.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t type = s->items[i].type;
    SkRect b{};
    GetObjBoundingBox(s, i, &b);
    b = SkNormalRect(b);
    // For the ungroup tool it is enough that the group's box touches the rectangle.
    if (tool == kUngroupTool && type == kObjMolGroup && b.left <= r.right && b.right >= r.left &&
        b.top <= r.bottom && b.bottom >= r.top) {
      // The members land at the end of the sketch and are met later.
      UngroupMolGroup(s, i);
      continue;
    }
    bool take;
    // In a rectangle from 0 to 100 with all y values inside, a bond between atoms at x 80 and 110
    // is taken by its midpoint 95, while the atom at 110 is not. Kinds other than atoms and bonds
    // must lie inside completely.
    if (type == kObjBond) take = InRect(BondMidpoint(s, i), r);
    else if (type == kObjAtom) take = InRect(SkAtomItem(s, i) ? SkPoint{SkAtomItem(s, i)->xInt, SkAtomItem(s, i)->yInt} : SkPoint{INT32_MIN, 0}, r);
    else if (type == kObjDataSgroup) {
      SkRect g{};
      GetObjBounds(s, i, &g);
      take = RectInside(SkNormalRect(g), r);
    } else take = RectInside(b, r);
    // SelectSketchObject also returns 1 for an object that was already selected, so the result can
    // be 1 with nothing changed.
    if (take && SelectSketchObject(s, i)) any = 1;
  }
  return any;
}

// Takes a sketch inside a group and climbs to the nearest selected group around it, whose
// selection then passes to its members. A top-level sketch, or one with no selected group around
// it, is left unchanged.
void SelectGroupMembersInstead(Sketch* s, int select) {
  for (Sketch* level = s; level; level = GetParentSketch(level)) {
    Sketch* parent = GetParentSketch(level);
    int32_t slot = GetParentSlotIndex(level);
    if (!parent || slot < 0) return;
    if (!(parent->items[slot].flags & kItemSelected)) continue;
    // The group is released before its members are selected, so the two are not selected together.
    if (select) DeselectObject(parent, slot);
    else parent->items[slot].flags &= ~(kItemSelected | kItemScratch8);
    SelectMembersDeep(level, select);
    return;
  }
}

// Returns 0 for none, 1 for some and 2 for all live items. Three plain atoms with two selected
// give 1; an empty or null sketch gives 0.
int32_t GroupSelectionState(Sketch* s, uint32_t mask) {
  int32_t all = 1, any = 0, n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    ++n;
    if (CarriesMask(s, i, mask)) any = 1;
    else all = 0;
  }
  if (!any) return 0;
  return all && n > 0 ? 2 : 1;
}

void PropagateGroupSelection(Sketch* s, int drawMarks, int32_t tool) { PropagateGroupSelectionMask(s, drawMarks, tool, kItemSelected); }

// A group whose content all carries the mask takes it over from its members: three selected atoms
// in a group of three become one selected group. With two of three selected, the atoms stay
// selected, unless the tool is molecule select or 3D rotate, which clears them.
void PropagateGroupSelectionMask(Sketch* s, int draw, int32_t tool, uint32_t mask) {
  if (!s || GetModalTool() == kBasisEditTool) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // A group already carrying a bit of the mask needs no hand-over and is not searched.
    if (!Live(s, i) || s->items[i].type != kObjMolGroup || (s->items[i].flags & mask)) continue;
    Sketch* c = GetObjChildSketch(s, i);
    if (!c) continue;
    int32_t state = GroupSelectionState(c, mask);
    if (state == 1) {
      // Nested groups are settled first. The loop below skips groups, so a nested group that has
      // just become selected keeps its selection.
      PropagateGroupSelectionMask(c, draw, tool, mask);
      if (tool == kToolMoleculeSelect || tool == kMode3DRotate) {
        for (int32_t k = 0; k < c->itemCount; ++k) {
          if (!Live(c, k) || c->items[k].type == kObjMolGroup || !(c->items[k].flags & mask)) continue;
          if (draw && mask == kItemSelected) DeselectObject(c, k);
          else c->items[k].flags &= ~mask;
        }
        if (!draw) MarkObjChanged(s, i);
      }
    } else if (state == 2) {
      if (draw && mask == kItemSelected) {
        // Drawing needs the normal selection calls, which update the marks and order numbers; the
        // other branch moves the flag bits alone and marks the group changed.
        DeselectAll(c);
        ToggleSelection(s, i);
      } else {
        SetMaskDeep(c, mask, false);
        s->items[i].flags |= mask;
        MarkObjChanged(s, i);
      }
    }
  }
}

// Numbers the selected groups of this level 1, 2, 3 in item order and leaves the counter at the
// last number used. Selected items of other kinds keep their old numbers.
void RenumberSelectedGroups(Sketch* s) {
  g_counter = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == kObjMolGroup && (s->items[i].flags & kItemSelected) && GetObjChildSketch(s, i))
      SetObjSelectOrder(s, i, ++g_counter);
}

void ResetSelectOrderCounter() { g_counter = 0; }
void SetSelectOrderCounter(int32_t n) { g_counter = n; }
int32_t GetSelectOrderCounter() { return g_counter; }
