// The frame's menu commands. Every handler brackets its work with the
// current window's push and pop; the commands of other subsystems' menus
// (Search, List, Import, Export, the Database dialogs) go on to them with
// the window and the item.
#include "base/shell/menu_commands.h"

#include "base/plbuiltins/pl_menu_items.h"

#include "base/forms/box_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/form_record.h"
#include "base/browse/selection_pen.h"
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
#include "base/shell/form_store.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/settings/pen_tables.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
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
#include "base/shell/form_window_events.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "vokalib/corelib/structure_display.h"
#include "base/database/form_scaling.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/properties/box_properties.h"
#include "base/properties/table_properties.h"
#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/query/query_save.h"
#include "base/search/search_commands.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/triggers/base_event_state.h"
#include "core/clipboard/custom_data.h"
#include "core/dialogs/color_chooser.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/help.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/printing/printing.h"
#include "core/textedit/in_place_edit.h"
#include "pl/host/group4000_menus.h"
#include "pl/host/triggers.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kMsgMaxWindows = 5070;
constexpr int32_t kMsgUpdateDatabase = 5061;
constexpr int32_t kMsgRecordNumber = 5066;
constexpr int32_t kMsgInvalidRecord = 5243;
constexpr int32_t kMsgCloseLinks = 5504;
constexpr int32_t kDatabaseFilter = 39;
constexpr int32_t kShowRulerText = 5015;
constexpr int32_t kLabelCantUndo = 5575;
constexpr int32_t kLabelText = 5550;
constexpr int32_t kLabelRedoText = 5551;
constexpr int32_t kTextUndoLabel = 5549;

// Undo labels.
constexpr int32_t kLabelPenWidth = 5552, kLabelPenColor = 5553, kLabelLine = 5554, kLabelClear = 5555,
                  kLabelPaste = 5556, kLabelCut = 5557, kLabelDuplicate = 5558, kLabelTable = 5559,
                  kLabelFront = 5562, kLabelBack = 5563, kLabelPartitionBoth = 5564, kLabelMultiplyBoth = 5565,
                  kLabelAlign = 5566, kLabelBox = 5567, kLabelFont = 5570, kLabelPartitionColumn = 5577,
                  kLabelPartitionBox = 5578, kLabelMultiplyColumn = 5670, kLabelMultiplyBox = 5671;

// The objects' pasted copies step on by this much (virtual units).
constexpr int32_t kPasteStep = 90;

// The form objects last cut, copied or duplicated, held as a form of their own. The handle in copy
// is owned here and zero means there is none; unrendered is 1 from the moment a copy is stored
// until its metafile has been made.
struct FormClipboard {
  QELGlobalHandle copy = 0;
  int32_t unrendered = 0;
};

// One instance lives for the whole run, so cut, paste, duplicate and the rendering functions below
// all see the same copy.
FormClipboard& Clip() {
  static FormClipboard clip;
  return clip;
}

// Takes over the handle and frees the form it replaces. The comparison keeps a handle that is
// stored a second time from being freed while still in use. Passing 0 empties the clipboard copy
// and leaves nothing to render.
void ReplaceFormCopy(QELGlobalHandle copy) {
  FormClipboard& c = Clip();
  if (c.copy != 0 && c.copy != copy) FreeForm(c.copy);
  c.copy = copy;
  c.unrendered = copy != 0 ? 1 : 0;
}

// Entry 2 of the width table, as the submenu is checked at the first window.
struct DefaultPen {
  int32_t width = 20;
  int32_t style = 0;
  COLORREF color = RGB(0, 0, 0);
};

// Holds the pen used when no object is selected. The three pen commands write to it, and the
// GetDefaultPen functions read it.
DefaultPen& Pen() {
  static DefaultPen pen;
  return pen;
}


// Runs f with the window's record pushed; nothing without a record.
template <typename F>
void WithRecord(QELWindowRecord* window, F f) {
  // The pop stands outside f, so a handler may return early from its lambda and the push is still
  // undone. It also runs with a null record, which keeps push and pop paired.
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) f(record);
  PopFormWindow(record);
}

// Picks the data set the record and clipboard calls work on: 1 for the query data, 0 for the
// record data of the other modes.
int32_t DataSetOf(const FormWindowRecord* record) { return IsQueryMode(record->mode) ? 1 : 0; }

// The rectangle is in virtual units, so virtual coordinates must be on before it is passed;
// otherwise its numbers would be taken as pixels.
void InvalidateVirtual(const RECT* rect) {
  QELSetVirtualOn();
  QELInvalidateRect(rect, 1);
}

// The Undo item's text switches between Undo and Redo by its first four
// characters.
void ToggleUndoText(FormWindowRecord* record) {
  // The present menu text decides the direction: one starting with '&' or 'U' counts as Undo and
  // gets the Redo label, another gets the Undo label. What follows the four replaced characters
  // stays as it was. If either text is shorter than four characters nothing is copied.
  char text[81] = "";
  QELGetMenuString(769, text);
  char other[81] = "";
  QELLoadString((text[0] == '&' || text[0] == 'U') ? kLabelRedoText : kLabelText, other, sizeof other);
  if (std::strlen(text) >= 4 && std::strlen(other) >= 4) std::memcpy(text, other, 4);
  std::strncpy(record->undoLabel, text, kUndoLabelMax);
  // strncpy writes no terminator when the text fills the whole length, so it is set here by hand.
  record->undoLabel[kUndoLabelMax] = '\0';
  QELSetMenuItemStrWithCharPtr(769, text);
}

