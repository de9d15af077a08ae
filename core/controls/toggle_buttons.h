// The toggle-button control "QELToggleButton": an owner-drawn button that
// keeps a pressed or released state and shows the bitmap named by its
// control id. Its window extra data, after the system button's own bytes,
// holds the bitmap handle and the toggle state.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr uint32_t QELM_ISTOGGLED = 1212;

// Toggle states.
enum : int32_t {
  kQELTogglePlain = 0,     // behaves and looks like a push button
  kQELToggleReleased = 1,
  kQELTogglePressed = 2,
};

// 0 when the system button class cannot be read.
int QELRegisterToggleButtonClass(HINSTANCE instance);
LRESULT CALLBACK QELToggleButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Owner-draw painting; each press drawn selected flips the state.
void QELDrawToggleButton(HWND button, LPARAM draw_item);
void QELSetToggleButton(QELWindowRecord* record, int32_t id, int pressed, int redraw);
int QELIsToggleButtonOn(QELWindowRecord* record, int32_t id);
int QELToggleButtonOn(HWND button);
void QELMakePushButton(QELWindowRecord* record, int32_t id);
// Replaces the control's bitmap; 0 when the control is absent or the bitmap
// cannot be loaded.
int QELSetToggleBitmap(QELWindowRecord* record, int32_t id, int32_t bitmap_id);
// Nothing to do: the control deletes its bitmap when it is destroyed.
void QELReleaseToggleButton(QELWindowRecord* record, int32_t id);
