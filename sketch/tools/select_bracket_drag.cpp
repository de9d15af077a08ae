// Dragging one bracket of an S-group with the select tool.
#include "sketch/tools/select_tool.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/object_drawing.h"

#include <cstdlib>

// Returns 1 after a real drag. Indices out of range, or a press that never leaves the small start
// area, give 0 with no undo step and the selection unchanged.
int DragSgroupBracket(Sketch* s, int32_t g, int32_t bracket, SkPoint press) {
  if (!s || g < 0 || g >= s->itemCount || bracket < 0 || bracket >= SkGetSgroupBracketCount(s, g)) return 0;
  int32_t px = std::abs(QELXVirtual(1)), py = std::abs(QELYVirtual(1));
  // The S-group is erased and drawn again in full, not as exclusive-or
  // feedback.
  bool started = false;
  SkPoint last = press, p = press;
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    if (!started) {
      // With px and py at 10, a move from (100,100) to (110,95) is still a click and (111,100)
      // starts the drag. last is still the press point then, so the first shift is the full 11.
      if (std::abs(p.x - press.x) <= px && std::abs(p.y - press.y) <= py) continue;
      started = true;
      // The snapshot has to precede the first change, so that undo restores the bracket's starting
      // place.
      SaveUndoSnapshot();
      DeselectAll(s);
    }
    if (p.x == last.x && p.y == last.y) continue;
    EraseObject(s, g);
    SkRect b{};
    SkGetSgroupBracket(s, g, bracket, &b);
    int32_t dx = p.x - last.x, dy = p.y - last.y;
    SkSetSgroupBracket(s, g, bracket, SkRect{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy});
    DrawObject(s, g, 3);
    last = p;
  }
  if (!started) return 0;
  MarkObjChanged(s, g);
  SelectSketchObject(s, g);
  return 1;
}