// Works in forms mode only, and stops if the user keeps the present form. The new form belongs to
// this function until ShowFormInWindow accepts it; on a zero result it is freed here, since no
// window refers to it.
void NewFormCommand(QELWindowRecord* window, FormWindowRecord* record) {
  if (record->mode != kModeForms || !ConfirmFormClose(window, record)) return;
  QELGlobalHandle form = NewEmptyForm(0);
  if (form != 0 && !ShowFormInWindow(window, record, form, "", 1)) FreeForm(form);
}

void OpenFormCommand(QELWindowRecord* window, FormWindowRecord* record) {
  // A read-only database cannot save the form, so it is not offered; the
  // program's trigger may still keep the form.
  if (record->writable) {
    if (!ConfirmFormClose(window, record)) return;
  } else if (!FormWindowHooksInUse().closeFormTrigger(record->formName)) {
    return;
  }
  char name[kFormNameMax + 1] = "";
  // A zero handle means no form was chosen or loaded, and the window keeps what it shows. As with
  // a new form, a form the window does not accept is freed here.
  QELGlobalHandle form = SelectFormToOpen(window, name);
  if (form != 0 && !ShowFormInWindow(window, record, form, name, 1)) FreeForm(form);
  // Runs after a cancelled choice too, so it reads record->form afresh: that is the new form after
  // a success and the old one otherwise.
  ShowContextName(record->form, IsQueryMode(record->mode), record->databaseId);
}

void PrintSetupCommand(QELWindowRecord* window, FormWindowRecord* record) {
  (void)window;
  // The record is null when the command comes without a form window. The dialog then opens without
  // a form's settings, and its result is not stored in a form.
  QELGlobalHandle handle = record != nullptr ? record->form : 0;
  // The dialog starts from the shown form's own printer settings.
  if (auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr) {
    QELSetPrintSettingsFromStruct(form->printSettings);
    // The lock is released before the dialog opens and taken again afterwards, so the form is not
    // held locked while the user works in it.
    QELGlobalUnlock(handle);
  }
  // A cancelled dialog leaves the form as it was.
  if (!PageSetupForCurrentWindow() || handle == 0) return;
  if (auto* form = static_cast<FormRecord*>(QELGlobalLock(handle))) {
    // A form that follows the system default printer keeps no settings of its own. For other forms
    // the dialog's result is copied in and the form is marked modified, as the settings are part
    // of the form.
    if (!form->useSysDefault) {
      QELGetPrintSettingsToStruct(form->printSettings);
      form->flags |= kFormModified;
    }
    QELGlobalUnlock(handle);
  }
}

void PrintCommand(QELWindowRecord* window, FormWindowRecord* record) {
  // Pending changes have to be written before printing. Answering no, or a flush that ends in
  // anything but kFlushDone, cancels the print.
  if (DSInUpdate()) {
    if (QELYesNo(window, kMsgUpdateDatabase, nullptr, nullptr) != 1) return;
    if (FlushFormUpdates(window, record->form, 1) != kFlushDone) return;
  }
  // The form's own printer settings must be in force before PrintForm starts, as another form may
  // have set different ones.
  LoadFormPrintSettings(record->form);
  PrintForm(window, record, record->mode);
}

}  // namespace

// The handle is lent, not given: the clipboard copy still owns the form, and a later cut or copy
// may free it.
QELGlobalHandle GetFormClipboardCopy() { return Clip().copy; }
int32_t IsFormCopyUnrendered() { return Clip().unrendered; }

// Makes the metafile from the stored copy when it is first needed. The flag is cleared afterwards,
// so further calls do nothing until ReplaceFormCopy stores another copy.
void RenderFormClipboardCopy() {
  FormClipboard& c = Clip();
  if (c.copy == 0 || !c.unrendered) return;
  CopyFormAsMetafile(c.copy, kModeForms);
  c.unrendered = 0;
}

void FreeFormClipboardCopy() {
  FormClipboard& c = Clip();
  if (c.copy != 0) FreeForm(c.copy);
  // Resetting the whole struct clears the freed handle as well, so a second call finds zero and
  // frees nothing.
  c = FormClipboard{};
}

int32_t GetDefaultPenWidth() { return Pen().width; }
int32_t GetDefaultPenStyle() { return Pen().style; }
COLORREF GetDefaultPenColor() { return Pen().color; }

