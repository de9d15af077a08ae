// Popup palette buttons: a short click reports the current choice;
// pressing and holding (or dragging out of the button) opens a palette of
// item buttons, with a help window that shows a picture of the item under
// the pointer, and releasing on an item makes it the choice. A text
// variant shows a text and has no palette.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kQELPaletteMaxItems = 30;
enum : uint32_t {
  QELM_PALETTEHOVER = 1153,
  QELM_PALETTECHOICE = 1193,
};
// Placement bits.
constexpr uint32_t kQELPaletteAtLeft = 0x01;
constexpr uint32_t kQELPaletteBelow = 0x40;
// Control ids of the windows an open palette makes in the parent.
constexpr int32_t kQELPaletteWindowId = 2;
constexpr int32_t kQELPaletteHelpId = 3;

// Button states for QELSetPaletteButtonState / QELGetPaletteButtonState.
enum : int32_t {
  kQELPaletteShow = 0,
  kQELPaletteHide = 1,
  kQELPaletteDisable = 2,
  kQELPaletteEnable = 3,
  kQELPalettePushedLook = 4,
  kQELPaletteNormalLook = 5,
};

// Bitmap kinds of a palette button.
enum : int32_t {
  kQELPaletteIcon = 1,   // the caller's icon, drawn 16 x 16, not deleted
  kQELPaletteStrip = 2,  // the palette's own bitmap strip, deleted with it
};

// 0 when count is not 1 to 30, or when the bitmap, the window or the
// record cannot be made.
HWND QELCreatePaletteButton(QELWindowRecord* record, const RECT* rect, int32_t mode,
                            int32_t count, uint32_t placement, int32_t bitmap_id, int32_t columns,
                            int32_t rows, int32_t initial, const int32_t* values,
                            const int32_t* help_ids, const int32_t* index_map);
// A button that shows a text and has no palette; a rectangle with no width
// (or height) is sized from the text in the font. Its choice is 1.
HWND QELCreateTextPaletteButton(QELWindowRecord* record, const RECT* rect, int32_t mode,
                                int32_t help_bitmap_id, const char* text, HFONT font);
void QELDestroyPaletteButton(HWND button);

// bitmap_id > 0 loads a new strip; otherwise the icon (when given) is shown.
// 1 when something was installed.
int QELSetPaletteBitmap(HWND button, int32_t bitmap_id, HICON icon);
int QELSetPaletteButtonState(HWND button, int32_t operation);
int QELGetPaletteButtonState(HWND button, int32_t question, int32_t* answer);
// Only while the palette is open (a text button answers for itself).
int QELSetPaletteItemState(HWND button, int32_t value, int32_t operation);
void QELSelectPaletteItem(HWND button, int32_t value);
void QELSetPaletteChoice(HWND button, int32_t value);
int32_t QELGetPaletteChoice(HWND button);
void GetPaletteButtonRect(HWND button, RECT* rect);
void QELSetPaletteButtonRect(HWND button, const RECT* rect, int repaint);
void QELSetPaletteHelp(int on);
void QELSetPaletteDelay(int32_t milliseconds);
// Paints a palette button with the cell of its current choice (the
// parent's WM_DRAWITEM); 1 when the item was a palette button.
int32_t QELDrawPaletteButton(LPARAM draw_item);
int QELRegisterPaletteButtonClass(HINSTANCE instance);
int QELRegisterPaletteClasses(HINSTANCE instance);

// The open palette window and the help window of a button, 0 while closed.
HWND qelPaletteWindow(HWND button);
HWND qelPaletteHelpWindow(HWND button);
// The help bitmap painted last (0 = none).
HBITMAP qelPaletteLastHelpBitmap();
