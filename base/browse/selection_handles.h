// Selection handles of form objects (their size, XOR drawing and hit
// testing), rounding of virtual coordinates to the device pixel grid, the
// mapping of alignment words to styled-text flags, the pen-menu checks and
// the small formatting helpers of the property dialogs.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "core/styledtext/edit_text.h"

#include <cstdint>

struct FormObject;

// Handle codes: bit sets of 1 top, 2 bottom, 4 right, 8 left.
enum SelHandle : int32_t {
  kHandleNone = 0,
  kHandleTop = 1,
  kHandleBottom = 2,
  kHandleRight = 4,
  kHandleRightTop = 5,
  kHandleRightBottom = 6,
  kHandleLeft = 8,
  kHandleLeftTop = 9,
  kHandleLeftBottom = 10,
};

// The half size of a handle in virtual units, negative so that insetting a
// rectangle by it grows the rectangle; -30 until first set. Forms mode
// uses the small size (2/5 of the system font's average character width),
// the data modes the large one (4/5).
void SetSelHandleSize(int32_t large);
int32_t GetSelHandleSize();
void MakeFormHandleRect(RECT* out, int32_t x, int32_t y);
void InvertHandleAt(int32_t x, int32_t y);
void InvertSelectionHandles(const RECT* rect);
void InvertCornerHandles(const RECT* rect);
void InvertLineHandles(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void InvertShrunkSelectionHandles(const RECT* rect);
void InsetBySelHandle(RECT* rect);
void InsetByThreeHandles(RECT* rect);
int32_t PointInHandle(POINT point, int32_t x, int32_t y);
int32_t HitTestSelHandle(POINT point, const RECT* rect);
int32_t HitTestObjHandle(POINT point, FormObject* object);

// Every coordinate goes through the vertical conversion, as the form
// geometry has always rounded (the two axes share one resolution).
int32_t RoundYToPixel(int32_t y);
void RoundPointToPixel(POINT* point);
void RoundRectToPixel(RECT* rect);

// Alignment word (horizontal bits 4-6, vertical bits 8-10) to the flags of
// a styled text.
uint32_t AlignToEditTextFlags(uint32_t alignment);
uint32_t GetLabelEditFlags(int32_t flag);
void InvertInsetRect(const RECT* rect);
void DrawDoubleXorFrame(const RECT* rect);

void CheckPenWidthMenu(int32_t width);
void CheckLineStyleMenu(int32_t style);
void CheckPenColorMenu(int32_t index);
// The default pen of new objects; each out may be null.
void GetDefaultPen(int32_t* width, int32_t* style, COLORREF* color);

// "Auto" for -1, else the number.
void FormatAutoInt(int32_t value, char* buffer);
// The label of the open Box or Table Properties dialog's working record
// from an edit control: the record's label text and its alignment word,
// laid out in frame (none: an empty rectangle). An unchanged text keeps
// the label; an empty one leaves none.
void SetLabelFromDlgItem(HWND dialog, int32_t control, EditTextHandle* label, int32_t alignment, const RECT* frame);