// Tool codes 13 and 14 step one record forward or back without asking. Other codes prompt for a
// record number and ask again until a move succeeds or the user cancels.
void GoToRecordCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t toolCode) {
  int32_t set = DataSetOf(record);
  if (toolCode == 13 || toolCode == 14) {
    GoToRecord(record->form, set, toolCode == 13 ? 1 : -1, toolCode);
    return;
  }
  for (;;) {
    // The buffer takes nine characters and the terminator, so the largest number is 999999999,
    // which fits both long and int32_t without overflow.
    char text[10] = "";
    if (!QELPromptBox(window, kMsgRecordNumber, text, sizeof text)) return;
    char* p = text;
    while (*p == ' ') ++p;
    size_t n = std::strlen(p);
    while (n > 0 && p[n - 1] == ' ') p[--n] = '\0';
    // After blanks are trimmed at both ends, each remaining character must be a digit. " 12 "
    // gives 12, while "-3", "1.5" and an empty text are refused here, and "0" is refused by the
    // test for a positive number.
    bool digits = n > 0;
    for (size_t i = 0; i < n; ++i) digits = digits && std::isdigit(static_cast<unsigned char>(p[i]));
    long number = digits ? std::strtol(p, nullptr, 10) : 0;
    if (!digits || number <= 0) {
      QELErrorWindow(window, kMsgInvalidRecord, nullptr, nullptr);
      continue;
    }
    // A zero result means the record was not reached, and the loop prompts again.
    if (GoToRecord(record->form, set, static_cast<int32_t>(number), toolCode) != 0) return;
  }
}

// Runs in two stages. New, Open, Configure and Exit come first, because they need no form window;
// the remaining commands need a pushed record and are handled in the second switch.
void FileMenuCommand(QELWindowRecord* window, int32_t item) {
  int32_t id = kFileMenu + item;
  // An open zoom window is closed before any File command. Close (515) then ends here, so it shuts
  // just the zoom window and leaves the form window behind it open.
  if (IsZoomWindowActive()) {
    CloseZoomWindow();
    if (id == 515) return;
  }
  switch (id) {
    case 513:
      // The limit is tested before the dialog, so the user does not fill in a new database that
      // could not get a window.
      if (GetOpenFormWindowCount() < kMaxFormWindows) {
        NewDatabase(window);
      } else {
        QELErrorWindow(window, kMsgMaxWindows, nullptr, nullptr);
      }
      return;
    case 514: {
      if (GetOpenFormWindowCount() >= kMaxFormWindows) {
        QELErrorWindow(window, kMsgMaxWindows, nullptr, nullptr);
        return;
      }
      char name[MAX_PATH + 1] = "";
      if (QELGetFile(window, kDatabaseFilter, 0, name, 0, -1, nullptr)) OpenDatabaseFile(name, 1);
      return;
    }
    case 516:
      ConfigureDatabase(window);
      return;
    case 530:
      // Exit goes through the frame's WM_CLOSE, the same way as closing the frame by its window
      // button. It is ignored while a form is printing.
      if (!GetFormPrinting()) SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0);
      return;
    default:
      break;
  }
  // Without a form window just printer setup makes sense, and it runs with a null record.
  if (GetOpenFormWindowCount() == 0 || window == nullptr) {
    if (id == 527) PrintSetupCommand(window, nullptr);
    return;
  }
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return;
  }
  // An open text edit is ended before the command, so that saving, printing or replacing the form
  // does not happen with an edit still pending on it.
  FinishTextEdit();
  switch (id) {
    case 515:
      if (!GetFormPrinting()) {
        // The record is popped before the window that owns it is closed, and the return skips the
        // pop at the end, which would otherwise be a second one for a single push.
        PopFormWindow(record);
        CloseFormWindow(window);
        return;
      }
      break;
    case 518:
      NewFormCommand(window, record);
      break;
    case 519:
      OpenFormCommand(window, record);
      break;
    case 520:
      SaveForm(window, record, kSaveFormCommand);
      break;
    case 521:
      SaveForm(window, record, kSaveFormAsCommand);
      break;
    case 526:
      PageLayoutCommand(window, record, 0);
      break;
    case 527:
      PrintSetupCommand(window, record);
      break;
    case 528:
      if (!GetFormPrinting()) PrintCommand(window, record);
      break;
    default:
      break;
  }
  PopFormWindow(record);
}

