// The "TEXTEDIT" window class: messages, keys, characters, commands and
// painting over the window's layout context.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_japanese.h"
#include "core/textedit/in_place_edit.h"
#include "core/textedit/text_edit_ime.h"
#include "core/textedit/text_edit_internal.h"

namespace {

// Runs the "TEXTEDIT" window class: it ties one layout context to a window and turns messages into
// edits, caret moves and painting. The text must be handed over before QELM_TEXTINIT, whose Setup
// opens the context and stores it in the window's extra bytes; until then messages get default
// handling. QELTextEditProc answers simple messages itself and passes those that measure or draw
// to Handle inside a TextEditDC. The parent hears of changes by posted messages and of focus by
// sent ones. The globals describe a single held text and its window, and WM_DESTROY clears them
// after closing the context.
EditTextHandle g_handed_over = 0;
EditTextHandle g_held = 0;
HWND g_window = 0;   // the window holding g_held
HWND g_current = 0;  // the edit window that last received a message

// Posted, not sent, so the parent reacts after the current handler has returned and its drawing
// scope has ended. A window without a parent reports nothing.
void Notify(HWND window, UINT message, WPARAM wparam = 0) {
  HWND parent = GetParent(window);
  if (parent != 0) PostMessage(parent, message, wparam, 0);
}

int32_t Length(const EditTextContext* c) { return c->header->length; }

// The same keystroke may also arrive as WM_CHAR. Backspace, Tab, Return and Escape come there as
// codes 8, 9, 13 and 27, which EditTextTypeChar refuses, so they act once, here.
void Key(HWND window, EditTextContext* c, WPARAM key) {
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
      break;
    case VK_RETURN:
      if (c->header->flags & kEditTextSingleLine) {
        Notify(window, QELM_TEXTENTER);
        break;
      }
      // Saves no undo copy, and neither does typing: after a focus change, typing abc and undoing
      // once removes all three letters.
      EditTextTypeChar(c, 10, 0);
      Notify(window, QELM_TEXTCHANGED);
      break;
    case VK_ESCAPE:
      Notify(window, QELM_TEXTESCAPE);
      break;
    default:
      TextEditKey(window, c, key);
      break;
  }
}

void Command(HWND window, EditTextContext* c, int32_t command) {
  switch (command) {
    case kQELTextUndo:
      EditTextUndo(c);
      break;
    case kQELTextCut:
      if (c->selection) {
        // Must precede the deletion, which changes the characters and then moves the saved caret
        // to the start of the cut.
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
      TextEditSelectAll(c);
      return;
    default:
      return;
  }
  // The wparam 1 lets the parent tell an undo from other commands. Copy reports as well, while
  // Select All and unknown commands return before this.
  Notify(window, QELM_TEXTCHANGED, command == kQELTextUndo ? 1 : 0);
}

// bits are the edit flags passed on to the context. The scope comes first because the client
// rectangle and the margins are converted with the mapping it sets. If no context can be opened,
// the extra bytes stay 0 and the window keeps to default handling.
void Setup(HWND window, LPARAM bits) {
  TextEditDC scope(window);
  RECT client;
  GetClientRect(window, &client);
  QELLocalToVirtualRect(&client);
  MSToQELRect(&client);
  EditTextMargins& m = qelEditTextMargins();
  m.left = m.right = QELXVirtual(1);
  m.top = m.bottom = QELYVirtual(1);
  EditTextContext* c =
      OpenEditTextContext(g_handed_over, static_cast<uint32_t>(bits), &client, 0, 1);
  if (c == nullptr) return;
  // The pointer and g_window must both be set before the caret is placed, since
  // qelTextEditWindowOf finds the window through them.
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(c));
  g_held = c->text;
  g_window = window;
  c->caret_height = EditTextLineHeight(c, 0);
  TextEditCreateCaret(window, c);
  RelayoutEditText(c, c->caret, Length(c) > 0 ? Length(c) - 1 : 0, 1);
  TextEditPlaceCaret(c);
  // Gives undo a state to return to from the start: the text as it was handed over.
  EditTextSaveUndo(c);
}

