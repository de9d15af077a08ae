// The four modes of a form window (Forms, Query, Browse, Update), the
// change between them, and the tool buttons of each mode's palette.
#include "base/forms/form_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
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
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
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
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/triggers/named_triggers.h"
#include "core/controls/button_lists.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_utils.h"
#include "core/drawing/drawing_layer.h"
#include "vokalib/ds/ds_host.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>

// The sketch tools' 3D measuring, on outside Query mode.
void Set3DMeasureMode(int on);

namespace {

// Carries a form window from one mode to another and runs the buttons of its palettes.
// ModeButtonCommand and SwitchToBrowseMode ask the mode trigger first; SetFormWindowMode then ends
// edits, sets the mode in record and form, updates the DDE topic, invalidates, changes the data
// and installs the new buttons, in that order. A button id is a base plus an index, with modes
// counted from 100 and tools from 150. Functions that take a record work on a window already
// pushed, while those that take only the window push and pop it themselves.
constexpr int32_t kModeButtonFirst = 100;
constexpr int32_t kToolButtonFirst = 150;
constexpr int32_t kDisabled = 2;

// Tool codes with actions of their own.
constexpr int32_t kCodeSelect = 1;
constexpr int32_t kCodePrevious = 8;
constexpr int32_t kCodeGoTo = 9;
constexpr int32_t kCodeNext = 10;
constexpr int32_t kCodeTransfer = 11;
constexpr int32_t kCodeFirst = 13;
constexpr int32_t kCodeLast = 14;

void InstallButtons(QELWindowRecord* window, FormWindowRecord* record) {
  QELSetWindowsButtonList(window, record->buttonLists[record->mode]);
  QELSetActiveRadioButton(window, kModeButtonFirst + record->mode);
  // Only Forms mode shows a tool as chosen. currentTool is an index into the toolbar, so index 3
  // lights button 153.
  if (record->mode == kModeForms) QELSetActiveRadioButton(window, kToolButtonFirst + record->currentTool);
}

// The palette is invalidated with virtual coordinates off and the pending rectangle with them on,
// and they are off again on return. Four zeros mean that nothing is pending; the rectangle is
// cleared once used so that the next change does not repaint it again.
void InvalidateAfterChange(FormWindowRecord* record) {
  QELSetVirtualOff();
  RECT palette = record->toolPaletteRect;
  QELInvalidateRect(&palette, 1);
  const RECT& pending = record->pendingRedraw;
  if (pending.left != 0 || pending.top != 0 || pending.right != 0 || pending.bottom != 0) {
    QELSetVirtualOn();
    QELInvalidateRect(&pending, 1);
    QELSetVirtualOff();
    record->pendingRedraw = RECT{0, 0, 0, 0};
  }
  RefreshStructureTransferButton(record);
}

}  // namespace

// The button list of Forms mode decides for every mode, whichever palette is installed now. A mode
// whose button is not in that list counts as allowed.
int32_t IsModeAllowed(FormWindowRecord* record, int32_t mode) {
  uint32_t forms = record->buttonLists[kModeForms];
  int32_t index = QELFindButtonNumberFromId(forms, kModeButtonFirst + mode);
  return index >= 0 && QELGetButtonState(forms, index) == kDisabled ? 0 : 1;
}

