#include "draw/sketch_window_events.h"

#include "core/controls/button_lists.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/startup.h"
#include "core/framework/window_utils.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "core/textedit/text_edit.h"
#include "core/controls/palettes.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control.h"
#include "draw/display_options.h"
#include "draw/file_commands.h"
#include "draw/sketch_tool_tips.h"
#include "draw/sketch_window_input.h"
#include "draw/draw_modules.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/tools/template_config.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/pl_window_table.h"
#include "draw/sketch_windows.h"
#include "draw/transfer_window.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/startup_programs.h"
#include "pl/host/triggers.h"
#include "sketch/model/change_tracking.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/tools/tool_action.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hover.h"
#include "core/printing/printing.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/ruler_ticks.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <algorithm>

namespace {

constexpr int32_t kButtonListCapacity = 5;

// Makes the event's window the current sketch window for the event.
struct CurrentWindow {
  explicit CurrentWindow(QELWindowRecord* window) : pushed(PushSketchWindow(window) != 0) {}
  ~CurrentWindow() {
    if (pushed) PopSketchWindow();
  }
  bool pushed;
};

void SetUp(QELWindowRecord* window) {
  SketchWindowState& st = DrawWindowState();
  QELSetWindowData(window, static_cast<int32_t>(st.newRecord), kSketchWindowSlotData);
  st.newRecord = 0;
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  d->zoomIndex = 1;
  d->printPreview = 0;
  d->toolTemplateNumber = -1;
  InitRulerState();
  InitDefaultGrid();
  QELPushWindow(window);
  ++st.count;
  st.frameActive = 1;
  d->buttonList = QELCreateButtonList(kButtonListCapacity);
  QELSetWindowsButtonList(window, d->buttonList);
  BuildPaletteTable();
  bool first = st.firstInitialisation != 0;
  if (first) {
    InitMoleculeFontTable();
    // Texts made before this (the first plus sign of a reaction read at
    // start) would take an empty style and measure nothing.
    InitDefaultTextFont();
    ReadDrawConfigFile();
    ReadTemplateConfig();
    PrepareFlipMenuItems();
  } else {
    // The only window gets the palette the last window closed had, any
    // other the palette of the window current when it was made.
    const PaletteTable* from = nullptr;
    if (st.count <= 1)
      from = st.hasSavedPalette ? &st.savedPalette : nullptr;
    else if (st.captured && st.paletteCaptured)
      from = &st.palette;
    if (auto* table = from != nullptr ? static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons)) : nullptr) {
      CopyPaletteCustomization(from, table);
      QELGlobalUnlock(d->paletteButtons);
    }
  }
  LayoutTopButtonBar(window, d, d->transferWindow);
  CreatePaletteButtons(window, d);
  RegisterSketchToolTips(window);
  if (!first && st.captured) {
    d->ruler = st.ruler;
    if (st.gridCaptured) {
      d->grid = st.grid;
      ApplyGridSettings(&d->grid);
    }
    d->measure3D = st.measure3D;
    d->rotate3D = st.rotate3D;
    d->inspectorUse = st.inspectorUse;
  }
  UpdateViewGeometry(d);
  QELSetVirtualOn();
  if (first) {
    pl::RunDrawStartupPrograms();
    st.firstInitialisation = 0;
  }
  if (d->sketch != nullptr) {
    d->sketch->ownerWindow = window;
    RefreshSketch(d->sketch);
  }
  pl::FireInitWindowTrigger();
  QELPopWindow();
  EnableSketchMenus();
  d->showInvRetMarks = 1;
  d->showAtomMaps = 1;
  d->rxnCenterDisplay = 3;
  // Started for the database program, the first window set up is the one
  // linked to it, and only that one.
  if (QELStartedForDDE() && QELGetDDEWindowMade() == 0) {
    d->transferWindow = 1;
    LayoutTopButtonBar(window, d, 1);
    QELSetDDEWindowMade(1);
  }
  UnlockSketchWindowData();
  st.justCreated = 1;
}

