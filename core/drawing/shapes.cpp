// Lines and shapes in the program's inclusive rectangle form. A shape's
// right and bottom are widened by one device pixel in current units so
// that the right column and bottom row are covered at any mapping.
#include "core/drawing/drawing_state.h"

namespace {

// Draws lines, rectangles, ovals, rounded rectangles and polygons on the current drawing DC, and
// does nothing when there is none. Each shape comes in four kinds that share one drawing routine
// and differ only in the objects selected: frame uses the current pen with a hollow brush, paint
// the current pen and brush, fill the brush without a pen, and erase the background pen and brush.
// Objects swapped in for a call are put back afterwards, though frame and erase leave them
// selected while recording. Inverting, greying and the focus frame work with raster operations
// instead.
struct Box {
  int left, top, right, bottom;
};

// The operating-system box of a program rectangle.
Box BoxOf(const RECT& r) {
  const QELDrawingState& s = qelDrawing();
  // GDI stops short of the right and bottom it is given. With one unit to the pixel, an edge at 14
  // is passed as 15 so that column 14 is drawn.
  return Box{r.left, r.top, qelAddPixel(r.right, s.pixel_x), qelAddPixel(r.bottom, s.pixel_y)};
}

enum class Shape { kRect, kOval, kRoundRect };

// Selects nothing itself: the DC's current pen, brush and raster operation decide the look. The
// corner sizes cw and ch matter only for kRoundRect.
void DrawShape(HDC dc, Shape shape, const RECT& rect, int32_t cw, int32_t ch) {
  Box b = BoxOf(rect);
  switch (shape) {
    case Shape::kRect:
      Rectangle(dc, b.left, b.top, b.right, b.bottom);
      break;
    case Shape::kOval:
      Ellipse(dc, b.left, b.top, b.right, b.bottom);
      break;
    case Shape::kRoundRect:
      RoundRect(dc, b.left, b.top, b.right, b.bottom, cw, ch);
      break;
  }
}

// Draws with a pen and brush of its own and gives the previous ones back
// (a recording keeps them: the metafile holds the objects it drew with).
void WithObjects(HGDIOBJ pen, HGDIOBJ brush, bool restore_pen, bool restore_brush,
                 const auto& draw) {
  const QELDrawingState& s = qelDrawing();
  HDC dc = s.drawing_dc;
  if (dc == 0) return;
  // A handle of 0 means that the object already selected stays in use, and then there is nothing
  // to give back either.
  HGDIOBJ old_pen = pen != 0 ? SelectObject(dc, pen) : 0;
  HGDIOBJ old_brush = brush != 0 ? SelectObject(dc, brush) : 0;
  draw(dc);
  if (restore_pen && old_pen != 0) SelectObject(dc, old_pen);
  if (restore_brush && old_brush != 0) SelectObject(dc, old_brush);
}

void Frame(Shape shape, const RECT* rect, int32_t cw, int32_t ch) {
  if (rect == nullptr) return;
  bool restore = !qelDrawing().recording;
  // The pen argument is 0, so the outline uses the realized pen. The hollow brush keeps what is
  // inside the frame.
  WithObjects(0, qelDrawing().hollow_brush, false, restore,
              [&](HDC dc) { DrawShape(dc, shape, *rect, cw, ch); });
}

void Paint(Shape shape, const RECT* rect, int32_t cw, int32_t ch) {
  HDC dc = qelDrawing().drawing_dc;
  if (rect == nullptr || dc == 0) return;
  DrawShape(dc, shape, *rect, cw, ch);
}

void Fill(Shape shape, const RECT* rect, int32_t cw, int32_t ch) {
  if (rect == nullptr) return;
  // The pen is given back even while recording, unlike in Frame and Erase. Without an outline GDI
  // covers one pixel less at the right and bottom, so 30 to 34 is filled from 30 to 33.
  WithObjects(GetStockObject(NULL_PEN), 0, true, false,
              [&](HDC dc) { DrawShape(dc, shape, *rect, cw, ch); });
}

void Erase(Shape shape, const RECT* rect, int32_t cw, int32_t ch) {
  if (rect == nullptr) return;
  const QELDrawingState& s = qelDrawing();
  bool restore = !s.recording;
  // Pen and brush have the same colour, so the outline is erased with the inside and the last
  // column and row are covered too, which Fill leaves out.
  WithObjects(s.background_pen, s.background_brush, restore, restore,
              [&](HDC dc) { DrawShape(dc, shape, *rect, cw, ch); });
}

bool ValidPoints(const POINT* points, int32_t count) { return points != nullptr && count > 0; }

}  // namespace

void QELMoveTo(int32_t x, int32_t y) {
  if (HDC dc = qelDrawing().drawing_dc) MoveToEx(dc, x, y, nullptr);
}

// Starts from the DC's current position and moves it to the end point. GDI leaves the end point
// itself undrawn.
void QELLineTo(int32_t x, int32_t y) {
  if (HDC dc = qelDrawing().drawing_dc) LineTo(dc, x, y);
}

void QELSetPixel(int32_t x, int32_t y) {
  if (HDC dc = qelDrawing().drawing_dc) SetPixel(dc, x, y, qelDrawing().pen.lopnColor);
}

void QELPolyline(const POINT* points, int32_t count) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc != 0 && ValidPoints(points, count)) Polyline(dc, points, count);
}

