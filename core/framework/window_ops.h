// Operations on framework windows: creating and destroying MDI children
// and popups, closing, queries, titles, sizes, window data slots, scroll
// flags, push buttons, tool tips, coordinate conversions and the table of
// libraries loaded by name.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

QELWindowRecord* QELCreateWindow(const char* title, const RECT* rect, uint32_t flags,
                                 QELEventProc callback);
QELWindowRecord* qelCreateChildPopup(QELWindowRecord* parent, const RECT* rect, uint32_t flags,
                                     QELEventProc callback);
void QELDestroyWindow(QELWindowRecord* record);
int QELCloseAllWindows();
void QELCloseApplication();

QELWindowRecord* QELGetActiveWindow();
HWND QELGetFrontWindow();
QELWindowRecord* QELGetNextWindow(QELWindowRecord* record);
QELWindowRecord* qelNextModelessDialog(QELWindowRecord* record);
uint32_t QELIsModelessDialog(const QELWindowRecord* record);
HWND QELGetFrameHandle();
int QELIsAppIconic();
HWND qelGetTopLevelParent(HWND hwnd);
int QELEmbeddedServerCanClose();
int32_t qelZeroStub();

void QELMakeWindowActive(QELWindowRecord* record);
// Makes the window the frame's current one (an MDI child the active child,
// brought to the top) and leaves the activation and the keyboard focus
// where they are: a modeless tool dialog the user works in keeps them while
// its window becomes the one it serves.
void QELMakeWindowCurrent(QELWindowRecord* record);
void QELActivateFrame(QELWindowRecord* record);
void QELShowWindow(QELWindowRecord* record, int show);
void QELClearWindow(QELWindowRecord* record);
LRESULT QELSendMessage(QELWindowRecord* record, UINT message, WPARAM wparam, LPARAM lparam);
void QELSetWindowTitle(QELWindowRecord* record, const char* title);
void QELGetWindowTitle(QELWindowRecord* record, char* buffer, int32_t size);
void QELGetDefaultChildWindowSize(RECT* rect);
void QELWorkSize(QELWindowRecord* record, RECT* rect);
int QELSetWindowSize2(QELWindowRecord* record, const RECT* rect, int repaint);
int32_t QELGetWindowData(QELWindowRecord* record, int32_t slot);
void QELSetWindowData(QELWindowRecord* record, int32_t value, int32_t slot);
void QELSetScrollFlag(QELWindowRecord* record, int32_t bar);
void QELClearScrollFlag(QELWindowRecord* record, int32_t bar);
uint32_t QELHasScrollFlag(const QELEvent* event);
int QELAddPushButton(QELWindowRecord* record, int32_t string_id, int32_t control_id, RECT* rect,
                     int right_aligned, uint32_t extra_style);
void QELClientToScreen(QELWindowRecord* record, POINT* point);
void QELScreenToClient(QELWindowRecord* record, POINT* point);
void QELClientToScreenRect(QELWindowRecord* record, RECT* rect);
void QELScreenToClientRect(QELWindowRecord* record, RECT* rect);
void qelRememberEventWindow(const QELEvent* event);
void qelActivateRememberedWindow();
int32_t qelGetWindowMenuPosition();
// Destroys every submenu (deepest first) and then the menu.
void qelDestroyMenuTree(HMENU menu);

// Tool tips.
int QELInitTooltips(QELWindowRecord* record);
int QELAddToolTipRect(QELWindowRecord* record, int32_t id, const RECT* rect, int32_t id_offset);
int QELAddToolTipWindow(QELWindowRecord* record, HWND child, const RECT* rect, int centred);
int32_t qelTranslateTreeNotify(const QELEvent* event);

// Libraries loaded by name.
constexpr int kQELModuleTableSize = 50;
HINSTANCE QELLoadResourceModule(const char* name);
void QELFreeResourceModule(const char* name);

// The untitled counter (tests).
int32_t qelUntitledCounter();
