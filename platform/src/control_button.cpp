// The "Button" class: push buttons, check boxes (two- and three-state,
// automatic or not), radio buttons, group boxes and owner-drawn buttons.
#include "control_internal.h"

#include <algorithm>

using namespace voka;

namespace {

// Implements one window class whose behaviour is chosen by the style's type bits, read afresh
// through Kind when needed. Mouse, space bar and BM_CLICK work through BM_SETSTATE for the pressed
// look and end in Click, which changes the check by BM_SETCHECK and then notifies the parent.
// Paint draws from the same per-window ButtonState, which is made on a window's first message and
// dropped at WM_NCDESTROY. An automatic radio button also unchecks the others of its group by
// sending them BM_SETCHECK.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  // True from a mouse press until release or loss of capture; the pushed look may go off and on
  // meanwhile as the pointer leaves and returns.
  bool tracking = false;
  HANDLE image = 0;
  HFONT font = 0;
};

ControlStates<ButtonState>& States() {
  static ControlStates<ButtonState> s;
  return s;
}

DWORD Kind(HWND h) { return CtlStyle(h) & BS_TYPEMASK; }

bool IsCheck(DWORD k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsPush(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_PUSHBOX; }

// In "S&election" the mark is dropped, giving "Selection"; "&&" gives one "&", and a "&" at the
// very end stays. Text beyond 511 characters is cut by the buffer.
std::string Label(HWND h) {
  char buf[512];
  int n = GetWindowTextA(h, buf, sizeof buf);
  std::string s(buf, static_cast<size_t>(n > 0 ? n : 0));
  // The mnemonic marks are not drawn.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
    }
    out += s[i];
  }
  return out;
}

// An automatic radio button checks itself and clears the others of its
// group.
void AutoRadio(HWND h) {
  HWND parent = GetParent(h);
  if (parent != 0) {
    HWND start = h;
    HWND c = GetNextDlgGroupItem(parent, h, FALSE);
    // The walk goes round the group until it is back at the start. It also stops on a null or on a
    // window that is its own successor, which would otherwise loop for ever.
    while (c != 0 && c != start) {
      if (Kind(c) == BS_AUTORADIOBUTTON) SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
      HWND n = GetNextDlgGroupItem(parent, c, FALSE);
      if (n == c) break;
      c = n;
    }
  }
  // Last, so that the tab stop taken from the others ends up on this button.
  SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
}

