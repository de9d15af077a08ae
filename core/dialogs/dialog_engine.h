// The dialog engine: every framework dialog runs through QELDialogProc,
// which gives it a window-table entry and turns its messages into events
// for the caller's callback. Modal dialogs may be taken over by a PL
// program; modeless dialogs keep their position in VOKA.INI.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

// Control ids with a meaning to the engine.
enum : int32_t {
  kQELHelpButton = 98,
  kQELTabControl = 998,
};

// Modal dialogs; the value given to QELEndDialog, 0 when no entry is free.
int32_t QELDialogBox(QELWindowRecord* parent, int32_t template_id, QELEventProc callback);
int32_t QELDialogBoxParam(QELWindowRecord* parent, int32_t template_id, QELEventProc callback,
                          LPARAM param);
int32_t QELDialogBoxModule(QELWindowRecord* parent, int32_t template_id, QELEventProc callback,
                           HINSTANCE module);
// Runs a common-dialog function inside a modal entry whose hook messages
// reach the callback; the function's result, 0 when no entry is free.
typedef int32_t (*QELCommonDialogFunction)(void* argument);
int32_t QELRunCommonDialog(QELCommonDialogFunction function, int32_t template_id, void* argument,
                           QELEventProc callback);

// Modeless dialogs (the first argument is not read); the record or 0.
QELWindowRecord* QELModelessDialogBox(void* unused, int32_t template_id, QELEventProc callback);
QELWindowRecord* QELModelessDialogBoxModule(void* unused, int32_t template_id,
                                            QELEventProc callback, HINSTANCE module);
void QELEndModelessDialog(QELWindowRecord* record);
int QELIsModelessDialogMessage(MSG* msg);
// How many modeless dialogs are open.
int32_t qelModelessDialogCount();

INT_PTR CALLBACK QELDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK QELMessageFilter(int code, WPARAM wparam, LPARAM lparam);

// Ends a modal engine dialog with that result.
void QELEndDialog(QELWindowRecord* record, int32_t result);
// A help context used by the Help button instead of the template id until
// the next WM_INITDIALOG or WM_DESTROY of an engine dialog; 0 clears it.
void QELSetDialogHelpID(int32_t help_id);
int32_t qelDialogHelpID();

// Layout settings of kind 1: the record's section "<module>.Layout" of
// VOKA.INI. Other kinds do nothing and answer 0.
int QELWriteLayoutSetting(QELWindowRecord* record, int32_t kind, const char* key,
                          const char* value);
int32_t QELReadLayoutSetting(QELWindowRecord* record, int32_t kind, const char* key, char* buffer,
                             int32_t size);
int32_t QELReadLayoutInt(QELWindowRecord* record, int32_t kind, const char* key);
// The layout section name of a module: its bare file name and ".Layout".
void qelLayoutSection(HINSTANCE module, char* buffer, int32_t size);

// Moves a dialog whose parent is minimized topmost to the screen's centre.
void qelCentreDialogOverIconicParent(HWND dialog);
