// Button lists: tool-bar buttons drawn into a framework window or dialog
// from bitmaps, with radio (101), push (102) and toggle (103) behaviour,
// three looks (up, down, disabled) made from the up bitmap when the others
// are missing, text buttons with a raised face, and tooltip texts.
// A list is named by its handle; buttons by their identifier, or by their
// index where the framework's tracking already holds it.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

enum : int32_t {
  kQELButtonRadio = 101,
  kQELButtonPush = 102,
  kQELButtonToggle = 103,
};

// Placement bits of an added button: the low 16 bits name the reference
// button; these put the new one on the reference's row or in its column.
constexpr uint32_t kQELButtonSameRow = 0x10000;
constexpr uint32_t kQELButtonSameColumn = 0x40000;

constexpr int32_t kQELTooltipLength = 50;
// The 8 x 8 checkerboard laid over a disabled face.
constexpr int32_t kQELDisabledPatternBitmap = 128;

struct QELButton {
  RECT rect;  // inclusive: right column and bottom row belong to it
  int32_t id;
  uint8_t group;
  uint8_t state;  // 0 up, 1 down, 2 disabled
  uint8_t kind;   // 101 radio, 102 push, 103 toggle; 1-11 never hit, 6-11 embed a window
  HBITMAP up;
  HBITMAP down;
  HBITMAP disabled;
  QELWindowRecord* window;  // the embedded window of kinds 6 to 11
  char tooltip[kQELTooltipLength + 1];
};

// The list.
uint32_t QELCreateButtonList(int32_t capacity);
void QELFreeButtonList(uint32_t list);
// Makes room for n more buttons; the list handle.
uint32_t QELGrowButtonList(uint32_t list, int32_t n);
int32_t qelButtonCount(uint32_t list);
// Appends a button; placement 0 puts it at position, otherwise its low 16
// bits name the reference button (the one added before when none has that
// identifier). Returns the list.
uint32_t QELAddBitmapButton(uint32_t list, POINT position, uint32_t placement, int32_t id,
                            int32_t state, int32_t group, int32_t kind, HBITMAP up, HBITMAP down,
                            HBITMAP disabled);
// The same with bitmap resource ids (0 = none); nothing is added when the up
// bitmap cannot be loaded.
uint32_t QELAddResBitmapButton(uint32_t list, POINT position, uint32_t placement, int32_t id,
                               int32_t state, int32_t group, int32_t kind, int32_t up_id,
                               int32_t down_id, int32_t disabled_id);
// A button whose up bitmap is the text on a raised face; width or height 0
// sizes it from the text.
uint32_t QELAddTextButton(uint32_t list, int32_t width, int32_t height, POINT position,
                          uint32_t placement, int32_t id, int32_t state, int32_t group,
                          int32_t kind, const char* text, HFONT font);
void QELDeleteButtonFromList(uint32_t list, int32_t id);
int32_t QELFindButtonNumberFromId(uint32_t list, int32_t id);

// By identifier; an absent one answers 0 and changes nothing.
void QELSetButtonState(uint32_t list, int32_t id, int32_t state);
int32_t QELGetButtonType(uint32_t list, int32_t id);
void QELSetButtonType(uint32_t list, int32_t id, int32_t kind);
int32_t QELGetButtonGroup(uint32_t list, int32_t id);
int QELSetButtonId(uint32_t list, int32_t id, int32_t new_id);
int QELSetButtonBitmaps(uint32_t list, int32_t id, int32_t up_id, int32_t down_id,
                        int32_t disabled_id);
int QELGetTooltipText(uint32_t list, int32_t id, char* buffer, int32_t size);
int QELSetTooltipText(uint32_t list, int32_t id, const char* text);
// Answers a tooltip control's TTN_NEEDTEXT request carried by the event.
void QELSetButtonTooltipText(QELEvent* event, const char* text);

// By index, as the framework's press tracking holds it.
int32_t QELGetButtonState(uint32_t list, int32_t index);
int32_t QELGetButtonID(uint32_t list, int32_t index);
int32_t QELGetButtonKind(uint32_t list, int32_t index);
// Untouched when there is no such button.
void QELGetButtonRect(uint32_t list, int32_t index, RECT* rect);

// What a window record holds.
uint32_t QELGetWindowsButtonList(const QELWindowRecord* record);
void QELSetWindowsButtonList(QELWindowRecord* record, uint32_t list);
HWND QELGetWindowTooltip(const QELWindowRecord* record);
void QELSetWindowTooltip(QELWindowRecord* record, HWND tooltip);

// The buttons of every framework window, told to a checker that acts where
// the user sees them (the test agent's drawn parts); once per process.
void QELDescribeButtonsToCheckers();

// Button bitmaps: from the secondary module first (0 = none), else from the
// program.
void QELSetSecondaryButtonInstModule(HMODULE module);
HBITMAP QELLoadButtonBitmap(int32_t id);

// Hit testing: the index of the first button of kind 0 or above 11 whose
// rectangle holds the point (its right column and bottom row excluded),
// -1 when none.
int32_t QELButtonHit(uint32_t list, POINT point);
int32_t QELButtonHit(uint32_t list, POINT point, int32_t* id, int32_t* kind);

// Radio and toggle logic; each redraws what it changes.
// Puts an up button down and the down one of its group up; 1 when anything
// changed.
int QELSetActiveRadio(QELWindowRecord* record, uint32_t list, int32_t index);
int QELSetActiveRadioButton(QELWindowRecord* record, int32_t id);
int32_t QELGetActiveRadioButton(QELWindowRecord* record, int32_t group);
void QELClearActiveRadioButton(QELWindowRecord* record, int32_t group);
// Flips a toggle button; 1 when it is now down. A disabled one stays (0).
int QELToggleListButton(QELWindowRecord* record, uint32_t list, int32_t index);

// Drawing. QELPaintButtons and QELDrawBitmap draw into the current drawing
// target; the others make the window the target for the call.
void QELPaintButtons(QELWindowRecord* record, const RECT* rect);
void QELDrawButton(QELWindowRecord* record, int32_t id);
void QELRedrawButton(QELWindowRecord* record, uint32_t list, int32_t index);
// The down bitmap, or the deep-down look while a press is tracked.
void QELDrawPushedButton(QELWindowRecord* record, uint32_t list, int32_t index);
void QELDrawBitmap(HBITMAP bitmap, const RECT* rect);
void QELPaintButtonBackgroundRect(const RECT* rect);
void QELSetButtonBackgroundColor(int on);
void QELSetInvertPressed(int on);
int QELGetInvertPressed();
void QELInitButtonColors();

// The four button colours.
COLORREF qelButtonBlack();
COLORREF qelButtonDarkGrey();
COLORREF qelButtonLightGrey();
COLORREF qelButtonWhite();
// Lays the disabled checkerboard over the rectangle (device units of dc) by
// OR; the pattern is bitmap 128 of the program.
void qelOverlayDisabledPattern(HDC dc, int x, int y, int width, int height);
// The frame of owner-drawn buttons (item rectangle exclusive): an outline
// in the DC's pen, then two rings, each upper-left then lower-right.
void qelDrawButtonRings(HDC dc, const RECT& r, HPEN upper_left, HPEN lower_right);
