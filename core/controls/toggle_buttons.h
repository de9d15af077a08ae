// The toggle-button control "QELToggleButton": an owner-drawn button that
// keeps a pressed or released state and shows the bitmap named by its
// control id.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr uint32_t QELM_ISTOGGLED = 1212;

int QELRegisterToggleButtonClass(HINSTANCE instance);
LRESULT CALLBACK QELToggleButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Owner-draw painting; each press drawn selected flips the state.
void QELDrawToggleButton(HWND button, LPARAM draw_item);
void QELSetToggleButton(QELWindowRecord* record, int32_t id, int pressed, int redraw);
int QELIsToggleButtonOn(QELWindowRecord* record, int32_t id);
int QELToggleButtonOn(HWND button);
void QELMakePushButton(QELWindowRecord* record, int32_t id);
void QELInitButtonColors();
