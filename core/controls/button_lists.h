// Button lists: tool-bar buttons drawn into a framework window or dialog
// from bitmaps, with radio (101), push (102) and toggle (103) behaviour.
// A list is named by its handle; buttons by their index in the list or by
// their identifier.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

enum : int32_t {
  kQELButtonRadio = 101,
  kQELButtonPush = 102,
  kQELButtonToggle = 103,
};

struct QELButton {
  RECT rect;  // inclusive: right column and bottom row belong to it
  int32_t id;
  uint8_t group;
  uint8_t state;  // 0 up, 1 down, 2 disabled
  uint8_t kind;
  HBITMAP up;
  HBITMAP down;
  HBITMAP disabled;
  char tooltip[51];
};

uint32_t QELCreateButtonList(int32_t capacity);
void QELFreeButtonList(uint32_t list);
int32_t qelButtonCount(uint32_t list);
// Appends a button; placement 0 puts it at position, otherwise its low 16
// bits name the reference button (bit 0x10000: the reference's row, bit
// 0x40000: its column). Returns the list.
uint32_t QELAddBitmapButton(uint32_t list, POINT position, uint32_t placement, int32_t id,
                            int32_t state, int32_t group, int32_t kind, HBITMAP up, HBITMAP down,
                            HBITMAP disabled);
int32_t QELFindButtonNumberFromId(uint32_t list, int32_t id);
void QELSetButtonState(uint32_t list, int32_t id, int32_t state);

// Index of the button under the point, -1 when none.
int32_t QELButtonHit(uint32_t list, POINT point);
int32_t QELGetButtonState(uint32_t list, int32_t index);
int32_t QELGetButtonID(uint32_t list, int32_t index);
int32_t QELGetButtonKind(uint32_t list, int32_t index);
void QELGetButtonRect(uint32_t list, int32_t index, RECT* rect);
void QELDrawPushedButton(QELWindowRecord* record, uint32_t list, int32_t index);
void QELRedrawButton(QELWindowRecord* record, uint32_t list, int32_t index);
// Puts an up radio button down and the down one of its group up; 1 when
// anything changed.
int QELSetActiveRadio(QELWindowRecord* record, uint32_t list, int32_t index);
int32_t QELGetActiveRadioButton(QELWindowRecord* record, int32_t group);
void QELClearActiveRadioButton(QELWindowRecord* record, int32_t group);
// Flips a toggle button; 1 when it is now down. A disabled one stays (0).
int QELToggleListButton(QELWindowRecord* record, uint32_t list, int32_t index);
void QELPaintButtons(QELWindowRecord* record, const RECT* rect);
