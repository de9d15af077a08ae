// The form window's event callback: paint, keys, scrolling, mouse presses,
// activation, the toolbar's buttons and the test agent's questions. Every
// event counts its nesting and makes the window current for its time; only
// an activation leaves the activated window current.
#include "base/shell/form_window_events.h"

#include "base/plbuiltins/pl_menu_items.h"

#include "base/forms/form_record.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/formedit/form_fonts.h"
#include "base/formedit/form_helpers.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/object_commands.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/window_settings.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_window_state.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/triggers/base_event_state.h"
#include "core/controls/button_lists.h"
#include "core/controls/scroll_bars.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_utils.h"
#include "core/framework/window_procs.h"
#include "core/textedit/in_place_edit.h"
#include "pl/core/pl_file_services.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The sketch tools' 3D measuring, on outside Query mode.
void Set3DMeasureMode(int on);

namespace {

// Turns each event sent to a form window into work on that window's record. FormWindowProc makes
// the window current and hands the event to Dispatch, which answers it directly or through a
// handler. Code that needs the record brackets its work with PushFormWindow and PopFormWindow, and
// the pop runs even when the push gave null; Paint locks the record instead. Mouse points pass
// through FormPointOf, which depends on the pushed window's mapping. One FormEventState, shared by
// all form windows, holds the key suspension, the wait for a first paint and the last step test's
// time.
constexpr uint32_t kMsgTabFromEdit = 1168;
constexpr uint32_t kMsgAltEnterFromEdit = 1171;
constexpr uint32_t kMsgEndEdit = 1190;
constexpr uint32_t kMsgContextStates = 1198;
constexpr uint32_t kMsgPressButton = 1206;
constexpr uint32_t kMsgQueryTool = 1208;
constexpr uint32_t kMsgQueryMode = 1209;
constexpr uint32_t kMsgQueryToolCode = 1210;
constexpr uint32_t kMsgQueryButton = 1211;
constexpr uint32_t kMsgEditChanged = 1214;
constexpr uint32_t kMsgObjectRect = 1215;
constexpr int32_t kMsgRecordNumber = 5066;
constexpr int32_t kMsgFormat = 5239;
constexpr int32_t kTextUndoLabel = 5549;
constexpr int32_t kScrollStep = 24;
constexpr int32_t kScrollLine = 72;

// One instance serves every form window, so suspending the keys stops them in all of them, and a
// newly created window sets the paint wait for the others too.
struct FormEventState {
  bool keysSuspended = false;
  bool firstPaintPending = true;
  int32_t stepTestMilliseconds = 0;
};

FormEventState& Events() {
  static FormEventState state;
  return state;
}

// Each half of the message word is read as a signed 16-bit number, so points left of or above the
// window stay negative: 0x0010FFF6 gives x = -10 and y = 16. Without the casts that x would be
// 65526.
POINT PointOf(LPARAM lparam) {
  return POINT{static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>((lparam >> 16) & 0xFFFF)};
}

// A message's point in the form's virtual units. Called with the window
// pushed, whose mapping carries the zoom and the scroll position: the one
// place where the window's pixels become the form's units.
POINT FormPointOf(LPARAM lparam) {
  POINT p = PointOf(lparam);
  QELLocalToVirtualPoint(&p);
  return p;
}

// The number the browse routines take to tell the query's entries (1) from the records' own data
// (0).
int32_t DataSetOf(const FormWindowRecord* record) { return IsQueryMode(record->mode) ? 1 : 0; }

// Tab in a data mode moves the entry on to the next box or cell (Ctrl:
// to the next object); from a label editor in Forms mode, to the next label.
void MoveEntryOn(FormWindowRecord* record, int32_t objectsOnly, int32_t step) {
  // KeyDown leaves before any key is handled in Forms mode, so this branch is reached through the
  // in-place editor's Tab message.
  if (record->mode == kModeForms) {
    EditNextFormObj(record->form, 0, record->scrollX, record->scrollY, record->mode, 1, step);
    return;
  }
  // The form stays locked for the whole move because MoveToNextEntry works on the record itself,
  // not on the handle. Each way out after a successful lock must unlock it.
  auto* form = record->form != 0 ? static_cast<FormRecord*>(QELGlobalLock(record->form)) : nullptr;
  if (form == nullptr) return;
  MoveToNextEntry(form, &record->formArea, record->scrollX, record->scrollY, DataSetOf(record), record->mode,
                  objectsOnly, step);
  QELGlobalUnlock(record->form);
}

// The cursor over the form for the Forms-mode tool: the select arrow's
// follows what lies under it, the drawing tools draw with the cross, the
// text tool types with the I-beam.
int32_t ToolCursorKind(int32_t toolCode) {
  // A code without a case gives 0, which MouseMove still hands to SetFormCursorShape.
  switch (toolCode) {
    case kToolSelect: return 1;
    case kToolBox:
    case kToolTable:
    case kToolLine: return 4;
    case kToolText: return 5;
    default: return 0;
  }
}

// A press in the form: right of the palette and below the mode strip.
bool InFormArea(const FormWindowRecord* record, POINT p) {
  // Both comparisons are strict, so a point on the palette's right edge or the strip's bottom edge
  // does not count as the form. The two rectangles are tested first, though a point in either
  // would also fail one of the comparisons while they start at the window's corner.
  if (PtInRect(&record->toolPaletteRect, p) || PtInRect(&record->modeButtonRect, p)) return false;
  return p.x > record->toolPaletteRect.right && p.y > record->modeButtonRect.bottom;
}

// The order matters: backgrounds first, then buttons and separators over them, then the switch to
// virtual units and the clip to the form area, so that nothing drawn for the form can run over the
// toolbar. Begin and end of painting are called even when the window has no record.
void Paint(QELWindowRecord* window) {
  QELGlobalHandle handle = GetFormWindowRecordHandle(window);
  auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  RECT paint{};
  QELBeginPaint(window, &paint);
  if (record != nullptr) {
    // Strip and palette are widened in local copies, far enough to reach past the window's edge;
    // the record's own rectangles must keep their size, since InFormArea tests presses against
    // them.
    RECT strip = record->modeButtonRect;
    strip.left = 0;
    strip.right = 9999;
    QELPaintButtonBackgroundRect(&strip);
    RECT palette = record->toolPaletteRect;
    palette.bottom = 9999;
    QELPaintButtonBackgroundRect(&palette);
    QELPaintButtons(window, &paint);
    DrawToolbarSeparators(record, &paint);
    if (record->mode != kModeForms) {
      // The record is locked, not pushed: its status line is drawn on its own.
      PushStatusLine(&record->statusLine);
      DrawStatusLine(1);
      PopStatusLine();
    }
    QELSetVirtualOn();
    QELClipRect(&record->formArea);
    // The frame starts at -100, above and left of the form's origin, so its left and top lines lie
    // off the page and the right and bottom lines mark where the page ends.
    RECT page{-100, -100, record->pageRectVirtual.right, record->pageRectVirtual.bottom};
    QELPenSize(0);
    QELFrameRect(&page);
    if (record->mode == kModeForms) {
      PushRulerState(&record->rulers);
      DrawFormRulers(&paint);
      PopRulerState();
    }
    QELPenSize(0);
    // DrawForm gets the damaged area in form units, so a copy is converted and the pixel rectangle
    // stays as it was.
    RECT clip = paint;
    QELLocalToVirtualRect(&clip);
    // The window's database is made current while its form is drawn. The pop depends on the push
    // having worked; otherwise it would take off an entry that belongs to someone else.
    bool pushed = DSPushDB(record->databaseId) != 0;
    PushStatusLine(&record->statusLine);
    DrawForm(record->form, &clip, record->mode, 1);
    PopStatusLine();
    if (pushed) DSPopDB();
  }
  QELEndPaint(window);
  if (record != nullptr) QELGlobalUnlock(handle);
  // From here on Activate may force an update of a window at once.
  Events().firstPaintPending = false;
}

// The text is emptied when there is no record or no button text, so the event is answered with an
// empty string rather than with whatever was left in the buffer.
void AnswerTooltip(QELEvent* event) {
  char text[51] = "";
  FormWindowRecord* record = PushFormWindow(event->record);
  if (record == nullptr || !ToolbarTooltipText(record, text, sizeof text)) text[0] = '\0';
  PopFormWindow(record);
  QELSetButtonTooltipText(event, text);
}

// Steps forward through the given number of records one at a time, the
// window updated after each, and reports the time taken.
void RecordStepTest(QELWindowRecord* window, FormWindowRecord* record) {
  char text[10] = "50";
  // A cancelled prompt leaves the time of the last run in place. Text that is no number reads as
  // 0, and then no record is stepped.
  if (!QELPromptBox(window, kMsgRecordNumber, text, sizeof text)) return;
  int32_t count = std::atoi(text);
  // The steady clock is used because it cannot be set back during the run, so the difference is
  // never negative.
  auto start = std::chrono::steady_clock::now();
  for (int32_t i = 0; i < count; ++i) {
    StepRecord(record->form, 0, 1);
    QELUpdateWindow(window);
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  Events().stepTestMilliseconds = static_cast<int32_t>(ms);
  char report[64];
  std::snprintf(report, sizeof report, "Elapsed time: %ld.%ld sec", static_cast<long>(ms / 1000),
                static_cast<long>(ms % 1000));
  QELErrorWindow(window, kMsgFormat, report, nullptr);
}

// Looks the code up among the current mode's tools, since ToolButtonCommand wants an index and the
// same tool may stand elsewhere in another mode's palette. A mode without the tool does nothing.
void RunToolOfCode(QELWindowRecord* window, FormWindowRecord* record, int32_t code) {
  int32_t index = -1;
  if (FindToolIndex(window, code, record->mode, &index) >= 0) ToolButtonCommand(window, index, record->mode, 0);
}

// Works in the data modes only; Forms mode and suspended keys leave at once, after the pop that
// balances the push. The transfer button is refreshed after any key that gets through, as a key
// may have changed the current object.
void KeyDown(QELEvent* event) {
  QELWindowRecord* window = event->record;
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr || record->mode == kModeForms || Events().keysSuspended) {
    PopFormWindow(record);
    return;
  }
  int32_t set = DataSetOf(record);
  bool ctrl = QELCtrlKey() != 0;
  bool dataMode = record->mode == kModeBrowse || record->mode == kModeUpdate;
  switch (event->wparam) {
    case VK_TAB:
      // Query and Update hold entries being typed, so the open edit is finished before moving on.
      // Browse, the mode left over, steps the current object instead.
      if (record->mode == kModeQuery || record->mode == kModeUpdate) {
        FinishTextEdit();
        MoveEntryOn(record, ctrl ? 1 : 0, QELShiftKey() ? -1 : 1);
      } else {
        StepCurFormObjByHandle(record->form, &record->formArea, record->scrollX, record->scrollY, record->mode,
                               QELShiftKey() ? -1 : 1);
      }
      break;
    case VK_PRIOR:
      // Paging works on data set 0 only, so Page Up and Page Down do nothing in Query mode.
      if (!ctrl && set == 0) PageTableRows(record->form, set, -1);
      break;
    case VK_NEXT:
      if (ctrl) {
        // Ctrl with Page Down runs the timed step test in place of paging.
        if (dataMode) RecordStepTest(window, record);
      } else if (set == 0) {
        PageTableRows(record->form, set, 1);
      }
      break;
    case VK_HOME:
      if (dataMode) RunToolOfCode(window, record, 13);
      break;
    case VK_END:
      if (dataMode) RunToolOfCode(window, record, 14);
      break;
    case VK_LEFT:
      MoveTableCurColumn(record->form, set, -1);
      break;
    case VK_RIGHT:
      MoveTableCurColumn(record->form, set, 1);
      break;
    case VK_UP:
    case VK_DOWN: {
      int32_t direction = event->wparam == VK_UP ? -1 : 1;
      if (ctrl) {
        // The sign is turned round because Up is -1 for records but should raise the font step:
        // Ctrl+Up passes 1, Ctrl+Down passes -1. Fonts are left alone while a form is printing.
        if (dataMode && !GetFormPrinting()) StepMoleculeFonts(window, 0, -direction);
      } else {
        // The edit is ended before the step, while the record it belongs to is still the current
        // one.
        FinishTextEdit();
        StepRecord(record->form, set, direction);
      }
      break;
    }
    default:
      break;
  }
  RefreshStructureTransferButton(record);
  PopFormWindow(record);
}

void Scroll(QELEvent* event) {
  QELWindowRecord* window = event->record;
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return;
  }
  bool across = event->message == WM_HSCROLL;
  int32_t page = across ? record->visibleWidth : record->visibleHeight;
  // The farthest position is the paper's extent plus one more unit of 72, less what is visible.
  // With paperHeight 11 and visibleHeight 500 that is 12 * 72 - 500 = 364. A window larger than
  // the paper gives a negative number, which is raised to 0, so there is nowhere to scroll.
  int32_t maximum = across ? (record->paperWidth + 1) * 72 - record->visibleWidth
                           : (record->paperHeight + 1) * 72 - record->visibleHeight;
  if (maximum < 0) maximum = 0;
  // A reference into the record: assigning to it further down is what stores the new scroll
  // position.
  int32_t& position = across ? record->scrollX : record->scrollY;
  int32_t moved = RoundYToPixel(QELAdjustScroll(event, position, kScrollStep, kScrollLine, page, 0, maximum));
  if (moved != position) {
    // The page view takes the distance the picture moves, the other way
    // from the position.
    int32_t dx = across ? position - moved : 0;
    // Moving down from 100 to 172 gives dy = -72, so the picture goes up by 72.
    int32_t dy = across ? 0 : position - moved;
    // Copies of the old position go to ScrollPageView, and the record takes the new one only after
    // that call. The rulers are then updated from the stored position, so they must come last.
    int32_t x = record->scrollX, y = record->scrollY;
    ScrollPageView(window, &record->formArea, &x, &y, dx, dy, record->mode);
    position = moved;
    // The rulers stay where they are; their scales move with the form.
    if (GetRulerShow()) {
      UpdateRulerCrossExtents();
      InvalidateFormRulers();
    }
  }
  PopFormWindow(record);
}

