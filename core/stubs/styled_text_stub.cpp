// Stand-ins for the styled-text services until they are built: the edit
// class is not there and no in-place edit is ever open.
#include "core/stubs/styled_text.h"

int RegisterTextEditClass(HINSTANCE) { return 1; }
void QELEditTextInitIME(HWND) {}
void QELEditTextFreeIME() {}
int QELSetFocusToEditWindow() { return 0; }
HWND qelInPlaceEditWindow() { return 0; }
void QELLoadFontDlgBitmaps() {}
void QELFreeFontDlgBitmaps() {}
