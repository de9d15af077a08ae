#include "draw/menu_commands.h"

#include "core/dialogs/help.h"
#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "draw/file_commands.h"
#include "draw/grayed_commands.h"
#include "draw/mol_values.h"
#include "draw/seams/pending_vokadraw.h"
#include "draw/sketch_windows.h"
#include "sketch/chem/dialogs/menu_refresh.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/seams/tools_seam.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr ULONG_PTR kHelpContexts[] = {0, 773, 0, 768, 0, 0, 771, 776, 0, 772};

void Help(int32_t item) {
  if (item == 4) {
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
    if (sketch != nullptr) MarkRxnMarkedObjs(sketch, 2, 0);
  }
  UnlockSketchWindowData();
}

}  // namespace

void DoEditMenu(Sketch* sketch, int32_t item) {
  if (sketch == nullptr) return;
  QELWaitCursor();
  if (item == 1) RestoreUndoSnapshot();
  QELResetCursor();
}

void DoMenuCommand(int32_t group, int32_t item) {
  int32_t command = group | item;
  // A command whose handler is not built yet never runs, even when a menu
  // update missed graying it (accelerators reach here too).
  if (IsGrayedCommand(command)) return;
  SketchWindowData* d = LockSketchWindowData();
  Sketch* sketch = nullptr;
  if (d != nullptr) {
    BeginSketchDrawing();
    sketch = d->sketch;
  }
  if (group == kMenuFile || group == kMenuZoom || group == kMenu3D) {
    if (d != nullptr) FinishSketchEdit();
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
  switch (group) {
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
      DrawOptionsMenuCommand(item);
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
    case kMenu3D:
      if (sketch != nullptr) Run3DMenuCommand(sketch, command);
      break;
    case kMenuMolValues:
      if (item == 1 && sketch != nullptr) CalcMolValues(sketch);
      break;
    default:
      break;
  }
  if (d != nullptr) {
    EndSketchDrawing();
    UnlockSketchWindowData();
    if (LockSketchWindowData() != nullptr) {
      BeginSketchDrawing();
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
  for (int32_t id : {517, 522, 525, 519, 524, 526, 520, 515, 521}) QELToggleMenuItem(id, windows);
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  QELCheckMenuItem(526, d != nullptr && d->printPreview ? 1 : 0);
  UnlockSketchWindowData();
}

void UpdateOptionsMenuStates() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  if (d->printPreview) {
    QELCheckMenuSeries(6913, 6919, 6919);
    EnableZoomItems(0);
  } else {
    QELCheckMenuSeries(6913, 6919, kMenuZoom + d->zoomIndex);
    EnableZoomItems(1);
  }
  QELCheckMenuSeries(7681, 7684, 7681 + d->rxnCenterDisplay);
  UnlockSketchWindowData();
}

void UpdateMenuStates() {
  static const DrawMenuHooks hooks{IsSketchWindowActive, [] { QELToggleMenuItem(769, HasUndoSnapshot()); },
                                   UpdateFileMenuStates, UpdateOptionsMenuStates, nullptr};
  SetDrawMenuHooks(&hooks);
  RefreshDrawMenus();
  GrayPendingCommands();
}