// Over the form the cursor follows the tool in Forms mode; in the data modes it is left alone
// there. Outside the form area it is reset in every mode.
void MouseMove(QELEvent* event) {
  FormWindowRecord* record = PushFormWindow(event->record);
  if (record != nullptr) {
    POINT p = PointOf(event->lparam);
    if (InFormArea(record, p) && record->mode == kModeForms) {
      int32_t code = record->toolbars[record->mode].toolCodes[record->currentTool];
      POINT at = FormPointOf(event->lparam);
      SetFormCursorShape(ToolCursorKind(code), at, record->form, nullptr);
      TrackRulerMouse(at);
    } else if (!InFormArea(record, p)) {
      QELResetCursor();
    }
  }
  PopFormWindow(record);
}

// The mode and work rectangle are copied out because the menu is shown after the pop, when the
// record must no longer be relied on.
void RightButtonDown(QELEvent* event) {
  QELWindowRecord* window = event->record;
  FormWindowRecord* record = PushFormWindow(window);
  POINT p = PointOf(event->lparam);
  bool show = record != nullptr && InFormArea(record, p);
  int32_t mode = record != nullptr ? record->mode : 0;
  RECT work = record != nullptr ? record->workRect : RECT{};
  // The data modes make the object under the mouse current; in Forms mode
  // the menu acts on the selection as it stands.
  if (show && mode != kModeForms) FormMouseDown(record->form, mode, FormPointOf(event->lparam));
  PopFormWindow(record);
  if (show) ShowFormContextMenu(window, mode, &work);
}

