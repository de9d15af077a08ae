// The one in-place text edit of the program: an edit window laid over an
// owner window at an object's box, and the operations by which menus,
// dialogs and tools act on the text being edited.
#pragma once

#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"
#include "platform/platform.h"

#include <cstdint>

struct QELWindowRecord;

constexpr int32_t kQELInPlaceEditId = 999;

// Creates the edit window over the owner at box (a program rectangle in
// the owner's current units, virtual when its mapping is on), or gives the
// existing one the focus. A given text brings its own alignment and flags.
// Answers the edit window.
HWND CreateInPlaceTextEdit(QELWindowRecord* owner, const RECT* box, EditTextHandle text,
                           uint32_t align, uint32_t flags);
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
void QELEditTextRestyleSelection(const char* face, int32_t size, uint8_t mask, uint8_t style);
void QELEditTextGetSelStyle(char* face, int32_t* size, uint8_t* mask, uint8_t* style);
void QELEditTextGetEditStyle(char* face, int32_t* size, uint8_t* mask, uint8_t* style);
// When the owner used virtual mapping, applies its saved mapping to the
// drawing context and clips to the edit window's inner box.
void QELEditTextApplyMapping();
// Takes the edit window's box again as the clip of its drawing, after the
// window grew.
void qelInPlaceEditUpdateInnerBox();
// Keeps the next edit window over owner (or the open one), as it grows
// with its text, inside bounds: a program rectangle in the owner's
// current units, as the box given to CreateInPlaceTextEdit and taken at
// the owner's present mapping. Past them the text scrolls within the
// window. Called before CreateInPlaceTextEdit, so that the text laid out
// at its start keeps to them too; ends with the edit.
void QELEditTextLimitGrowth(QELWindowRecord* owner, const RECT* bounds);
// The screen rectangle the window may grow within; false when it is not
// the in-place edit or its growth has no bounds of its own.
bool qelInPlaceEditGrowthLimit(HWND window, RECT* screen);
// The context of the edit window when it holds text, else null.
EditTextContext* qelInPlaceEditContextOf(EditTextHandle text);
// Selects [index, index + count) in the edit window and inserts string
// there as typed (the window holds text).
void qelInPlaceEditReplace(int32_t index, int32_t count, const char* string);
