// Taking over typed values. A value counts as changed only when it differs
// from what the cell shows, so retyping the shown text writes nothing; a
// trigger may discard the value (1) or replace it by its own (2).
#include "base/browse/cell_entry.h"

#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/table_browse_rows.h"
#include "base/definition/vocabulary.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "core/framework/window_table.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/link/box_items.h"
#include "vokalib/corelib/structure_display.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/object_triggers.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/menus/menu_table.h"
#include "core/textedit/in_place_edit.h"
#include "platform/charset.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// BeginCellEdit disables this command when a cell editor opens, and FinishTextEdit enables it
// again.
constexpr QELCommandId kFontCommand = 1283;
// The label being edited in Forms mode: its object's index in the form and, for a table box, its
// column. BeginFormObjEdit sets the pair and FinishTextEdit clears it once the text is in the
// label. At -1 the text being edited belongs to no label.
int32_t g_editedLabel = -1;
int32_t g_editedColumn = -1;
// The label finished last, from which EditNextFormObj walks on. It is held apart from the edited
// pair because that pair is cleared before the walk starts. A box leaves the column at -1, which
// makes the walk skip its column step.
int32_t g_lastLabel = -1;
int32_t g_lastColumn = -1;

// The text is copied out, so the caller may free the handle while still using the string. A zero
// handle or a failed lock reads as empty text.
std::string TextOf(QELGlobalHandle h) {
  if (h == 0) return std::string();
  const char* t = static_cast<const char*>(QELGlobalLock(h));
  std::string s = t != nullptr ? t : "";
  QELGlobalUnlock(h);
  return s;
}

// FreeDataEntry takes an entry together with its display, so the bare handle is wrapped in a
// temporary one. The caller's handle is zeroed, which makes a second call harmless and tells later
// checks that nothing is left to free.
void FreeValue(const FieldDisplay& display, QELGlobalHandle* value) {
  if (*value == 0) return;
  DataEntry e{-1, 0, 0, *value, 0};
  FreeDataEntry(&display, &e, 0);
  *value = 0;
}

// A table without a current column answers for its column 0; objects other than boxes and tables
// have no field and give -1.
int32_t ObjectField(FormObject* object, int32_t set) {
  if (object->kind == kObjBox) return GetBoxField(object);
  if (object->kind == kObjTable) {
    int32_t column = GetTableCurColumn(object, set);
    return GetColumnField(object, column >= 0 ? column : 0);
  }
  return -1;
}

// Looks from the column beside the current one in the direction of step, passing over columns
// whose field cannot be updated; in the query set (1) the next column is taken whatever its field.
// With four columns, the current one 1, step 1 and column 2 not updateable, it lands on 3. When it
// runs off the end it returns 0, and both the current column and its frame stay as they were.
int32_t MoveColumn(FormObject* table, int32_t set, int32_t step) {
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = GetTableCurColumn(table, set) + step; c >= 0 && c < columns; c += step) {
    int32_t field = GetColumnField(table, c);
    if (set == 1 || (field >= 0 && DSFieldIsUpdateable(field))) {
      DrawCellEditFrame(table, set, 0);
      SetTableCurColumn(table, set, c);
      DrawCellEditFrame(table, set, 1);
      return 1;
    }
  }
  return 0;
}

}  // namespace

void ClipEditTextToField(FormObject* object, int32_t set, QELGlobalHandle text) {
  // Text for the query set keeps its full length; only data entered into a record is cut.
  if (object == nullptr || text == 0 || set == 1) return;
  int32_t field = ObjectField(object, set);
  int32_t type = 0;
  int32_t length = 0;
  if (field < 0 || !DSGetFieldInfo(field, nullptr, &type, &length, nullptr) || type != 1 || length <= 0) return;
  char* t = static_cast<char*>(QELGlobalLock(text));
  // With at least length bytes present, t[length] is inside the string or is its terminator, so
  // the cut never writes past the text. For a length of 5, "abcdefg" becomes "abcde".
  if (t != nullptr && static_cast<int32_t>(std::strlen(t)) >= length) {
    // An odd run of lead bytes ending at the last kept byte means that byte
    // opens a double-byte character: it goes too, so none is split.
    int32_t cut = length, run = 0;
    // The parity matters because a trail byte can also fall into the lead-byte range. A run of two
    // is one whole character and the cut stays at length; a run of three is a whole character plus
    // an opening byte, so a length of 10 is cut to 9.
    for (int32_t i = length; i > 0 && IsDBCSLeadByte(static_cast<BYTE>(t[i - 1])); --i) ++run;
    if (run % 2 == 1) --cut;
    t[cut] = '\0';
  }
  QELGlobalUnlock(text);
}

