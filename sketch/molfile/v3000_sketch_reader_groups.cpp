// R-group blocks of the V3000 reading binding.
#include "sketch/molfile/v3000_sketch_reader_state.h"
#include "sketch/molfile/v3000_sketch.h"

#include "core/memory/global_handle.h"
#include "platform/byte_order.h"
#include "sketch/model/obj_records.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/clipboard/clipboard_commands.h"

#include <algorithm>
#include <cstring>

namespace {

V30ReadState* S(CtabV3000Ops* o) { return static_cast<V30ReadState*>(o->binding); }

// The union of the bounds of the sketch's live items (empty when none).
SkRect SketchExtent(Sketch* s) {
  // Bounds may be out of date after objects were added or moved, so they are refreshed before
  // being joined.
  RecalcChangedBounds(s);
  SkRect r{0, 0, 0, 0};
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (SkFlags(s, i) & kItemDeleted) continue;
    const SkRect& b = SkHeader(s, i)->bounds;
    if (!any) {
      // The first live item sets the rectangle. Joining it with the initial zeros would stretch
      // the result to the origin: an item starting at 500 would give a left edge of 0.
      r = b;
      any = true;
      continue;
    }
    r.left = std::min(r.left, b.left);
    r.top = std::min(r.top, b.top);
    r.right = std::max(r.right, b.right);
    r.bottom = std::max(r.bottom, b.bottom);
  }
  return r;
}

// The first R-group creates the top sketch and moves the root table into it; later ones only clear
// the selection.
int BeginRgroup(CtabV3000Ops* o, int32_t, int32_t*) {
  V30ReadState* s = S(o);
  if (!s->top) {
    s->top = NewSketch(8);
    if (!s->top) return 0;
    if (s->table) {
      // The root's flag object says it is chiral; the query as a whole is not.
      s->table->flags &= ~kSketchChiral;
      if (AddChildSketchObj(s->top, s->table) < 0) return 0;
      // Cleared only after the top sketch has taken the table over. If that fails, the state still
      // owns the table and Discard frees it.
      s->table = nullptr;
    }
    // A chiral flag read with the root stands where the table put it, far
    // from the structure: it goes to the root's top right, as in a molfile.
    PlaceChiralFlags(s->top, 0);
    // The root molecule goes to the top of the page; the R-groups follow
    // below it.
    s->layout = {20, 20, 5760, 4320};
    SkRect root = SketchExtent(s->top);
    // A root from 300 to 900 moves up by 280 to start at 20, and the space for R-groups then
    // begins at 620.
    MoveSketchObjs(s->top, 0, 20 - root.top);
    s->layout.top += root.bottom - root.top;
  }
  // Deselects everything, because EndRgroup builds its group from the selection and must find only
  // the members read since this point.
  SketchObjOp(s->top, kOpAndFlags, 0, ~static_cast<intptr_t>(kItemSelected), 1, 0);
  return 1;
}

int SetRLogic(CtabV3000Ops* o, int32_t rgroup, int32_t thenop, int32_t resth, const char* occurrence) {
  std::string text = occurrence ? occurrence : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // FinishV30Rgroups copies the text with its terminating zero, so this limits the copy to 60
  // bytes. Text that is empty or all spaces becomes "> 0".
  if (text.size() > 59) text.resize(59);
  if (text.empty()) text = "> 0";
  S(o)->rlogic.push_back({rgroup, thenop, resth, text});
  return 1;
}

int BeginRgroupMember(CtabV3000Ops* o, int32_t, int32_t) {
  S(o)->lastMemberGroup = -1;
  return 1;
}

