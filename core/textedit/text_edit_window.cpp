// The "TEXTEDIT" window class: messages, keys, characters, commands and
// painting over the window's layout context.
#include "core/drawing/drawing_layer.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/textedit/text_edit.h"

namespace {

EditTextHandle g_handed_over = 0;
EditTextHandle g_held = 0;
HWND g_current = 0;

void Notify(HWND window, UINT message, WPARAM wparam = 0) {
  HWND parent = GetParent(window);
  if (parent != 0) PostMessage(parent, message, wparam, 0);
}

int32_t Length(const EditTextContext* c) { return c->header->length; }

void Move(EditTextContext* c, int32_t to, bool extend) {
  if (to < 0) to = 0;
  if (to > Length(c)) to = Length(c);
  if (extend) {
    if (!c->selection && c->anchor == c->moving_end) c->anchor = c->caret;
    c->moving_end = to;
    c->selection = c->anchor != to;
  } else {
    c->selection = 0;
    c->anchor = c->moving_end = to;
  }
  c->caret = to;
  c->caret_line = EditTextLineStart(c, to);
}

int32_t WordRight(const EditTextContext* c, int32_t i) {
  auto code = [&](int32_t k) { return c->chars[2 * k]; };
  while (i < Length(c) && (code(i) == ' ' || code(i) == 10)) ++i;
  while (i < Length(c) && code(i) != ' ' && code(i) != 10) ++i;
  while (i < Length(c) && (code(i) == ' ' || code(i) == 10)) ++i;
  return i;
}

int32_t WordLeft(const EditTextContext* c, int32_t i) {
  auto code = [&](int32_t k) { return c->chars[2 * k]; };
  do {
    --i;
  } while (i > 0 && (code(i) == ' ' || code(i) == 10));
  while (i > 0 && code(i) != ' ' && code(i) != 10) --i;
  if (i > 0) ++i;
  return i < 0 ? 0 : i;
}

// A step left or right over whole characters: an inserted break is no
// character of its own.
int32_t StepLeft(const EditTextContext* c, int32_t i) {
  if (i <= 0) return 0;
  --i;
  if (i > 0 && c->chars[2 * i] == 10 && (c->chars[2 * i + 1] & kEditTextInsertedBreak)) --i;
  return i;
}

int32_t StepRight(const EditTextContext* c, int32_t i) {
  if (i >= Length(c)) return Length(c);
  bool inserted = c->chars[2 * i] == 10 && (c->chars[2 * i + 1] & kEditTextInsertedBreak);
  ++i;
  if (inserted && i < Length(c)) ++i;
  return i;
}

void Key(HWND window, EditTextContext* c, WPARAM key) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_BACK:
      EditTextSaveUndo(c);
      EditTextBackspace(c);
      Notify(window, QELM_TEXTCHANGED);
      break;
    case VK_DELETE:
      EditTextSaveUndo(c);
      EditTextDeleteForward(c);
      Notify(window, QELM_TEXTCHANGED);
      break;
    case VK_TAB:
      if (c->header->flags & kEditTextReportTab) Notify(window, QELM_TEXTTAB);
      return;
    case VK_RETURN:
      if (c->header->flags & kEditTextSingleLine) {
        Notify(window, QELM_TEXTENTER);
        return;
      }
      EditTextTypeChar(c, 10, 0);
      Notify(window, QELM_TEXTCHANGED);
      break;
    case VK_ESCAPE:
      Notify(window, QELM_TEXTESCAPE);
      return;
    case VK_HOME:
      Move(c, ctrl ? 0 : EditTextLineStart(c, c->caret), shift);
      break;
    case VK_END:
      Move(c, ctrl ? Length(c) : EditTextLineEnd(c, c->caret), shift);
      break;
    case VK_LEFT:
      Move(c, ctrl ? WordLeft(c, c->caret) : StepLeft(c, c->caret), shift);
      break;
    case VK_RIGHT:
      Move(c, ctrl ? WordRight(c, c->caret) : StepRight(c, c->caret), shift);
      break;
    default:
      return;
  }
  InvalidateRect(window, nullptr, TRUE);
}

