// The drawing state: device set-up, default objects and the target DC.
#include "core/drawing/drawing_state.h"

#include "core/service_calls/fonts_and_bitmaps.h"

#include <climits>

namespace {

// Owns the single drawing state and the lifetime of its GDI objects. Two DCs run through it:
// target_dc is the window or device being drawn for, and drawing_dc receives the output; they
// differ only while something redirects it. The realized pen and brush belong to the layer and may
// still be selected into the drawing DC, so the usual path for a change of target is to select a
// default or stock object, delete the realized ones, switch DCs, and then reset pixel size, pen
// and fill to known values.
QELDrawingState MakeInitial() {
  QELDrawingState s{};
  s.pen.lopnStyle = PS_SOLID;
  s.brush.lbStyle = BS_NULL;
  s.fill_index = -1;
  s.opaque = 1;
  s.pixel_x = 1;
  s.pixel_y = 1;
  return s;
}

}  // namespace

// The local static is built on first use, so callers in other files need not care about
// initialization order.
QELDrawingState& qelDrawing() {
  static QELDrawingState state = MakeInitial();
  return state;
}

// Widened to 64 bits so that a right edge of 2147483647 plus 1 stays 2147483647 instead of
// wrapping to a negative coordinate.
int32_t qelAddPixel(int32_t value, int32_t pixel) {
  int64_t sum = static_cast<int64_t>(value) + pixel;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

void qelForgetRealized() {
  qelDrawing().realized_pen = 0;
  qelDrawing().realized_brush = 0;
}

void qelDropRealized() {
  QELDrawingState& s = qelDrawing();
  // GDI does not delete a pen or brush that is still selected into a DC, so the default pen and
  // hollow brush go in first.
  if (s.drawing_dc != 0) {
    if (s.default_pen != 0) SelectObject(s.drawing_dc, s.default_pen);
    if (s.hollow_brush != 0) SelectObject(s.drawing_dc, s.hollow_brush);
  }
  if (s.realized_brush != 0) DeleteObject(s.realized_brush);
  if (s.realized_pen != 0) DeleteObject(s.realized_pen);
  qelForgetRealized();
}

void QELInitDeviceInfo(HDC dc) {
  QELDrawingState& s = qelDrawing();
  // Without a caller's DC an information context serves for the queries; only that one is deleted
  // at the end.
  HDC info = dc != 0 ? dc : CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  // The stock hollow brush doubles as the mark of a first call. QELDeleteDefaultObjects leaves it
  // set, which is why default_pen is tested separately.
  if (s.hollow_brush == 0) {
    s.hollow_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    QELCreateDefaultObjects();
  } else if (s.default_pen == 0) {
    // A start-up after a shut-down in the same process.
    QELCreateDefaultObjects();
  }
  s.system_font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  s.system_fixed_font = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
  // With no device to ask, the stock fonts are set but the metrics keep their earlier values.
  if (info == 0) return;
  s.horz_res = GetDeviceCaps(info, HORZRES);
  s.vert_res = GetDeviceCaps(info, VERTRES);
  s.pixels_x = GetDeviceCaps(info, LOGPIXELSX);
  s.pixels_y = GetDeviceCaps(info, LOGPIXELSY);
  // HORZSIZE is in millimetres and 254 mm are 100 tenths of an inch. The division truncates: 340
  // mm give 133.
  s.horz_tenths = GetDeviceCaps(info, HORZSIZE) * 100 / 254;
  s.vert_tenths = GetDeviceCaps(info, VERTSIZE) * 100 / 254;
  int colours = GetDeviceCaps(info, NUMCOLORS);
  // GetDeviceCaps reports -1 when the device has more than 256 colours; 32000 stands in, so that
  // callers can compare counts.
  s.colours = colours == -1 ? 32000 : colours;
  // The system font's average width and height.
  s.char_width = 8;
  s.char_height = 16;
  // The 8 by 16 set above remains if the font cannot be measured.
  if (s.system_font != 0) {
    HGDIOBJ old = SelectObject(info, s.system_font);
    TEXTMETRICA tm{};
    if (GetTextMetricsA(info, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
      s.char_width = tm.tmAveCharWidth;
      s.char_height = tm.tmHeight;
    }
    if (old != 0) SelectObject(info, old);
  }
  if (dc == 0) DeleteDC(info);
}

void QELCreateDefaultObjects() {
  QELDrawingState& s = qelDrawing();
  s.background = GetSysColor(COLOR_WINDOW);
  s.background_brush = CreateSolidBrush(s.background);
  // Width 0 gives a pen one device pixel wide under any mapping.
  s.background_pen = CreatePen(PS_SOLID, 0, s.background);
  s.default_text = GetSysColor(COLOR_WINDOWTEXT);
  s.default_pen = CreatePen(PS_SOLID, 0, s.default_text);
}

void QELDeleteDefaultObjects() {
  QELDrawingState& s = qelDrawing();
  if (s.background_brush != 0) DeleteObject(s.background_brush);
  if (s.background_pen != 0) DeleteObject(s.background_pen);
  if (s.default_pen != 0) DeleteObject(s.default_pen);
  s.background_brush = 0;
  s.background_pen = 0;
  s.default_pen = 0;
}

// Leaves only stock objects selected, so the layer's own pens and brushes can be deleted while the
// DC lives on, or its state saved.
void QELSelectNeutralObjects(HDC dc) {
  if (dc == 0) return;
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
}

void QELResetDC(HDC dc) {
  if (dc == 0) return;
  QELDrawingState& s = qelDrawing();
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, s.background);
  SetTextColor(dc, s.default_text);
  if (s.default_pen != 0) SelectObject(dc, s.default_pen);
  if (s.background_brush != 0) SelectObject(dc, s.background_brush);
}

void QELSetTargetDC(HDC dc) {
  QELDrawingState& s = qelDrawing();
  s.target_dc = dc;
  s.drawing_dc = dc;
  // Measuring the font needs a DC, so this is skipped when the target is cleared.
  if (dc != 0) QELUpdateFontMetrics();
  s.mapped = 0;
  s.opaque = 1;
  QELUpdatePixelSize();
}

void QELSetTargetWindow(QELWindowRecord* record) {
  QELDrawingState& s = qelDrawing();
  // The old DC must let go of the realized pen and brush before they are deleted further down.
  if (s.drawing_dc != 0) {
    if (s.default_pen != 0) SelectObject(s.drawing_dc, s.default_pen);
    SelectObject(s.drawing_dc, GetStockObject(NULL_BRUSH));
  }
  if (record != nullptr) {
    // Reads current_dc from the record, so the caller must have stored the DC there already.
    QELSetTargetDC(record->current_dc);
    s.current_window = record->window;
    if (s.realized_pen != 0) DeleteObject(s.realized_pen);
    if (s.realized_brush != 0) DeleteObject(s.realized_brush);
  } else if (s.target_dc != 0) {
    if (s.realized_pen != 0) DeleteObject(s.realized_pen);
    if (s.realized_brush != 0) DeleteObject(s.realized_brush);
    s.target_dc = 0;
    s.drawing_dc = 0;
  }
  qelForgetRealized();
  s.mapped = 0;
  QELUpdatePixelSize();
  QELResetPenAndFill();
}

void QELClearTarget() {
  QELDrawingState& s = qelDrawing();
  // Must run before the DC is released or its paint ended, while objects can still be selected
  // into it.
  if (s.target_dc != 0) qelDropRealized();
  s.target_dc = 0;
  s.drawing_dc = 0;
}

void QELSetRecordingDC(HDC dc) {
  QELDrawingState& s = qelDrawing();
  if (dc != 0) {
    s.recording = 1;
    s.drawing_dc = dc;
  } else {
    s.recording = 0;
    s.drawing_dc = s.target_dc;
  }
  QELResetPenAndFill();
}

void QELSetRecordingOrigin(int32_t x, int32_t y) {
  qelDrawing().recording_x = x;
  qelDrawing().recording_y = y;
}

void QELSwapTargetDC(HDC dc) {
  QELDrawingState& s = qelDrawing();
  if (dc != 0) {
    // Only one DC is remembered; a second swap before the null call would overwrite it.
    s.saved_target_dc = s.target_dc;
    s.target_dc = dc;
    s.drawing_dc = dc;
  } else {
    // The default pen is not selected here first, unlike in qelDropRealized.
    if (s.realized_pen != 0) DeleteObject(s.realized_pen);
    if (s.realized_brush != 0) DeleteObject(s.realized_brush);
    qelForgetRealized();
    s.target_dc = s.saved_target_dc;
    s.drawing_dc = s.saved_target_dc;
    s.saved_target_dc = 0;
  }
  QELResetPenAndFill();
}

void QELReplaceTargetDC(HDC dc) {
  QELDrawingState& s = qelDrawing();
  // Only null drops the realized objects; with a new DC they stay recorded.
  if (dc == 0) qelDropRealized();
  s.target_dc = dc;
  s.drawing_dc = dc;
  QELResetPenAndFill();
}

void QELReleaseDrawingObjects() { qelDropRealized(); }

HDC QELGetTargetDC() { return qelDrawing().target_dc; }
HDC qelGetDrawingDC() { return qelDrawing().drawing_dc; }

// Changes only the recorded attributes: nothing is selected into a DC, and the realized handles
// and background stay as they are.
void QELResetPenAndFill() {
  QELDrawingState& s = qelDrawing();
  s.pen.lopnStyle = PS_SOLID;
  s.pen.lopnWidth = POINT{0, 0};
  s.pen.lopnColor = RGB(0, 0, 0);
  s.brush.lbStyle = BS_SOLID;
  s.brush.lbColor = RGB(0, 0, 0);
  s.brush.lbHatch = 0;
  s.fill_index = -1;
}

// Gives 1 by 1 without a mapping. With 96 pixels mapped to 720 units, one pixel is 7.5 units,
// stored as 8.
void QELUpdatePixelSize() {
  QELDrawingState& s = qelDrawing();
  s.pixel_x = QELXVirtual(1);
  s.pixel_y = QELYVirtual(1);
}

void QELQueryScreenSize(int32_t* width, int32_t* height) {
  if (width != nullptr) *width = qelDrawing().horz_res;
  if (height != nullptr) *height = qelDrawing().vert_res;
}

void QELQueryScreenTenths(int32_t* width, int32_t* height) {
  if (width != nullptr) *width = qelDrawing().horz_tenths;
  if (height != nullptr) *height = qelDrawing().vert_tenths;
}

void QELQueryRes(int32_t* x, int32_t* y) {
  if (x != nullptr) *x = qelDrawing().pixels_x;
  if (y != nullptr) *y = qelDrawing().pixels_y;
}

void QELSetRes(int32_t x, int32_t y) {
  qelDrawing().pixels_x = x;
  qelDrawing().pixels_y = y;
}

int32_t QELQueryColors() { return qelDrawing().colours; }

int32_t QELSysXSize(int32_t n) {
  // Multiplied in 64 bits and clamped, so that a huge count saturates instead of wrapping.
  int64_t v = static_cast<int64_t>(n) * qelDrawing().char_width;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

int32_t QELSysYSize(int32_t n) {
  int64_t v = static_cast<int64_t>(n) * qelDrawing().char_height;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

HFONT QELSystemFont() { return qelDrawing().system_font; }
HFONT QELSystemFixedFont() { return qelDrawing().system_fixed_font; }
