// The record of a palette button and the calls shared by the files of the
// palettes.
#pragma once

#include "core/controls/palettes.h"

// One per palette button, zero-filled, held in the button window's extra
// data (and in the palette window's, at the same place).
struct QELPaletteButton {
  RECT rect;  // inclusive, in the parent's client coordinates
  int32_t mode;   // 0 a click reports the choice and pops up; 1 a choice stays pushed
  int32_t count;  // 1 for a button without palette
  int32_t width;  // of the palette
  int32_t height;
  uint32_t placement;
  int32_t bitmap_kind;  // kQELPaletteIcon or kQELPaletteStrip, 0 none
  HANDLE bitmap;        // the strip or the icon
  char* text;           // qelmalloc copy; null for bitmap buttons
  int32_t open;
  HWND parent;
  HWND self;
  HWND palette;
  HWND* items;  // count item windows while open; null for a text button
  HWND hovered;
  HWND help;
  int32_t hold;           // 1 while the press timer runs
  int32_t previous_look;  // kQELPalettePushedLook or kQELPaletteNormalLook
  int32_t choice;
  int32_t pressed;
  int32_t rows;
  int32_t columns;
  int32_t values[kQELPaletteMaxItems];
  int32_t help_ids[kQELPaletteMaxItems];
  int32_t* index_map;      // count entries, or null
  HBITMAP* help_bitmaps;   // count entries
  WNDPROC button_proc;
};

// The record of a palette button or palette window, null when none.
QELPaletteButton* qelPaletteRecord(HWND hwnd);
void qelSetPaletteRecord(HWND hwnd, QELPaletteButton* record);
// The cell of an item value: its index through the index map, -1 when the
// value is not an item.
int32_t qelPaletteIndex(const QELPaletteButton* p, int32_t value);
WNDPROC qelSystemButtonProc();
// Closes the palette and frees the button's record and strip; the window
// stays.
void qelReleasePaletteRecord(HWND button);
int qelPaletteHelpOn();
int32_t qelPaletteDelay();

// The steps of a press.
void QELOpenPalette(HWND button);
void QELPlacePalette(QELPaletteButton* p);
void QELPlacePaletteHelp(QELPaletteButton* p);
void QELPaletteTrack(QELPaletteButton* p);
void QELClosePalette(HWND button);
void QELPaletteSelect(QELPaletteButton* p, int32_t value, int notify);
void QELDrawPaletteItem(const DRAWITEMSTRUCT* item, const QELPaletteButton* p, int32_t index);

LRESULT CALLBACK QELPaletteButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK QELPaletteWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK QELPaletteItemProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK QELPaletteHelpProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