// The result is a copy which the caller frees, as BeginCellEdit does; it is 0 when the table has
// no current cell.
QELGlobalHandle CopyCurrentCellData(FormObject* table, int32_t set, int32_t withQueryFit) {
  int32_t row = GetTableCurRow(table, set);
  int32_t column = GetTableCurColumn(table, set);
  if (row < 0 || column < 0) return 0;
  return CopyTableCellData(table, set, row, column, withQueryFit);
}

// Works only on a column without a field that has a default and still has a display class. Its
// class becomes kDisplayNone here, so a second call stops at the check, and a FieldDisplay read
// before the call is out of date afterwards.
void ResetUnboundCell(FormObject* table, int32_t set, int32_t row, int32_t column) {
  FieldDisplay display{};
  GetColumnFieldDisplay(table, column, &display);
  if (display.field != -1 || display.defaultKind <= 0 || display.displayClass == kDisplayNone) return;
  DataEntry empty{-1, 0, 0, 0, 0};
  RECT none{};
  SetTableCell(table, set, row, column, &empty, &none);
  display.displayClass = kDisplayNone;
  SetColumnDisplayBlock(table, column, &display);
}

// Past the first check every path leaves *value at 0, whether the value was kept, written or
// freed, so a caller must not use the old handle again. The result is the field id when a value
// was taken. A cell without a field gives -1 even when its value was laid out, because -1 is its
// field id.
int32_t StoreCellData(FormObject* table, int32_t set, QELGlobalHandle* value) {
  if (table == nullptr || value == nullptr || *value == 0) return -1;
  CloseZoomWindow();
  int32_t row = GetTableCurRow(table, set);
  int32_t column = GetTableCurColumn(table, set);
  // A poke from the drawing program names its own cell, which need not be
  // the one the user left current.
  int32_t pokedColumn = -1, pokedRow = -1;
  if (PendingDDECell(&pokedColumn, &pokedRow, 0)) {
    column = pokedColumn;
    if (pokedRow >= 0) row = pokedRow;
  }
  FieldDisplay display{};
  GetColumnFieldDisplay(table, column, &display);
  if (row < 0 || column < 0) {
    FreeValue(display, value);
    return -1;
  }
  ResetUnboundCell(table, set, row, column);
  GetColumnFieldDisplay(table, column, &display);
  int32_t field = display.field;
  int32_t mode = CurrentFormMode();
  bool entering = mode == kModeUpdate || mode == kModeQuery;
  bool valid = field >= 0 && DSValidField(field);
  int32_t result = -1;
  LockFormObjRows(table, set);
  bool changed = true;
  // Only non-graphic values are compared with the cell; a graphic one counts as changed without a
  // look at the old one.
  if (!(valid && DSGraphicType(field))) {
    QELGlobalHandle shown = 0;
    // For other display classes shown stays 0, and then any text that is not empty counts as
    // changed.
    if (display.displayClass == kDisplayText || display.displayClass == 4 || display.displayClass == kDisplayNone)
      shown = CopyTableCellData(table, set, row, column, 1);
    std::string typed = TextOf(*value);
    if (shown == 0) {
      changed = !typed.empty();
    } else {
      // BeginCellEdit opens the editor on text without its mark characters, so they must come off
      // here too. Otherwise leaving a marked text untouched would look like a change and be
      // written.
      std::string before = TextOf(shown);
      std::vector<char> stripped(before.begin(), before.end());
      stripped.push_back('\0');
      StripMarkChars(stripped.data());
      changed = typed != stripped.data();
      qelGlobalFree(shown);
    }
  }
  if (changed && entering) {
    // The trigger can reach the entry only while it runs. It is withdrawn before the branches
    // below, since some of them free the handle.
    SetLastEntry(*value, field, display.displayClass);
    int32_t answer = FireObjTrigger(table, row, column, kTriggerValueEntered);
    SetLastEntry(0, 0, 0);
    if (answer == 2) {
      FreeValue(display, value);
      if (mode == kModeUpdate && valid) {
        // The trigger put its own value into the cell: that one is written.
        QELGlobalHandle own = CopyTableCellData(table, set, row, column, 0);
        if (own != 0) {
          PutFieldValue(field, &own);
          FreeValue(display, &own);
        }
      }
      // The field id is returned although the typed value was dropped, so that FinishTextEdit
      // still refreshes the displays of this field.
      result = field;
    } else if (answer == 1) {
      FreeValue(display, value);
    } else if (mode == kModeUpdate && valid && !PutFieldValue(field, value)) {
      // Reached when the database write fails. The write is tried before the cell is laid out, so
      // the cell goes on showing its old value and the result stays -1. In Query mode, or for a
      // cell without a valid field, no write is tried and the value goes straight into the cell.
      FreeValue(display, value);
    } else {
      // The cell takes the handle here, so *value is zeroed without being freed.
      LayoutCell(table, set, row, column, *value);
      *value = 0;
      result = field;
    }
  } else {
    // In Update and Query mode this means the text was unchanged; in other modes the value is
    // dropped without a trigger.
    if (entering) FireObjTrigger(table, row, column, kTriggerEntryUnchanged);
    FreeValue(display, value);
  }
  UnlockFormObjRows(table, set);
  // The rows are measured again, which repaints them with the value kept.
  CountTableRowCells(table, set);
  return result;
}