void Command(HWND window, EditTextContext* c, int32_t command) {
  switch (command) {
    case kQELTextUndo:
      EditTextUndo(c);
      break;
    case kQELTextCut:
      if (c->selection) {
        EditTextSaveUndo(c);
        EditTextCopy(c);
        EditTextDeleteSelection(c);
      }
      break;
    case kQELTextCopy:
      EditTextSaveUndo(c);
      EditTextCopy(c);
      break;
    case kQELTextPaste:
      EditTextPaste(c, window);
      break;
    case kQELTextClear:
      EditTextSaveUndo(c);
      EditTextDeleteSelection(c);
      break;
    case kQELTextSelectAll:
      Move(c, 0, false);
      Move(c, Length(c), true);
      InvalidateRect(window, nullptr, TRUE);
      return;
    default:
      return;
  }
  Notify(window, QELM_TEXTCHANGED, command == kQELTextUndo ? 1 : 0);
  InvalidateRect(window, nullptr, TRUE);
}

void Setup(HWND window, LPARAM bits) {
  RECT client;
  GetClientRect(window, &client);
  RECT box{0, 0, client.right - 1, client.bottom - 1};
  EditTextMargins& m = qelEditTextMargins();
  m.left = m.right = QELXVirtual(1);
  m.top = m.bottom = QELYVirtual(1);
  EditTextHandle text = g_handed_over;
  EditTextContext* c = OpenEditTextContext(text, static_cast<uint32_t>(bits), &box, 0, 1);
  if (c == nullptr) return;
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(c));
  g_held = c->text;
  RelayoutEditText(c, c->caret, Length(c) > 0 ? Length(c) - 1 : 0, 1);
  EditTextSaveUndo(c);
}

void Paint(HWND window, EditTextContext* c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (c != nullptr) {
    QELSetTargetDC(dc);
    const EditTextMargins& m = qelEditTextMargins();
    RECT clip{m.left, m.top, c->width - m.right, c->height - m.bottom};
    DrawEditTextLines(c, m.left, m.top, &clip, c->align);
    if (c->selection) {
      int32_t start = c->anchor < c->moving_end ? c->anchor : c->moving_end;
      int32_t end = c->anchor < c->moving_end ? c->moving_end : c->anchor;
      for (int32_t line = EditTextLineStart(c, start); line <= end;) {
        int32_t line_end = EditTextLineEnd(c, line);
        int32_t h = 0;
        int32_t top = EditTextLineTop(c, c->first_visible, line, &h);
        POINT from{}, to{};
        EditTextPointOfIndex(c, &from, line > start ? line : start);
        EditTextPointOfIndex(c, &to, line_end < end ? line_end : end);
        RECT r{from.x, top, line_end < end ? c->width - m.right : to.x, top + h};
        InvertRect(dc, &r);
        if (line_end >= Length(c)) break;
        line = line_end + 1;
      }
    }
    QELClearTarget();
  }
  EndPaint(window, &ps);
}

}  // namespace

void qelTextEditHandOver(EditTextHandle text) { g_handed_over = text; }
EditTextHandle qelTextEditHeldText() { return g_held; }

EditTextContext* qelTextEditContext(HWND window) {
  if (window == 0) return nullptr;
  return reinterpret_cast<EditTextContext*>(GetWindowLongPtr(window, 0));
}

int RegisterTextEditClass(HINSTANCE instance) {
  RegisterClipboardFormat("QELText");
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = QELTextEditProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_IBEAM);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "TEXTEDIT";
  return RegisterClassA(&wc);
}

