// Input-method support of the rich text edit window: the mode chosen at
// start-up and per in-place edit, the composition font and window that
// follow the caret on a Japanese system, and the insertion of composition
// results.
#pragma once

#include "core/styledtext/edit_text_layout.h"
#include "platform/platform.h"

#include <cstdint>

void QELEditTextInitIME(HWND frame);
void QELEditTextFreeIME();
// Opens or closes the input method of a window (a modal dialog closes its
// parent's so that typing in the dialog does not start a composition in
// the window behind it). 1 when the window has an input context.
int32_t SetIMEOpen(HWND window, BOOL open);

// 0 no input method, 1 composition window at a point, 2 in a rectangle.
int32_t qelImeMode();
// Whether start-up found an input method.
bool qelImePresent();
// The in-place edit's choice of mode; owner_screen is kept for mode 2.
void qelImeSetMode(int32_t mode, const RECT* owner_screen);
void qelImeSetRebreakOnFocusLoss(bool on);
// The clipboard format "IMECMD", 0 until start-up registered it.
UINT qelImeClipboardFormat();
// Makes entry's font the font layer's current font, so that the next
// focus gives it to the composition (Japanese systems).
void qelImeUseTextFont(const EditTextFont& entry);

// Called by the edit window.
void qelImeFocusGained(HWND window, EditTextContext* c);
void qelImeFocusLost(HWND window, EditTextContext* c);
// The composition window goes to the selection start or the caret.
void qelImeFollowCaret(HWND window, EditTextContext* c);
// WM_IME_REPORT: 1 when handled, with *result set.
bool qelImeReport(HWND window, EditTextContext* c, WPARAM wparam, LRESULT* result);