int32_t CanEditCurrentCell(FormRecord* form, FormObject* table, int32_t set) {
  if (table == nullptr || GetTableKind(table) != kTableSimple) return 0;
  int32_t field = GetColumnField(table, GetTableCurColumn(table, set));
  return StoreFormObjFieldValue(form, set, field, 1) ? 1 : 0;
}

// Only the word-list path returns a field id, because it stores its value at once. An editor that
// opened gives -1 just like a refusal: its value arrives later, when FinishTextEdit calls
// StoreCellData.
int32_t BeginCellEdit(FormObject* table, int32_t set) {
  int32_t mode = CurrentFormMode();
  if (table == nullptr || table->data == 0 || mode == kModeBrowse) return -1;
  int32_t row = GetTableCurRow(table, set);
  int32_t column = GetTableCurColumn(table, set);
  if (row < 0 || column < 0) return -1;
  // Any answer but 0 refuses the entry, before anything on the screen has changed.
  if (FireObjTrigger(table, row, column, kTriggerBeforeEntry) != 0) return -1;
  FieldDisplay display{};
  GetColumnFieldDisplay(table, column, &display);
  bool valid = display.field >= 0 && DSValidField(display.field);
  if (valid && mode == kModeUpdate && DSStringType(display.field) && DSFieldHasVocab(display.field)) {
    // A field with a word list is entered by choosing from it.
    QELGlobalHandle value = ChooseFromVocabulary(display.field);
    if (value == 0) return -1;
    DrawCellEditFrame(table, set, 0);
    int32_t stored = StoreCellData(table, set, &value);
    if (value != 0) qelGlobalFree(value);
    DrawCellEditFrame(table, set, 1);
    // Only repainted: invalidating the cell's data would drop the value
    // just laid out in it.
    RECT cell{};
    GetTableCellRect(table, set, row, column, &cell);
    QELInvalidateRect(&cell, 1);
    if (QELWindowRecord* window = GetCurFormWindow()) UpdateWindow(window->window);
    return stored;
  }
  if (valid && DSGraphicType(display.field)) return -1;
  DrawCellEditFrame(table, set, 0);
  if (!LockFormObj(table)) return -1;
  // DrawCellEditFrame returns early while cell frames are disabled and leaves the flag alone, so
  // the flag is cleared here directly.
  table->table->flags &= ~kTableCellFrameShown;
  UnlockFormObj(table);
  QELGlobalHandle shown = CopyCurrentCellData(table, set, 0);
  std::string text = TextOf(shown);
  if (shown != 0) qelGlobalFree(shown);
  std::vector<char> stripped(text.begin(), text.end());
  stripped.push_back('\0');
  StripMarkChars(stripped.data());
  RECT rect{};
  GetCellEditRect(table, set, &rect);
  // An edit rectangle without width, such as the -1 values of an unset one, is replaced by the
  // cell's stored rectangle.
  if (rect.right <= rect.left) GetStoredCellRect(table, set, row, column, &rect);
  RECT rows{};
  GetTableRowsRect(table, &rows);
  int32_t line = GetColumnPenWidth(table, column);
  if (line < 1) line = 1;
  // The edit stays inside the rows area: a cell reaching its right or
  // bottom edge (the last row shown, in part) is cut there, and the edit
  // grows with its text no further than that (its text scrolls instead).
  // Half of a pixel and the line, in pixels.
  int32_t inset = (1 + line) / 2;
  RECT bounds = rows;
  // A line of width 1 gives an inset of 1, and one of width 3 gives 2.
  bounds.right = rows.right - QELXVirtual(inset);
  bounds.bottom = rows.bottom - QELYVirtual(inset);
  if (rect.right >= rows.right) rect.right = bounds.right;
  if (rect.bottom > bounds.bottom) rect.bottom = bounds.bottom;
  RECT laid{0, 0, 0, 0};
  EditTextHandle edit = QELEditTextFromStr(stripped.data(), &laid, 17, 0);
  if (edit == 0) return -1;
  char face[kFaceNameMax + 1] = {};
  int32_t size = 0;
  int32_t style = 0;
  GetColumnFont(table, column, &size, &style, face);
  if (face[0] != '\0') QELEditTextRestyleFromHdl(edit, face, size, 0xFF, static_cast<uint8_t>(style));
  QELEditTextSetAlign(edit, AlignToEditTextFlags(static_cast<uint32_t>(display.dataAlign)));
  QELEditTextSetFlags(edit, 0x700);
  QELEditTextLimitGrowth(GetCurFormWindow(), &bounds);
  if (CreateInPlaceTextEdit(GetCurFormWindow(), &rect, edit, 17, 0xD00) == 0) {
    // The text is still owned here when no editor was created. Once one is open, FinishTextEdit
    // fetches the text from it and deletes it or passes it on.
    QELEditTextDelete(edit);
    return -1;
  }
  QELDisableMenuItem(kFontCommand);
  return -1;
}