// Makes the change without asking: the trigger and the check for a writable database are left to
// the callers. With full at 0 the DDE topic and the notices about the form name are left out.
void SetFormWindowMode(QELWindowRecord* window, FormWindowRecord* record, int32_t mode, int32_t full) {
  // Kept because record->mode is overwritten below, while the topic, repaint, ruler and data steps
  // still have to compare with the mode being left.
  int32_t old = record->mode;
  if (mode == kModeUpdate) {
    HSCacheDisable();
  } else {
    HSCacheEnable();
  }
  CloseZoomWindow();
  // The text edit and the selection end while record and form still carry the old mode.
  FinishTextEdit();
  DeselectAllFormObjs(record->form);
  QELSetVirtualOff();
  QELClipRect(&record->workRect);
  // The tool is an index into one mode's toolbar, and the same index can name another tool in the
  // next mode, so it starts again at 0.
  record->currentTool = 0;
  record->mode = mode;
  SetFormMode(record->form, mode);
  if (full) {
    // The topic follows the data modes: leaving Forms mode creates it, entering Forms mode removes
    // it, and a change among Query, Browse and Update leaves it alone.
    if (old == kModeForms && mode != kModeForms) {
      CreateFormDDETopic(record->ddeTopic, record->formName, record->self);
      SendFormChanged(record->self);
    } else if (mode == kModeForms && old != kModeForms) {
      KillFormDDETopic(record->ddeTopic, record->formName);
    }
    SendChangeFormName(record->self, old == kModeBrowse || old == kModeUpdate ? 1 : 0);
  }
  // Entering or leaving Forms mode repaints the whole client area, in pixels. A change between
  // Query and Browse or Update repaints just the form area, in virtual units, and one between
  // Browse and Update invalidates nothing at this point.
  if (old == kModeForms || mode == kModeForms) {
    QELInvalidateRect(&record->workRect, 1);
  } else if (old == kModeQuery || mode == kModeQuery) {
    QELSetVirtualOn();
    QELInvalidateRect(&record->formArea, 0);
    QELSetVirtualOff();
    if (mode != kModeQuery) Set3DMeasureMode(1);
  }
  if (mode == kModeQuery) RecontractQueryStructures(record->form);
  // Read before the calls below so that the test after them can tell whether any of the three
  // flags changed.
  const int32_t mapsBefore = record->showAtomMaps, centresBefore = record->showReactingCentres,
                marksBefore = record->showMarks;
  SetWindowAtomMapFlags();
  ApplyAtomMapSettings(record);
  WindowSettingsCallback();
  // Structures show or hide their map numbers and marks by the new mode's
  // settings: a change between Browse and Update repaints them too, as a
  // change to or from Query mode does.
  if (record->showAtomMaps != mapsBefore || record->showReactingCentres != centresBefore ||
      record->showMarks != marksBefore) {
    QELSetVirtualOn();
    QELInvalidateRect(&record->formArea, 0);
    QELSetVirtualOff();
  }
  // Rulers show in Forms mode only; outside it the view is laid out
  // without them while the ruler's own flag stays on.
  PushRulerState(&record->rulers);
  // The two comparisons differ only when Forms mode is entered or left. From Query to Browse both
  // are false, so the layout is not done again.
  if (record->rulers.show && (old == kModeForms) != (mode == kModeForms)) {
    int32_t show = record->rulers.show;
    if (mode != kModeForms) record->rulers.show = 0;
    ShowRulerLayout(window, record, &record->toolPaletteRect);
    record->rulers.show = show;
  }
  PopRulerState();
  ChangeFormDataMode(record->form, old, mode);
  ShowContextName(record->form, IsQueryMode(mode), record->databaseId);
  MenuStateForWindow(record);
  // Back in Forms mode the repaint below draws the rulers and, with them,
  // the tracking marks where they were left.
  InstallButtons(window, record);
  InvalidateAfterChange(record);
}

// Changes the mode without consulting the trigger, then draws all four mode buttons, ids 100 to
// 103.
void SetFormWindowModeAndButtons(QELWindowRecord* window, FormWindowRecord* record, int32_t mode) {
  if (record == nullptr) return;
  SetFormWindowMode(window, record, mode, 1);
  for (int32_t id = kModeButtonFirst; id <= kModeButtonFirst + 3; ++id) QELDrawButton(window, id);
}

// Does nothing in Browse mode already, and a trigger result of 0 leaves the window as it is. The
// buttons drawn at the end are those of Query (101) and Browse (102).
void SwitchToBrowseMode(QELWindowRecord* window, FormWindowRecord* record) {
  if (record == nullptr || record->mode == kModeBrowse) return;
  if (ChangeModeTriggerCall(kModeBrowse, 0) == 0) return;
  SetFormWindowMode(window, record, kModeBrowse, 1);
  QELDrawButton(window, kModeButtonFirst + 1);
  QELDrawButton(window, kModeButtonFirst + 2);
}

void RefreshToBrowseMode(QELWindowRecord* window) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) {
    RefreshCursorRecord(record->form, 1, 0);
    SwitchToBrowseMode(window, record);
  }
  // The pop is due for a null record too, since a push that found no record may still have made
  // the window the drawing target.
  PopFormWindow(record);
}

