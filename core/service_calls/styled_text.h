// Calls of the framework into the rich text edit window, styled text
// layout, in-place text editing and the font dialog.
#pragma once

#include "platform/platform.h"

int RegisterTextEditClass(HINSTANCE instance);
void QELEditTextInitIME(HWND frame);
void QELEditTextFreeIME();
void ResetEditTextMargins();
// Gives the focus to an open in-place text edit; 0 when none is open.
int QELSetFocusToEditWindow();
// The window of the open in-place text edit, 0 when none.
HWND qelInPlaceEditWindow();
void QELLoadFontDlgBitmaps();
void QELFreeFontDlgBitmaps();
