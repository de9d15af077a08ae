// Loading and freeing the marks of the Font dialog's face list, at the
// program's start-up and shut-down.
#include "core/files/resource_strings.h"
#include "core/fontdialog/font_dialog_internal.h"

void QELLoadFontDlgBitmaps() {
  QELFreeFontDlgBitmaps();
  HMODULE module = QELGetResourceModule();
  for (int32_t id : {kQELFontMarkTrueType, kQELFontMarkPrinter}) {
    qelFontDlgSetMark(id, LoadBitmapA(module, MAKEINTRESOURCE(id)));
  }
}

void QELFreeFontDlgBitmaps() {
  for (int32_t id : {kQELFontMarkTrueType, kQELFontMarkPrinter}) {
    HBITMAP mark = qelFontDlgMark(id);
    if (mark != 0) DeleteObject(mark);
    qelFontDlgSetMark(id, 0);
  }
}