// Puts back the palette of the mode the record already has, with no change of mode, trigger or
// topic. Forms mode repaints the client area and Query mode the form area; Browse and Update
// invalidate only the palette and any pending rectangle.
void ReinstallModeButtons(QELWindowRecord* window, FormWindowRecord* record) {
  if (record->mode == kModeForms) {
    QELSetVirtualOff();
    QELInvalidateRect(&record->workRect, 1);
  } else if (record->mode == kModeQuery) {
    QELSetVirtualOn();
    QELInvalidateRect(&record->formArea, 0);
    QELSetVirtualOff();
    Set3DMeasureMode(0);
  }
  InstallButtons(window, record);
  InvalidateAfterChange(record);
}

void ModeButtonCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t buttonId) {
  QELWaitCursor();
  int32_t mode = buttonId - kModeButtonFirst;
  // The trigger stands last so that it is asked only about a change that is otherwise possible.
  // Button 103 gives mode 3, Update, which a window that is not writable refuses before the
  // trigger runs.
  bool changes = mode != record->mode && mode >= 0 && mode < kFormModes &&
                 !(mode == kModeUpdate && !record->writable) && ChangeModeTriggerCall(mode, 0) != 0;
  if (changes) {
    FinishTextEdit();
    // Changes are flushed before the switch, while the record is still in Update mode.
    if (record->mode == kModeUpdate && DSInUpdate()) FlushFormUpdates(window, record->form, 1);
    SetFormWindowMode(window, record, mode, 1);
    RefreshStructureTransferButton(record);
  } else {
    // Sets the radio button back to the mode in force: in Browse mode, a refused press on 103
    // lights 102 again.
    QELSetActiveRadioButton(window, kModeButtonFirst + record->mode);
  }
  QELResetCursor();
}

// The index is both returned and stored through the pointer. It is -1 for a mode out of range, a
// window without a record or a code the toolbar lacks.
int32_t FindToolIndex(QELWindowRecord* window, int32_t code, int32_t mode, int32_t* index) {
  *index = -1;
  if (mode < 0 || mode >= kFormModes) return -1;
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) {
    const ModeToolbar& bar = record->toolbars[mode];
    for (int32_t i = 0; i < kModeTools && i < bar.toolCount; ++i) {
      if (bar.toolCodes[i] == code) {
        *index = i;
        break;
      }
    }
  }
  PopFormWindow(record);
  return *index;
}

void ToolButtonCommand(QELWindowRecord* window, int32_t index, int32_t mode, uint32_t) {
  FormWindowRecord* record = PushFormWindow(window);
  // The push has already happened here, so this early way out has to pop as well. The range checks
  // must come before the toolbar arrays are read.
  if (record == nullptr || index < 0 || index >= kModeTools || mode < 0 || mode >= kFormModes) {
    PopFormWindow(record);
    return;
  }
  int32_t code = record->toolbars[mode].toolCodes[index];
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  FinishTextEdit();
  switch (code) {
    case kCodePrevious:
    case kCodeNext: {
      int32_t direction = code == kCodeNext ? 1 : -1;
      // With Ctrl held the press moves by a page of table rows instead of by one record, in the
      // same direction.
      if (QELCtrlKey()) {
        PageTableRows(record->form, set, direction);
      } else {
        StepRecord(record->form, set, direction);
      }
      break;
    }
    case kCodeGoTo:
    case kCodeFirst:
    case kCodeLast:
      GoToRecordCommand(window, record, code);
      break;
    case kCodeTransfer:
      TransferObjToDraw(record, record->mode);
      break;
    default:
      // Choosing any tool but the select tool in Forms mode drops the selection. What is kept is
      // the index, not the code, because InstallButtons adds it to the first tool id.
      if (mode == kModeForms && code != kCodeSelect) DeselectAllFormObjs(record->form);
      record->currentTool = index;
      break;
  }
  if (code == kCodePrevious || code == kCodeNext || code == kCodeGoTo || code == kCodeFirst || code == kCodeLast) {
    // A record move is an act, not a tool that stays chosen: its button
    // springs back so that the next press moves again.
    uint32_t list = record->buttonLists[mode];
    int32_t id = kToolButtonFirst + index;
    QELSetButtonState(list, id, 0);
    // Redrawing goes by the button's number in the list, which has to be looked up from the id:
    // tool index 2 has id 152.
    int32_t number = QELFindButtonNumberFromId(list, id);
    if (number >= 0) QELRedrawButton(window, list, number);
  }
  PopFormWindow(record);
}