namespace {

// Serves Cut (771), Copy (772) and Clear (774) at three levels: an active text edit comes first,
// then the current data outside forms mode, and last the selected objects of the form.
void CutCopyClear(QELWindowRecord* window, FormWindowRecord* record, int32_t id) {
  if (QELEditTextActive()) {
    // The text editor takes the item number without its menu group: 771 becomes 3, 772 becomes 4
    // and 774 becomes 6.
    QELEditTextCommand(id & 0xFF);
    return;
  }
  int32_t set = DataSetOf(record);
  if (record->mode != kModeForms) {
    QELWaitCursor();
    if (id == 772) {
      CopyCurrentData(record->form, set);
    } else if (record->mode != kModeBrowse && CanClearCurrentData(record->form, record->mode) == 0) {
      ClearCurrentData(record->form, set, id == 771 ? 1 : 0);
    }
    return;
  }
  // The undo state must be saved before the objects are taken out, or Undo would bring back a form
  // that already lacks them. Copy changes nothing and takes none.
  if (id == 771) TakeFormUndo(window, kLabelCut);
  if (id == 774) TakeFormUndo(window, kLabelClear);
  RECT rect{};
  // One call both copies and removes: the flag is 1 for Cut and Clear and 0 for Copy. The
  // rectangle it fills is what has to be redrawn afterwards.
  QELGlobalHandle copy = CopySelectedObjects(record->form, set, record->mode, id != 772 ? 1 : 0, 0, &rect);
  // Clear has no use for the returned copy, so it is freed at once and the form clipboard keeps
  // its earlier content.
  if (id == 774) {
    if (copy != 0) {
      FreeForm(copy);
      InvalidateVirtual(&rect);
    }
    return;
  }
  // With nothing copied, Cut drops the earlier clipboard copy while Copy leaves it in place.
  if (copy == 0) {
    if (id == 771) ReplaceFormCopy(0);
    return;
  }
  ReplaceFormCopy(copy);
  if (id == 771) InvalidateVirtual(&rect);
}

// Merges the form clipboard copy into the form as the new selection, the
// copy first stepped on so that repeated pastes do not cover each other.
void PasteFormCopy(QELWindowRecord* window, FormWindowRecord* record) {
  (void)window;
  QELGlobalHandle copy = Clip().copy;
  if (copy == 0) return;
  // The old selection is dropped first, so that after the merge the pasted objects alone are
  // selected and can be moved together.
  DeselectAllFormObjs(record->form);
  int32_t step = RoundYToPixel(kPasteStep);
  // The stored copy itself is moved, not a duplicate of it, so the steps add up: before rounding
  // to pixels, three pastes land 90, 180 and 270 units from the original place.
  MoveAllFormObjs(copy, step, step);
  RECT rect{};
  QELGlobalHandle merged = AppendFormObjs(record->form, copy, &rect, 1, 0);
  // Appending may return a different handle. The record and the current form must both take it, or
  // later commands would work on the old one. A zero result leaves both as they were.
  if (merged != 0) {
    record->form = merged;
    SetCurForm(merged);
  }
  InvalidateVirtual(&rect);
}

// Tries the targets in a fixed order: an active text edit, the data of query or update mode, then
// in forms mode a clipboard metafile, and last the form clipboard copy. Browse mode accepts text
// pasted into an edit and nothing else.
void PasteCommand(QELWindowRecord* window, FormWindowRecord* record) {
  if (QELEditTextActive()) {
    QELEditTextPaste();
    SetUndoMenuText(record, kTextUndoLabel);
    return;
  }
  int32_t set = DataSetOf(record);
  if (record->mode == kModeQuery || record->mode == kModeUpdate) {
    PasteCurrentData(record->form, set, record->mode);
    return;
  }
  if (record->mode != kModeForms) return;
  RECT rect{};
  QELGlobalHandle metafile = QELGetClipboardMetafile(&rect);
  if (metafile != 0) {
    // Shifts the picture clear of the window's controls. With the palette ending at 40 and the
    // mode buttons at 25, a picture at 0,0 starts at 41,26.
    OffsetRect(&rect, record->toolPaletteRect.right + 1, record->modeButtonRect.bottom + 1);
    QELGlobalHandle form = AddMetafileObject(record->form, &rect, metafile);
    if (form != 0) {
      record->form = form;
      SetCurForm(form);
    }
    return;
  }
  // Tested before the undo state is taken, so a paste with nothing to insert does not overwrite
  // the state the user could still go back to.
  if (Clip().copy == 0) return;
  TakeFormUndo(window, kLabelPaste);
  PasteFormCopy(window, record);
}

// A copy and a paste in one step, by way of the form clipboard. The earlier clipboard copy is
// therefore replaced, and a later Paste inserts the same objects once more, a further step on.
void DuplicateCommand(QELWindowRecord* window, FormWindowRecord* record) {
  if (record->mode != kModeForms) return;
  TakeFormUndo(window, kLabelDuplicate);
  RECT rect{};
  QELGlobalHandle copy = CopySelectedObjects(record->form, DataSetOf(record), record->mode, 0, 0, &rect);
  if (copy == 0) return;
  ReplaceFormCopy(copy);
  PasteFormCopy(window, record);
}

}  // namespace

void EditMenuCommand(QELWindowRecord* window, int32_t item) {
  CloseZoomWindow();
  int32_t id = kEditMenu + item;
  WithRecord(window, [&](FormWindowRecord* record) {
    switch (id) {
      case 769:
        if (QELEditTextActive()) {
          QELEditTextUndo();
          ToggleUndoText(record);
        } else if (record->undoForm != 0) {
          // The area is invalidated before and after the swap, since the two forms may cover
          // different parts of the window. record->form is read again the second time because the
          // swap exchanges the form.
          InvalidateFormArea(record->form);
          SwapUndoForm(window);
          InvalidateFormArea(record->form);
        }
        break;
      case 771:
        // Paste looks for a clipboard metafile before it uses the form copy. Without emptying the
        // clipboard first, a picture left there would be pasted in place of the objects cut now.
        QELEmptyClipboard();
        CutCopyClear(window, record, id);
        break;
      case 772:
        QELEmptyClipboard();
        CutCopyClear(window, record, id);
        break;
      case 774:
        CutCopyClear(window, record, id);
        break;
      case 773:
        PasteCommand(window, record);
        break;
      case 776:
        if (QELEditTextActive()) {
          QELEditTextSelectAll();
        } else if (record->mode == kModeForms) {
          DoFormObjsByHandle(record->form, 1, 0, nullptr);
        }
        break;
      case 778:
        DuplicateCommand(window, record);
        break;
      case 780:
        NewRecordForCurrentObj(record->form, 0);
        break;
      case 781:
        if (record->mode == kModeUpdate) DeleteFormRecord(window, record->form);
        break;
      case 784:
        CopyFormAsMetafile(record->form, record->mode);
        break;
      default:
        // Items without a case here are passed on by item number, not by the full command id.
        TransferMenuCommand(record, item);
        break;
    }
    // Cut, paste and undo can change what is selected, so the button state is brought up to date
    // after each command.
    UpdateSketchButtonState(record);
  });
}

