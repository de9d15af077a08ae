#include "draw/menu_commands.h"

#include "core/dialogs/help.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "core/ole/ole1_server.h"
#include "draw/chemistry_menus.h"
#include "draw/display_options.h"
#include "draw/file_commands.h"
#include "draw/grayed_commands.h"
#include "draw/mol_values.h"
#include "draw/ole_commands.h"
#include "draw/pl_file_menu.h"
#include "draw/sketch_windows.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/menu_refresh.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/residues/residue_edit_window.h"
#include "sketch/residues/sequence_menu.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/tools/object_commands.h"
#include "sketch/tools/object_commands_menu.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/grid.h"
#include "sketch/view/rulers.h"
#include "sketch/view/text_menu_commands.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr ULONG_PTR kHelpContexts[] = {0, 773, 0, 768, 0, 0, 771, 776, 0, 772};
constexpr int32_t kHelpAbout = 17;
constexpr int32_t k3DEditBasis = 4;

void Help(int32_t item) {
  if (item == kHelpAbout) {
    QELAbout();
  } else if (item == 4) {
    QELHelp(HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(""));
  } else if (item >= 1 && item <= 9 && kHelpContexts[item] != 0) {
    QELHelp(HELP_CONTEXT, kHelpContexts[item]);
  }
}

void ReactingCentres(Sketch* sketch, int32_t item) {
  if (item < 1 || item > 4) return;
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  if (d->rxnCenterDisplay != item - 1) {
    QELCheckMenuSeries(7681, 7684, kMenuRxnCenters + item);
    d->rxnCenterDisplay = item - 1;
    SetReactCenterDisplay(item - 1);
    if (sketch != nullptr) MarkRxnMarkedObjs(sketch, 2, 0);
  }
  UnlockSketchWindowData();
}

// S-groups of every level whose atoms or bonds the command changed are
// redrawn with them (their brackets follow the atoms).
void TouchSgroupsInTree(Sketch* s) {
  TouchSelectedSgroups(s, kItemChanged);
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i)
    if (Sketch* child = GetObjChildSketch(s, i)) TouchSgroupsInTree(child);
}

bool EndsEditing(int32_t group) {
  return group == kMenuFile || group == kMenuScale || group == kMenuTemplates || group == kMenuR_Query ||
         group == kMenu3D || group == kMenuZoom;
}

}  // namespace

void DoMenuCommand(int32_t group, int32_t item) {
  int32_t command = group | item;
  // A command whose handler is not built yet never runs, even when a menu
  // update missed graying it (accelerators reach here too).
  if (IsGrayedCommand(command)) return;
  if (IsPLMenuGroup(group)) return DoPLMenuCommand(item);
  SketchWindowData* d = LockSketchWindowData();
  Sketch* sketch = nullptr;
  if (d != nullptr) {
    BeginSketchDrawing();
    sketch = d->sketch;
    // Edit Basis keeps the basis pick running; every other command ends a
    // modal tool first.
    if (!(GetModalTool() == tid::kModal3DPick && group == kMenu3D && item == k3DEditBasis)) SetModalTool(0);
  }
  if (d != nullptr && EndsEditing(group)) {
    // A command of these groups must not run into an open text edit or a
    // typed sequence, and the window shows the ended edit before it runs.
    EndTextEdit(sketch, group != kMenuTemplates ? 1 : 0);
    EndSequenceTyping();
    FinishSketchEdit();
    CloseAttachDataDialog(0, 0);
    if (QELWindowRecord* window = GetSketchWindow(); window != nullptr && window->window) UpdateWindow(window->window);
  }
  bool focusHidden = d != nullptr;
  if (focusHidden) SetSequenceTypingFocus(sketch, 0);
  // Templates work without the record and the drawing held.
  if (d != nullptr && group == kMenuTemplates) {
    EndSketchDrawing();
    UnlockSketchWindowData();
    d = nullptr;
  }
  // File commands may open, replace or close the window: they run without
  // the record held.
  if (group == kMenuFile || group == kMenuImport || group == kMenuExport) {
    if (d != nullptr) {
      EndSketchDrawing();
      UnlockSketchWindowData();
      d = nullptr;
    }
  }
  // The Edit menu's Object item: the selected residue or OLE item.
  bool objectItem = DoObjectMenuItem(sketch, group, item) != 0;
  switch (objectItem ? -1 : group) {
    case -1:
      break;
    case kMenuHelp:
      Help(item);
      break;
    case kMenuFile:
      DoFileMenu(item);
      break;
    case kMenuEdit:
      DoEditMenu(sketch, item);
      break;
    case kMenuOptions:
      DoOptionsMenu(item);
      break;
    case kMenuObject:
      if (sketch != nullptr) DoObjectMenuCommand(sketch, item);
      break;
    case kMenuText:
      if (sketch != nullptr) DoTextMenuCommand(sketch, item, 1);
      break;
    case kMenuFlip:
      if (sketch != nullptr) DoFlipCommand(sketch, item);
      break;
    case kMenuRotate:
      if (sketch != nullptr) DoRotateBondCommand(sketch, item);
      break;
    case kMenuScale:
      if (sketch != nullptr) DoScaleCommand(sketch, item);
      break;
    case kMenuExport:
      DoExportMenu(item);
      break;
    case kMenuImport:
      DoImportMenu(item);
      break;
    case kMenuZoom:
      if (d != nullptr && item >= 1 && item <= 7) {
        EndSketchDrawing();
        SetZoom(item);
        BeginSketchDrawing();
        QELCheckMenuSeries(6913, 6919, kMenuZoom + item);
      }
      break;
    case kMenuRxnCenters:
      ReactingCentres(sketch, item);
      break;
    case kMenuSequence:
      DoSequenceMenu(GetSketchWindow(), item);
      break;
    default:
      DoChemistryMenus(sketch, group, item);
      break;
  }
  // A typed sequence that went on through the command takes its focus
  // back, also after an import or export, which runs without the record.
  if (focusHidden && (d != nullptr || group == kMenuImport || group == kMenuExport)) SetSequenceTypingFocus(sketch, 1);
  if (d != nullptr) {
    EndSketchDrawing();
    UnlockSketchWindowData();
    // The command may have replaced the sketch.
    if (SketchWindowData* after = LockSketchWindowData(); after != nullptr) {
      BeginSketchDrawing();
      if (after->sketch != nullptr) {
        if (GetEffectiveTool() == tid::kMoleculeSelect2) PropagateGroupSelection(after->sketch, 1, tid::kMoleculeSelect2);
        TouchSgroupsInTree(after->sketch);
      }
      FinishSketchEdit();
      EndSketchDrawing();
      UnlockSketchWindowData();
    }
  }
}

