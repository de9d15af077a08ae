// The in-place text edit: at most one edit window, and the forwarding of
// commands and queries to it.
#include "core/textedit/in_place_edit.h"

#include "core/textedit/text_edit.h"

#include <cstring>

namespace {

HWND g_edit = 0;
HWND g_focus_before = 0;

LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return g_edit != 0 ? SendMessage(g_edit, message, wparam, lparam) : 0;
}

}  // namespace

HWND CreateInPlaceTextEdit(HWND owner, const RECT* box, EditTextHandle text, uint32_t align,
                           uint32_t flags) {
  if (g_edit == 0 && box != nullptr) {
    if (text != 0) {
      flags = QELEditTextGetFlags(text);
      align = QELEditTextGetAlign(text);
    }
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (!(flags & kEditTextNoBorder)) style |= WS_BORDER;
    if (flags & kEditTextVScroll) style |= WS_VSCROLL;
    RECT r{box->left, box->top, box->right + 1, box->bottom + 1};
    AdjustWindowRect(&r, style, FALSE);
    g_focus_before = GetFocus();
    qelTextEditHandOver(text);
    g_edit = CreateWindowA("TextEdit", "", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, owner, HMENU(intptr_t(kQELInPlaceEditId)), 0,
                           nullptr);
    if (g_edit == 0) {
      qelTextEditHandOver(0);
      return 0;
    }
    SendMessage(g_edit, QELM_TEXTINIT, 0, LPARAM(align | flags));
    UpdateWindow(g_edit);
  }
  if (g_edit != 0) SetFocus(g_edit);
  return g_edit;
}

void EndInPlaceTextEdit() {
  if (g_edit != 0) DestroyWindow(g_edit);
  g_edit = 0;
  qelTextEditHandOver(0);
  if (g_focus_before != 0 && IsWindow(g_focus_before)) SetFocus(g_focus_before);
  g_focus_before = 0;
}

int QELEditTextActive() { return g_edit != 0 ? 1 : 0; }
EditTextHandle QELEditTextBuffer() { return static_cast<EditTextHandle>(Send(QELM_TEXTGETBUFFER)); }
HWND qelInPlaceEditWindow() { return g_edit; }

int QELSetFocusToEditWindow() {
  if (g_edit == 0) return 0;
  SetFocus(g_edit);
  return 1;
}

void QELEditTextCommand(int32_t command) {
  switch (command) {
    case 1:
      QELEditTextUndo();
      break;
    case 3:
      QELEditTextCut();
      break;
    case 4:
      QELEditTextCopy();
      break;
    case 5:
      QELEditTextPaste();
      break;
    case 6:
      QELEditTextClear();
      break;
    case 8:
      QELEditTextSelectAll();
      break;
    default:
      break;
  }
}

void QELEditTextUndo() { Send(WM_COMMAND, kQELTextUndo); }
void QELEditTextCut() { Send(WM_COMMAND, kQELTextCut); }
void QELEditTextCopy() { Send(WM_COMMAND, kQELTextCopy); }
void QELEditTextPaste() { Send(WM_COMMAND, kQELTextPaste); }
void QELEditTextClear() { Send(WM_COMMAND, kQELTextClear); }
void QELEditTextSelectAll() { Send(WM_COMMAND, kQELTextSelectAll); }
int QELEditTextSelection() { return static_cast<int>(Send(QELM_TEXTHASSELECTION)); }
int QELEditTextCanUndo() { return static_cast<int>(Send(EM_CANUNDO)); }
void QELEditTextPokeChar(int32_t code) { Send(WM_CHAR, WPARAM(code & 0xFF)); }

void QELEditTextInsStr(const char* text) {
  EditTextContext* c = qelTextEditContext(g_edit);
  if (c == nullptr || text == nullptr) return;
  EditTextInsertPlain(c, text, static_cast<int32_t>(std::strlen(text)));
  InvalidateRect(g_edit, nullptr, TRUE);
}

int32_t QELEditTextSize(int32_t* size) {
  if (g_edit == 0 || size == nullptr) return 0;
  Send(QELM_TEXTGETSIZE, 0, LPARAM(size));
  size[0] += 2;
  return size[0];
}