LRESULT CALLBACK QELTextEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  g_current = window;
  EditTextContext* c = qelTextEditContext(window);
  if (message == QELM_TEXTINIT) {
    Setup(window, lparam);
    return 0;
  }
  if (c == nullptr) return DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case QELM_TEXTGETBUFFER:
      return static_cast<LRESULT>(c->text);
    case QELM_TEXTGETSIZE: {
      auto* size = reinterpret_cast<int32_t*>(lparam);
      const EditTextMargins& m = qelEditTextMargins();
      int32_t height = c->height - 2 * m.top;
      if (c->header->flags & kEditTextHeightFollows) {
        int32_t last = EditTextLineStart(c, Length(c));
        int32_t h = 0;
        height = EditTextLineTop(c, 0, last, &h) + m.bottom + h - m.top;
      }
      size[0] = QELXLocal(c->width - 2 * m.left);
      size[1] = QELYLocal(height);
      return 0;
    }
    case QELM_TEXTRESTYLE: {
      const auto* spec = reinterpret_cast<const EditTextStyleSpec*>(lparam);
      if (c->selection && spec != nullptr) {
        int32_t start = c->anchor < c->moving_end ? c->anchor : c->moving_end;
        int32_t end = c->anchor < c->moving_end ? c->moving_end : c->anchor;
        QELGlobalUnlock(c->header->chars);
        QELGlobalUnlock(c->header->fonts);
        QELEditTextRestyleRange(c->text, start, end, spec->face, spec->size, spec->mask,
                                spec->style);
        c->chars = static_cast<uint8_t*>(QELGlobalLock(c->header->chars));
        c->fonts = static_cast<EditTextFont*>(QELGlobalLock(c->header->fonts));
        c->header->char_ptr = c->chars;
        c->header->font_ptr = c->fonts;
        LoadEditTextFonts(c->header, c->fonts, 1);
        RelayoutEditText(c, start, end, 3);
        c->caret = c->moving_end;
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    }
    case QELM_TEXTHASSELECTION:
      return c->selection;
    case QELM_TEXTGETSELSTYLE:
    case QELM_TEXTGETSTYLE: {
      auto* spec = reinterpret_cast<EditTextStyleSpec*>(lparam);
      if (spec == nullptr) return 0;
      if (message == QELM_TEXTGETSTYLE)
        QELEditTextGetStyleFromHdl(c->text, spec->face, &spec->size, &spec->mask, &spec->style);
      else if (c->selection)
        QELEditTextGetRangeStyle(c->text, c->anchor, c->moving_end, spec->face, &spec->size,
                                 &spec->mask, &spec->style);
      return 0;
    }
    case WM_DESTROY:
      SetWindowLongPtr(window, 0, 0);
      CloseEditTextContext(c);
      g_held = 0;
      g_current = 0;
      return DefWindowProc(window, message, wparam, lparam);
    case WM_SETFOCUS:
      EditTextSaveUndo(c);
      SendMessage(GetParent(window), QELM_TEXTSETFOCUS, wparam, LPARAM(window));
      return 0;
    case WM_KILLFOCUS:
      SendMessage(GetParent(window), QELM_TEXTKILLFOCUS, wparam, LPARAM(window));
      return 0;
    case WM_PAINT:
      Paint(window, c);
      return 0;
    case WM_GETDLGCODE:
      return 0x83;
    case EM_CANUNDO:
      return c->undo_copy != 0;
    case WM_KEYDOWN:
      Key(window, c, wparam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wparam == VK_RETURN && (c->header->flags & kEditTextReportTab)) {
        Notify(window, QELM_TEXTALTENTER);
        return 0;
      }
      return DefWindowProc(window, message, wparam, lparam);
    case WM_CHAR:
      switch (wparam) {
        case 3:
          EditTextCopy(c);
          break;
        case 22:
          EditTextPaste(c, window);
          break;
        case 24:
          if (c->selection) {
            EditTextCopy(c);
            EditTextDeleteSelection(c);
          }
          break;
        case 26:
          EditTextUndo(c);
          break;
        default:
          EditTextTypeChar(c, static_cast<uint8_t>(wparam), 1);
          break;
      }
      Notify(window, QELM_TEXTCHANGED);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_COMMAND:
      Command(window, c, LOWORD(wparam));
      return 0;
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}