int EndRgroupMember(CtabV3000Ops* o, int32_t, int32_t member) {
  V30ReadState* s = S(o);
  Sketch* t = s->table;
  // The state gives the table up at once; from here each way out either disposes of it or hands it
  // to the top sketch. A member without atoms is dropped and still counts as success.
  s->table = nullptr;
  if (!t) return 0;
  if (CountObjsOfKind(t, kObjAtom, 0) == 0) {
    DisposeSketch(t);
    return 1;
  }
  int32_t g = s->top ? AddChildSketchObj(s->top, t) : -1;
  if (g < 0) {
    DisposeSketch(t);
    return 0;
  }
  // The selection is how the member reaches BuildRGroupFromSelection; its select order counts from
  // 1, so member 0 gets 1.
  s->top->items[g].flags |= kItemSelected;
  SetObjSelectOrder(s->top, g, member + 1);
  s->lastMemberGroup = g;
  return 1;
}

int EndRgroup(CtabV3000Ops* o, int32_t rgroup) {
  V30ReadState* s = S(o);
  if (s->lastMemberGroup < 0 || !s->top) return 1;
  int32_t group = BuildRGroupFromSelection(s->top, rgroup);
  if (group < 0) return 1;
  LayoutComponentsInRect(s->top, group, s->layout, 17);
  RecalcChangedBounds(s->top);
  // The next R-group is laid out below this one. The bounds have to be recalculated after the
  // layout, or the bottom edge would be the old one.
  s->layout.top = SkHeader(s->top, group)->bounds.bottom;
  s->lastMemberGroup = -1;
  return 1;
}

}  // namespace

void FillV30ReadRgroupOps(CtabV3000Ops* ops) {
  ops->BeginRgroup = BeginRgroup;
  ops->SetRLogic = SetRLogic;
  ops->BeginRgroupMember = BeginRgroupMember;
  ops->EndRgroupMember = EndRgroupMember;
  ops->EndRgroup = EndRgroup;
}

// Without R-groups the table itself is the result. Otherwise it is the top sketch, with the
// collected logic rows added as one object. On null the top sketch stays with the state for
// Discard to free.
Sketch* FinishV30Rgroups(V30ReadState* s) {
  if (!s->top) {
    Sketch* t = s->table;
    s->table = nullptr;
    return t;
  }
  if (s->table) {
    // A table left over after the R-groups belongs to nothing.
    DisposeSketch(s->table);
    s->table = nullptr;
  }
  if (!s->rlogic.empty()) {
    QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(s->rlogic.size()) * kRLogicEntrySize);
    if (!h) return nullptr;
    auto* p = static_cast<uint8_t*>(QELGlobalLock(h));
    // Zeroed first so that the bytes after a short occurrence text are defined.
    std::memset(p, 0, s->rlogic.size() * kRLogicEntrySize);
    for (size_t k = 0; k < s->rlogic.size(); ++k) {
      uint8_t* row = p + k * kRLogicEntrySize;
      const V30RLogicEntry& r = s->rlogic[k];
      voka::PutLE32(row + kRLogicNumber, static_cast<uint32_t>(r.rgroup));
      std::memcpy(row + kRLogicOccurrence, r.occurrence.c_str(), r.occurrence.size() + 1);
      voka::PutLE32(row + kRLogicRestH, static_cast<uint32_t>(r.resth));
      voka::PutLE32(row + kRLogicIfThen, static_cast<uint32_t>(r.thenop));
    }
    QELGlobalUnlock(h);
    SkRect extent = SketchExtent(s->top);
    // The object stands 100 units to the right of everything else and takes over the block of
    // rows; only when it cannot be made is the block freed here.
    if (AddRLogicObj(s->top, extent.right + 100, extent.top, static_cast<int32_t>(s->rlogic.size()), h) < 0) {
      qelGlobalFree(h);
      return nullptr;
    }
  }
  Sketch* top = s->top;
  // Cleared so that the state no longer owns the sketch being returned.
  s->top = nullptr;
  return top;
}

void V30ReadState::Discard() {
  ResetSgroupStaging();
  if (table) DisposeSketch(table);
  if (top) DisposeSketch(top);
  // With the pointers cleared, a second call frees nothing twice.
  table = top = nullptr;
  rlogic.clear();
}