void MouseDown(QELEvent* event) {
  QELWindowRecord* window = event->record;
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return;
  }
  POINT p = PointOf(event->lparam);
  if (InFormArea(record, p)) {
    POINT at = FormPointOf(event->lparam);
    // The modifier keys are stored before the press is handled, so they are already up to date for
    // anything the press sets off.
    pl::PLStoreMouseModifierStates(static_cast<uint32_t>(event->wparam));
    // An open edit is finished first, so its text is stored before the press can make another
    // object current.
    FinishTextEdit();
    int32_t code = record->toolbars[record->mode].toolCodes[record->currentTool];
    QELGlobalHandle form = MouseDownInForm(window, at, record->form, code,
                                           event->message == QELM_DBLCLK ? 1 : 0,
                                           QELShiftKey() ? 1 : 0, QELAltKey() ? 1 : 0);
    // A press can hand back another form handle. The window's record and the current form must
    // both take it, or later events would go on using the old one; 0 means there is nothing to
    // take over.
    if (form != 0 && form != record->form) {
      record->form = form;
      SetCurForm(form);
    }
    if (record->mode != kModeForms) ShowContextName(record->form, DataSetOf(record), record->databaseId);
  }
  UpdateSketchButtonState(record);
  QELResetCursor();
  PopFormWindow(record);
}

