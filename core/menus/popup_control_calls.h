// Popup-menu controls reached from program code: the calls that wrap the
// control's messages, and popup controls made at run time in ordinary
// windows. The control's id is its menu key.
//
// Each call names the control by a dialog's record and the control id, or
// (id -1) by the control window itself: the overloads that take an HWND.
#pragma once

#include "core/framework/window_table.h"
#include "core/menus/menu_table.h"

#include <cstdint>

// Appends an item to the control's list (QELAppendMenuItem); the new
// item's identifier, 0 for a popup definition's list.
QELCommandId QELPopupAppendItem(QELWindowRecord* record, int32_t id, const char* text);
QELCommandId QELPopupAppendItem(HWND control, const char* text);
void QELPopupDeleteItem(QELWindowRecord* record, int32_t id);
void QELPopupDeleteItem(HWND control, int32_t id);
// The control's answers to QELM_POPUPGETCUR, QELM_POPUPSETCUR and
// QELM_POPUPSETSTR; 0 for an unknown control.
int32_t QELPopupGetCurrent(QELWindowRecord* record, int32_t id);
int32_t QELPopupGetCurrent(HWND control);
int32_t QELPopupSetCurrent(QELWindowRecord* record, int32_t id, int32_t choice);
int32_t QELPopupSetCurrent(HWND control, int32_t choice);
int32_t QELPopupSetVisibleString(QELWindowRecord* record, int32_t id, int32_t focused,
                                 const char* text);
int32_t QELPopupSetVisibleString(HWND control, int32_t focused, const char* text);

// Style bit that asks for a popup control.
constexpr uint32_t kQELPopupControlStyle = 0x4;

// A visible "POPUP" child of the window at the point with the size, on the
// definition of the menu resource id (made when missing, counted as one
// more use otherwise). Its mouse moves feed the active framework window's
// tool tips. 0 unless id is non-zero and style has kQELPopupControlStyle.
HWND QELCreatePopupControl(QELWindowRecord* parent, int32_t id, uint32_t style, POINT point,
                           int32_t width, int32_t height);