// The check changes before BN_CLICKED is sent, so the parent's handler reads the new state. The
// notification comes last because the handler may destroy the button.
void Click(HWND h) {
  ButtonState* st = States().Get(h);
  if (st == nullptr) return;
  switch (Kind(h)) {
    case BS_AUTOCHECKBOX:
      SendMessageA(h, BM_SETCHECK, st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Unchecked 0, checked 1, indeterminate 2, then (2 + 1) % 3 = 0 again.
      SendMessageA(h, BM_SETCHECK, (st->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      AutoRadio(h);
      break;
    default:
      break;
  }
  CtlNotify(h, BN_CLICKED);
}

void Paint(HWND h, HDC dc) {
  ButtonState* st = States().Get(h);
  if (st == nullptr) return;
  RECT rc;
  GetClientRect(h, &rc);
  DWORD kind = Kind(h);
  bool enabled = IsWindowEnabled(h) != 0;
  COLORREF text = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // The parent draws the whole button, background included, so nothing is painted here.
  if (kind == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(CtlId(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (st->pushed ? ODS_SELECTED : 0) | (st->focus ? ODS_FOCUS : 0) |
                    (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    SendMessageA(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HBRUSH bg = CtlColorBrush(h, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
  FillRect(dc, &rc, bg);
  std::string label = Label(h);
  if (IsPush(kind) || (CtlStyle(h) & BS_PUSHLIKE)) {
    RECT r = rc;
    bool pressed = st->pushed || ((CtlStyle(h) & BS_PUSHLIKE) && st->check == BST_CHECKED);
    if (kind == BS_DEFPUSHBUTTON) {
      CtlFrame(dc, r, GetSysColor(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    if (pressed) {
      CtlFrame(dc, r, GetSysColor(COLOR_BTNSHADOW));
    } else {
      CtlEdge(dc, r, true);
    }
    RECT t = r;
    if (pressed) OffsetRect(&t, 1, 1);
    BITMAP bm = {};
    if ((CtlStyle(h) & BS_BITMAP) && st->image != 0 && GetObjectA(st->image, sizeof bm, &bm) != 0) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, st->image);
      BitBlt(dc, (t.left + t.right - bm.bmWidth) / 2, (t.top + t.bottom - bm.bmHeight) / 2, bm.bmWidth,
             bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
    } else {
      CtlText(h, dc, label, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, text);
    }
    if (st->focus) {
      RECT f = r;
      InflateRect(&f, -4, -4);
      DrawFocusRect(dc, &f);
    }
    return;
  }
  if (kind == BS_GROUPBOX) {
    int lh = CtlLineHeight(h);
    // The frame starts half a text line down, so the label sits across its top edge: a 16-pixel
    // line puts it at 8. The second frame, one pixel in, gives the etched look, and the label's
    // strip is filled to break both lines.
    RECT frame = {rc.left, rc.top + lh / 2, rc.right, rc.bottom};
    CtlFrame(dc, frame, GetSysColor(COLOR_BTNSHADOW));
    RECT inner = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    CtlFrame(dc, inner, GetSysColor(COLOR_BTNHIGHLIGHT));
    if (!label.empty()) {
      int w = CtlTextWidth(h, label);
      RECT t = {rc.left + 8, rc.top, rc.left + 12 + w, rc.top + lh};
      FillRect(dc, &t, bg);
      t.left += 2;
      CtlText(h, dc, label, t, DT_LEFT | DT_SINGLELINE, text);
    }
    return;
  }
  // Check boxes and radio buttons: a 13-pixel box with the label beside it.
  const int box = 13;
  bool left_text = (CtlStyle(h) & BS_LEFTTEXT) != 0;
  int by = rc.top + (rc.bottom - rc.top - box) / 2;
  int bx = left_text ? rc.right - box : rc.left;
  RECT b = {bx, by, bx + box, by + box};
  bool indeterminate = st->check == BST_INDETERMINATE;
  COLORREF well = GetSysColor(st->pushed || indeterminate || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
  if (IsRadio(kind)) {
    // A round well: shadow above and left, highlight below and right.
    auto disc = [&](int inset, COLORREF pen_c, COLORREF fill_c) {
      HPEN pen = CreatePen(PS_SOLID, 1, pen_c);
      HBRUSH br = CreateSolidBrush(fill_c);
      HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, br);
      Ellipse(dc, b.left + inset, b.top + inset, b.right - inset, b.bottom - inset);
      // A selected pen or brush cannot be deleted, so the old ones go back first.
      SelectObject(dc, op);
      SelectObject(dc, ob);
      DeleteObject(pen);
      DeleteObject(br);
    };
    disc(0, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    disc(1, GetSysColor(COLOR_3DDKSHADOW), well);
    if (st->check == BST_CHECKED) disc(4, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT));
  } else {
    CtlFill(dc, b, well);
    CtlEdge(dc, b, false);
  }
  if (IsCheck(kind) && st->check != BST_UNCHECKED) {
    COLORREF mark = GetSysColor(indeterminate || !enabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    // Seven columns of three pixels: the tops run 5, 6, 7, 8, 7, 6, 5 below the box's top edge,
    // one stroke down and one up.
    for (int i = 0; i < 7; ++i) {  // the tick
      int x = b.left + 3 + i;
      int y = b.top + (i < 3 ? 5 + i : 9 - (i - 2));
      CtlFill(dc, {x, y, x + 1, y + 3}, mark);
    }
  }
  RECT t = left_text ? RECT{rc.left, rc.top, bx - 4, rc.bottom}
                     : RECT{bx + box + 4, rc.top, rc.right, rc.bottom};
  CtlText(h, dc, label, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, text);
  if (st->focus && !label.empty()) {
    RECT f = {t.left - 1, t.top + 1, std::min<LONG>(t.right, t.left + CtlTextWidth(h, label) + 2), t.bottom - 1};
    DrawFocusRect(dc, &f);
  }
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ButtonState* st = States().Get(h);
  // WM_NCDESTROY makes no state, so st can be null there; the other cases use it without a check.
  if (st == nullptr && msg != WM_NCDESTROY) st = States().Make(h);
  LRESULT common = 0;
  if (st != nullptr && CtlCommonMessage(h, msg, wp, lp, &st->font, Paint, &common)) return common;
  switch (msg) {
    case WM_GETDLGCODE: {
      DWORD k = Kind(h);
      if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (k == BS_PUSHBUTTON || k == BS_PUSHBOX) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (k == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case BM_GETCHECK:
      return IsCheck(Kind(h)) || IsRadio(Kind(h)) ? st->check : 0;
    case BM_SETCHECK: {
      DWORD k = Kind(h);
      UINT v = static_cast<UINT>(wp);
      // A value above 2 counts as checked, and so does indeterminate for a button without a third
      // state: 2 sent to a BS_AUTOCHECKBOX stores 1.
      if (v > BST_INDETERMINATE) v = BST_CHECKED;
      if (v == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE) v = BST_CHECKED;
      if (!IsCheck(k) && !IsRadio(k)) return 0;
      if (st->check != v) {
        st->check = v;
        InvalidateRect(h, nullptr, FALSE);
      }
      // A checked radio button becomes the tab stop of its group.
      if (k == BS_AUTORADIOBUTTON) {
        DWORD s = CtlStyle(h);
        SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(v == BST_CHECKED ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP)));
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check uses the two low bits and the other flags lie above it: checked with focus is 1
      // | 8 = 9.
      return st->check | (st->pushed ? BST_PUSHED : 0) | (st->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      // Repaints only on a change, as WM_MOUSEMOVE sends this for every move while tracking.
      if (st->pushed != (wp != 0)) {
        st->pushed = wp != 0;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case BM_SETSTYLE: {
      DWORD s = CtlStyle(h);
      // BS_ styles fill the low 16 bits; the window styles above them must survive.
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((s & ~0xFFFFu) | (static_cast<DWORD>(wp) & 0xFFFFu)));
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(h)) return 0;
      SendMessageA(h, BM_SETSTATE, TRUE, 0);
      SendMessageA(h, BM_SETSTATE, FALSE, 0);
      Click(h);
      return 0;
    case BM_GETIMAGE:
      return static_cast<LRESULT>(st->image);
    case BM_SETIMAGE: {
      HANDLE old = st->image;
      // The old image is handed back for the caller to deal with; the button deletes neither.
      st->image = static_cast<HANDLE>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Kind(h) == BS_GROUPBOX) return 0;
      // Capture lets the release arrive even when the pointer has left the button.
      SetCapture(h);
      st->tracking = true;
      if (GetFocus() != h) SetFocus(h);
      SendMessageA(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (st->tracking) {
        RECT rc;
        GetClientRect(h, &rc);
        POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        SendMessageA(h, BM_SETSTATE, PtInRect(&rc, p), 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->tracking) {
        // Cleared before the capture is released, or WM_CAPTURECHANGED would take the release for
        // a cancelled press.
        st->tracking = false;
        RECT rc;
        GetClientRect(h, &rc);
        POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        bool inside = PtInRect(&rc, p) != 0;
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
        if (GetCapture() == h) ReleaseCapture();
        // Released outside, the press is given up without a click. The IsWindow test is there
        // because the messages sent just before can end in the window's destruction.
        if (inside && IsWindow(h)) Click(h);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (st->tracking && static_cast<HWND>(lp) != h) {
        st->tracking = false;
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && Kind(h) != BS_GROUPBOX) SendMessageA(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_KEYUP:
      // A click needs the press to have begun here: WM_KILLFOCUS clears pushed, so a space bar let
      // go after the focus moved does nothing.
      if (wp == VK_SPACE && st->pushed) {
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
        Click(h);
      }
      return 0;
    case WM_SETFOCUS:
      st->focus = true;
      InvalidateRect(h, nullptr, FALSE);
      if (CtlStyle(h) & BS_NOTIFY) CtlNotify(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      if (st->pushed) SendMessageA(h, BM_SETSTATE, FALSE, 0);
      InvalidateRect(h, nullptr, FALSE);
      if (CtlStyle(h) & BS_NOTIFY) CtlNotify(h, BN_KILLFOCUS);
      return 0;
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
// CS_DBLCLKS turns a quick second press into WM_LBUTTONDBLCLK, which ButtonProc handles like a
// first one. The redraw styles repaint the whole button on a new size, since its content is
// centred.
void RegisterButtonClass() {
  CtlRegisterClass("Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
}
}  // namespace voka
