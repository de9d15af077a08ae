// The looks of palette buttons and items, and the help window that shows
// the picture of the item under the pointer.
#include "core/controls/palettes_internal.h"

#include "core/controls/button_lists.h"

namespace {

// Draws the faces of palette buttons and items and paints the help window. A button is drawn when
// its parent passes WM_DRAWITEM to QELDrawPaletteButton, which looks up the cell of the current
// choice; the palette window calls QELDrawPaletteItem for its items itself. The help window shares
// the record and takes its picture from the hovered item, or from the choice when nothing is
// hovered.
HBITMAP g_last_help = 0;

void Face(HDC dc, const RECT& r, const QELPaletteButton* p, int32_t index) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (p->text != nullptr) {
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = SetTextColor(dc, RGB(0, 0, 0));
    RECT box = r;
    DrawTextA(dc, p->text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    return;
  }
  if (p->bitmap == 0) return;
  if (p->bitmap_kind == kQELPaletteStrip) {
    BITMAP info{};
    if (index < 0 || index >= p->count || GetObjectA(p->bitmap, sizeof info, &info) == 0) return;
    // Square cells as high as the strip.
    const int side = info.bmHeight;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, p->bitmap);
    // Cells lie side by side: in a strip 16 high, index 2 is copied from x = 32.
    BitBlt(dc, r.left, r.top, side, side, memory, index * side, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  } else if (p->bitmap_kind == kQELPaletteIcon) {
    // Icons carry no pictures here: a framed square stands in for one.
    RECT icon{r.left + 5, r.top + 5, r.left + 21, r.top + 21};
    FrameRect(dc, &icon, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
}

// A small arrowhead pointing right in the lower right corner; in a 20 x 20 button its tip is at
// 16, 14.
void Triangle(HDC dc, const RECT& r) {
  const POINT corners[3] = {
      {r.right - 4, r.bottom - 6}, {r.right - 6, r.bottom - 8}, {r.right - 6, r.bottom - 4}};
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Polygon(dc, corners, 3);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

}  // namespace

void QELDrawPaletteItem(const DRAWITEMSTRUCT* d, const QELPaletteButton* p, int32_t index) {
  if (d == nullptr || p == nullptr || d->hDC == 0) return;
  HDC dc = d->hDC;
  const RECT& r = d->rcItem;
  const bool invert = QELGetInvertPressed() != 0;
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  // The layers go on in this order because each changes what is below: the face fills the whole
  // rectangle, the inversion comes before the triangle so that it stays black, and the rings come
  // last, over the disabled pattern.
  Face(dc, r, p, index);
  if (invert && selected) InvertRect(dc, &r);
  if (d->hwndItem == p->self && p->count > 1) Triangle(dc, r);
  if ((d->itemState & ODS_DISABLED) != 0) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
    SelectObject(dc, old);
  }
  HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  // Either a stock pen or the shadow pen itself, so there is no third pen to delete.
  HPEN dark = invert ? static_cast<HPEN>(GetStockObject(BLACK_PEN)) : shadow;
  if (selected) {
    qelDrawButtonRings(dc, r, dark, highlight);
  } else {
    qelDrawButtonRings(dc, r, highlight, shadow);
  }
  DeleteObject(highlight);
  DeleteObject(shadow);
}

int32_t QELDrawPaletteButton(LPARAM draw_item) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(draw_item);
  if (d == nullptr) return 0;
  QELPaletteButton* p = qelPaletteRecord(d->hwndItem);
  // A palette window has the same record but is not its button; 0 leaves the item to the caller.
  if (p == nullptr || p->self != d->hwndItem) return 0;
  QELDrawPaletteItem(d, p, qelPaletteIndex(p, p->choice));
  return 1;
}

LRESULT CALLBACK QELPaletteHelpProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      // Begin and end run even without a record, or the window would stay invalid and get WM_PAINT
      // again.
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      QELPaletteButton* p = qelPaletteRecord(hwnd);
      if (dc != 0 && p != nullptr && p->help_bitmaps != nullptr) {
        int32_t value = p->hovered != 0 ? GetDlgCtrlID(p->hovered) : p->choice;
        int32_t index = qelPaletteIndex(p, value);
        HBITMAP bitmap = index >= 0 && index < p->count ? p->help_bitmaps[index] : 0;
        BITMAP info{};
        if (bitmap != 0 && bitmap != g_last_help &&
            GetObjectA(bitmap, sizeof info, &info) != 0) {
          HDC memory = CreateCompatibleDC(dc);
          HGDIOBJ old = SelectObject(memory, bitmap);
          BitBlt(dc, 1, 1, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
          SelectObject(memory, old);
          DeleteDC(memory);
          g_last_help = bitmap;
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      // A new help window starts without a picture; a remembered handle could match its first
      // bitmap and keep it from being painted.
      g_last_help = 0;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

HBITMAP qelPaletteLastHelpBitmap() { return g_last_help; }
