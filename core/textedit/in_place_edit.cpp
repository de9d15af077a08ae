// The in-place text edit: at most one edit window, laid over its owner at
// the owner's scale, and the forwarding of commands and queries to it.
#include "core/textedit/in_place_edit.h"

#include "core/drawing/drawing_state.h"
#include "core/framework/window_table.h"
#include "core/locale/country.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/textedit/text_edit.h"
#include "core/textedit/text_edit_ime.h"
#include "core/textedit/text_edit_internal.h"

#include <cstring>

namespace {

// The state of the one edit that can be open; a window of 0 means there is none. Ending an edit
// puts every field back to these defaults.
struct InPlaceEdit {
  HWND window = 0;
  // Focus goes back to this window when the edit ends, after active_child has been made the active
  // document window again.
  HWND focus_before = 0;
  HWND active_child = 0;
  // The owner's mapping, both rectangles moved to start at (0, 0), so
  // that virtual (0, 0) is the edit window's top left corner.
  bool virtual_on = false;
  RECT local{};
  RECT virt{};
  // Set for texts whose box is fixed. An auto-size text grows while it is edited, so its drawing
  // is not held to inner.
  bool clip = false;
  RECT inner{};
  // The screen rectangle growth stays within, when limited.
  bool limited = false;
  RECT limit{};
};

InPlaceEdit g_edit;

// Without an edit window the answer is 0, so the queries below report no text, no selection and
// nothing to undo.
LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return g_edit.window != 0 ? SendMessage(g_edit.window, message, wparam, lparam) : 0;
}

// Keeps the size and with it the scale, but drops the offset: (100, 50, 300, 150) becomes (0, 0,
// 200, 100).
RECT AtOrigin(const RECT& r) { return RECT{0, 0, r.right - r.left, r.bottom - r.top}; }

void CopyFace(char* destination, const char* source) {
  std::strncpy(destination, source != nullptr ? source : "", 31);
  // strncpy leaves out the NUL when the name has 31 characters or more. The destination must hold
  // 32 bytes.
  destination[31] = 0;
}

}  // namespace

// Opens the edit if there is none. With one already open, the new box and text are ignored and the
// existing window just gets the focus and is returned. The text reaches the new window through
// qelTextEditHandOver before creation, and QELM_TEXTINIT then passes the alignment and flags.
HWND CreateInPlaceTextEdit(QELWindowRecord* owner, const RECT* box, EditTextHandle text,
                           uint32_t align, uint32_t flags) {
  if (g_edit.window == 0 && owner != nullptr && owner->window != 0 && box != nullptr) {
    g_edit.clip = false;
    const QELDrawingState& s = qelDrawing();
    g_edit.virtual_on = QELIsVirtualOn() != 0;
    if (g_edit.virtual_on) {
      // The mapping is stored now because the drawing state is shared and may have changed by the
      // time the edit paints.
      g_edit.local = AtOrigin(s.local);
      g_edit.virt = AtOrigin(s.virt);
    }
    RECT r = *box;
    QELToMSRect(&r);
    if (g_edit.virtual_on) QELVirtualToLocalRect(&r);
    if (text != 0) {
      // An existing text brings its own flags and alignment, which replace the arguments. This has
      // to happen before the window style is derived from them.
      flags = QELEditTextGetFlags(text);
      align = QELEditTextGetAlign(text);
    }
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (!(flags & kEditTextNoBorder)) style |= WS_BORDER;
    if (flags & kEditTextVScroll) style |= WS_VSCROLL;
    // Input methods: a composition rectangle for auto-size and borderless
    // texts that do not report Tab, else a composition point.
    RECT owner_screen{};
    GetWindowRect(owner->window, &owner_screen);
    if (qelImePresent()) {
      if ((flags & (kEditTextAutoSize | kEditTextNoBorder)) && !(flags & kEditTextReportTab))
        qelImeSetMode(2, &owner_screen);
      else
        qelImeSetMode(1, nullptr);
    }
    // Enlarges the rectangle by border and scroll bar, so that the client area, not the whole
    // window, matches the box.
    AdjustWindowRect(&r, style, FALSE);
    // The window may not reach below the owner's bottom edge.
    POINT top{r.left, r.top};
    ClientToScreen(owner->window, &top);
    int32_t room = owner_screen.bottom - top.y - GetSystemMetrics(SM_CYFRAME);
    if (GetWindowLongA(owner->window, GWL_STYLE) & WS_HSCROLL)
      room -= GetSystemMetrics(SM_CYHSCROLL);
    int32_t height = r.bottom - r.top;
    // With the owner's bottom at 600, the top at 500, a frame of 4 and a scroll bar of 17, the
    // room is 79 and a height of 120 is cut to that. Negative room gives height 0.
    if (room < height) height = room > 0 ? room : 0;
    qelImeSetRebreakOnFocusLoss((flags & kEditTextAutoSize) && qelImeMode() == 2);
    // Has to be read before the new window takes the focus at the end.
    g_edit.focus_before = GetFocus();
    g_edit.active_child = qelFramework().active_child;
    qelTextEditHandOver(text);
    g_edit.window = CreateWindowA("TextEdit", "", style, r.left, r.top, r.right - r.left, height,
                                  owner->window, HMENU(intptr_t(kQELInPlaceEditId)), 0, nullptr);
    if (g_edit.window == 0) {
      // Takes the text back, so that the next edit window to be created does not pick it up.
      qelTextEditHandOver(0);
      g_edit.limited = false;
      return 0;
    }
    SendMessage(g_edit.window, QELM_TEXTINIT, 0, LPARAM(align | flags));
    UpdateWindow(g_edit.window);
    EditTextContext* c = qelTextEditContext(g_edit.window);
    g_edit.clip = c != nullptr && !(flags & kEditTextAutoSize);
    // Needs both the context and the clip flag, so it comes after the two lines above.
    qelInPlaceEditUpdateInnerBox();
    if (c != nullptr && QELIsJapanese()) qelImeUseTextFont(c->fonts[0]);
  }
  if (g_edit.window != 0) SetFocus(g_edit.window);
  else g_edit.limited = false;  // a limit set for an edit that did not open
  return g_edit.window;
}