void OptionsMenuCommand(QELWindowRecord* window, int32_t item) {
  int32_t id = kOptionsMenu + item;
  WithRecord(window, [&](FormWindowRecord* record) {
    FinishTextEdit();
    // Leaves the lambda only; WithRecord still pops the record.
    if (record->mode != kModeForms) return;
    switch (id) {
      case 1027: {
        int32_t show = GetRulerShow() ? 0 : 1;
        SetRulerShow(show);
        // The two item texts lie next to each other: 5015 is loaded when the rulers are now hidden
        // and 5016 when they are shown.
        QELSetMenuItemString(1027, kShowRulerText + show);
        ShowRulerLayout(window, record, &record->toolPaletteRect);
        break;
      }
      case 1028:
        DoRulerSettingsDialog(window, record, &record->toolPaletteRect);
        // The dialog can change both settings, so the check mark and the item text are set again
        // from the stored values.
        QELCheckMenuItem(1029, GetRulerSnap());
        QELSetMenuItemString(1027, kShowRulerText + (GetRulerShow() ? 1 : 0));
        InvalidateFormArea(record->form);
        break;
      case 1029: {
        // The new state is the opposite of the menu's check mark, not of the stored setting. The
        // two must therefore be kept in step wherever the snap setting changes.
        int32_t snap = QELIsMenuItemChecked(1029) ? 0 : 1;
        QELCheckMenuItem(1029, snap);
        SetRulerSnap(snap);
        break;
      }
      default:
        break;
    }
  });
}

void ZoomCommand(QELWindowRecord* window, int32_t item) {
  CloseZoomWindow();
  // The six zoom levels match menu items 5633 to 5638, and the check series below relies on that
  // range.
  if (item < 1 || item > 6) return;
  WithRecord(window, [&](FormWindowRecord* record) {
    FinishTextEdit();
    QELSetVirtualOff();
    LayoutPageView(window, record, item, &record->toolPaletteRect);
    QELCheckMenuSeries(5633, 5638, kZoomMenu + item);
  });
}

void SettingsMenuCommand(QELWindowRecord* window, int32_t item) {
  if (item == 1) DoSettingsDialog(window);
  if (item == 2) DoFormDefaultsDialog(window);
}