// Losing activation is only passed on. Gaining it moves the window's entry to the front, sets the
// menus and notes the print settings' serial, and FormWindowActivated is told only after the pop.
void Activate(QELWindowRecord* window, bool active) {
  if (!active) {
    FormWindowActivated(window, 0);
    return;
  }
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) {
    MoveFormWindowEntryToFront(record->databaseId);
    MenuStateForWindow(record);
    record->printSerial = GetPrintSettingsSerial();
    if (record->mode != kModeQuery) Set3DMeasureMode(1);
    RefreshStructureTransferButton(record);
  }
  PopFormWindow(record);
  FormWindowActivated(window, 1);
  // The forced update waits until a form window has been painted since the last one was created,
  // and is skipped while printing.
  if (!Events().firstPaintPending && !GetFormPrinting()) QELUpdateWindow(window);
}

void Size(QELEvent* event) {
  QELWindowRecord* window = event->record;
  // The values are those of Windows' WM_SIZE: 1 is minimized, which closes the zoom window, while
  // 0 (restored) and 2 (maximized) lay the page out again. Other kinds are ignored.
  if (event->wparam == 1) {
    CloseZoomWindow();
    return;
  }
  if (event->wparam != 0 && event->wparam != 2) return;
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) {
    QELWorkSize(window, &record->workRect);
    RefreshPageView(window, record);
  }
  PopFormWindow(record);
}