void QELFrameArc(const RECT* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0 || rect == nullptr) return;
  Box b = BoxOf(*rect);
  // The two points give the directions from the centre where the arc starts and ends, and which
  // part between them is drawn depends on the DC's arc direction. It is set for this call and then
  // put back.
  int old = SetArcDirection(dc, AD_COUNTERCLOCKWISE);
  Arc(dc, b.left, b.top, b.right, b.bottom, x1, y1, x2, y2);
  if (old != 0) SetArcDirection(dc, old);
}

void QELFrameRect(const RECT* rect) { Frame(Shape::kRect, rect, 0, 0); }
void QELFrameOval(const RECT* rect) { Frame(Shape::kOval, rect, 0, 0); }
void QELFrameRoundRect(const RECT* rect, int32_t cw, int32_t ch) {
  Frame(Shape::kRoundRect, rect, cw, ch);
}
void QELFramePolygon(const POINT* points, int32_t count) {
  if (!ValidPoints(points, count)) return;
  bool restore = !qelDrawing().recording;
  // Polygon closes the figure from the last point to the first. Points are passed as they are,
  // without the widening that rectangles get.
  WithObjects(0, qelDrawing().hollow_brush, false, restore,
              [&](HDC dc) { Polygon(dc, points, count); });
}

void QELPaintRect(const RECT* rect) { Paint(Shape::kRect, rect, 0, 0); }
void QELPaintOval(const RECT* rect) { Paint(Shape::kOval, rect, 0, 0); }
void QELPaintRoundRect(const RECT* rect, int32_t cw, int32_t ch) {
  Paint(Shape::kRoundRect, rect, cw, ch);
}
void QELPaintPolygon(const POINT* points, int32_t count) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc != 0 && ValidPoints(points, count)) Polygon(dc, points, count);
}

void QELFillRect(const RECT* rect) { Fill(Shape::kRect, rect, 0, 0); }
void QELFillOval(const RECT* rect) { Fill(Shape::kOval, rect, 0, 0); }
void QELFillRoundRect(const RECT* rect, int32_t cw, int32_t ch) {
  Fill(Shape::kRoundRect, rect, cw, ch);
}
void QELFillPolygon(const POINT* points, int32_t count) {
  if (!ValidPoints(points, count)) return;
  // The polygon's form of Fill: no outline is drawn, and the pen always comes back.
  WithObjects(GetStockObject(NULL_PEN), 0, true, false,
              [&](HDC dc) { Polygon(dc, points, count); });
}

void QELEraseRect(const RECT* rect) { Erase(Shape::kRect, rect, 0, 0); }
void QELEraseOval(const RECT* rect) { Erase(Shape::kOval, rect, 0, 0); }
void QELEraseRoundRect(const RECT* rect, int32_t cw, int32_t ch) {
  Erase(Shape::kRoundRect, rect, cw, ch);
}
void QELErasePolygon(const POINT* points, int32_t count) {
  if (!ValidPoints(points, count)) return;
  const QELDrawingState& s = qelDrawing();
  bool restore = !s.recording;
  WithObjects(s.background_pen, s.background_brush, restore, restore,
              [&](HDC dc) { Polygon(dc, points, count); });
}

void QELInvertRect(const RECT* rect) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0 || rect == nullptr) return;
  // Widens a copy, so the caller's rectangle stays in inclusive form.
  RECT r = *rect;
  QELToMSRect(&r);
  InvertRect(dc, &r);
}

void QELInvertOval(const RECT* rect) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0 || rect == nullptr) return;
  // XOR with white flips every colour bit, so red turns to cyan and a second call brings red back.
  // The raster operation is restored even while recording, when the white pen and brush may stay
  // selected.
  int old_rop = SetROP2(dc, R2_XORPEN);
  bool restore = !qelDrawing().recording;
  WithObjects(GetStockObject(WHITE_PEN), GetStockObject(WHITE_BRUSH), restore, restore,
              [&](HDC d) { DrawShape(d, Shape::kOval, *rect, 0, 0); });
  if (old_rop != 0) SetROP2(dc, old_rop);
}

void QELGrayRectOnDC(HDC dc, const RECT* rect) {
  if (dc == 0 || rect == nullptr) return;
  HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  // QELWidthRect and QELHeightRect add one to a rectangle that QELGrayRect has already widened.
  // From 10 to 19 it passes 10 to 20, which counts as 11 columns; started one to the left, they
  // are 9 to 19.
  PatBlt(dc, rect->left - 1, rect->top, QELWidthRect(rect), QELHeightRect(rect), 0xFA0089u);
  if (old != 0) SelectObject(dc, old);
}

void QELGrayRect(const RECT* rect) {
  if (rect == nullptr) return;
  RECT r = *rect;
  QELToMSRect(&r);
  QELGrayRectOnDC(qelDrawing().drawing_dc, &r);
}

// The inset is written to the caller's rectangle, also when dc is 0: 10, 10, 50, 30 becomes 12,
// 13, 48, 27. Drawing the same frame twice removes it, but a second call with the same variable
// insets again, so removal needs the original values.
void QELDrawFocusRect(HDC dc, RECT* rect) {
  if (rect == nullptr) return;
  rect->left += 2;
  rect->right -= 2;
  rect->top += 3;
  rect->bottom -= 3;
  if (dc == 0) return;
  int old_rop = SetROP2(dc, R2_NOTXORPEN);
  // With no brush only the outline is drawn; a filled shape would change the whole inside under
  // this raster operation.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Box b = BoxOf(*rect);
  Rectangle(dc, b.left, b.top, b.right, b.bottom);
  if (old_brush != 0) SelectObject(dc, old_brush);
  if (old_rop != 0) SetROP2(dc, old_rop);
}