void ObjectMenuCommand(QELWindowRecord* window, int32_t item) {
  int32_t id = kObjectMenu + item;
  WithRecord(window, [&](FormWindowRecord* record) {
    // Font (1283) is the exception because it can apply to the text being edited; ending the edit
    // would take its target away.
    if (id != 1283) FinishTextEdit();
    QELGlobalHandle form = record->form;
    switch (id) {
      case 1281: {
        // Outside forms mode there is no object selection to go by, so the dialog is chosen from
        // the form's current object. The form is locked just long enough to read the index and
        // kind, and unlocked before a dialog opens.
        if (record->mode != kModeForms) {
          auto* f = static_cast<FormRecord*>(QELGlobalLock(form));
          int32_t current = f != nullptr ? f->current : -1;
          int32_t kind = (f != nullptr && current >= 0) ? FormObjAt(f, current)->kind : 0;
          if (f != nullptr) QELGlobalUnlock(form);
          if (kind == kObjBox) {
            TakeFormUndo(window, kLabelBox);
            EditBoxProperties(window, form, current, record->mode);
          } else if (kind == kObjTable) {
            TakeFormUndo(window, kLabelTable);
            EditTableProperties(window, form, current, record->mode);
          }
          break;
        }
        FormSelectionSummary s{};
        // The dialog depends on a uniform selection. A mix of boxes and tables opens neither
        // dialog, and then no undo state is taken.
        GetSelectionSummary(form, &s);
        if (s.boxes > 0 && s.tables == 0) {
          // One box gets its own dialog, where label, box name, default
          // text and sequence can be edited; several edit together.
          TakeFormUndo(window, kLabelBox);
          OpenObjProperties(window, form);
        } else if (s.tables > 0 && s.boxes == 0) {
          TakeFormUndo(window, kLabelTable);
          TableObjectProperties(window, form);
        }
        break;
      }
      case 1283:
        if (QELEditTextActive()) {
          FontCommand(window, form);
          break;
        }
        // The undo state has to exist before the font changes. If FontCommand returns zero, the
        // saved form is dropped again and the Undo item gets the text from kLabelCantUndo.
        TakeFormUndo(window, kLabelFont);
        if (!FontCommand(window, form)) {
          FreeUndoForm(window);
          char text[81] = "";
          if (QELLoadString(kLabelCantUndo, text, sizeof text) > 0) {
            std::strncpy(record->undoLabel, text, kUndoLabelMax);
            QELSetMenuItemStrWithCharPtr(769, text);
          }
        }
        break;
      case 1288:
        TakeFormUndo(window, kLabelFront);
        BringToFront(form);
        break;
      case 1289:
        TakeFormUndo(window, kLabelBack);
        SendToBack(form);
        break;
      case 1291:
      case 1292: {
        FormSelectionSummary s{};
        GetSelectionSummary(form, &s);
        bool boxes = s.boxes > 0, columns = s.labelCells > 0;
        // The undo label names what the command acts on. For Partition, boxes alone give 5578,
        // columns alone 5577, and both or neither 5564; Multiply gives 5671, 5670 and 5565 in the
        // same cases.
        int32_t label = id == 1291 ? (boxes && !columns ? kLabelPartitionBox
                                                         : (columns && !boxes ? kLabelPartitionColumn : kLabelPartitionBoth))
                                   : (boxes && !columns ? kLabelMultiplyBox
                                                         : (columns && !boxes ? kLabelMultiplyColumn : kLabelMultiplyBoth));
        TakeFormUndo(window, label);
        QELGlobalHandle result = id == 1291 ? PartitionCommand(window, form) : MultiplyCommand(window, form);
        // Partition and Multiply may hand back another form handle, which the record and the
        // current form must both follow. Zero means the present handle stays valid.
        if (result != 0) {
          record->form = result;
          SetCurForm(result);
        }
        break;
      }
      case 1293:
        TakeFormUndo(window, kLabelAlign);
        AlignCommand(window, form);
        break;
      case 1295:
        GroupCommand(form, record->mode);
        break;
      case 1296: {
        // As with Partition, a nonzero result is the handle to use from now on.
        QELGlobalHandle result = UngroupCommand(form, record->mode);
        if (result != 0) {
          record->form = result;
          SetCurForm(result);
        }
        break;
      }
      default:
        break;
    }
    UpdateSketchButtonState(record);
  });
}

namespace {

// Tells whether anything is selected, not how many objects are.
bool SelectionCount(QELGlobalHandle form) { return DoFormObjsByHandle(form, 14, 5, nullptr) > 0; }

}  // namespace

void PenWidthCommand(QELWindowRecord* window, int32_t item) {
  if (item < 1 || item > 10) return;
  WithRecord(window, [&](FormWindowRecord* record) {
    // With a selection the width goes to the selected objects and the default pen stays unchanged.
    // Without one it becomes the default pen's width and the menu check moves to it. Line style
    // works the same way.
    if (SelectionCount(record->form)) {
      TakeFormUndo(window, kUndoPenWidth);
      // The arguments after the form are three pairs of a switch and a value, for width, style and
      // colour. Just the pair whose switch is 1 is applied, so the objects keep their other pen
      // attributes.
      ApplyPenToSelection(record->form, 1, GetPenWidth(item), 0, 0, 0, 0);
    } else {
      Pen().width = GetPenWidth(item);
      CheckPenWidthMenu(item);
    }
    UpdateSketchButtonState(record);
  });
}

void LineStyleCommand(QELWindowRecord* window, int32_t item) {
  if (item < 1 || item > 4) return;
  WithRecord(window, [&](FormWindowRecord* record) {
    if (SelectionCount(record->form)) {
      TakeFormUndo(window, kUndoLine);
      ApplyPenToSelection(record->form, 0, 0, 1, GetPenStyle(item), 0, 0);
    } else {
      Pen().style = GetPenStyle(item);
      CheckLineStyleMenu(item);
    }
    UpdateSketchButtonState(record);
  });
}

void PenColorCommand(QELWindowRecord* window, int32_t item) {
  // Items 1 to 8 are fixed colours from the table, and 9 opens the colour chooser.
  if (item < 1 || item > 9) return;
  WithRecord(window, [&](FormWindowRecord* record) {
    bool selected = SelectionCount(record->form);
    if (item == 9) {
      // The chooser starts from the selection's colour when it has one.
      COLORREF color = Pen().color;
      if (selected) {
        SelectionPen pen{}, line{}, header{};
        GetSelectionAttributes(record->form, &pen, &line, &header);
        // The pens of the selection's three groups are joined into one. The chooser starts from
        // its colour only if all selected parts agree; with mixed colours it starts from the
        // default pen's colour.
        SelectionPen all = CombineSelectionPens(CombineSelectionPens(pen, line), header);
        if (all.found && all.colorUniform) color = all.color;
      }
      if (QELChooseColor(window, &color) && selected) {
        TakeFormUndo(window, kUndoPenColor);
        ApplyPenToSelection(record->form, 0, 0, 0, 0, 1, color);
      }
    } else if (selected) {
      TakeFormUndo(window, kUndoPenColor);
      ApplyPenToSelection(record->form, 0, 0, 0, 0, 1, GetPenColor(item));
    } else {
      Pen().color = GetPenColor(item);
      CheckPenColorMenu(item);
    }
    UpdateSketchButtonState(record);
  });
}

