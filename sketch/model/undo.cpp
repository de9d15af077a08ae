// Undo snapshot.
#include "sketch/model/undo.h"

#include "core/textedit/in_place_edit.h"
#include "core/ole/ole1_server.h"

#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/geometry/transforms.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/reactions/atom_map_tool.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"

namespace {
QELGlobalHandle g_snapshot = 0;

// The owner window must still be registered under one of the first six
// PL window ids.
bool WindowStillOpen(void* window) {
  for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + 6; ++id)
    if (PLIDToWindow(id) == window) return true;
  return false;
}

void RestoreGeometryLevel(Sketch* s, Sketch* snap, uint32_t filter) {
  for (int32_t i = 0; i < s->itemCount && i < snap->itemCount; ++i) {
    if (SkPassesFilter(s->items[i].flags, filter)) {
      CopyObjGeometry(s, i, snap);
    } else if (IsContainerType(s->items[i].type)) {
      Sketch* a = GetObjChildSketch(s, i);
      Sketch* b = GetObjChildSketch(snap, i);
      if (a && b) RestoreGeometryLevel(a, b, filter);
    }
  }
}
}  // namespace

void SaveUndoSnapshot() {
  QELWindowRecord* window = GetSketchWindow();
  Sketch* s = GetWindowSketch(window);
  if (!s) return;
  // Whether the window blinked goes with the snapshot, so that an undo
  // brings back the blink the restored sketch had.
  NoteBlinkForUndo();
  FreeUndoSnapshot();
  SaveMapToolUndoState();
  Sketch* copy = DuplicateSketch(s);
  // The snapshot belongs to the window whose sketch it copies, whoever
  // made that sketch.
  if (copy) copy->ownerWindow = window;
  g_snapshot = copy ? UnlockSketch(copy) : 0;
  ReleaseMapToolUndoBit();
  BracketEditUndoSaved();
  AttachDataUndoSaved();
}

void RestoreUndoSnapshot() {
  // A text being edited in place takes the undo itself.
  if (QELEditTextActive()) {
    QELEditTextUndo();
    return;
  }
  if (AttachDataUndoHook()) return;
  if (!g_snapshot) return;
  Sketch* snap = LockSketch(g_snapshot);
  if (!snap) return;
  auto* owner = static_cast<QELWindowRecord*>(snap->ownerWindow);
  if (!owner || !WindowStillOpen(owner)) {
    UnlockSketch(snap);
    return;
  }
  if (GetSketchWindow() != owner) ActivateSketchWindow(owner);
  // The window is held while its sketch is swapped: a question asked by a
  // menu command is answered after the command let go of the window.
  PushSketchWindow(owner);
  SketchWindowData* held = LockSketchWindowData();
  Sketch* current = held ? held->sketch : nullptr;
  if (!current) {
    if (held) UnlockSketchWindowData();
    PopSketchWindow();
    UnlockSketch(snap);
    return;
  }
  if (IsTypingSequence()) EndSequenceTyping();
  EndPendingToolAction(0);
  MarkMapToolPendingAtom();
  current->ownerWindow = owner;
  g_snapshot = UnlockSketch(current);
  SetWindowSketch(owner, snap);
  SwapBlinkForUndo();
  SwapMapToolUndoState(snap);
  InvalidateSketchArea();
  Reenter3DTool(snap);
  SketchStructureChanged(snap, GetEffectiveTool());
  int32_t tool = GetCurrentTool();
  if (tool == 1108 || tool == 1109) {
    if (tool == 1109) SketchTreeObjOp(snap, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1);
    if (!CheckReactionForMapTool(snap, tool)) SelectTool(GetSketchWindow(), GetPaletteButtonTool(15), 15);
  }
  SetBracketUpdateFlag(1);
  BracketEditUndoRestored();
  AttachDataUndoRestored();
  UnlockSketchWindowData();
  PopSketchWindow();
  NotifyOle1ServerDoc(owner, 5);
}

void FreeUndoSnapshot() {
  if (g_snapshot) DisposeSketch(LockSketch(g_snapshot));
  g_snapshot = 0;
  FreeMapToolUndoState();
}

int HasUndoSnapshot() { return g_snapshot != 0; }
QELGlobalHandle GetUndoSnapshot() { return g_snapshot; }

int RestoreGeometryFromUndo(Sketch* s, uint32_t filter) {
  if (!g_snapshot || !s) return 0;
  Sketch* snap = LockSketch(g_snapshot);
  if (!snap) return 0;
  RestoreGeometryLevel(s, snap, filter);
  g_snapshot = UnlockSketch(snap);
  return 1;
}

void MarkUndoSnapshotUnsaved(void* window) {
  if (!g_snapshot || !window) return;
  Sketch* snap = LockSketch(g_snapshot);
  if (!snap) return;
  if (snap->ownerWindow == window) snap->flags |= kSketchModified;
  g_snapshot = UnlockSketch(snap);
}

void Reenter3DTool(Sketch* s) {
  if (!s || !(s->flags & kSketchHas3D)) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & kItem3DEdited) {
      SetModalTool(1134);
      return;
    }
}
