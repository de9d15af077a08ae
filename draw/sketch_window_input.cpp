#include "draw/sketch_window_input.h"

#include "core/drawing/drawing_layer.h"
#include "core/files/resource_strings.h"
#include "core/controls/combo_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/menus/context_menus.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"
#include "core/textedit/in_place_edit.h"
#include "core/textedit/text_edit.h"
#include "platform/clipboard.h"
#include "draw/chemistry_menus.h"
#include "draw/edit_commands.h"
#include "draw/grayed_commands.h"
#include "sketch/tools/compare_sketch.h"
#include "sketch/tools/tool_keys.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/view/debug_numbering.h"
#include "draw/sketch_windows.h"
#include "draw/ole_return_button.h"
#include "draw/transfer_window.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/atom_text_edit.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/tool_dispatch.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/text_menu_commands.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

// The context menus' items (their id minus the menu's) and the main-menu
// commands they stand for.
struct ContextRow {
  int32_t item;
  int32_t command;
};
constexpr ContextRow kContextRows[] = {
    {1, 769},  {3, 771},   {4, 772},   {5, 773},   {6, 774},    {8, 776},   {9, 777},
    {11, 1286}, {13, 1281}, {14, 5124}, {15, 5125}, {16, 5126}, {17, 1793}, {18, 1036},
};
// The palette menu's items come after the sketch menu's sixteen.
constexpr int32_t kPaletteMenuFirstItem = 17;

constexpr int32_t kPaletteEdge = 30;
constexpr int32_t kResidueItems = 16;
constexpr int32_t kPlainItems = 13;
constexpr int32_t kCloseTool = 1;
constexpr int32_t kSpaceButton = 15;
constexpr int32_t kCompareDialog = 2091;

bool IsMapTool(int32_t tool) { return tool == tid::kMapAtoms || tool == tid::kUnmapAtoms; }

}  // namespace

int KeepsRightButton(int32_t tool) {
  return tool == kToolAtom || IsMapTool(tool) || tool == tid::kEraser || tool == tid::kText || tool == tid::kBracket;
}

namespace {

bool IsSelectionTool(int32_t tool) {
  return tool == tid::kSelect || tool == tid::kLassoSelect || tool == tid::kMoleculeSelect2;
}

HMENU FrameworkContextMenu() {
  QELPopupDef* def = qelPopupDef(QELPopupFindDef(kSketchContextMenu));
  if (def == nullptr || def->items.empty() || def->items[0].menu == 0) return 0;
  return GetSubMenu(def->items[0].menu, 0);
}

void Enable(HMENU menu, int32_t id, bool on) {
  EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void ResidueItems(HMENU menu, const SelectionSummary& s, bool show) {
  int count = GetMenuItemCount(menu);
  if (show) {
    if (count == kPlainItems) {
      for (int32_t k = 0; k < 3; ++k) {
        char text[64] = {};
        QELLoadString(2002 + k, text, sizeof text);
        AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(3598 + k), text);
      }
    }
    Enable(menu, 3598, s.selectedCount == 1 && s.hasResidue);
    Enable(menu, 3599, s.hasResidue != 0);
    Enable(menu, 3600, s.hasSuperatom != 0);
  } else if (count == kResidueItems) {
    for (int32_t position = kResidueItems - 1; position >= kPlainItems; --position)
      DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
  }
}

// The test agent's look-ups of an atom (1222) or an S-group (1218) by its
// number: its point in device units of the current window; 1 when found.
int32_t AgentPoint(int (*find)(Sketch*, int32_t, POINT*), int32_t number, POINT* out) {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return 0;
  POINT at{0, 0};
  int32_t found = find(d->sketch, number, &at);
  if (found && out != nullptr) *out = at;
  UnlockSketchWindowData();
  return found ? 1 : 0;
}

}  // namespace

int32_t MapContextCommand(int32_t id) {
  int32_t item = 0;
  if (id > kSketchContextMenu && id <= kSketchContextMenu + kResidueItems) item = id - kSketchContextMenu;
  if (id >= kPaletteContextMenu + kPaletteMenuFirstItem && id <= kPaletteContextMenu + kPaletteMenuFirstItem + 1)
    item = id - kPaletteContextMenu;
  for (const ContextRow& row : kContextRows)
    if (row.item == item) return row.command;
  return 0;
}

void ShowSketchContextMenu(QELWindowRecord* window, const QELEvent* event) {
  SketchWindowState& st = DrawWindowState();
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  POINT p{static_cast<int16_t>(event->lparam & 0xFFFF), static_cast<int16_t>((event->lparam >> 16) & 0xFFFF)};
  if (event->message == WM_CONTEXTMENU) ScreenToClient(window->window, &p);
  bool inside = p.x >= d->clientRect.left && p.x < d->clientRect.right && p.y >= d->clientRect.top &&
                p.y < d->clientRect.bottom;
  int32_t tool = d->toolId;
  UnlockSketchWindowData();
  st.mouseBusy = 1;
  // The menu runs its command through the frame, which locks the window
  // itself.
  if (p.x > kPaletteEdge && p.y > kPaletteEdge && inside) {
    if (!KeepsRightButton(tool)) {
      QELHandleContextMenu(window, kSketchContextMenu, p);
      UpdateWindow(window->window);
    }
  } else {
    QELHandleContextMenu(window, kPaletteContextMenu, p);
  }
  st.mouseBusy = 0;
}

