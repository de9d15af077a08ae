// The drawing layer: one process-wide drawing state (the DC of the current
// drawing target, pen, fill, background and the mapping between virtual
// units of 1/720 inch and device pixels) and the drawing operations that
// everything draws through. Rectangles are program rectangles: inclusive
// of their right column and bottom row.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Declares what callers need to draw: choose a target, set pen, fill and mapping, draw, then let
// the target go. QELInitDeviceInfo comes first, because it makes the default objects and reads the
// device metrics that later calls rely on. Changing the target resets the recorded pen and fill in
// most of the target calls, so attributes are set after the target; QELGetPenState and QELSetPen
// carry a pen across such a change in this struct. Target and recording DCs can differ, which lets
// output be redirected while the window stays the reference for conversions.
struct QELPenState {
  int32_t width;  // current units; 0 = one device pixel
  uint32_t style;
  COLORREF colour;
};

// Device set-up and target.
void QELInitDeviceInfo(HDC dc);
void QELCreateDefaultObjects();
// Leaves the handles zero, so a later QELInitDeviceInfo creates the objects again.
void QELDeleteDefaultObjects();
void QELSelectNeutralObjects(HDC dc);
void QELResetDC(HDC dc);
// Makes one DC both target and output and marks the mapping off, but leaves the recorded pen and
// fill alone.
void QELSetTargetDC(HDC dc);
void QELSetTargetWindow(QELWindowRecord* record);
// Call this while the DC is still valid, since it selects default objects into it before deleting
// the realized ones.
void QELClearTarget();
// Redirects output only; the target DC stays as it was. Null ends the recording and sends output
// to the target again.
void QELSetRecordingDC(HDC dc);
void QELSetRecordingOrigin(int32_t x, int32_t y);
// A non-null DC replaces the target and remembers the old one; null brings it back. There is one
// slot, so swaps do not nest.
void QELSwapTargetDC(HDC dc);
// Unlike QELSwapTargetDC, this remembers nothing.
void QELReplaceTargetDC(HDC dc);
void QELReleaseDrawingObjects();
HDC QELGetTargetDC();
// The DC that receives the output (the recording DC while one is set).
HDC qelGetDrawingDC();
void QELResetPenAndFill();
// Needed after each change of the mapping, because inclusive and exclusive rectangles differ by
// this size.
void QELUpdatePixelSize();

// Device queries.
void QELQueryScreenSize(int32_t* width, int32_t* height);
// Physical size in tenths of an inch, not in pixels.
void QELQueryScreenTenths(int32_t* width, int32_t* height);
void QELQueryRes(int32_t* x, int32_t* y);
void QELSetRes(int32_t x, int32_t y);
int32_t QELQueryColors();
// Converts a count of system font characters to pixels: 10 columns at an average width of 8 give
// 80.
int32_t QELSysXSize(int32_t n);
int32_t QELSysYSize(int32_t n);
HFONT QELSystemFont();
HFONT QELSystemFixedFont();