// Gives -1 when the window has no record, so a caller can tell that from mode or tool 0.
int32_t Query(QELEvent* event) {
  FormWindowRecord* record = PushFormWindow(event->record);
  int32_t answer = -1;
  if (record != nullptr) {
    switch (event->message) {
      case kMsgQueryTool:
        answer = record->currentTool;
        break;
      case kMsgQueryMode:
        answer = record->mode;
        break;
      case kMsgQueryToolCode: {
        answer = -1;
        // Modes are searched from 0 upwards and the first that has the tool ends the search. The
        // answer is the index within that mode, and does not say which mode it was.
        for (int32_t mode = 0; mode < kFormModes && answer < 0; ++mode) {
          int32_t index = -1;
          if (FindToolIndex(event->record, static_cast<int32_t>(event->wparam), mode, &index) >= 0) answer = index;
        }
        break;
      }
      case kMsgQueryButton: {
        int32_t id = static_cast<int32_t>(event->wparam);
        uint32_t list = record->buttonLists[record->mode];
        // Tool buttons are asked for by their button id, as mode buttons
        // are: whether the current list holds that button.
        bool known = (id >= 100 && id <= 103) || (id >= 150 && id <= 157);
        answer = known && QELFindButtonNumberFromId(list, id) >= 0 ? 1 : 0;
        break;
      }
      default:
        break;
    }
  }
  PopFormWindow(record);
  return answer;
}