void ClearDataCommand(QELWindowRecord* window, int32_t item) {
  CloseZoomWindow();
  WithRecord(window, [&](FormWindowRecord* record) {
    FinishTextEdit();
    // Clearing applies to query data, so the other modes are left untouched.
    if (record->mode != kModeQuery) return;
    QELGlobalHandle form = record->form;
    // The query data set is named: without one, operation 43 only redraws.
    int32_t querySet = 1;
    switch (kClearDataMenu + item) {
      case 5377:
        DoFormObjsByHandle(form, 43, 0, &querySet);
        DoFormObjsByHandle(form, 47, 0, &querySet);
        break;
      case 5380:
        DoFormObjsByHandle(form, 43, 0, &querySet);
        break;
      case 5379:
      case 5382:
      case 5383:
      case 5384: {
        auto* f = static_cast<FormRecord*>(QELGlobalLock(form));
        FormObject* object = f != nullptr ? GetCurFormObj(f) : nullptr;
        // The item must suit the current object: item 3 resets a box, and items 6 to 8 clear part
        // of a table. On any other pairing nothing changes.
        if (object != nullptr && object->kind == kObjBox && item == 3) {
          ResetFormObjDataSet(object, 1);
          InvalidateBoxData(object, 1);
        } else if (object != nullptr && object->kind == kObjTable && item >= 6) {
          // Cell and Row act on the table's current cell of the query data.
          InvalidateTableCells(object, 1, item, GetTableCurColumn(object, 1), GetTableCurRow(object, 1));
        }
        // Unlocked last, because object points into the locked form and is used up to here.
        if (f != nullptr) QELGlobalUnlock(form);
        break;
      }
      default:
        break;
    }
    UpdateSketchButtonState(record);
  });
}

namespace {

// The menu item's own text as a message names it: cut at "..." and
// without the leading mnemonic mark.
std::string MenuItemName(int32_t id) {
  char text[81] = "";
  QELGetMenuString(id, text);
  std::string name = text;
  // "&Edit Text..." becomes "Edit Text". A mnemonic mark inside the word is kept, since characters
  // are removed from the front only until the first letter.
  size_t dots = name.find("...");
  if (dots != std::string::npos) name.erase(dots);
  while (!name.empty() && !std::isalpha(static_cast<unsigned char>(name[0]))) name.erase(0, 1);
  return name;
}

// Each check can still stop the command with the definition unchanged: the user's answer about the
// form, open links, and the flush of pending changes. The form is reloaded only after the
// definition editor returns 1 and if the form has a name to load it by.
void EditDefinitionCommand(QELWindowRecord* window, FormWindowRecord* record) {
  if (!ConfirmFormClose(window, record)) return;
  // The drawing program's open structures would no longer match the
  // fields they were opened for.
  if (IsFormLinked(record->ddeTopic)) {
    QELErrorWindow(window, kMsgCloseLinks, record->databaseName, MenuItemName(kDatabaseMenu + 4).c_str());
    return;
  }
  if (FlushFormUpdates(window, record->form, 1) != kFlushDone) return;
  // The data structure path is saved before the editor runs and set again at the end, as the
  // editor may leave it elsewhere. The saved path is this function's to delete.
  QELGlobalHandle path = DSGetPath(-1);
  if (EditDatabaseDefinition(window) == 1 && record->formName[0] != '\0') {
    // The stored form comes back bound to the new definition.
    std::string name = record->formName;
    QELGlobalHandle form = LoadFormByName(name.c_str());
    if (form != 0 && !ShowFormInWindow(window, record, form, name.c_str(), 0)) FreeForm(form);
    // Both conditions are needed: a form that was refused has just been freed, and its handle then
    // differs from record->form and must not be used.
    if (form != 0 && record->form == form) {
      DoFormObjsByHandle(form, 50, 0, nullptr);
      if (!IsQueryMode(record->mode)) RedisplayFormRecord(form, 0, 0, 1);
    }
  }
  if (path != 0) {
    DSSetPath(path);
    DSDeletePath(path);
  }
}

}  // namespace

void DatabaseMenuCommand(QELWindowRecord* window, int32_t item) {
  int32_t id = kDatabaseMenu + item;
  WithRecord(window, [&](FormWindowRecord* record) {
    FinishTextEdit();
    int32_t set = DataSetOf(record);
    switch (id) {
      case 1537:
        // Code 9 is neither of the two stepping codes, so this asks for a record number.
        GoToRecordCommand(window, record, 9);
        break;
      case 1538:
        ObjectManager(window, record);
        break;
      case 1539:
        ViewDatabaseDefinition(window);
        break;
      case 1540:
        EditDefinitionCommand(window, record);
        break;
      case 1542:
        SaveStructureObject(window, set, record->form);
        break;
      case 1543:
        RestoreStructureObject(window, set, record->form);
        break;
      case 1545:
        QELWaitCursor();
        // A lost flush skips the redisplay; after any other result the current record is shown
        // again.
        if (FlushFormUpdates(window, record->form, 0) != kFlushLost) RedisplayFormRecord(record->form, set, 0, 0);
        QELResetCursor();
        break;
      case 1546:
        // Nothing is aborted or redrawn unless a change is pending. After the abort the cursor's
        // record is refreshed before the redisplay, so that the form does not show the withdrawn
        // values.
        if (DSInUpdate() || DSUpdateNeedsCommit()) {
          DSAbortUpdate();
          RefreshCursorRecord(record->form, 1, 0);
          RedisplayFormRecord(record->form, set, 0, 0);
        }
        break;
      default:
        break;
    }
    UpdateSketchButtonState(record);
  });
}

