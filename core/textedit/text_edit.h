// The rich text edit window: class "TEXTEDIT", in which the user types and
// styles a styled text. The window holds one layout context over its text
// for its whole life; the text stays with whoever created the window.
#pragma once

#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"
#include "platform/platform.h"

#include <cstdint>

// Messages of the window and notifications to its parent.
enum : UINT {
  QELM_TEXTINIT = 1161,
  QELM_TEXTGETBUFFER = 1162,
  QELM_TEXTGETSIZE = 1163,
  QELM_TEXTENTER = 1164,
  QELM_TEXTTAB = 1168,
  QELM_TEXTRESTYLE = 1169,
  QELM_TEXTHASSELECTION = 1170,
  QELM_TEXTALTENTER = 1171,
  QELM_TEXTGETSELSTYLE = 1180,
  QELM_TEXTSETFOCUS = 1189,
  QELM_TEXTKILLFOCUS = 1190,
  QELM_TEXTESCAPE = 1197,
  QELM_TEXTGETSTYLE = 1213,
  QELM_TEXTCHANGED = 1214,
};

// Edit commands (WM_COMMAND).
enum : int32_t {
  kQELTextUndo = 769,
  kQELTextCut = 771,
  kQELTextCopy = 772,
  kQELTextPaste = 773,
  kQELTextClear = 774,
  kQELTextSelectAll = 776,
};

// String shown when a paste would make the text too long.
constexpr int32_t kQELTooMuchToPaste = 26;

int RegisterTextEditClass(HINSTANCE instance);
LRESULT CALLBACK QELTextEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The context of an edit window (null for another window).
EditTextContext* qelTextEditContext(HWND window);
// The text held open by the edit window, 0 when none.
EditTextHandle qelTextEditHeldText();

// Editing a context the way the window does; each re-breaks the text.
void EditTextSaveUndo(EditTextContext* c);
void EditTextUndo(EditTextContext* c);
void EditTextTypeChar(EditTextContext* c, uint8_t code, int from_char_message);
void EditTextBackspace(EditTextContext* c);
void EditTextDeleteForward(EditTextContext* c);
void EditTextDeleteSelection(EditTextContext* c);
void EditTextSelectRangeForTest(EditTextContext* c, int32_t anchor, int32_t moving_end);
// Inserts plain text as pasted (carriage returns as line ends).
void EditTextInsertPlain(EditTextContext* c, const char* text, int32_t size);
// Pastes the clipboard's text; false when it was refused as too long (the
// message is shown) or there is none.
bool EditTextPaste(EditTextContext* c, HWND window);
bool EditTextCopy(EditTextContext* c);

// After re-breaking a context: when an edit window holds it, grows the
// window (flags 0x100 and 0x4000) and, when the text changed, places the
// caret, scrolls it into view and repaints from the first re-broken line.
void qelTextEditAfterRelayout(EditTextContext* c, int32_t first_line, int32_t changed_index,
                              int changed);

// The text the next edit window set up takes (0: a new text from the set-up
// bits); the in-place edit hands it over.
void qelTextEditHandOver(EditTextHandle text);
