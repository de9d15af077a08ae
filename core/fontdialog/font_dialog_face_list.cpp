// The Font dialog's face list: owner-drawn rows with a mark beside the
// TrueType and printer faces, and the two mark bitmaps.
#include "core/bitmaps/transparent_bitmaps.h"
#include "core/fontdialog/font_dialog_internal.h"
#include "core/fonts/font_list.h"

#include <algorithm>
#include <cstring>

namespace {

// The marks' ground, left out when they are drawn.
constexpr COLORREF kMarkGround = RGB(0, 0, 255);
// Every row leaves this gap after the mark column, also one without a mark, so the names line up.
constexpr int kMarkGap = 4;

// Both are 0 until qelFontDlgSetMark stores a bitmap; a face whose mark is 0 is listed without
// one.
HBITMAP g_truetype_mark = 0;
HBITMAP g_printer_mark = 0;
// Measured once per program run.
int g_row_height = 0;

// The TrueType mark alone sets the column width for every row. Without it the width is 0 and the
// names start at kMarkGap.
int MarkWidth() {
  BITMAP info{};
  if (g_truetype_mark == 0 || !GetObject(g_truetype_mark, sizeof info, &info)) return 0;
  return info.bmWidth;
}

int MarkHeight() {
  BITMAP info{};
  if (g_truetype_mark == 0 || !GetObject(g_truetype_mark, sizeof info, &info)) return 0;
  return info.bmHeight;
}

// The metrics of the dialog's font, the system font when it has none.
TEXTMETRICA DialogFontMetrics(HWND dialog) {
  // Without a device context the zeroed metrics go back, so callers must cope with heights of 0.
  TEXTMETRICA tm{};
  HDC dc = GetDC(dialog);
  if (dc == 0) return tm;
  HFONT font = dialog != 0 ? static_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)) : 0;
  if (font == 0) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HGDIOBJ old = SelectObject(dc, font);
  GetTextMetricsA(dc, &tm);
  // The font belongs to the dialog or is a stock object, so it is only deselected and not deleted.
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return tm;
}

}  // namespace

HBITMAP qelFontDlgMark(int32_t id) {
  if (id == kQELFontMarkTrueType) return g_truetype_mark;
  if (id == kQELFontMarkPrinter) return g_printer_mark;
  return 0;
}

// Stores the handle without deleting the former one, so the caller frees that first, as
// QELLoadFontDlgBitmaps does. Other ids are ignored.
void qelFontDlgSetMark(int32_t id, HBITMAP bitmap) {
  if (id == kQELFontMarkTrueType) g_truetype_mark = bitmap;
  if (id == kQELFontMarkPrinter) g_printer_mark = bitmap;
}

void qelFontDlgMeasureItem(QELWindowRecord* record, MEASUREITEMSTRUCT* item) {
  if (item == nullptr) return;
  HWND dialog = record != nullptr ? record->window : 0;
  if (item->CtlID == static_cast<UINT>(kQELFontFace) && item->itemID != static_cast<UINT>(-1)) {
    if (g_row_height == 0) {
      TEXTMETRICA tm = DialogFontMetrics(dialog);
      // The 2 extra pixels pair with the row.top + 1 of the drawing: a text height of 16 with a
      // mark of 12 gives rows of 18.
      g_row_height = std::max<int>(tm.tmHeight, MarkHeight()) + 2;
    }
    item->itemHeight = static_cast<UINT>(g_row_height);
    return;
  }
  // Item -1 is the combo box's own field, not a list row. Its preset height shrinks by the leading
  // and 2 pixels, 20 with a leading of 3 becoming 15, and stays at least 1.
  TEXTMETRICA tm = DialogFontMetrics(dialog);
  int height = static_cast<int>(item->itemHeight) - (tm.tmInternalLeading + 2);
  item->itemHeight = static_cast<UINT>(std::max(height, 1));
}

void qelFontDlgDrawItem(DRAWITEMSTRUCT* item) {
  if (item == nullptr || item->CtlID != static_cast<UINT>(kQELFontFace) ||
      item->itemID == static_cast<UINT>(-1) || item->hDC == 0) {
    return;
  }
  HDC dc = item->hDC;
  const RECT& row = item->rcItem;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    char face[64] = {};
    LRESULT length = SendMessageA(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
    // A name that does not fit with its NUL is not fetched, since CB_GETLBTEXT takes no buffer
    // size; the row is then painted blank.
    if (length > 0 && length < static_cast<LRESULT>(sizeof face)) {
      SendMessageA(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(face));
    } else {
      length = 0;
    }
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF old_back = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    COLORREF old_text =
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HFONT font = static_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ old_font = font != 0 ? SelectObject(dc, font) : 0;
    // ETO_OPAQUE fills the whole row even for a length of 0, so the mark has to be drawn after
    // this call.
    ExtTextOutA(dc, row.left + MarkWidth() + kMarkGap, row.top + 1, ETO_OPAQUE, &row, face,
                static_cast<UINT>(length), nullptr);
    if (old_font != 0) SelectObject(dc, old_font);
    QELFontListEntry entry{};
    if (length > 0 && QELFindFont(face, &entry)) {
      // TrueType is tested first, so a face with both type bits gets the TrueType mark.
      HBITMAP mark = (entry.font_type & TRUETYPE_FONTTYPE) ? g_truetype_mark
                     : (entry.font_type & DEVICE_FONTTYPE) ? g_printer_mark
                                                          : HBITMAP(0);
      if (mark != 0) QELDrawTransparentBitmap(dc, row.left, row.top, mark, kMarkGround, 0, 0);
    }
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
  }
  // DrawFocusRect inverts pixels: a focus action alone draws the rectangle or removes it again,
  // while a repainted row needs it drawn anew.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) {
    RECT focus = row;
    DrawFocusRect(dc, &focus);
  }
}