void GoToFirstColumn(FormObject* table, int32_t set) {
  DrawCellEditFrame(table, set, 0);
  SetTableCurColumn(table, set, 0);
  DrawCellEditFrame(table, set, 1);
}

int32_t NextEditableColumn(FormObject* table, int32_t set) { return MoveColumn(table, set, 1); }
int32_t PreviousEditableColumn(FormObject* table, int32_t set) { return MoveColumn(table, set, -1); }

void SetCellEditRect(FormObject* table, int32_t set, const RECT* rect) {
  if (!LockFormObj(table)) return;
  table->table->sets[set].curCellRect = *rect;
  UnlockFormObj(table);
}

// When the table cannot be locked the rectangle stays at -1 on all sides. Callers test right <=
// left, so they read this as no rectangle.
void GetCellEditRect(FormObject* table, int32_t set, RECT* rect) {
  *rect = RECT{-1, -1, -1, -1};
  if (!LockFormObj(table)) return;
  *rect = table->table->sets[set].curCellRect;
  UnlockFormObj(table);
}

// Showing needs a rectangle with some width; taking off does not, so a frame can be removed after
// its rectangle has been reset. The flag follows what was asked for last.
void DrawCellEditFrame(FormObject* table, int32_t set, int32_t show) {
  if (!IsCellFrameEnabled() || table == nullptr) return;
  RECT rect{};
  GetCellEditRect(table, set, &rect);
  if (show && rect.right <= rect.left) return;
  // The same frame as the current cell's, so that either routine takes
  // off what the other drew, and a frame not shown is never drawn by a
  // take-off.
  PlaceTableCellFrame(table, show ? &rect : nullptr);
  if (LockFormObj(table)) {
    if (show) table->table->flags |= kTableCellFrameShown;
    else table->table->flags &= ~kTableCellFrameShown;
    UnlockFormObj(table);
  }
}