void Paint(QELWindowRecord* window) {
  DrawWindowState().creating = 0;
  SketchWindowData* d = LockSketchWindowData();
  RECT area{};
  QELBeginPaint(window, &area);
  if (d != nullptr) {
    // The palette column and the button bar in the button face colour.
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    QELFillAttribute(1, &face);
    RECT column{0, 0, d->paletteRect.right, 9999};
    RECT bar{0, 0, 9999, d->topBarRect.bottom};
    if (column.right > 0) QELFillRect(&column);
    if (bar.bottom > 0) QELFillRect(&bar);
    DrawPaletteSeparators(d);
    QELSetVirtualOn();
    DrawPageMargin(d);
    // The ruler's ticks and numbers stand at virtual positions.
    DrawRulers(&area);
    QELSetVirtualOff();
    QELPaintButtons(window, &area);
    QELSetVirtualOn();
    // Only what meets the update rectangle, one pixel larger, is drawn.
    RECT update{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    QELLocalToVirtualRect(&update);
    SkRect clip{std::max(update.left, d->drawRect.left), std::max(update.top, d->drawRect.top),
                std::min(update.right, d->drawRect.right), std::min(update.bottom, d->drawRect.bottom)};
    // The drawing stays inside its area: an object reaching past it is
    // cut at the rulers and the palette, as every other drawing into the
    // window cuts it, and the marks drawn again below are taken down
    // there whole.
    QELGetClipArea(nullptr);
    QELClipRect(&d->drawRect);
    if (IsGridOn()) DrawGridDots(clip);
    // A structure just received closes in on the drawing area once.
    if (d->transferAnimate) {
      d->transferAnimate = 0;
      AnimateTransferRect(d, SkRect{d->drawRect.left, d->drawRect.top, d->drawRect.right, d->drawRect.bottom}, 1);
    }
    if (d->sketch != nullptr) PaintSketch(d->sketch, 3, &clip);
    // The exclusive-or marks went with what was painted over: the rotation
    // centre and the blinking highlight are drawn again.
    DrawRotationCentreMarker();
    DrawBlinkHighlight();
    QELSetClipArea(nullptr);
    QELSetVirtualOff();
  }
  QELEndPaint(window);
  UnlockSketchWindowData();
  // The typed code's preview and the drawn caret line went with the repaint.
  RedrawSequenceTyping();
}

void MouseDown(QELWindowRecord* window, const QELEvent* event) {
  SketchWindowState& st = DrawWindowState();
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  st.mouseBusy = 1;
  BeginSketchDrawing();
  bool right = event->message == WM_RBUTTONDOWN;
  int32_t tool = d->toolId;
  if (right && !KeepsRightButton(tool)) tool = tid::kSelect;
  POINT p{static_cast<int16_t>(event->lparam & 0xFFFF),
          static_cast<int16_t>((event->lparam >> 16) & 0xFFFF)};
  RECT r{p.x, p.y, p.x, p.y};
  QELLocalToVirtualRect(&r);
  if (r.left >= d->drawRect.left && r.left <= d->drawRect.right &&
      r.top >= d->drawRect.top && r.top <= d->drawRect.bottom) {
    DoToolAction(d->sketch, tool, GetEffectiveTool(), event->message == QELM_DBLCLK ? 1 : 0,
                 (event->wparam & MK_SHIFT) != 0, GetKeyState(VK_MENU) < 0, GetKeyState(VK_CONTROL) < 0);
    ApplyPendingUndo();
    FinishSketchEdit();
    ResetToolAfterAction();
    // The Create Brackets dialog brings its Apply button up to date.
    SendBracketDialogMessage(kBracketDialogMessage, 3, 0);
  }
  EndSketchDrawing();
  UnlockSketchWindowData();
  st.mouseBusy = 0;
  if (right) SendMessageA(window->window, WM_RBUTTONUP, event->wparam, event->lparam);
}

// The cursor follows the tool and what lies under the pointer; outside the
// drawing area it is the arrow and no object is marked.
void MouseMove(const QELEvent* event) {
  SketchWindowState& st = DrawWindowState();
  if (QELIsPrintingOn() || st.creating || st.mouseBusy) return;
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  BeginSketchDrawing();
  POINT p{static_cast<int16_t>(event->lparam & 0xFFFF), static_cast<int16_t>((event->lparam >> 16) & 0xFFFF)};
  RECT r{p.x, p.y, p.x, p.y};
  QELLocalToVirtualRect(&r);
  if (d->sketch != nullptr && r.left >= d->drawRect.left && r.left <= d->drawRect.right &&
      r.top >= d->drawRect.top && r.top <= d->drawRect.bottom) {
    // The shape tools snap to the ruler, and the ruler's mark follows.
    SkPoint point{r.left, r.top};
    RulerMouseMove(&point);
    UpdateToolCursor(d->sketch, point, d->toolId);
  } else {
    SetToolCursor(kCursorFrameArrow);
    UpdateHoverFeedback(0);
  }
  EndSketchDrawing();
  UnlockSketchWindowData();
}

void Activate(QELWindowRecord* window, int activated) {
  SketchWindowState& st = DrawWindowState();
  if (activated) {
    if (!st.justCreated) UpdateWindow(window->window);
    st.justCreated = 0;
  } else {
    st.firstTransfer = 0;
    st.mergeOnLoad = 0;
  }
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  // The program-wide display options follow the active window, and the
  // Create Brackets and Attach Data dialogs serve it.
  if (activated) {
    CopyWindowDisplayOptions();
    SyncBracketDialog(d->toolId, 0);
    AttachDataToolChanged(d->toolId, 0);
    TellInspectorWindow(window, 1);
  }
  int32_t measure = d->measure3D;
  BeginSketchDrawing();
  if (!activated) FlushClipSketch();
  // A window left ends its text and label edits, its typed sequence and a
  // modal tool; a window entered takes its editing state up again.
  ToolChangeCleanup(d->sketch, activated ? 1 : 0, 0, 1);
  EndSketchDrawing();
  UnlockSketchWindowData();
  if (activated) {
    // A template picked in a template window becomes the tool of the
    // window the user goes back to.
    if (GetPickedTemplate() != nullptr) SelectToolById(tid::kPreviousTemplate);
    RegisterSketchToolTips(window);
    QELCheckMenuItem(5639, measure ? 1 : 0);
  }
}

void Destroy(QELWindowRecord* window) {
  SketchWindowState& st = DrawWindowState();
  // The last window keeps the template pages, palette and inspector
  // choices for the next run, while its own data can still be read.
  if (st.count == 1) WriteTemplateConfig();
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    // A window destroyed without its close query still owns its sketch.
    if (d->sketchHandle != 0) {
      Sketch* sketch = LockSketch(d->sketchHandle);
      d->sketchHandle = 0;
      d->sketch = nullptr;
      DisposeSketch(sketch);
    }
    if (st.count == 1 && d->paletteButtons != 0) {
      // The next window opened alone gets this palette.
      if (auto* table = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons))) {
        st.savedPalette = *table;
        for (PaletteButton& b : st.savedPalette.buttons) b.buttonWindow = 0;
        st.hasSavedPalette = 1;
        QELGlobalUnlock(d->paletteButtons);
      }
    }
    FreeWindowFieldTable(&d->fieldTable);
    if (d->buttonList != 0) {
      QELSetWindowsButtonList(window, 0);
      QELFreeButtonList(d->buttonList);
      d->buttonList = 0;
    }
    UnlockSketchWindowData();
    DestroyPaletteButtons();
  }
  UnregisterPLWindow(window);
  FreeSketchWindowData();
  if (st.firstWindow == window) st.firstWindow = nullptr;
  if (st.count > 0) --st.count;
  if (st.count == 0) {
    DisableSketchMenus();
    CloseChemInspector(GetInspectorState());
  }
}

}  // namespace