void EndInPlaceTextEdit() {
  HWND window = g_edit.window;
  // Cleared before the window is destroyed, so that calls arriving during its destruction find no
  // active edit.
  g_edit.window = 0;
  if (window != 0) DestroyWindow(window);
  HWND client = qelFramework().mdi_client;
  if (window != 0 && client != 0 && g_edit.active_child != 0 && IsWindow(g_edit.active_child))
    SendMessage(client, WM_MDIACTIVATE, WPARAM(g_edit.active_child), 0);
  qelTextEditHandOver(0);
  // Activating a document window can move the focus, so the focus is restored after it. IsWindow
  // guards against a window that went away during the edit.
  if (g_edit.focus_before != 0 && IsWindow(g_edit.focus_before)) SetFocus(g_edit.focus_before);
  // This drops the growth limit too, so a limit has to be set again for the next edit.
  g_edit = InPlaceEdit{};
}

// Can be called before the edit is created. The bounds go through the mapping in force at the time
// of the call and are kept in screen coordinates; a null owner or null bounds removes the limit.
void QELEditTextLimitGrowth(QELWindowRecord* owner, const RECT* bounds) {
  g_edit.limited = false;
  if (owner == nullptr || owner->window == 0 || bounds == nullptr) return;
  RECT r = *bounds;
  QELToMSRect(&r);
  if (QELIsVirtualOn()) QELVirtualToLocalRect(&r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(owner->window, &a);
  ClientToScreen(owner->window, &b);
  g_edit.limit = RECT{a.x, a.y, b.x, b.y};
  g_edit.limited = true;
}

// When the answer is false, screen is left untouched.
bool qelInPlaceEditGrowthLimit(HWND window, RECT* screen) {
  if (window == 0 || window != g_edit.window || !g_edit.limited || screen == nullptr) return false;
  *screen = g_edit.limit;
  return true;
}

void qelInPlaceEditUpdateInnerBox() {
  EditTextContext* c = qelTextEditContext(g_edit.window);
  if (!g_edit.clip || c == nullptr) return;
  const EditTextMargins& m = qelEditTextMargins();
  // The left margin also serves on the right and the top margin at the bottom: a 100 by 20 box
  // with margins of 1 gives (1, 1, 99, 19). The result is stored, so it must be computed again
  // when the context changes size.
  g_edit.inner = RECT{m.left, m.top, c->width - m.left, c->height - m.top};
}

// Overwrites the shared mapping and does not restore it, so that is up to the caller. If the owner
// had no virtual mapping nothing happens, and the clip is left out too.
void QELEditTextApplyMapping() {
  if (!g_edit.virtual_on) return;
  QELDrawingState& s = qelDrawing();
  s.local = g_edit.local;
  s.virt = g_edit.virt;
  QELApplyMapping();
  // Within what the context already clips to (a paint context keeps its
  // update region).
  if (g_edit.clip) QELIntersectClipRect(&g_edit.inner);
}

int QELEditTextActive() { return g_edit.window != 0 ? 1 : 0; }
EditTextHandle QELEditTextBuffer() { return static_cast<EditTextHandle>(Send(QELM_TEXTGETBUFFER)); }
HWND qelInPlaceEditWindow() { return g_edit.window; }

// Gives the live context only when text is the very one being edited, so that a caller can tell an
// open text from one at rest.
EditTextContext* qelInPlaceEditContextOf(EditTextHandle text) {
  if (text == 0 || g_edit.window == 0) return nullptr;
  EditTextContext* c = qelTextEditContext(g_edit.window);
  return c != nullptr && c->text == text ? c : nullptr;
}

int QELSetFocusToEditWindow() {
  if (g_edit.window == 0) return 0;
  SetFocus(g_edit.window);
  return 1;
}

// Numbers without a case, 2 and 7 among them, do nothing.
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
// Only the low byte is sent, so 0x141 arrives as 0x41.
void QELEditTextPokeChar(int32_t code) { Send(WM_CHAR, WPARAM(code & 0xFF)); }

void QELEditTextInsStr(const char* text) {
  EditTextContext* c = qelTextEditContext(g_edit.window);
  if (c == nullptr || text == nullptr) return;
  // The insertion works on the context directly and not through a message, so the window's drawing
  // context is set up here and held until the insertion returns.
  TextEditDC scope(g_edit.window);
  EditTextInsertPlain(c, text, static_cast<int32_t>(std::strlen(text)));
}

// Replaces a range by selecting it and inserting over the selection. A null string just removes
// the range.
void qelInPlaceEditReplace(int32_t index, int32_t count, const char* string) {
  EditTextContext* c = qelTextEditContext(g_edit.window);
  if (c == nullptr) return;
  int32_t length = c->header->length;
  if (index < 0) index = 0;
  if (index > length) index = length;
  if (count < 0) count = 0;
  // The index is limited first because this limit depends on it: in a text of 10, index 8 with
  // count 5 selects 8 to 10.
  if (count > length - index) count = length - index;
  c->anchor = index;
  c->caret = c->moving_end = index + count;
  if (count > 0) c->selection = 1;
  TextEditDC scope(g_edit.window);
  EditTextInsertPlain(c, string != nullptr ? string : "",
                      string != nullptr ? static_cast<int32_t>(std::strlen(string)) : 0);
}

int32_t QELEditTextSize(int32_t* size) {
  if (g_edit.window == 0 || size == nullptr) return 0;
  Send(QELM_TEXTGETSIZE, 0, LPARAM(size));
  // Only the width gets the extra 2; the height stays as the window reported it.
  size[0] += 2;
  return size[0];
}

void QELEditTextRestyleSelection(const char* face, int32_t size, uint8_t mask, uint8_t style) {
  if (g_edit.window == 0) return;
  // Restyling may change the default style that new texts use, so it is put back afterwards.
  // SendMessage returns once the message is handled, so spec can live on the stack.
  EditTextFont saved = qelEditTextDefaultStyle();
  EditTextStyleSpec spec{};
  CopyFace(spec.face, face);
  spec.size = size;
  spec.mask = mask;
  spec.style = style;
  Send(QELM_TEXTRESTYLE, 0, LPARAM(&spec));
  qelEditTextDefaultStyle() = saved;
}

namespace {

void StyleQuery(UINT message, char* face, int32_t* size, uint8_t* mask, uint8_t* style) {
  // Without an edit window the zeroed spec comes back unchanged, so the caller gets an empty face
  // and zeros. Null pointers are skipped, and face must hold 32 bytes.
  EditTextStyleSpec spec{};
  Send(message, 0, LPARAM(&spec));
  if (face != nullptr) CopyFace(face, spec.face);
  if (size != nullptr) *size = spec.size;
  if (mask != nullptr) *mask = spec.mask;
  if (style != nullptr) *style = spec.style;
}

}  // namespace

void QELEditTextGetSelStyle(char* face, int32_t* size, uint8_t* mask, uint8_t* style) {
  StyleQuery(QELM_TEXTGETSELSTYLE, face, size, mask, style);
}

void QELEditTextGetEditStyle(char* face, int32_t* size, uint8_t* mask, uint8_t* style) {
  StyleQuery(QELM_TEXTGETSTYLE, face, size, mask, style);
}