// Lines and shapes.
void QELMoveTo(int32_t x, int32_t y);
void QELLineTo(int32_t x, int32_t y);
void QELSetPixel(int32_t x, int32_t y);
void QELPolyline(const POINT* points, int32_t count);
void QELFrameArc(const RECT* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void QELFrameRect(const RECT* rect);
void QELFrameOval(const RECT* rect);
void QELFrameRoundRect(const RECT* rect, int32_t corner_width, int32_t corner_height);
void QELFramePolygon(const POINT* points, int32_t count);
void QELPaintRect(const RECT* rect);
void QELPaintOval(const RECT* rect);
void QELPaintRoundRect(const RECT* rect, int32_t corner_width, int32_t corner_height);
void QELPaintPolygon(const POINT* points, int32_t count);
void QELFillRect(const RECT* rect);
void QELFillOval(const RECT* rect);
void QELFillRoundRect(const RECT* rect, int32_t corner_width, int32_t corner_height);
void QELFillPolygon(const POINT* points, int32_t count);
void QELEraseRect(const RECT* rect);
void QELEraseOval(const RECT* rect);
void QELEraseRoundRect(const RECT* rect, int32_t corner_width, int32_t corner_height);
void QELErasePolygon(const POINT* points, int32_t count);
void QELInvertRect(const RECT* rect);
void QELInvertOval(const RECT* rect);
void QELGrayRectOnDC(HDC dc, const RECT* rect);
void QELGrayRect(const RECT* rect);
void QELDrawFocusRect(HDC dc, RECT* rect);

// Pen, fill and colours.
void QELPenSize(int32_t width);
void QELPenStyle(uint32_t style);
void QELSetPenColor(const COLORREF* colour);
void QELPenAttribute(int32_t width, const COLORREF* colour, uint32_t style);
void QELDefaultPenColor();
void QELGetPenState(QELPenState* state);
void QELSetPen(const QELPenState* state);
int32_t QELGetPenSize();
void QELGetPenColor(COLORREF* colour);
void QELFillStyle(int32_t index);
void QELSetFillColor(const COLORREF* colour);
void QELFillAttribute(int32_t index, const COLORREF* colour);
void QELGetFillColor(COLORREF* colour);
void QELGetBackground(COLORREF* colour);
void QELSetBackground(const COLORREF* colour);
COLORREF QELGetWorkspaceColor(COLORREF* colour);
void QELSetOpaque(int opaque);
void QELMakeRGBColor(COLORREF* colour, int32_t red, int32_t green, int32_t blue);
void QELGetRGB(const COLORREF* colour, int32_t* red, int32_t* green, int32_t* blue);

// Clipping, scrolling, XOR.
void QELClipRect(const RECT* rect);
void QELIntersectClipRect(const RECT* rect);
void QELExcludeClipRect(const RECT* rect);
void QELGetClipBox(RECT* rect);
void QELGetClipArea(void* ignored);
// Undoes the latest QELGetClipArea, and returns 0 when there is no drawing DC.
int QELSetClipArea(void* ignored);
void QELScrollRect(const RECT* rect, int32_t dx, int32_t dy);
void QELAutoScroll(QELWindowRecord* record, int32_t dx, int32_t dy);
// Returns the previous setting, so a caller can put it back afterwards.
int QELXOR(int on);
void QELRubberBand(int on);
void QELPushDCState(int32_t identifier, int32_t kind, int32_t value);
void QELPopDCState();
int32_t qelDCStateDepth();

// Mapping and conversions.
void QELSetMapping(const RECT* local, const RECT* virtual_rect);
void QELApplyMapping();
// Returns 1 when a mapping was on and has been removed, 0 when there was none.
int QELResetMapping();
void QELApplyWindowOrigin(int32_t x, int32_t y);
int QELIsVirtualOn();
// This and the next three convert lengths, not positions: the rectangles' corners cancel out.
// Without a mapping they return n unchanged.
int32_t QELXLocal(int32_t n);
int32_t QELYLocal(int32_t n);
int32_t QELXVirtual(int32_t n);
int32_t QELYVirtual(int32_t n);
// Works from the two rectangles alone, without a DC or the current mapping.
void QELMapPoint(POINT* point, const RECT* from, const RECT* to);
void QELMapRect(RECT* rect, const RECT* from, const RECT* to);
// These four convert positions through the target DC, so its window origin counts too. Without a
// target the values stay unchanged.
void QELLocalToVirtualPoint(POINT* point);
void QELVirtualToLocalPoint(POINT* point);
void QELLocalToVirtualRect(RECT* rect);
void QELVirtualToLocalRect(RECT* rect);
int32_t DeciPointsToPixels(int32_t n);
// Returns 0 while the vertical resolution is unknown.
int32_t PixelsToDeciPoints(int32_t n);
void QELDumpDCMapping(HDC dc, const char* title);

// Rectangles and small utilities.
void QELMakeRect(RECT* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void QELSetRect(RECT* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t QELWidthRect(const RECT* rect);
int32_t QELHeightRect(const RECT* rect);
int32_t QELRectSpanX(const RECT* rect);
int32_t QELRectSpanY(const RECT* rect);
void QELCalcCenter(const RECT* rect, POINT* centre);
void QELCenterRect(RECT* rect, int32_t width, int32_t height, const POINT* centre);
void QELCenterSizeInRect(RECT* rect, int32_t width, int32_t height, const RECT* container);
void QELCenterRectInRect(RECT* out, const RECT* container, const RECT* rect);
int QELUnionRect(RECT* out, const RECT* a, const RECT* b);
POINT* QELOffsetPoint(POINT* point, int32_t dx, int32_t dy);
POINT QELMsgPoint(const QELEvent* event);
// Program rectangle to the platform's exclusive form and back, by one
// device pixel in current units.
void QELToMSRect(RECT* rect);
void MSToQELRect(RECT* rect);
int32_t FindIntInList(const int32_t* list, int32_t value, int32_t terminator);
int32_t QELCompareHandles(HGLOBAL a, HGLOBAL b, int32_t n);