// The caret is hidden before BeginPaint and shown after EndPaint, so that its inverted pixels do
// not mix with the drawing. The two calls must stay paired, as Windows counts hides.
void Paint(HWND window, EditTextContext* c) {
  HideCaret(window);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  {
    // The inner block ends the scope before EndPaint, while the paint context is still valid for
    // putting back its settings.
    TextEditDC scope(window, dc);
    QELTextAlign(TA_BASELINE | TA_LEFT);
    const EditTextMargins& m = qelEditTextMargins();
    RECT clip{m.left, m.top, c->width - m.right, c->height - m.bottom};
    QELIntersectClipRect(&clip);
    // Kept over the drawing and put back afterwards, so that painting leaves the caret's line
    // unchanged.
    int32_t line = c->caret_line;
    DrawEditTextLines(c, m.left, m.top, &clip, c->align);
    // During a drag selection can still be 0, as it is set when the button goes up, so dragging is
    // tested too. Inverting works on drawn pixels and must follow the text.
    if (c->anchor != c->moving_end && (c->selection || c->dragging))
      TextEditInvertSelection(c, dc);
    c->caret_line = line;
    SelectClipRgn(dc, 0);
  }
  EndPaint(window, &ps);
  ShowCaret(window);
}

// Handlers that measure or draw run in the window's drawing scope.
LRESULT Handle(HWND window, EditTextContext* c, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case QELM_TEXTGETSIZE: {
      auto* size = reinterpret_cast<int32_t*>(lparam);
      if (size == nullptr) return 0;
      const EditTextMargins& m = qelEditTextMargins();
      // The size is reported without margins and in local units. When the height follows the text,
      // it runs from the first line, whatever the scroll position: a last line at 30 with height
      // 14 and margins of 1 gives 30 + 1 + 14 - 1 = 44.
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
      if (!c->selection || spec == nullptr) return 0;
      // The moving end may not cut a double-byte character.
      if (TextEditSecondByte(c, c->moving_end)) --c->moving_end;
      int32_t start = 0, end = 0;
      TextEditSelectionEnds(c, &start, &end);
      // Restyling works on the text handle and may change the font table, so the context's locks
      // are given up, and pointers and fonts are loaded again afterwards.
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
      TextEditMeasureSelection(c);
      InvalidateRect(window, nullptr, TRUE);
      TextEditPlaceCaret(c);
      return 0;
    }
    case WM_KEYDOWN:
      Key(window, c, wparam);
      return 0;
    case WM_CHAR:
      // Ctrl with a letter arrives as the letter's place in the alphabet: 3 is C, 22 is V, 24 is X
      // and 26 is Z.
      switch (wparam) {
        case 3:
          EditTextCopy(c);
          break;
        case 22:
          EditTextPaste(c, window);
          break;
        case 24:
          // The same undo copy as the Cut command, so Ctrl+Z brings back
          // exactly the text cut.
          if (c->selection) {
            EditTextSaveUndo(c);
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
      return 0;
    case WM_COMMAND:
      Command(window, c, LOWORD(wparam));
      return 0;
    case WM_MOUSEMOVE:
      TextEditMouseMove(window, c, lparam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      TextEditMouseDown(window, c, lparam, (wparam & MK_SHIFT) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      TextEditDoubleClick(window, c, lparam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

void qelTextEditHandOver(EditTextHandle text) { g_handed_over = text; }
EditTextHandle qelTextEditHeldText() { return g_held; }

// Gives 0 once the window is destroyed or holds another context; the editing code tests for that
// before it touches the caret or repaints.
HWND qelTextEditWindowOf(const EditTextContext* c) {
  if (c == nullptr || g_window == 0 || qelTextEditContext(g_window) != c) return 0;
  return g_window;
}

// Reads the extra bytes at offset 0, so window must be of this class. The result is null before
// QELM_TEXTINIT and after WM_DESTROY.
EditTextContext* qelTextEditContext(HWND window) {
  if (window == 0) return nullptr;
  return reinterpret_cast<EditTextContext*>(GetWindowLongPtr(window, 0));
}

int RegisterTextEditClass(HINSTANCE instance) {
  RegisterClipboardFormat("QELText");
  WNDCLASSA wc = {};
  // Without this style Windows sends a second press instead of the double-click messages.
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
  // Comes before the null test because the context does not exist yet when this message arrives.
  if (message == QELM_TEXTINIT) {
    Setup(window, lparam);
    return 0;
  }
  if (c == nullptr) return DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case QELM_TEXTGETBUFFER:
      return static_cast<LRESULT>(c->text);
    case QELM_TEXTHASSELECTION:
      return c->selection;
    case QELM_TEXTGETSELSTYLE:
    case QELM_TEXTGETSTYLE: {
      auto* spec = reinterpret_cast<EditTextStyleSpec*>(lparam);
      if (spec == nullptr) return 0;
      int32_t start = 0, end = Length(c);
      if (message == QELM_TEXTGETSELSTYLE) {
        // With nothing selected the caller's spec stays as it was passed; the result is 0 in
        // either case.
        if (!c->selection || c->anchor == c->moving_end) return 0;
        TextEditSelectionEnds(c, &start, &end);
      }
      EditTextLock t(c->text);
      if (t.ok())
        qelEditTextCommonStyle(t, start, end, message == QELM_TEXTGETSELSTYLE, spec->face,
                               &spec->size, &spec->mask, &spec->style);
      return 0;
    }
    case WM_DESTROY:
      TextEditDestroyCaret(window);
      // Cleared before the context is closed, so that no lookup through the window can reach it
      // afterwards.
      SetWindowLongPtr(window, 0, 0);
      CloseEditTextContext(c);
      g_held = 0;
      g_window = 0;
      g_current = 0;
      return DefWindowProc(window, message, wparam, lparam);
    case WM_ACTIVATE: {
      TextEditDC scope(window);
      if (LOWORD(wparam) != WA_INACTIVE) {
        TextEditCreateCaret(window, c);
        TextEditPlaceCaret(c);
      } else {
        TextEditDestroyCaret(window);
      }
      EditTextSaveUndo(c);
      return 0;
    }
    case WM_SETFOCUS: {
      {
        // This scope ends before the messages below, so the parent's handler runs with the
        // previous drawing context back in place.
        TextEditDC scope(window);
        TextEditCreateCaret(window, c);
        TextEditPlaceCaret(c);
      }
      qelImeFocusGained(window, c);
      // Replaces the earlier undo copy, so undo reaches back no further than the last time the
      // window gained the focus.
      EditTextSaveUndo(c);
      SendMessage(GetParent(window), QELM_TEXTSETFOCUS, wparam, LPARAM(window));
      return 0;
    }
    case WM_KILLFOCUS:
      TextEditDestroyCaret(window);
      qelImeFocusLost(window, c);
      SendMessage(GetParent(window), QELM_TEXTKILLFOCUS, wparam, LPARAM(window));
      return 0;
    case WM_PAINT:
      Paint(window, c);
      return 0;
    case WM_GETDLGCODE:
      return 0x83;
    case EM_CANUNDO:
      return c->undo_copy != 0;
    case WM_SYSKEYDOWN:
      // Alt+Enter is reported to the parent under the same flag as Tab; other system keys must
      // reach DefWindowProc, or menus would stop answering them.
      if (wparam == VK_RETURN && (c->header->flags & kEditTextReportTab)) {
        Notify(window, QELM_TEXTALTENTER);
        return 0;
      }
      return DefWindowProc(window, message, wparam, lparam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      TextEditMouseUp(window, c);
      return 0;
    case WM_IME_REPORT: {
      LRESULT result = 0;
      if (qelImeReport(window, c, wparam, &result)) return result;
      return DefWindowProc(window, message, wparam, lparam);
    }
    case QELM_TEXTGETSIZE:
    case QELM_TEXTRESTYLE:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      // Lives until Handle returns, because mouse points are converted and lines measured with its
      // mapping.
      TextEditDC scope(window);
      return Handle(window, c, message, wparam, lparam);
    }
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}
