// Popup palette buttons: a short click reports the current choice;
// pressing and holding (or dragging out of the button) opens a palette of
// item buttons, and releasing on one makes it the choice.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kQELPaletteMaxItems = 30;
enum : uint32_t {
  QELM_PALETTEHOVER = 1153,
  QELM_PALETTECHOICE = 1193,
};
constexpr uint32_t kQELPaletteAtLeft = 0x01;
constexpr uint32_t kQELPaletteBelow = 0x40;

// 0 when count is not 1 to 30, or when the bitmap or the window cannot be
// made.
HWND QELCreatePaletteButton(QELWindowRecord* record, const RECT* rect, int32_t mode,
                            int32_t count, uint32_t placement, int32_t bitmap_id, int32_t columns,
                            int32_t rows, int32_t initial, const int32_t* values,
                            const int32_t* help_ids, const int32_t* index_map);
void QELDestroyPaletteButton(HWND button);
int32_t QELGetPaletteChoice(HWND button);
void QELSetPaletteChoice(HWND button, int32_t value);
void QELSelectPaletteItem(HWND button, int32_t value);
void QELSetPaletteDelay(int32_t milliseconds);
void QELSetPaletteHelp(int on);
int QELRegisterPaletteButtonClass(HINSTANCE instance);
int QELRegisterPaletteClasses(HINSTANCE instance);
int32_t QELDrawPaletteButton(LPARAM draw_item);
// The open palette window of a button, 0 while closed (tests).
HWND qelPaletteWindow(HWND button);