// Takes a menu event through fixed stages: settle the window, offer the command to the PL file
// menu and PL items, fire the pre-menu trigger, run the handler for the group, then fire the
// post-menu trigger. The result is zero when the command was not handled, so the caller can tell.
int32_t DoBaseMenuCommand(QELEvent* event) {
  int32_t command = static_cast<int32_t>(LOWORD(event->wparam));
  QELWindowRecord* window = event->record;
  // Commands sent to the frame or to a window without a form record go to the current form window.
  // That may be null when no form is open, which the File commands allow for.
  if (window == nullptr || window == QELMasterWindow()) window = GetCurFormWindow();
  if (window != nullptr && GetFormWindowRecordHandle(window) == 0) window = GetCurFormWindow();
  if (window != nullptr) SetCurFormWindow(window);
  // The high byte selects the menu and the low byte the item: 1540 is 0x0604, so the group is 1536
  // and the item 4.
  int32_t group = command & 0xFF00;
  int32_t item = command & 0xFF;
  if (group >= 0xFF00) return 0;  // the Window menu is the framework's
  // File > PL > Execute and Debug PL Program run a program chosen in the
  // Open dialog; no form or drawing of a window is held while they run.
  if (pl::HandlePLFileMenuCommand(command)) {
    QELResetCursor();
    return 1;
  }
  // A PL program's own item runs its routine between the menu triggers.
  if (IsPLMenuCommand(command)) {
    int32_t ran = RunPLMenuCommand(command);
    QELResetCursor();
    return ran;
  }
  // A positive result means the trigger has taken the command over. It counts as handled, and
  // neither the built-in handler nor the post-menu trigger runs.
  if (pl::FirePreMenuTrigger(command) > 0) {
    QELResetCursor();
    return 1;
  }
  // Assumed handled; an unknown Help item and a group without a case here are what can change it.
  int32_t handled = 1;
  switch (group) {
    case kHelpMenu:
      switch (command) {
        case 258: QELHelp(1, 768); break;
        case 261: QELAbout(); break;
        case 263: QELHelp(261, 1); break;
        case 264: QELHelp(1, 769); break;
        case 265: QELHelp(1, 770); break;
        case 266: QELHelp(1, 771); break;
        case 267: QELHelp(1, 772); break;
        case 268: QELHelp(1, 773); break;
        case 269: QELHelp(1, 775); break;
        case 270: QELHelp(1, 774); break;
        default: handled = 0; break;
      }
      break;
    case kFileMenu: FileMenuCommand(window, item); break;
    case kEditMenu: EditMenuCommand(window, item); break;
    case kOptionsMenu: OptionsMenuCommand(window, item); break;
    case kObjectMenu: ObjectMenuCommand(window, item); break;
    case kDatabaseMenu: DatabaseMenuCommand(window, item); break;
    case kSettingsMenu: SettingsMenuCommand(window, item); break;
    case kZoomMenu: ZoomCommand(window, item); break;
    case kPenWidthMenu:
      TakeFormUndo(window, kLabelPenWidth);
      PenWidthCommand(window, item);
      break;
    case kPenColorMenu:
      TakeFormUndo(window, kLabelPenColor);
      PenColorCommand(window, item);
      break;
    case kLineMenu:
      TakeFormUndo(window, kLabelLine);
      LineStyleCommand(window, item);
      break;
    case kClearDataMenu:
      TakeFormUndo(window, kLabelClear);
      ClearDataCommand(window, item);
      break;
    case kSearchMenu: DoSearchCommand(window, item); break;
    case kListMenu: DoListCommand(window, item); break;
    case kExportMenu: DoExportCommand(window, item); break;
    case kImportMenu: DoImportCommand(window, item); break;
    case kSearchDomainMenu: SetSearchDomainCommand(window, item); break;
    case kMoveItemMenu:
    case kCopyItemMenu:
      // Both menus share one handler, and the last argument tells it whether to move or to copy.
      MoveOrCopyItemCommand(window, item, group == kMoveItemMenu ? kMoveItemGroup : kCopyItemGroup);
      break;
    default:
      // A command of a menu a PL program made goes to its menu hook.
      handled = RunPLMenuCommand(command);
      break;
  }
  // The post-menu trigger fires only for a handled command, so a program never sees it for one
  // that did nothing here.
  if (handled) pl::FirePostMenuTrigger(command);
  QELResetCursor();
  return handled;
}