void UpdateContextMenuStates(HMENU menu) {
  if (menu == 0) menu = FrameworkContextMenu();
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  if (menu != 0 && d->sketch != nullptr) UpdateContextMenuItems(menu, d->sketch);
  UnlockSketchWindowData();
}

void UpdateContextMenuItems(HMENU menu, Sketch* sketch) {
  EditMenuFacts f;
  GetEditMenuFacts(sketch, &f);
  const SelectionSummary& s = f.summary;
  bool tools = !f.mapTool;
  bool total = s.visitedCount > 0;
  bool atoms = s.looseAtomCount > 0;
  if (f.editingText) {
    Enable(menu, 3585, QELEditTextCanUndo());
    Enable(menu, 3589, IsClipboardFormatAvailable(CF_TEXT));
    Enable(menu, 3592, true);
    Enable(menu, 3593, false);
  } else {
    Enable(menu, 3585, HasUndoSnapshot());
    Enable(menu, 3589, tools && (IsClipboardFormatAvailable(CF_METAFILEPICT) || CanPasteSketch()));
    Enable(menu, 3592, f.notEmpty && tools);
    Enable(menu, 3593, total && tools && !(s.count3D > 0 && s.count3D == s.visitedCount));
  }
  Enable(menu, 3587, (f.selected || f.textSelection) && tools);
  Enable(menu, 3590, (f.selected || f.textSelection) && tools);
  Enable(menu, 3588, (total || f.textSelection) && tools);
  Enable(menu, 3595, s.selectedCount > 1 && (s.hasMolecule || s.hasGraphic || s.hasText ||
                                             ((atoms || s.looseBondCount) && CountSelectedMolecules(sketch) >= 2)));
  // While a sequence is typed the residue items stay away.
  ResidueItems(menu, s, (s.hasResidue || s.hasSuperatom) && !IsTypingSequence());
  UpdateEditObjectsCommand(&s, GetActiveTool());
  Enable(menu, 3597, QELIsMenuItemDisabled(1281) == 0);
  UpdateTextMenu(sketch, &s);
  UpdateChemistryMenuStates(sketch, &s);
  // A command the program cannot run yet stays gray here as in the menu.
  for (const ContextRow& row : kContextRows)
    if (IsGrayedCommand(row.command)) Enable(menu, kSketchContextMenu + row.item, false);
}

void SketchWindowChar(QELWindowRecord* window, int32_t character) {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  int32_t tool = d->toolId;
  if (DrawWindowState().mouseBusy || IsMapTool(tool)) {
    UnlockSketchWindowData();
    QELMessageBeep(4);
    return;
  }
  // Keys queued for the canvas before the editor opened by the first one
  // took the keyboard belong to that edit, not to a new one.
  HWND edit = qelInPlaceEditWindow();
  if (edit != 0 && GetParent(edit) == window->window) {
    UnlockSketchWindowData();
    QELSetFocusToEditWindow();
    QELEditTextPokeChar(character);
    return;
  }
  if (character == ' ') {
    int32_t next = -1;
    if (!IsSelectionTool(tool) && tool != tid::kSequence && d->spaceSavedTool == -1) {
      d->spaceSavedTool = tool;
      next = kSpaceButton;
    } else if (IsSelectionTool(tool) && d->spaceSavedTool >= 0) {
      d->spaceSavedTool = -1;
      next = d->previousButton;
    }
    if (next >= 0) {
      UnlockSketchWindowData();
      SelectTool(window, GetPaletteButtonTool(next), next);
      return;
    }
  }
  BeginSketchDrawing();
  TypeOnCanvas(d->sketch, character);
  FinishSketchEdit();
  EndSketchDrawing();
  UnlockSketchWindowData();
}

void SketchWindowKeyDown(QELWindowRecord* window, int32_t key) {
  // Esc drops a pending label also when its editor lost the keyboard (a
  // menu was opened meanwhile).
  if (key == VK_ESCAPE && (IsAtomLabelEditorOpen() || IsAtomTextEditOpen())) {
    int dropped = CancelAtomLabelEdit();
    dropped |= CancelAtomTextEdit();
    if (dropped) return;
  }
  if (key == VK_F6) {
    SetDebugNumberingMode(GetDebugNumberingMode() != 0 ? 0 : 3);
    InvalidateSketchArea();
    return;
  }
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  if (key == VK_F5 && d->sketch != nullptr) {
    UnlockSketchWindowData();
    RunSketchTest(kCompareDialog);
    d = LockSketchWindowData();
    if (d == nullptr) return;
  }
  if (IsMapTool(d->toolId)) {
    UnlockSketchWindowData();
    return;
  }
  BeginSketchDrawing();
  if (SequenceTypingKey(d->sketch, key, GetKeyState(VK_CONTROL) < 0)) {
    // The typed sequence took the key.
  } else if (key == VK_BACK && !QELEditTextActive()) {
    // The mark may stand on what is deleted.
    UpdateHoverFeedback(0);
    EditCutCopyClear(d->sketch, 6);
  } else {
    ToolKeyDown(d->sketch, key);
    ApplyPendingUndo();
  }
  FinishSketchEdit();
  EndSketchDrawing();
  UnlockSketchWindowData();
  UpdateHoverFeedback(1);
  (void)window;
}

