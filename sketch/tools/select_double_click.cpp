// The select tools' double click: the editor of the object under it.
#include "sketch/tools/select_tool.h"
#include "core/ole/ole1_client.h"
#include "sketch/clipboard/clipboard_commands.h"

#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/view/window_stack.h"

namespace {

// Sent as the lParam of WM_COMMAND, which is zero for a menu choice, so the two sources can be
// told apart.
constexpr LPARAM kFromDoubleClick = 0x10000;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// The one residue atom that is not a leaving group of a group's child that
// holds only bonds and residue atoms; -1 when it holds anything else.
int32_t LoneResidueOfGroup(Sketch* c) {
  // A residue atom with two leaving groups and their bonds gives the residue's index; a second
  // residue atom gives -1. A null child skips the loop and gives -1 too.
  int32_t found = -1;
  for (int32_t i = 0; c && i < c->itemCount; ++i) {
    if (!Live(c, i) || c->items[i].type == kObjBond) continue;
    if (!IsResidueAtom(c, i)) return -1;
    if (IsLeavingGroupAtomRecord(SkRec<SkAtom>(c, i))) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

}  // namespace

// The position parameters are unnamed and the mouse position is read afresh. Residue atoms, groups
// around one residue and OLE objects are handled here, a metafile is ignored, and other kinds go
// to the frame's edit command.
void SelectToolDoubleClick(Sketch* s, int32_t, int32_t, int) {
  if (!s) return;
  POINT m{};
  QELGetMousePos(&m);
  int32_t part = -1, handle = 0;
  Sketch* level = nullptr;
  int32_t item = FindSelectedHandleAtPoint(s, SkPoint{m.x, m.y}, &part, &handle, 1, &level);
  // Live must come before IsObjExcluded, as it rejects a null level and a bad index.
  if (item < 0 || !Live(level, item) || IsObjExcluded(level, item)) return;
  int32_t type = level->items[item].type;
  if (type == kObjAtom && IsResidueAtom(level, item)) {
    OpenResidueWindow(level, item);
    return;
  }
  if (type == kObjMolGroup) {
    Sketch* c = GetObjChildSketch(level, item);
    int32_t residue = LoneResidueOfGroup(c);
    // A group with other contents falls through to the edit command at the end.
    if (residue >= 0) {
      // The index belongs to the group's child sketch, so c is passed and not level.
      OpenResidueWindow(c, residue);
      return;
    }
  }
  if (type == kObjOle) {
    SkRect r{};
    GetObjBounds(level, item, &r);
    RECT rect{r.left, r.top, r.right, r.bottom};
    FlushClipSketch();
    QELOleDoubleClickOnObj(GetSketchWindow(), static_cast<QELGlobalHandle>(SkHeader(level, item)->typeWords[0]),
                           &rect);
    return;
  }
  if (type == kObjMeta) return;
  if (HWND frame = QELGetFrameHandle()) SendMessageA(frame, WM_COMMAND, kEditObjectCommand, kFromDoubleClick);
}