int32_t SketchWindowEventProc(QELEvent* event) {
  QELWindowRecord* window = event->record;
  CurrentWindow current(window);
  switch (event->message) {
    case QELM_CREATED:
      SetUp(window);
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case QELM_MOUSEDOWN:
    case QELM_DBLCLK:
    case WM_RBUTTONDOWN:
      MouseDown(window, event);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(event);
      return 0;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
      ShowSketchContextMenu(window, event);
      return 0;
    case WM_CHAR:
      SketchWindowChar(window, static_cast<int32_t>(event->wparam));
      return 0;
    case WM_KEYDOWN:
      SketchWindowKeyDown(window, static_cast<int32_t>(event->wparam));
      return 0;
    case WM_COMMAND:
      SketchWindowCommand(window, event);
      return 0;
    case QELM_PALETTECHOICE:
      SketchPaletteChoice(window, event);
      return 0;
    case kMsgEditorEnter:
    case kMsgEditorEscape:
      SketchEditorKey(event->message);
      return 0;
    case QELM_TEXTCHANGED:
      SketchEditorTextChanged();
      return 0;
    case QELM_CONTEXTMENU:
      if (event->lparam == kSketchContextMenu) UpdateContextMenuStates(static_cast<HMENU>(event->wparam));
      return 0;
    case kQueryFirst + 0:
    case kQueryFirst + 1:
    case kQueryFirst + 2:
    case kQueryFirst + 4:
    case kQueryFirst + 5:
    case kQueryFirst + 12:
    case kQueryFirst + 16:
      return AnswerAgentQuery(window, event);
    case QELM_APPDEACTIVATE:
      FlushClipSketch();
      return 0;
    case QELM_APPACTIVATE:
      DropClipSketch();
      return 0;
    case QELM_SIZE:
      if ((event->wparam == 0 || event->wparam == 2) && !IsIconic(window->window)) {
        SketchWindowData* d = LockSketchWindowDataNoSketch();
        int32_t zoom = d != nullptr ? (d->printPreview ? kZoomFitPage : d->zoomIndex) : 0;
        // A window that grew shows a part not painted yet: the cursor is
        // left alone until the paint.
        const int32_t width = LOWORD(event->lparam), height = HIWORD(event->lparam);
        if (d != nullptr && (width - 1 > d->clientRect.right || height - 1 > d->clientRect.bottom))
          DrawWindowState().creating = 1;
        UnlockSketchWindowData();
        if (zoom > 0) SetZoom(zoom);
      }
      return 0;
    case QELM_CLOSE: {
      FlushClipSketch();
      int answer = MayCloseSketchWindow();
      if (answer) QELDestroyWindow(window);
      return answer;
    }
    case QELM_ACTIVATE:
      Activate(window, event->wparam != 0);
      return 0;
    case WM_NOTIFY:
      AnswerToolTipRequest(event);
      return 0;
    case QELM_BUTTON:
      // A button a PL program added to the window runs its routine.
      pl::RunPLButtonRoutine(static_cast<int32_t>(event->wparam));
      return 0;
    case WM_HSCROLL:
      ScrollSketchHorizontal(event);
      return 0;
    case WM_VSCROLL:
      ScrollSketchVertical(event);
      return 0;
    case WM_DESTROY:
      Destroy(window);
      return 0;
    case QELM_MENUINIT:
    case 1184:
    case WM_SETFOCUS:
      return 0;
    default:
      return QELDefaultWindowProc(event);
  }
}
