// The one-step undo of Forms mode: before each edit the window keeps a
// whole copy of its form; Undo and Redo exchange the two and flip the
// item's text between "Undo" and "Redo".
#include "base/formedit/form_undo.h"

#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "core/menus/menu_table.h"
#include "core/files/resource_strings.h"

#include <cstdio>
#include <cstring>

// Pop runs whether or not the push gave a record, so pushes and pops stay paired. Zeroing the
// handle after the free leaves undoForm either 0 or a live copy, so a second call does nothing.
void FreeUndoForm(QELWindowRecord* window) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr && record->undoForm != 0) {
    FreeForm(record->undoForm);
    record->undoForm = 0;
  }
  PopFormWindow(record);
}

// Must run before the edit, while record->form still has the old content. The previous copy goes
// first, which is what limits undo to one step.
void TakeFormUndo(QELWindowRecord* window, int32_t labelId) {
  FreeUndoForm(window);
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) {
    // A failed copy leaves the window without an undo form; the item text
    // is still set.
    record->undoForm = record->form != 0 ? DuplicateForm(record->form) : 0;
    SetUndoMenuText(record, labelId);
  }
  PopFormWindow(record);
}

// Only the handles change places, so a second call brings the first state back. SetCurForm must
// get the new handle because the old one is now the undo copy.
void SwapUndoForm(QELWindowRecord* window) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr && record->undoForm != 0) {
    QELGlobalHandle form = record->form;
    record->form = record->undoForm;
    record->undoForm = form;
    SetCurForm(record->form);
    ToggleUndoMenuText(record);
  }
  PopFormWindow(record);
}

// All three strings are loaded before anything is written; if one fails, the label and the menu
// item stay as they were.
void SetUndoMenuText(FormWindowRecord* record, int32_t labelId) {
  char undo[kUndoLabelMax + 1];
  char label[kUndoLabelMax + 1];
  char shortcut[kUndoLabelMax + 1];
  if (QELLoadString(kUndoUndo, undo, sizeof undo) <= 0) return;
  if (QELLoadString(labelId, label, sizeof label) <= 0) return;
  if (QELLoadString(kUndoShortcut, shortcut, sizeof shortcut) <= 0) return;
  char text[3 * (kUndoLabelMax + 1) + 2];
  std::snprintf(text, sizeof text, "%s %s%s", undo, label, shortcut);
  if (record != nullptr) {
    std::strncpy(record->undoLabel, text, kUndoLabelMax);
    // strncpy writes no terminator when the text fills the label.
    record->undoLabel[kUndoLabelMax] = '\0';
  }
  QELSetMenuItemStrWithCharPtr(kUndoMenuItem, text);
}

void ToggleUndoMenuText(FormWindowRecord* record) {
  char text[kUndoLabelMax + 1] = "";
  QELGetMenuString(kUndoMenuItem, text);
  text[kUndoLabelMax] = '\0';
  char with[kUndoLabelMax + 1] = "";
  int32_t id = (text[0] == '&' || text[0] == 'U') ? kUndoRedo : kUndoUndo;
  if (QELLoadString(id, with, sizeof with) <= 0) return;
  // Only the first four characters are replaced, so the label and shortcut behind them survive:
  // "Undo Cut" becomes "Redo Cut".
  for (int i = 0; i < 4 && with[i] != '\0' && text[i] != '\0'; ++i) text[i] = with[i];
  if (record != nullptr) std::memcpy(record->undoLabel, text, sizeof text);
  QELSetMenuItemStrWithCharPtr(kUndoMenuItem, text);
}

void DropFormUndo(QELWindowRecord* window) {
  char text[kUndoLabelMax + 1];
  if (QELLoadString(kUndoCannot, text, sizeof text) <= 0) return;
  FreeUndoForm(window);
  QELSetMenuItemStrWithCharPtr(kUndoMenuItem, text);
}
