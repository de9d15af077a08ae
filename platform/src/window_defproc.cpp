// The default window procedure: window text, closing, painting and
// erasing, activation, cursors, hit testing and the system commands.
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "scroll_bar_parts.h"
#include "window_internal.h"

#include <cstring>

namespace voka {

// Answers the messages a window procedure passes on. DefWindowProcA looks the window up, and its
// switch either updates the Window record (text, redraw flag, active look) or turns input into a
// further message. A press on a caption button or scroll bar is sent back to the window as
// WM_SYSCOMMAND, which then ends in WM_CLOSE, ShowWindow or scroll tracking. Wheel, help and
// context menu messages climb to the parent when the window has no use for them. A message sent
// from here can destroy the window, so the record must be looked up again before it is used
// afterwards.
bool EraseBackground(HWND hwnd, HDC hdc);

namespace {

constexpr int kWheelDelta = 120;
constexpr int kWheelLines = 3;  // lines scrolled by one step of the wheel

// Whether the window's scroll bar of the kind can move: shown, with a
// range larger than its page.
bool CanScroll(HWND hwnd, const Window* w, int bar) {
  // The style bit comes first: a range may still be stored for a bar that is not shown.
  if (!(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return false;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  if (!GetScrollInfo(hwnd, bar, &si)) return false;
  // Range 0 to 99 with page 10 leaves 90 positions to move through; with page 100 it leaves 0, so
  // the bar cannot move. A page of 0 counts as 1, so the range 0 to 0 also gives 0.
  int span = si.nMax - si.nMin + 1 - static_cast<int>(si.nPage > 0 ? si.nPage : 1);
  return span > 0;
}

// The wheel scrolls a window that has scroll bars, as its lines arrows
// would (up and down; sideways when it scrolls only that way): three
// lines a step, a step being 120 units of the delta. Leftover units wait
// for the next turn. False when the window cannot scroll.
bool WheelScrolls(HWND hwnd, const Window* w, int delta) {
  int bar = CanScroll(hwnd, w, SB_VERT) ? SB_VERT : CanScroll(hwnd, w, SB_HORZ) ? SB_HORZ : -1;
  if (bar < 0 || delta == 0) return false;
  // The remainder is shared by all windows, so it is kept together with the window it belongs to.
  static HWND s_window = 0;
  static int s_rest = 0;
  // Units left over from another window or from the opposite direction are dropped; otherwise the
  // first turn the new way would be partly swallowed.
  if (s_window != hwnd || (s_rest > 0) != (delta > 0)) s_rest = 0;
  s_window = hwnd;
  s_rest += delta;
  // Division truncates toward zero, so both directions behave alike: a delta of 180 gives one step
  // and leaves 60, and a further 60 completes the second step. With -180 the result is -1 and -60.
  int steps = s_rest / kWheelDelta;
  s_rest -= steps * kWheelDelta;
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  WPARAM line = steps > 0 ? SB_LINEUP : SB_LINEDOWN;  // SB_LINELEFT and SB_LINERIGHT are the same numbers
  int lines = (steps < 0 ? -steps : steps) * kWheelLines;
  // The window is checked before each line because its scroll handler may destroy it.
  for (int i = 0; i < lines && IsWindow(hwnd); ++i) SendMessageA(hwnd, msg, line, 0);
  if (lines > 0 && IsWindow(hwnd)) SendMessageA(hwnd, msg, SB_ENDSCROLL, 0);
  // A turn too small for a full step still counts as handled, so the parent does not scroll by it
  // as well.
  return true;
}

// Takes a screen point and tests from the inside out: client area, scroll bars, caption, menu bar,
// then the sizing frame. The order matters, since the later tests assume the earlier areas are
// already ruled out.
LRESULT HitTest(Window* w, POINT pt) {
  POINT o = WinOriginOnScreen(w);
  int x = pt.x - o.x, y = pt.y - o.y;
  int W = w->Width(), H = w->Height();
  if (x < 0 || y < 0 || x >= W || y >= H) return HTNOWHERE;
  // The client rectangle is relative to the window's own corner, like x and y, so the two compare
  // directly.
  const RECT& c = w->client;
  if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return HTCLIENT;
  if ((w->style & WS_VSCROLL) && x >= c.right && y >= c.top && y < c.bottom) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && y >= c.bottom && x >= c.left && x < c.right) return HTHSCROLL;
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL) && x >= c.right && y >= c.bottom)
    return HTGROWBOX;
  int b = FrameBorderWidth(w);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Testing for a nonzero result would
  // take a plain border for a caption.
  bool caption = (w->style & WS_CAPTION) == WS_CAPTION;
  int cap_h = caption ? GetSystemMetrics((w->ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION) : 0;
  if (x >= b && x < W - b && y >= b && y < b + cap_h) {
    // The buttons are drawn by the platform on child windows only (a
    // top-level window's caption is the window manager's).
    if (w->parent != 0) {
      CaptionButtonRects r = CaptionButtonsOf(w);
      POINT p = {x, y};
      if (PtInRect(&r.close, p)) return HTCLOSE;
      if (PtInRect(&r.maximize, p)) return HTMAXBUTTON;
      if (PtInRect(&r.minimize, p)) return HTMINBUTTON;
    }
    if ((w->style & WS_SYSMENU) && x < b + GetSystemMetrics(SM_CXSIZE)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (WinHasMenuBar(w) && x >= b && x < W - b && y >= b + cap_h &&
      y < b + cap_h + GetSystemMetrics(SM_CYMENU))
    return HTMENU;
  if (w->style & WS_THICKFRAME) {
    // Corners are tested before edges, because a corner point lies on two edges. In a window 100
    // by 80 with a border of 4, the point (2, 78) is both left and bottom and gives HTBOTTOMLEFT.
    bool left = x < b, right = x >= W - b, top = y < b, bottom = y >= H - b;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  return HTBORDER;
}

}  // namespace
}  // namespace voka

using namespace voka;

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // A name may be a small integer resource id instead of a pointer; reading that as a string
      // would crash.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
        w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lParam);
      w->text = s != nullptr ? s : "";
      w->nc_dirty = true;
      if (WinIsTopLevel(w)) RegistryPublishChanged();
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (buf == nullptr || wParam == 0) return 0;
      // wParam counts the terminator. A buffer of 5 and the text "Window" give four characters and
      // the zero byte, and the result is 4. The check for 0 above keeps wParam - 1 from wrapping
      // round.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      memcpy(buf, w->text.data(), n);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SETREDRAW:
      // Switching redraw on again paints nothing by itself: the caller
      // invalidates what changed meanwhile.
      w->no_redraw = wParam == 0;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(hWnd, static_cast<HDC>(wParam)) ? 1 : 0;
    case WM_NCPAINT:
      PaintNonClient(w);
      return 0;
    case WM_NCACTIVATE:
      w->active_look = wParam != 0;
      w->nc_dirty = true;
      return TRUE;
    case WM_ACTIVATE:
      // The high word is nonzero for a minimized window, which gets no focus.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hWnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->IsChildStyle()) {
        // The parent is asked first, and a nonzero answer from it decides for the child.
        LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (w->IsChildStyle()) {
        if (SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // The parent's handler may have destroyed this window, so the pointer is fetched anew.
        if ((w = WinGet(hWnd)) == nullptr) return FALSE;
      }
      if (static_cast<SHORT>(LOWORD(lParam)) == HTCLIENT) {
        if (w->cls->cursor != 0) {
          SetCursor(w->cls->cursor);
          return TRUE;
        }
        return FALSE;
      }
      SetCursor(LoadCursorA(0, IDC_ARROW));
      return FALSE;
    case WM_NCHITTEST:
      return HitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // A press on a scroll bar starts its gesture through the window
      // menu's command, as documented, so a window can take it over.
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        // The low four bits carry the hit code: SC_VSCROLL (0xF070) with HTVSCROLL (7) is sent as
        // 0xF077. The WM_SYSCOMMAND case masks with 0xFFF0 to get the command back.
        SendMessageA(hWnd, WM_SYSCOMMAND, (wParam == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL) | wParam, lParam);
        return 0;
      }
      // From here on a double click does nothing; the scroll bars above take it as another press,
      // so fast clicking keeps scrolling.
      if (Msg == WM_NCLBUTTONDBLCLK) return 0;
      if (wParam == HTCLOSE) {
        SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
      }
      if (wParam == HTMAXBUTTON) {
        SendMessageA(hWnd, WM_SYSCOMMAND, w->state == ShowState::Maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
      }
      if (wParam == HTMINBUTTON) {
        SendMessageA(hWnd, WM_SYSCOMMAND, w->state == ShowState::Minimized ? SC_RESTORE : SC_MINIMIZE, lParam);
        return 0;
      }
      if (wParam == HTMENU && g_menu_bar_press != nullptr)
        g_menu_bar_press(hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      else if (wParam == HTSYSMENU && g_system_menu_press != nullptr)
        g_system_menu_press(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_KEYMENU:
          if (g_menu_key_hook != nullptr) g_menu_key_hook(hWnd, Msg, wParam, lParam);
          break;
        case SC_CLOSE:
          SendMessageA(hWnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          break;
        case SC_VSCROLL:
        case SC_HSCROLL:
          ScrollTrackPress(hWnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          break;
        case SC_MOVE:
        case SC_SIZE:
          WinKeyboardMoveSize(hWnd, (wParam & 0xFFF0) == SC_SIZE);
          break;
        default:
          break;
      }
      return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      if (g_menu_key_hook != nullptr) g_menu_key_hook(hWnd, Msg, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      // The menu hook sees the key first, and a nonzero answer ends its handling here.
      if (g_menu_key_hook != nullptr && g_menu_key_hook(hWnd, Msg, wParam, lParam)) return 0;
      // Alt+F4 closes the top-level window.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        HWND top = hWnd;
        while (Window* tw = WinGet(top)) {
          if (!tw->IsChildStyle()) break;
          top = tw->parent;
        }
        // Posted, not sent, so the window closes only after this key message has been dealt with.
        PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_KEYDOWN:
      // F1 asks for help on the window with the focus; menus and their
      // tracking windows answer F1 themselves.
      if (wParam == VK_F1 && !(GetKeyState(VK_CONTROL) & 0x8000) && w->cls != nullptr &&
          w->cls->name != "#32768") {
        HELPINFO hi = {};
        hi.cbSize = sizeof hi;
        hi.iContextType = HELPINFO_WINDOW;
        hi.iCtrlId = w->IsChildStyle() ? GetDlgCtrlID(hWnd) : 0;
        hi.hItemHandle = hWnd;
        GetCursorPos(&hi.MousePos);
        // The structure lives on this stack frame, so the message has to be sent; a posted one
        // would carry a dangling pointer.
        SendMessageA(hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
      }
      return 0;
    case WM_HELP: {
      // Unanswered, help goes to the parent of a child window or the owner
      // of a top-level one.
      HWND next = w->IsChildStyle() ? w->parent : w->owner;
      if (next != 0 && IsWindow(next)) return SendMessageA(next, Msg, wParam, lParam);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      if (w->IsChildStyle()) return SendMessageA(w->parent, Msg, wParam, lParam);
      return 0;
    case WM_MOUSEWHEEL:
      // The delta is the signed high word: 0xFF88 has to be read as -120, not 65416.
      if (WheelScrolls(hWnd, w, static_cast<short>(HIWORD(wParam)))) return 0;
      // The parent then tries its own scroll bars, so the wheel over a control that cannot scroll
      // moves the form around it.
      if (w->IsChildStyle()) return SendMessageA(w->parent, Msg, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_NOTIFYFORMAT:
      return 1;  // ANSI
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      // The control paints with the DC prepared here and fills its background with the returned
      // brush, so the background colour and the brush must match.
      SetTextColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return static_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORSCROLLBAR:
      return static_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      SetTextColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return static_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
      return 0;
  }
}
