// Stand-ins for the input-method and font-dialog start-up calls until they
// are built.
#include "core/stubs/styled_text.h"

void QELEditTextInitIME(HWND) {}
void QELEditTextFreeIME() {}
void QELLoadFontDlgBitmaps() {}
void QELFreeFontDlgBitmaps() {}
