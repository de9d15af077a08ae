// Calls of the framework into the dialog engine, message boxes, menus,
// common dialogs and help, the control library, popup definitions and the
// popup-menu control, tool-bar buttons, palettes and printing.
#pragma once

#include "platform/platform.h"

#include <cstdint>

struct QELWindowRecord;

// Dialog engine and message boxes.
int QELIsModelessDialogMessage(MSG* msg);
// A message box with literal text; headless it writes caption and text to
// standard error and answers the default button.
int32_t qelShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);
// The About box's terminate-server request, cleared by reading it.
int qelTakeTerminateRequest();

// Menus.
void QELInitMenuTable();
void QELFreeMenuGraphics();
int32_t qelMenuBarOffset();
// Owner-drawn menu items; 1 when the item was one of the menu graphics.
int32_t QELDrawMenuItem(LPARAM draw_item);
int32_t QELMeasureMenuItem(LPARAM measure_item);
LRESULT QELOwnerDrawMenuChar(WPARAM wparam, LPARAM menu);

// Help viewer.
void QELQuitHelp(HWND frame);

// Popup definitions and the popup-menu control.
void QELPopupInitDefs();
void QELPopupFreeDefs();
LRESULT CALLBACK QELPopupMenuProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Button lists and toggle buttons.
// Index of the button of list under point, -1 when none.
int32_t QELButtonHit(uint32_t list, POINT point);
// 0 off, 1 on, 2 disabled.
int32_t QELGetButtonState(uint32_t list, int32_t index);
int32_t QELGetButtonID(uint32_t list, int32_t index);
int32_t QELGetButtonKind(uint32_t list, int32_t index);
void QELGetButtonRect(uint32_t list, int32_t index, RECT* rect);
void QELDrawPushedButton(QELWindowRecord* record, uint32_t list, int32_t index);
void QELRedrawButton(QELWindowRecord* record, uint32_t list, int32_t index);
int QELSetActiveRadio(QELWindowRecord* record, uint32_t list, int32_t index);
// 1 when the button is now down.
int QELToggleListButton(QELWindowRecord* record, uint32_t list, int32_t index);
int QELRegisterToggleButtonClass(HINSTANCE instance);
void QELInitButtonColors();

// Palettes.
int QELRegisterPaletteButtonClass(HINSTANCE instance);
int QELRegisterPaletteClasses(HINSTANCE instance);
int32_t QELDrawPaletteButton(LPARAM draw_item);

// Printing.
void QELInitializePrinterSettings();
void QELCheckDefaultPrinter();
void QELResetPrinter();
int QELIsPrintingOn();
// The printer DC of the running print job, 0 when none.
HDC QELGetPrinterDC();
