#include "draw/frame_events.h"

#include "core/framework/window_procs.h"
#include "core/printing/printing.h"
#include "draw/menu_commands.h"
#include "draw/program_entry.h"
#include "draw/sketch_tool_tips.h"
#include "draw/sketch_window_events.h"
#include "draw/sketch_windows.h"
#include "draw/sketch_window_input.h"
#include "sketch/tools/hover.h"
#include "core/framework/window_ops.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/triggers.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kExitCommand = 512 + 15;
constexpr int32_t kCustomizeTools = 1792 + 1;
constexpr int32_t kBasisEditTool = 1134;
constexpr int32_t kMapAtomsTool = 1108;
constexpr int32_t kUnmapAtomsTool = 1109;

// The hover mark comes down before any command, which may delete or
// replace what it stands on. Its sketch can be read only while its
// window's record is held.
void HideHoverMark() {
  QELWindowRecord* windows[kMaxSketchWindows];
  int32_t count = ListSketchWindows(windows);
  for (int32_t i = 0; i < count; ++i) {
    if (!IsHoverShownIn(windows[i]) || !PushSketchWindow(windows[i])) continue;
    if (LockSketchWindowData() != nullptr) {
      UpdateHoverFeedback(0);
      UnlockSketchWindowData();
    } else {
      ForgetHoverForWindow(windows[i]);
    }
    PopSketchWindow();
  }
}

// A PL routine run by the command may have deleted the feature whose basis
// is being picked; the pick then has nothing left to edit.
void EndBasisPickWithoutItsFeature() {
  if (GetModalTool() != kBasisEditTool) return;
  bool featureLeft = false;
  if (SketchWindowData* d = LockSketchWindowData()) {
    featureLeft = d->sketch != nullptr && Summarize3DSelection(d->sketch).edited >= 0;
    UnlockSketchWindowData();
  }
  if (!featureLeft) SetModalTool(0);
}

void Command(WPARAM wparam) {
  HideHoverMark();
  int32_t group = static_cast<int32_t>(wparam & 0xFF00);
  int32_t item = static_cast<int32_t>(wparam & 0xFF);
  int32_t command = static_cast<int32_t>(wparam & 0xFFFF);
  if (command == kExitCommand) {
    if (pl::FirePreMenuTrigger(command) > 0) return;
    SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0);
    pl::FirePostMenuTrigger(command);
    return;
  }
  // A menu item a PL program added runs its own routine, with the menu
  // triggers around it; the program's menu hook may take any command.
  if (pl::HandlePLMenuCommand(command) == 0 && pl::FirePreMenuTrigger(command) <= 0) {
    DoMenuCommand(group, item);
    pl::FirePostMenuTrigger(command);
  }
  EndBasisPickWithoutItsFeature();
  ApplyPendingUndo();
  UpdateHoverFeedback(1);
  // Customize Menu and Tools may have changed the palette's buttons.
  if (command == kCustomizeTools) RegisterSketchToolTips(GetSketchWindow());
}

// The active sketch window is the current one while a command or a menu
// update runs.
struct ActiveSketchWindow {
  ActiveSketchWindow() {
    QELWindowRecord* active = QELGetActiveWindow();
    pushed = active != nullptr && active->callback == SketchWindowEventProc &&
             PushSketchWindow(active) != 0;
  }
  ~ActiveSketchWindow() {
    if (pushed) PopSketchWindow();
  }
  bool pushed = false;
};

// The Create Brackets dialog and the atom-atom map tools gray the sketch
// menus while they own the window; coming back to the program must not
// hand the menus back to the user behind their back.
bool SketchMenusHeldGrayed() {
  const BracketDialogState* brackets = GetBracketDialogState();
  if (brackets != nullptr && brackets->dialogWindow != nullptr) return true;
  ActiveSketchWindow active;
  int32_t tool = active.pushed ? GetCurrentTool() : 0;
  return tool == kMapAtomsTool || tool == kUnmapAtomsTool;
}

}  // namespace

int32_t DrawFrameEventProc(QELEvent* event) {
  if (event->message == WM_COMMAND && QELIsPrintingOn()) return 0;
  switch (event->message) {
    case QELM_STARTUP:
      OpenStartFiles();
      return 0;
    case 18:
      HandleQuitNotification();
      return 0;
    case QELM_FRAMEACTIVATE:
      DrawWindowState().frameActive = static_cast<int32_t>(event->wparam & 0xFFFF);
      if (event->wparam != 0 && GetSketchWindowCount() > 0 && !SketchMenusHeldGrayed()) EnableSketchMenus();
      return 0;
    case WM_INITMENU: {
      ActiveSketchWindow active;
      // An open atom label edit ends before the menus read the selection.
      SketchWindowData* d = LockSketchWindowData();
      if (d != nullptr) {
        BeginSketchDrawing();
        if (d->sketch != nullptr) FinishAtomLabelEdit(d->sketch);
      }
      UpdateMenuStates();
      // A program run by the dropping menu must not re-derive the brackets
      // the Create Brackets dialog is editing.
      const BracketDialogState* brackets = GetBracketDialogState();
      SetBracketUpdateSuppressed(brackets != nullptr && brackets->dialogWindow != nullptr);
      pl::FireMenuDownTrigger();
      SetBracketUpdateSuppressed(0);
      if (d != nullptr) {
        FinishSketchEdit();
        EndSketchDrawing();
        UnlockSketchWindowData();
      }
      return 0;
    }
    case WM_COMMAND: {
      ActiveSketchWindow active;
      Command(event->wparam);
      return 0;
    }
    case WM_WININICHANGE:
      ReapplyZoomAllWindows();
      return 0;
    default:
      return QELDefaultWindowProc(event);
  }
}