void EnableZoomItems(int enable) {
  for (int32_t id = 6913; id <= 6919; ++id) QELToggleMenuItem(id, enable);
}

void UpdateFileMenuStates() {
  int windows = GetSketchWindowCount() > 0 ? 1 : 0;
  for (int32_t id : {517, 522, 525, 519, 524, 526, 520}) QELToggleMenuItem(id, windows);
  // Nothing comes in while the map or bracket tool is working.
  int32_t tool = GetActiveTool();
  bool busyTool = tool == tid::kMapAtoms || tool == tid::kUnmapAtoms || tool == tid::kBracket;
  for (int32_t id : {515, 521}) QELToggleMenuItem(id, windows && !busyTool ? 1 : 0);
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  QELCheckMenuItem(526, d != nullptr && d->printPreview ? 1 : 0);
  UnlockSketchWindowData();
  // A window editing a container's object offers Update and Return; a
  // residue window's Close and Save name its owner. The residue texts put
  // the plain Save back for every other window, so an embedded window's
  // texts are set after them.
  QELWindowRecord* window = GetSketchWindow();
  bool embedded = IsEmbeddedDocWindow(window) != 0;
  if (!embedded) SetOle1FileMenuTexts(window, 519, 527, 520);
  if (windows) UpdateResidueWindowMenus();
  if (embedded) SetOle1FileMenuTexts(window, 519, 527, 520);
}

void UpdateOptionsMenuStates() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  // The grid the tools snap to and the standard bond length are program
  // wide: the window the menu is for brings its own back.
  GridSettings grid = d->grid;
  ApplyGridSettings(&grid);
  if (d->printPreview) {
    QELCheckMenuSeries(6913, 6919, 6919);
    EnableZoomItems(0);
  } else {
    QELCheckMenuSeries(6913, 6919, kMenuZoom + d->zoomIndex);
    EnableZoomItems(1);
  }
  QELCheckMenuSeries(7681, 7684, 7681 + d->rxnCenterDisplay);
  QELCheckMenuItem(1033, d->showInvRetMarks ? 1 : 0);
  QELCheckMenuItem(1032, d->showAtomMaps ? 1 : 0);
  UnlockSketchWindowData();
  QELCheckMenuItem(1027, IsGridOn());
  QELCheckMenuItem(1028, GetRulerShown());
  QELCheckMenuItem(1029, GetSnapToRuler());
  // The settings may have turned it on before this menu bar was shown.
  QELCheckMenuItem(1030, GetSnapToObject() ? 1 : 0);
  UpdateSequenceMenuChecks();
}

void UpdateMenuStates() {
  static const DrawMenuHooks hooks{IsSketchWindowActive, UpdateEditMenuStates,
                                   UpdateFileMenuStates, UpdateOptionsMenuStates, nullptr};
  SetDrawMenuHooks(&hooks);
  RefreshDrawMenus();
  GrayPendingCommands();
}