void ApplyPendingUndo() {
  if (!GetPendingUndoRequest()) return;
  SetPendingUndoRequest(0);
  RestoreUndoSnapshot();
}

void SketchWindowCommand(QELWindowRecord* window, const QELEvent* event) {
  if (event->lparam == QELM_POPUPNOTIFY && (event->wparam & 0xFF00) == kTransferModePopup) {
    TransferModeMenuChoice(window, static_cast<int32_t>(event->wparam & 0xFF));
    return;
  }
  // The atom label editor's box reports its typing and its list choices
  // here, its parent.
  if (SketchWindowData* d = LockSketchWindowData()) {
    int handled = AtomLabelEditorEvent(d->sketch, WM_COMMAND, event->wparam, event->lparam);
    UnlockSketchWindowData();
    if (handled) return;
  }
  int32_t command = MapContextCommand(LOWORD(event->wparam));
  if (command != 0) SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(command), event->lparam);
}

void SketchPaletteChoice(QELWindowRecord* window, const QELEvent* event) {
  int32_t tool = LOWORD(event->wparam);
  if (tool == kCloseTool) {
    SendMessageA(window->window, QELM_CLOSE, 0, 0);
    return;
  }
  if (tool == kTransferButtonTool) {
    PressTransferButton(window);
    return;
  }
  if (tool == tid::kInspector) {
    DrawWindowState().firstTransfer = 0;
    DrawWindowState().mergeOnLoad = 0;
  }
  HandlePaletteChoice(window, tool, static_cast<HWND>(event->lparam));
  if (LockSketchWindowData() != nullptr) {
    BeginSketchDrawing();
    FinishSketchEdit();
    EndSketchDrawing();
    UnlockSketchWindowData();
  }
}

void SketchEditorKey(uint32_t message) {
  // The value typed for a data S-group ends the entry of the Attach Data
  // dialog, which names it by the dialog's field.
  if (message == kMsgEditorEnter && GetAttachDataDialog() != nullptr)
    SendAttachDataMessage(kMsgEditorEnter, 0, 0);
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  BeginSketchDrawing();
  bool undoWasPending = false;
  if (message == kMsgEditorEscape) {
    // Esc drops a pending label, typed with the atom tool or the text
    // tool, without applying it; the sketch is left as it was. Other
    // editors take their typed edit back.
    int dropped = CancelAtomLabelEdit();
    dropped |= CancelAtomTextEdit();
    if (!dropped) RestoreUndoSnapshot();
    SetPendingUndoRequest(0);
  } else {
    // Enter applies the label of either editor, then takes back what a
    // question during the edit asked to undo.
    // The label editor's Enter on its "More..." entry goes on to Edit
    // Objects.
    if (!AtomLabelEditorEvent(d->sketch, QELM_TEXTENTER, 0, 0)) FinishAtomTextEdit(d->sketch);
    undoWasPending = GetPendingUndoRequest() != 0;
    ApplyPendingUndo();
  }
  FinishSketchEdit();
  // A label that joined fragments of a 3-D model lost their coordinates:
  // the user may take the edit back. The question is asked once.
  if (message == kMsgEditorEnter && !undoWasPending && GetLostCoordsFlag()) {
    SetLostCoordsFlag(0);
    if (!LostOriginalCoordsDialog(GetSketchWindow())) RestoreUndoSnapshot();
  }
  EndSketchDrawing();
  UnlockSketchWindowData();
}

void SketchEditorTextChanged() {
  QELWindowRecord* dialog = GetAttachDataDialog();
  if (dialog == nullptr || !QELEditTextActive()) return;
  if (EditTextHandle text = QELEditTextBuffer())
    QELComboBoxSetCurrent(dialog, kAttachQueryList, GetQueryOpOfValueText(text) + 1);
}

int32_t AnswerAgentQuery(QELWindowRecord* window, const QELEvent* event) {
  int32_t tool = static_cast<int32_t>(event->wparam);
  switch (event->message - kQueryFirst) {
    case 0:
      SelectTool(window, tool, static_cast<int32_t>(event->lparam));
      return 1;
    case 1:
      return GetPressedPaletteButton();
    case 2:
      return GetPressedPaletteTool();
    case 4:
      if (tool < tid::kPreviousTemplate || tool > 1076) return tool;
      return FindPaletteButtonByTool(tool);
    case 5:
      return FindPaletteButtonByTool(tool) >= 0 ? 1 : 0;
    case 12:
      return AgentPoint(FindSgroupByNumber, tool, reinterpret_cast<POINT*>(event->lparam));
    case 16:
      return AgentPoint(FindAtomByNumber, tool, reinterpret_cast<POINT*>(event->lparam));
    default:
      return 0;
  }
}
