// The box on a form: its window, painting, the division of the client area
// between navigation bar, scroll bars and content, and scrolling.
#include "controls/qelbox/box_control.h"

#include "platform/charset.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/menus.h"

namespace {

constexpr char kWindowClass[] = "QELBoxWindow";
constexpr UINT kTypedNumberMessage = 1025;

COLORREF Rgb(int32_t oleColour) {
  const uint32_t c = static_cast<uint32_t>(oleColour);
  if ((c & 0xFF000000u) == 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFF));
  return c & 0x00FFFFFFu;
}

// Pixels of the display in HIMETRIC units (hundredths of a millimetre).
SIZEL Himetric(SIZE pixels) {
  HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  int ppiX = display != 0 ? GetDeviceCaps(display, LOGPIXELSX) : 0;
  int ppiY = display != 0 ? GetDeviceCaps(display, LOGPIXELSY) : 0;
  if (display != 0) DeleteDC(display);
  if (ppiX <= 0) ppiX = 96;
  if (ppiY <= 0) ppiY = 96;
  return SIZEL{MulDiv(pixels.cx, 2540, ppiX), MulDiv(pixels.cy, 2540, ppiY)};
}

// Whether a menu is open or the keyboard works the form's menu bar: the
// focus is the menu's meanwhile and comes back.
bool MenuOpen() { return VokaInMenuMode() != FALSE; }

}  // namespace

// The text font at the device's resolution (sizes are points x 10000).
HFONT CVOKACtrl::MakeTextFont(HDC dc) {
  const VokaFontDesc& f = state_.textFont;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  const int height = -static_cast<int>(f.size * dpi / 720000);
  return CreateFontA(height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikethrough, static_cast<DWORD>(f.charset),
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, f.name.c_str());
}

LRESULT CALLBACK CVOKACtrl::WindowProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  auto* box = reinterpret_cast<CVOKACtrl*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  if (box == nullptr) return DefWindowProcA(w, message, wp, lp);
  const POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT r;
      GetClientRect(w, &r);
      box->OnDraw(dc, r);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      box->navigationLaidOut_ = false;
      box->nav_.DestroyBar();
      box->bars_.MarkDirty();
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      box->OnScroll(message == WM_VSCROLL, LOWORD(wp), static_cast<short>(HIWORD(wp)));
      return 0;
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      box->OnMouse(message, wp, pt);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      box->OnKey(message, wp, lp);
      return 0;
    case WM_COMMAND:
      // The text editor and the next button share the id 999: the
      // editor is told by its window.
      if (box->editor_ != 0 && static_cast<HWND>(lp) == box->editor_) {
        // A menu opened over the editor (its Edit menu among them) is no
        // move elsewhere: the edit stays open for the menu's commands.
        if (HIWORD(wp) == EN_KILLFOCUS && !MenuOpen()) box->CommitTextEdit();
        return 0;
      }
      if (LOWORD(wp) == CNavigationBar::kRecordFieldId) {
        if (HIWORD(wp) == EN_KILLFOCUS && !MenuOpen()) box->NavigationCommand(CNavigationBar::kRecordFieldId);
        return 0;
      }
      box->OnCommand(LOWORD(wp));
      return 0;
    case kTypedNumberMessage:
      box->NavigationCommand(CNavigationBar::kRecordFieldId);
      return 0;
    case WM_INITMENUPOPUP:
      // The Edit menu the container's frame shows for the box.
      if (box->inPlaceMenu_ != 0 && static_cast<HMENU>(wp) == GetSubMenu(box->inPlaceMenu_, 0))
        box->UpdateEditMenu(static_cast<HMENU>(wp));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORMSGBOX:
      if (box->background_ != 0) return static_cast<LRESULT>(box->background_);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      box->hwnd_ = 0;
      break;
    default: break;
  }
  return DefWindowProcA(w, message, wp, lp);
}

HWND CVOKACtrl::CreateControlWindow(HWND parent, const RECT& r) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CVOKACtrl::WindowProc;
    wc.lpszClassName = kWindowClass;
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    registered = RegisterClassA(&wc) != 0;
  }
  if (hwnd_ != 0) return hwnd_;
  hwnd_ = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | (state_.borderStyle ? WS_BORDER : 0),
                          r.left, r.top, r.right - r.left, r.bottom - r.top, parent, 0, 0, nullptr);
  if (hwnd_ == 0) return 0;
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  nav_.SetParent(hwnd_);
  navigationLaidOut_ = false;
  bars_.SetAllowed(state_.allowScrollBars);
  return hwnd_;
}

