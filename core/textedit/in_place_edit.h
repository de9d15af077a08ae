// The one in-place text edit of the program: an edit window laid over an
// owner window at an object's box, and the operations by which menus,
// dialogs and tools act on the text being edited.
#pragma once

#include "core/styledtext/edit_text.h"
#include "platform/platform.h"

#include <cstdint>

struct QELWindowRecord;

constexpr int32_t kQELInPlaceEditId = 999;

// Creates the edit window over owner at box (device units of the owner),
// or gives the existing one the focus. A given text brings its own
// alignment and flags.
HWND CreateInPlaceTextEdit(HWND owner, const RECT* box, EditTextHandle text, uint32_t align,
                           uint32_t flags);
void EndInPlaceTextEdit();
int QELEditTextActive();
EditTextHandle QELEditTextBuffer();
int QELSetFocusToEditWindow();
HWND qelInPlaceEditWindow();
void QELEditTextCommand(int32_t command);
void QELEditTextUndo();
void QELEditTextCut();
void QELEditTextCopy();
void QELEditTextPaste();
void QELEditTextClear();
void QELEditTextSelectAll();
int QELEditTextSelection();
int QELEditTextCanUndo();
void QELEditTextPokeChar(int32_t code);
void QELEditTextInsStr(const char* text);
int32_t QELEditTextSize(int32_t* size);
