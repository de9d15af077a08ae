// The chemistry tool dispatcher.
#include "sketch/tools/tool_dispatch.h"

#include "core/framework/input_and_timers.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/tools/chain_tool.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/multi_bond_tool.h"
#include "sketch/tools/plus_tool.h"
#include "sketch/tools/template_attach.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/model/undo.h"

// Routes a press by tool id, starting from the last mouse position. The bond test comes last, as a
// lookup in which 0 means no bond; an id without one still has its drag points read to the end.
// Only the plus tool has its undo snapshot taken here. The cursor is then updated for the press
// point, not for where the drag ended.
void DoChemToolAction(Sketch* s, int32_t tool, int shift, int ctrl, int) {
  POINT mouse{};
  QELGetMousePos(&mouse);
  SkPoint p{mouse.x, mouse.y};
  if (tool >= kToolFirstTemplate && tool <= kToolLastTemplate) {
    AttachTemplateAtPoint(s, tool, p);
  } else if (tool == kToolChain) {
    DoChainTool(s, p);
  } else if (tool == kToolMultiBond) {
    DoMultiBondTool(s, p);
  } else if (tool == kToolAtom) {
    AtomToolClick(s, p, shift, ctrl);
  } else if (tool == kToolPlus) {
    SaveUndoSnapshot();
    DoPlusTool(s, p);
  } else if (int32_t d = BondDescriptorOfTool(tool)) {
    DoBondTool(s, p, d);
  } else {
    // No bond kind belongs to this id: the press is let go unused.
    SkPoint q;
    while (NextDragPoint(&q)) {
    }
  }
  UpdateToolCursor(s, p, tool);
}