int32_t Dispatch(QELEvent* event) {
  QELWindowRecord* window = event->record;
  switch (event->message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_NOTIFY:
      AnswerTooltip(event);
      return 0;
    case WM_KEYDOWN:
      KeyDown(event);
      return 0;
    case WM_CHAR: {
      FormWindowRecord* record = PushFormWindow(window);
      // Suspended keys are tested here as well as in KeyDown, because one key press can bring both
      // messages.
      if (record != nullptr && !Events().keysSuspended)
        BrowseKeyTyped(window, record->form, DataSetOf(record), record->mode, static_cast<int32_t>(event->wparam));
      PopFormWindow(record);
      return 0;
    }
    case WM_COMMAND:
      TranslateContextCommand(event);
      // The low word is read after the translation, and a command of 0 is not sent on to the
      // master window.
      if (LOWORD(event->wparam) != 0) {
        QELSendMessage(QELMasterWindow(), WM_COMMAND, event->wparam, 0);
      }
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      Scroll(event);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(event);
      return 0;
    case WM_RBUTTONDOWN:
      RightButtonDown(event);
      return 0;
    case QELM_CREATED:
      SetUpFormWindow(window);
      Events().firstPaintPending = true;
      return 0;
    case QELM_MOUSEDOWN:
    case QELM_DBLCLK:
      MouseDown(event);
      return 0;
    case QELM_APPDEACTIVATE:
      if (IsFormCopyUnrendered()) RenderFormClipboardCopy();
      return 0;
    case kMsgTabFromEdit:
    case kMsgAltEnterFromEdit: {
      FormWindowRecord* record = PushFormWindow(window);
      // The edit is finished inside the push, and even without a record; only then does the entry
      // move on or a new record begin.
      FinishTextEdit();
      if (record != nullptr) {
        if (event->message == kMsgAltEnterFromEdit) {
          NewRecordForCurrentObj(record->form, 1);
        } else {
          MoveEntryOn(record, QELCtrlKey() ? 1 : 0, QELShiftKey() ? -1 : 1);
        }
        RefreshStructureTransferButton(record);
      }
      PopFormWindow(record);
      return 0;
    }
    case QELM_SIZE:
      Size(event);
      return 0;
    case QELM_CLOSE:
      return CloseFormWindow(window);
    case QELM_ACTIVATE:
      Activate(window, LOWORD(event->wparam) != 0);
      return 0;
    case QELM_BUTTON: {
      int32_t id = static_cast<int32_t>(event->wparam);
      FormWindowRecord* record = PushFormWindow(window);
      if (record != nullptr) {
        // Button ids 100 to 103 are the modes and 150 to 157 the tools with index 0 to 7.
        if (id >= 100 && id <= 103) {
          ModeButtonCommand(window, record, id);
        } else if (id >= 150 && id <= 157) {
          // With 12 tools the last has index 11 and id 149 + 12 = 161, which lies outside the
          // range above and so needs its own test.
          ToolButtonCommand(window, id - 150, record->mode, event->message);
        } else if (id == 149 + record->toolbars[record->mode].toolCount) {
          // the transfer button: its tool is the mode's last
          ToolButtonCommand(window, record->toolbars[record->mode].toolCount - 1, record->mode, event->message);
        } else {
          RunPLButtonRoutine(window, id);  // a button a PL program added
        }
      }
      PopFormWindow(record);
      return 0;
    }
    case kMsgEndEdit: {
      // The edit ends from the editor's own message: what the ending
      // stores is repainted in this window, so it must be the target.
      FormWindowRecord* record = PushFormWindow(window);
      FinishTextEdit();
      PopFormWindow(record);
      return 0;
    }
    case kMsgContextStates:
      ContextMenuStates(window, static_cast<HMENU>(event->wparam));
      return 0;
    case kMsgPressButton: {
      // The press is sent and fully handled before the record is pushed, so the buttons are
      // reinstalled for the mode the press left behind.
      QELSendMessage(window, QELM_BUTTON, event->wparam, 0);
      FormWindowRecord* record = PushFormWindow(window);
      if (record != nullptr) {
        ReinstallModeButtons(window, record);
        RefreshStructureTransferButton(record);
      }
      PopFormWindow(record);
      return 0;
    }
    case kMsgQueryTool:
    case kMsgQueryMode:
    case kMsgQueryToolCode:
    case kMsgQueryButton:
      return Query(event);
    case kMsgEditChanged:
      // The undo label changes only while an edit is really open, and not for a message that
      // carries 1.
      if (event->wparam != 1 && QELEditTextActive()) {
        FormWindowRecord* record = PushFormWindow(window);
        if (record != nullptr) SetUndoMenuText(record, kTextUndoLabel);
        PopFormWindow(record);
      }
      return 0;
    case kMsgObjectRect: {
      FormWindowRecord* record = PushFormWindow(window);
      int32_t result = 0;
      // The message carries the address of the sender's rectangle, so it must be sent, not posted,
      // from within this process, and the rectangle must live until the answer.
      auto* rect = reinterpret_cast<RECT*>(event->wparam);
      if (record != nullptr && rect != nullptr) result = GetFormObjRectAtPoint(record, FormPointOf(event->lparam), rect);
      PopFormWindow(record);
      return result;
    }
    default:
      return QELDefaultWindowProc(event);
  }
}

}  // namespace

// Events can nest, as when a handler sends a message to another form window, so the former current
// window is kept here and put back afterwards. Every event passes both EnterBaseEvent and
// LeaveBaseEvent.
int32_t FormWindowProc(QELEvent* event) {
  EnterBaseEvent();
  QELWindowRecord* previous = GetCurFormWindow();
  SetCurFormWindow(event->record);
  int32_t result = Dispatch(event);
  bool activated = event->message == QELM_ACTIVATE && LOWORD(event->wparam) != 0;
  bool closed = event->message == QELM_CLOSE && result != 0;
  // A nonzero result from the close event means the window is gone. If it was also the current
  // window before, putting it back would leave a dead pointer, so none is current; a different
  // earlier window is restored as usual.
  if (!activated) SetCurFormWindow(closed && previous == event->record ? nullptr : previous);
  LeaveBaseEvent();
  return result;
}

// Holds back both key presses and typed characters until called with 0; calls do not count, so a
// single 0 ends any number of suspensions.
void SuspendFormKeys(int32_t suspend) { Events().keysSuspended = suspend != 0; }
int32_t GetRecordStepTestMilliseconds() { return Events().stepTestMilliseconds; }