// In the data modes the text becomes a string, is cut to the field and stored in the current
// object, and the editor's text is deleted. In Forms mode the text itself goes to the label or
// free text being edited. Without an active editor the call does nothing, so it may be made at any
// time.
void FinishTextEdit(QELGlobalHandle handle, int32_t mode) {
  if (!QELEditTextActive()) return;
  if (handle == 0) handle = GetCurForm();
  if (mode < 0) mode = handle != 0 ? GetFormMode(handle) : kModeForms;
  CloseZoomWindow();
  RECT clip{};
  QELGetClipBox(&clip);
  int32_t size[2] = {0, 0};  // a self-sizing new text takes the editor's size
  // Size and text are fetched while the editor is still active, as both calls ask the active edit.
  // The text handle is used long after EndInPlaceTextEdit.
  QELEditTextSize(size);
  EditTextHandle text = QELEditTextBuffer();
  EndInPlaceTextEdit();
  QELEnableMenuItem(kFontCommand);
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) {
    if (text != 0 && mode != kModeForms) QELEditTextDelete(text);
    return;
  }
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  if (text != 0 && mode != kModeForms) {
    QELGlobalHandle value = QELEditTextToStrHandle(text);
    FormObject* object = GetCurFormObj(form);
    if (object != nullptr && value != 0) {
      ClipEditTextToField(object, set, value);
      // A box takes the value over whatever it answers; a cell only when it stores it.
      int32_t field = -1;
      if (object->kind == kObjTable) {
        field = StoreCellData(object, set, &value);
      } else {
        field = StoreBoxData(object, set, value);
        value = 0;
      }
      if (field > 0) RefreshFieldDisplays(form, form->current, set, field);
    }
    // Something is left here only when the form has no current object, since both branches above
    // end with value at 0.
    if (value != 0) qelGlobalFree(value);
  }
  QELClipRect(&clip);
  if (mode != kModeForms) {
    if (text != 0) QELEditTextDelete(text);
  } else if (g_editedLabel >= 0 && g_editedLabel < form->count && text != 0) {
    FormObject* object = FormObjAt(form, g_editedLabel);
    if (object->kind == kObjTable && g_editedColumn >= 0) {
      // SetCurColumnLabel names no column and works on the current one, so the edited column is
      // made current first.
      SetTableCurColumn(object, 0, g_editedColumn);
      SetCurColumnLabel(object, 0, text, nullptr);
    } else if (object->kind == kObjBox) {
      SetBoxLabel(object, text);
    }
    InvalidateFormObj(object, 1);
    g_lastLabel = g_editedLabel;
    g_lastColumn = object->kind == kObjTable ? g_editedColumn : -1;
    g_editedLabel = -1;
    g_editedColumn = -1;
  }
  QELGlobalUnlock(handle);
  // A label finished above has also left g_editedLabel at -1, so it is EditedTextObject that tells
  // whether a free text was being edited. The form is unlocked by now because the calls below take
  // its handle.
  if (mode == kModeForms && g_editedLabel < 0 && EditedTextObject() >= 0) {
    // A free text: an empty one is taken off the form, any other goes into
    // its object.
    if (text == 0 || QELEditTextIsEmpty(text)) {
      if (text != 0) QELEditTextDelete(text);
      DeleteEditedTextObject(handle);
    } else {
      FinishTextObject(handle, text, set, mode, size[0], size[1]);
    }
    UpdateObjectMenuStates(handle);
  }
}

void BeginFormObjEdit(FormObject* object, int32_t set, int32_t index, int32_t column, int32_t caret) {
  if (object == nullptr) return;
  DeselectFormObj(object, set, kModeForms);
  if (object->kind == kObjBox) {
    EditBoxLabel(object, caret);
  } else if (object->kind == kObjTable && column >= 0) {
    // A negative caret, as EditNextFormObj passes it, becomes 0 for a column label, while a box
    // label receives it unchanged.
    EditColumnLabel(object, set, column, caret > 0 ? caret : 0);
  }
  // Only a label whose editor opened is the edited one: a later free text
  // must not land in it.
  bool opened = QELEditTextActive() != 0;
  g_editedLabel = opened ? index : -1;
  g_editedColumn = opened && object->kind == kObjTable ? column : -1;
}

// Works only after FinishTextEdit has put away a label, since that sets the starting point; before
// the first one it returns 0.
int32_t EditNextFormObj(QELGlobalHandle handle, int32_t, int32_t, int32_t, int32_t mode, int32_t, int32_t step) {
  if (mode != kModeForms || g_lastLabel < 0) return 0;
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return 0;
  int32_t opened = 0;
  if (g_lastLabel < form->count && g_lastColumn >= 0) {
    // Within a table box the walk goes through its column labels first.
    FormObject* table = FormObjAt(form, g_lastLabel);
    int32_t column = g_lastColumn + step;
    if (table->kind == kObjTable && column >= 0 && column < GetTableColumnCount(table)) {
      BeginFormObjEdit(table, 0, g_lastLabel, column, -1);
      opened = 1;
    }
  }
  if (!opened && g_lastLabel < form->count) {
    // Sequence numbers run from 0 to count and wrap at both ends. With a count of 4, step 1 and a
    // start at 3, the walk tries 4, 0, 1, 2 and 3. Its count + 1 tries thus end at the starting
    // object, so a lone label opens again. Numbers that no box or table carries are passed over.
    int32_t sequence = FormObjAt(form, g_lastLabel)->sequence;
    for (int32_t tries = 0; tries <= form->count && !opened; ++tries) {
      sequence += step;
      if (sequence > form->count) sequence = 0;
      if (sequence < 0) sequence = form->count;
      for (int32_t i = 0; i < form->count; ++i) {
        FormObject* object = FormObjAt(form, i);
        if (object->sequence != sequence || (object->kind != kObjBox && object->kind != kObjTable)) continue;
        int32_t column = -1;
        // Walking backwards enters a table at its last column label, so its columns are visited in
        // reverse too.
        if (object->kind == kObjTable) column = step < 0 ? GetTableColumnCount(object) - 1 : 0;
        BeginFormObjEdit(object, 0, i, column, -1);
        opened = 1;
        break;
      }
    }
  }
  QELGlobalUnlock(handle);
  return opened;
}
