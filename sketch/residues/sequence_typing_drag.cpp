// Selecting a run of typed residues by dragging over them.
#include "sketch/residues/sequence_typing_drag.h"
#include "sketch/residues/sequence_walks.h"

#include "sketch/model/obj_ops.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// A residue with a class of its own, or a bond that joins residues in a
// sequence or caps one: what the drag counts.
int32_t DragItemAt(Sketch* root, SkPoint p, Sketch** level) {
  Sketch* at = nullptr;
  int32_t i = FindAtomAtPoint(root, 0, p, &at);
  if (i >= 0 && IsResidueAtom(at, i) && HasResidueClass(at, i)) {
    *level = at;
    return i;
  }
  i = FindBondAtPoint(root, 0, p, &at);
  if (i >= 0 && (IsSequenceBond(at, i) || IsLeavingGroupBond(at, i))) {
    *level = at;
    return i;
  }
  return -1;
}

// The residue a drag item stands for on one side: an atom itself, a bond
// the residue after it (side 1) or before it (side -1).
int32_t SideResidue(Sketch* s, int32_t item, int32_t side) {
  return s->items[item].type == kObjBond ? GetBondSideResidue(s, item, side) : item;
}

// The run the two items span, in sequence order (a ring counts from the
// first item).
bool RunBetween(Sketch* s, int32_t a, int32_t b, int32_t* first, int32_t* last) {
  int32_t order = CompareSequenceOrder(s, a, b);
  if (order == 0) return false;
  int32_t from = order > 0 ? a : b, to = order > 0 ? b : a;
  *first = SideResidue(s, from, 1);
  *last = SideResidue(s, to, -1);
  return *first >= 0 && *last >= 0;
}

// Selection marks are drawn only where a window shows the sketch, inside
// the press's drawing bracket or, without one, a bracket of their own.
struct MarksBracket {
  MarksBracket() : drawing(GetSketchWindow() != nullptr), opened(drawing && !IsVirtualDrawing()) {
    if (opened) BeginSketchDrawing();
  }
  ~MarksBracket() {
    if (opened) EndSketchDrawing();
  }
  MarksBracket(const MarksBracket&) = delete;
  MarksBracket& operator=(const MarksBracket&) = delete;
  bool drawing;
  bool opened;
};

void Select(Sketch* s, int32_t i, bool on, bool drawing) {
  bool is = (s->items[i].flags & kItemSelected) != 0;
  if (is == on) return;
  if (drawing) {
    if (on) SelectSketchObject(s, i);
    else DeselectObject(s, i);
  } else if (on) {
    s->items[i].flags |= kItemSelected;
  } else {
    s->items[i].flags &= ~kItemSelected;
  }
}

void DeselectLevel(Sketch* s) {
  MarksBracket marks;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i)) Select(s, i, false, marks.drawing);
}

}  // namespace

void SelectResidueRun(Sketch* s, int32_t first, int32_t last) {
  if (!s) return;
  MarksBracket marks;
  // The run's members first; everything else of the level goes.
  std::vector<bool> member(static_cast<size_t>(s->itemCount), false);
  for (int32_t at = first, steps = 0; Live(s, at) && steps <= s->itemCount; ++steps) {
    member[static_cast<size_t>(at)] = true;
    if (at == last) break;
    at = NextSequenceResidue(s, at);
    if (at == first) break;
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i)) Select(s, i, member[static_cast<size_t>(i)], marks.drawing);
}

int TrackTypingSelection(Sketch* root, SkPoint press, Sketch** level, int32_t* first, int32_t* last) {
  *level = nullptr;
  *first = *last = -1;
  if (!root) return 0;
  Sketch* s = nullptr;
  int32_t start = -1, end = -1;
  BeginDragTracking();
  // The press, every move and the release point count.
  SkPoint p = press;
  for (int more = 1, atPress = 1;; more = NextDragPoint(&p), atPress = 0) {
    if (more && !atPress) AutoScrollToPoint(&p);
    Sketch* at = nullptr;
    int32_t item = DragItemAt(root, p, &at);
    if (item >= 0 && start < 0) {
      s = at;
      start = item;
    } else if (item >= 0 && at == s && item != start && item != end) {
      end = item;
      int32_t a = -1, b = -1;
      if (RunBetween(s, start, end, &a, &b)) {
        SelectResidueRun(s, a, b);
      } else {
        end = -1;
        DeselectLevel(s);
      }
    }
    if (!more) break;
  }
  EndDragTracking();
  if (start < 0 || end < 0 || !RunBetween(s, start, end, first, last)) {
    *first = *last = -1;
    DeselectLevel(s);
    return 0;
  }
  *level = s;
  return 1;
}