void CVOKACtrl::DestroyControlWindow() {
  ShowInPlaceMenu(false);
  CancelEditData();
  nav_.DestroyBar();
  bars_.DestroyBars();
  if (hwnd_ != 0 && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = 0;
  if (background_ != 0) DeleteObject(background_);
  background_ = 0;
}

// The next paint makes the brush in the new colour.
void CVOKACtrl::OnBackColorChanged() {
  if (background_ != 0) DeleteObject(background_);
  background_ = 0;
  InvalidateControl();
}

// The window's frame follows the style; the bar and the scroll bars are
// made again by the next layout, for the client area the frame leaves.
void CVOKACtrl::OnBorderStyleChanged() {
  if (hwnd_ != 0) {
    LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE);
    style = state_.borderStyle != 0 ? (style | WS_BORDER) : (style & ~static_cast<LONG_PTR>(WS_BORDER));
    SetWindowLongPtrA(hwnd_, GWL_STYLE, style);
    SetWindowPos(hwnd_, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  ResetLayout();
}

void CVOKACtrl::ResetLayout() {
  nav_.DestroyBar();
  navigationLaidOut_ = false;
  bars_.DestroyBars();
  InvalidateControl();
}

// A stand-alone bar is the whole control: the box asks its container for
// a small size, which the bar's own then replaces.
void CVOKACtrl::SetNavigationButtons(int32_t value) {
  state_.navigationButtons = value;
  if (value == 1 || value == 2) {
    SIZEL size = Himetric(SIZE{kStandaloneRequest, kStandaloneRequest});
    object_.SetExtent(1, &size);
  }
  ResetLayout();
}

// Without a window of its own the box is drawn by its container, which
// hears that the drawing changed.
void CVOKACtrl::InvalidateControl() {
  ++redraws_;
  if (hwnd_ != 0) InvalidateRect(hwnd_, nullptr, TRUE);
  else object_.ViewChanged();
}

void CVOKACtrl::Redraw() {
  ++redraws_;
  if (hwnd_ == 0) {
    object_.ViewChanged();
    return;
  }
  RECT content = ContentRect();
  InvalidateRect(hwnd_, &content, TRUE);
}

RECT CVOKACtrl::ContentRect() {
  RECT r{};
  if (hwnd_ != 0) GetClientRect(hwnd_, &r);
  nav_.TakeArea(&r);
  if (bars_.IsVisible(true) && !nav_.CoversEdge(true)) r.right -= state_.scrollBarWidth;
  if (bars_.IsVisible(false) && !nav_.CoversEdge(false)) r.bottom -= state_.scrollBarWidth;
  return r;
}

void CVOKACtrl::NavigationLayout() {
  if (navigationLaidOut_ || hwnd_ == 0) return;
  navigationLaidOut_ = true;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int width = state_.scrollBarWidth;
  RECT horizontal, vertical;
  if (state_.navigationButtons <= 0) {
    horizontal = RECT{client.left, client.bottom - width, client.right, client.bottom + 1};
    vertical = RECT{client.right - width, client.top, client.right + 1, client.bottom + 1};
  } else {
    nav_.CreateBar(state_.navigationButtons, width);
    nav_.HorizontalScrollBarRect(client, &horizontal);
    nav_.VerticalScrollBarRect(client, &vertical);
    const bool userMode = site_ == nullptr || site_->UserMode();
    ShowRecordState(userMode ? TotalRecords() : 0);
  }
  bars_.SetHorizontalRect(horizontal);
  bars_.SetVerticalRect(vertical);
  bars_.SetNavigationOff(state_.navigationButtons <= 0);
}

// The bar shows the index and the count; next and last stay off at the
// end of a known count.
void CVOKACtrl::ShowRecordState(int32_t count) {
  const int32_t index = state_.cursorIndex;
  nav_.SetRecordCount(count);
  nav_.SetRecordNumber(index);
  int mask = index > 1 ? 15 : 9;
  if (count >= 0 && index >= count) mask &= ~(1 | 8);
  nav_.EnableButtons(mask);
  nav_.ShowBar(state_.dataOrQuery);
}

void CVOKACtrl::DrawDesignText(HDC dc, const RECT& r) {
  std::string text = "Name: " + (site_ != nullptr ? site_->DisplayName() : state_.name);
  if (!state_.fieldName.empty()) text += "\nField: " + state_.fieldName;
  if (!state_.sameRecordName.empty()) text += "\nSameRecord: " + state_.sameRecordName;
  if (!state_.nextRecordName.empty()) text += "\nNextRecord: " + state_.nextRecordName;
  if (!state_.parentOfName.empty()) text += "\nParentOf: " + state_.parentOfName;
  RECT box = r;
  SetTextColor(dc, Rgb(state_.foreColor));
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK);
}

void CVOKACtrl::OnDraw(HDC dc, const RECT& bounds) {
  const COLORREF back = Rgb(state_.backColor);
  LinkBeforeUse();
  if (background_ == 0) background_ = CreateSolidBrush(back);
  CValueHolder& h = CurrentHolder();
  const bool screen = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
  HFONT textFont = MakeTextFont(dc);
  if (!screen) {
    HGDIOBJ old = SelectObject(dc, textFont);
    SetTextColor(dc, Rgb(state_.foreColor));
    h.PrepareDisplay(dc, &state_.moleculeFont, bounds);
    h.Draw(dc, bounds);
    SelectObject(dc, old);
    DeleteObject(textFont);
    return;
  }
  SetMapMode(dc, MM_TEXT);
  RECT r = bounds;
  if (hwnd_ != 0) {
    // Laid out first, so the first paint already shows the bar.
    NavigationLayout();
    nav_.PaintBar(dc, background_);
    nav_.TakeArea(&r);
  }
  FillRect(dc, &r, background_);
  const bool userMode = site_ == nullptr || site_->UserMode();
  if (!userMode) {
    DrawDesignText(dc, r);
    DeleteObject(textFont);
    return;
  }
  if (nav_.IsStandalone(state_.navigationButtons)) {
    DeleteObject(textFont);
    return;
  }
  SetBkColor(dc, back);
  HGDIOBJ old = 0;
  if (hwnd_ != 0 || state_.vb3StyleEvents) old = SelectObject(dc, textFont);
  SetTextColor(dc, Rgb(state_.foreColor));
  h.PrepareDisplay(dc, &state_.moleculeFont, r);
  if (hwnd_ != 0) bars_.Update(hwnd_, h, r);
  bars_.TrimContent(&r);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  h.Draw(dc, r);
  RestoreDC(dc, saved);
  if (old != 0) SelectObject(dc, old);
  DeleteObject(textFont);
}

void CVOKACtrl::OnDrawMetafile(HDC dc, const RECT& bounds) {
  CValueHolder& h = CurrentHolder();
  const int sx = h.ScrollPosition(false), sy = h.ScrollPosition(true);
  h.SetScrollPosition(false, 0);
  h.SetScrollPosition(true, 0);
  HBRUSH brush = CreateSolidBrush(Rgb(state_.backColor));
  FillRect(dc, &bounds, brush);
  DeleteObject(brush);
  SetBkColor(dc, Rgb(state_.backColor));
  HFONT textFont = MakeTextFont(dc);
  HGDIOBJ old = SelectObject(dc, textFont);
  SetTextColor(dc, Rgb(state_.foreColor));
  h.Draw(dc, bounds);
  SelectObject(dc, old);
  DeleteObject(textFont);
  h.SetScrollPosition(false, sx);
  h.SetScrollPosition(true, sy);
}

SIZE CVOKACtrl::StandaloneSize() {
  if (!nav_.IsStandalone(state_.navigationButtons)) return SIZE{0, 0};
  nav_.LayoutBar(state_.navigationButtons, state_.scrollBarWidth, 32000, 32000);
  return SIZE{nav_.StripWidth() + 2, nav_.StripHeight() + 2};
}

bool CVOKACtrl::OnSetExtent(SIZEL* size) {
  const SIZE bar = StandaloneSize();
  if (bar.cx > 0 && bar.cy > 0) {
    *size = Himetric(bar);
    // A box on its form already takes the bar's size at once.
    if (hwnd_ != 0)
      SetWindowPos(hwnd_, 0, 0, 0, bar.cx, bar.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

void CVOKACtrl::OnScroll(bool vertical, int code, int thumb) {
  RECT content = ContentRect();
  bars_.TrimContent(&content);
  CValueHolder& h = CurrentHolder();
  const int moved = h.Scroll(code, thumb, vertical, content);
  if (moved == 0) return;
  HWND bar = bars_.bar(vertical);
  if (bar != 0) SetScrollPos(bar, SB_CTL, h.ScrollPosition(vertical), TRUE);
  if (hwnd_ != 0) {
    ScrollWindow(hwnd_, vertical ? 0 : moved, vertical ? moved : 0, &content, &content);
    InvalidateRect(hwnd_, &content, TRUE);
  }
}

// The stock key events: KeyDown and KeyUp (key code by reference, shift
// state), KeyPress (character by reference). A handler may change the key.
void CVOKACtrl::OnKey(UINT message, WPARAM wp, LPARAM) {
  SHORT key = static_cast<SHORT>(wp);
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_I2 | VT_BYREF;
  args[0].piVal = &key;
  if (message == WM_CHAR) {
    FireEvent(kEventKeyPress, args, 1);
    return;
  }
  const SHORT shift = static_cast<SHORT>(((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) |
                                         ((GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0) |
                                         ((GetKeyState(VK_MENU) & 0x8000) ? 4 : 0));
  args[1].vt = VT_I2;
  args[1].iVal = shift;
  FireEvent(message == WM_KEYDOWN ? kEventKeyDown : kEventKeyUp, args, 2);
}
