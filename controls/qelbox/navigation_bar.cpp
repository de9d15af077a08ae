// Laying out, creating and painting the navigation bar.
#include "controls/qelbox/navigation_bar.h"

#include "platform/controls.h"
#include "platform/fonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Picks a button size that fits the thickness of the scroll bars, then creates, places and paints
// the record buttons, with a number field and a counter if a horizontal bar has room. CreateBar
// needs the parent window set first; it lets LayoutBar and PrepareFont choose sizes, then fills
// the bar and strip rectangles that painting, TakeArea and the scroll bar rectangles read. Clicks
// leave through ButtonProc as WM_COMMAND to the parent, which answers by setting number, count and
// enabled buttons. The texts are kept apart from the windows, so they outlive DestroyBar and
// appear in the next bar.
constexpr uint32_t kFlags[11] = {0, 0x06, 0x30, 0x06, 0x0C, 0x03, 0x09, 0x60, 0xC0, 0x30, 0x90};
constexpr char kButtonClass[] = "QELNavButton";

// A bitmap button: the up, down and disabled images; clicks go to the
// parent as WM_COMMAND with the button's id.
struct ButtonState {
  // Owned by the button window once the state is attached to it; indexed 0 up, 1 down, 2 disabled.
  HBITMAP images[3] = {};
  bool pressed = false;
};

// Null until CreateBar attaches the state, so messages sent during window creation must cope
// without one.
ButtonState* StateOf(HWND w) { return reinterpret_cast<ButtonState*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

LRESULT CALLBACK ButtonProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  ButtonState* st = StateOf(w);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      if (st != nullptr) {
        // Disabled wins over pressed, so a button disabled while held down shows its disabled
        // image.
        const int image = !IsWindowEnabled(w) ? 2 : st->pressed ? 1 : 0;
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, st->images[image]);
        RECT r;
        GetClientRect(w, &r);
        BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before the DC goes, since the state keeps it for
        // later paints.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (st != nullptr && IsWindowEnabled(w)) {
        st->pressed = true;
        // Capture brings the release here even when the mouse has left the button; without it the
        // button could stay drawn as pressed.
        SetCapture(w);
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st != nullptr && st->pressed) {
        st->pressed = false;
        ReleaseCapture();
        InvalidateRect(w, nullptr, FALSE);
        RECT r;
        GetClientRect(w, &r);
        // Under capture the release point may lie left of or above the button, so the coordinates
        // are read as signed values.
        POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        // Letting go outside the button cancels the click.
        if (PtInRect(&r, p)) {
          const int id = GetDlgCtrlID(w);
          // The state is settled before this call and not read after it, because a parent that
          // destroys the bar in response also frees st.
          SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(w));
        }
      }
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_NCDESTROY:
      // The last message of the window frees the state and its images, however the window came to
      // be destroyed, so DestroyBar has nothing else to release for a button.
      if (st != nullptr) {
        for (HBITMAP b : st->images)
          if (b != 0) DeleteObject(b);
        delete st;
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      }
      break;
    default: break;
  }
  return DefWindowProcA(w, message, wp, lp);
}

void RegisterButtonClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  // The class has no CS_DBLCLKS style, so the second press of a quick pair arrives as another
  // WM_LBUTTONDOWN and counts as a click of its own.
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = kButtonClass;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  // Set only on success, so a failed registration is tried again with the next bar.
  done = RegisterClassA(&wc) != 0;
}

// Measures with the font selected in dc; the caller selects it first.
int TextWidth(HDC dc, const char* text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
  return size.cx;
}

}  // namespace

// Before C++17 a static constexpr array indexed at run time needs this definition outside the
// class.
constexpr int CNavigationBar::kButtonIds[4];

CNavigationBar::CNavigationBar() = default;

// The windows go before the font, which the number field still uses.
CNavigationBar::~CNavigationBar() {
  DestroyBar();
  if (font_ != 0) DeleteObject(font_);
}

// For horizontal bars 0x01 is the top edge, 0x04 the bottom, 0x02 buttons at the left, 0x08 at the
// right. For vertical bars 0x10 is buttons at the top, 0x40 at the bottom, 0x20 the left edge,
// 0x80 the right. Style 4 has 0x0C: bottom edge, buttons at the right. Hence 0x11 tests for top
// and 0x22 for left in either direction. Styles out of range give 0.
uint32_t CNavigationBar::StyleFlags(int32_t style) { return style >= 0 && style <= 10 ? kFlags[style] : 0; }

// Sets kind_ from the room along the bar: 1 has buttons, field and counter, 2 has buttons only, 0
// does not fit. With s = 16, kind 2 needs 60 pixels and kind 1 needs 59 plus both text widths.
void CNavigationBar::PrepareFont(int s, int room) {
  if (font_ != 0) DeleteObject(font_);
  font_ = CreateFontA(s - 1, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                      PROOF_QUALITY, FF_SWISS, "Arial");
  HDC dc = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  HGDIOBJ old = SelectObject(dc, font_);
  fieldWidth_ = TextWidth(dc, " 5555555 ");
  // The counter must hold both a seven-digit count and the unknown text, so the wider one decides.
  const int a = TextWidth(dc, " of 5555555 "), b = TextWidth(dc, "  of Unknown  ");
  counterWidth_ = a > b ? a : b;
  SelectObject(dc, old);
  DeleteDC(dc);
  if (room >= counterWidth_ + fieldWidth_ + 4 * s - 5 && horizontal()) kind_ = 1;
  else if (room >= 4 * s - 4) kind_ = 2;
  else kind_ = 0;
  // Later sums add these widths without asking for the kind, so they must be 0 when there is no
  // field.
  if (kind_ != 1) counterWidth_ = fieldWidth_ = 0;
}

// Computes sizes without creating windows, so it also serves to ask how large a stand-alone bar
// would be. A style out of range changes nothing and returns whether the previous layout fitted.
bool CNavigationBar::LayoutBar(int32_t style, int thickness, int horizontalRoom, int verticalRoom) {
  if (style < 0 || style > 10) return kind_ > 0;
  kind_ = 0;
  bar_ = RECT{};
  style_ = style;
  sizeClass_ = -1;
  // The widths run from large to small, so the first that fits is the largest: a thickness of 15
  // gives the 14-pixel class, and one below 12 gives none.
  for (int i = 0; i < 3; ++i)
    if (referenceWidths_[i] > 0 && referenceWidths_[i] <= thickness) {
      sizeClass_ = i;
      break;
    }
  if (sizeClass_ < 0 || style == 0) {
    counterWidth_ = fieldWidth_ = 0;
    return false;
  }
  const int s = ButtonSize(sizeClass_);
  PrepareFont(s, horizontal() ? horizontalRoom : verticalRoom);
  if (kind_ > 0) {
    if (horizontal()) strip_ = RECT{0, 0, 4 * s - 5 + counterWidth_ + fieldWidth_, s - 2};
    else strip_ = RECT{0, 0, s - 2, 4 * s - 5};
  }
  return kind_ > 0;
}

// Does nothing while a bar exists; call DestroyBar first to change style or size. The buttons
// start disabled until EnableButtons is called.
bool CNavigationBar::CreateBar(int32_t style, int thickness) {
  if (buttons_[0] != 0 || style < 0 || style > 10 || parent_ == 0) return false;
  RECT R;
  GetClientRect(parent_, &R);
  // The room is one pixel more than the client area because the strip reaches one pixel past its
  // edge.
  if (!LayoutBar(style, thickness, R.right - R.left + 1, R.bottom - R.top + 1)) return false;
  RegisterButtonClass();
  const int s = ButtonSize(sizeClass_);
  // Neighbouring buttons overlap by one pixel and the outermost border lies just outside the
  // client area. With s = 16, no field and a client 200 wide, style 4 starts at 200 - 60 = 140;
  // the buttons stand at 140, 155, 170 and 185, and the last ends at 201.
  const int L = 4 * s - 4 + counterWidth_ + fieldWidth_;
  POINT at{};
  switch (style) {
    case 1: case 3: at = POINT{R.left - 1, R.bottom - s + 1}; break;
    case 2: case 5: case 9: at = POINT{R.left - 1, R.top - 1}; break;
    case 4: at = POINT{R.right - L, R.bottom - s + 1}; break;
    case 6: at = POINT{R.right - L, R.top - 1}; break;
    case 7: at = POINT{R.left - 1, R.bottom - L}; break;
    case 8: at = POINT{R.right - s + 1, R.bottom - L}; break;
    case 10: at = POINT{R.right - s + 1, R.top - 1}; break;
    default: return false;
  }
  const bool h = horizontal();
  // Order on screen, which differs from the order of the enum values that index the arrays.
  const Button order[4] = {kFirst, kPrevious, kNext, kLast};
  for (Button b : order) {
    auto* st = new ButtonState;
    for (int image = 0; image < 3; ++image) st->images[image] = MakeBitmap(BitmapId(h, sizeClass_, image, b));
    HWND w = CreateWindowExA(0, kButtonClass, "", WS_CHILD | WS_VISIBLE | WS_DISABLED, at.x, at.y, s, s, parent_,
                             static_cast<HMENU>(kButtonIds[b]), 0, nullptr);
    // No window has taken over the state yet, so the images and the state are freed here.
    if (w == 0) {
      for (HBITMAP bm : st->images)
        if (bm != 0) DeleteObject(bm);
      delete st;
      return false;
    }
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(st));
    buttons_[b] = w;
    buttonRects_[b] = RECT{at.x, at.y, at.x + s, at.y + s};
    // The field and the counter sit in the gap left after the previous button.
    if (h) at.x += s - 1 + (b == kPrevious && kind_ == 1 ? counterWidth_ + fieldWidth_ : 0);
    else at.y += s - 1;
  }
  const RECT& first = buttonRects_[kFirst];
  const RECT& last = buttonRects_[kLast];
  if (h) {
    bar_ = RECT{R.left, last.top, R.right, last.bottom};
    strip_ = RECT{first.left, bar_.top, last.right, bar_.bottom};
    field_ = RECT{buttonRects_[kPrevious].right, bar_.top, buttonRects_[kPrevious].right + fieldWidth_, bar_.bottom};
    // The counter lies in the bar: over the client's full height its text
    // (drawn at the rectangle's top) would land in the content, which is
    // painted over it.
    counter_ = RECT{field_.right + 3, bar_.top, buttonRects_[kNext].left, bar_.bottom};
    if (kind_ == 1) {
      // The field leaves free the pixel row of the dividing line, which PaintBar draws on the side
      // facing the content: the lowest row of a top bar, the first row of a bottom bar.
      const bool top = (StyleFlags(style_) & 0x11) != 0;
      // ES_WANTRETURN keeps Enter in the field when the form is a dialog, instead of pressing its
      // default button.
      edit_ = CreateWindowExA(0, "EDIT", numberText_.c_str(), WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_MULTILINE,
                              field_.left + 1, field_.top + (top ? 0 : 1), fieldWidth_ - 1,
                              field_.bottom - field_.top - 1, parent_,
                              static_cast<HMENU>(kRecordFieldId), 0, nullptr);
      if (edit_ != 0) {
        SendMessageA(edit_, WM_SETFONT, static_cast<WPARAM>(font_), 0);
        MakeNumberEdit(edit_);
      }
    }
  } else {
    bar_ = RECT{last.left, R.top, last.right, R.bottom};
    strip_ = RECT{bar_.left, first.top, bar_.right, last.bottom};
  }
  InvalidateRect(parent_, &bar_, TRUE);
  return true;
}

void CNavigationBar::DestroyBar() {
  for (HWND& b : buttons_) {
    // Destroying the parent takes its child windows along, so a stored handle may already be dead.
    if (b != 0 && IsWindow(b)) DestroyWindow(b);
    b = 0;
  }
  if (edit_ != 0 && IsWindow(edit_)) DestroyWindow(edit_);
  edit_ = 0;
}

// Call it after CreateBar, which sets the rectangles; without buttons it paints nothing.
void CNavigationBar::PaintBar(HDC dc, HBRUSH background) {
  if (buttons_[0] == 0) return;
  FillRect(dc, &bar_, background);
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const uint32_t flags = StyleFlags(style_);
  if (horizontal()) {
    const int y = (flags & 0x11) != 0 ? bar_.bottom - 1 : bar_.top;
    MoveToEx(dc, bar_.left, y, nullptr);
    LineTo(dc, bar_.right, y);
    MoveToEx(dc, field_.right + 2, bar_.top, nullptr);
    LineTo(dc, field_.right + 2, bar_.bottom);
    if (kind_ == 1 && shown_ && font_ != 0) {
      HGDIOBJ oldFont = SelectObject(dc, font_);
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, counter_.left + 2, counter_.top + 1, counterText_.c_str(), static_cast<int>(counterText_.size()));
      SelectObject(dc, oldFont);
    }
  } else {
    const int x = (flags & 0x22) != 0 ? bar_.right - 1 : bar_.left;
    MoveToEx(dc, x, bar_.top, nullptr);
    LineTo(dc, x, bar_.bottom);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CNavigationBar::ShowBar(bool show) {
  // The counter is painted rather than being a window, so this flag hides it from the next paint
  // on.
  shown_ = show;
  for (HWND b : buttons_)
    if (b != 0) ShowWindow(b, show ? SW_SHOW : SW_HIDE);
  if (edit_ != 0) ShowWindow(edit_, show ? SW_SHOW : SW_HIDE);
}

// Disabling also clears number and count; enabling does not bring them back, so they must be set
// again.
void CNavigationBar::EnableBar(bool enable) {
  for (HWND b : buttons_)
    if (b != 0 && (IsWindowEnabled(b) != 0) != enable) EnableWindow(b, enable);
  if (!enable) ResetNumbers();
}

// Bit i stands for button index i: 1 next, 2 previous, 4 first, 8 last. At record 5 of 5 the box
// passes 15 & ~9 = 6, leaving previous and first.
void CNavigationBar::EnableButtons(int mask) {
  for (int i = 0; i < 4; ++i) {
    const bool on = (mask & (1 << i)) != 0;
    if (buttons_[i] != 0 && (IsWindowEnabled(buttons_[i]) != 0) != on) EnableWindow(buttons_[i], on);
  }
}

bool CNavigationBar::ButtonEnabledForTest(Button b) const { return buttons_[b] != 0 && IsWindowEnabled(buttons_[b]) != 0; }

void CNavigationBar::SetRecordNumber(int32_t n) {
  number_ = n;
  char text[32];
  snprintf(text, sizeof text, "%ld", static_cast<long>(n));
  numberText_ = text;
  if (edit_ != 0) {
    DWORD start = 0, end = 0;
    // Setting the text moves the caret to the start, so the selection is saved and put back.
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SetWindowTextA(edit_, text);
    SendMessageA(edit_, EM_SETSEL, start, end);
  }
}

int32_t CNavigationBar::GetTypedNumber() const {
  if (edit_ == 0) return 0;
  char text[64] = {};
  GetWindowTextA(edit_, text, sizeof text);
  // Empty text gives 0, the same answer as a bar without a field.
  return static_cast<int32_t>(strtol(text, nullptr, 10));
}

void CNavigationBar::SetRecordCount(int32_t n) {
  // After a reset the count is -1 with no text: an unknown count must still
  // be shown as such.
  if (n == count_ && !counterText_.empty()) return;
  // A negative count means unknown.
  count_ = n;
  char text[48];
  if (n >= 0) snprintf(text, sizeof text, "of %ld", static_cast<long>(n));
  else snprintf(text, sizeof text, "of Unknown");
  counterText_ = text;
  if (buttons_[0] != 0) InvalidateRect(parent_, &counter_, TRUE);
}

void CNavigationBar::ResetNumbers() {
  number_ = count_ = -1;
  numberText_.clear();
  counterText_.clear();
  if (buttons_[0] != 0) {
    InvalidateRect(parent_, &counter_, TRUE);
    if (edit_ != 0) {
      SetWindowTextA(edit_, "");
      SendMessageA(edit_, EM_SETSEL, 0, 0);
    }
  }
}

// Takes one pixel less than the strip, whose outer row or column lies outside the client area. A
// 16-pixel bar at the bottom of a client 100 high spans 85 to 101, and the content then ends at
// 85.
void CNavigationBar::TakeArea(RECT* r) const {
  if (style_ <= 0) return;
  const uint32_t flags = StyleFlags(style_);
  if (horizontal()) {
    if ((flags & 0x11) != 0) r->top += StripHeight() - 1;
    else r->bottom -= StripHeight() - 1;
  } else {
    if ((flags & 0x22) != 0) r->left += StripWidth() - 1;
    else r->right -= StripWidth() - 1;
  }
}

// True when the scroll bar of that direction shares the bar's row or column; TakeArea has then
// already removed its space, and the caller must not subtract it again.
bool CNavigationBar::CoversEdge(bool vertical) const {
  if (style_ <= 0) return false;
  return horizontal() ? !vertical : vertical;
}

// In a horizontal bar the scroll bar gets what the strip leaves of the row. Beside a vertical bar
// it runs along the bottom edge, clear of the bar's column.
void CNavigationBar::HorizontalScrollBarRect(const RECT& client, RECT* out) const {
  const uint32_t flags = StyleFlags(style_);
  if (!horizontal()) {
    const int w = StripWidth();
    *out = RECT{client.left, client.bottom - w + 1, client.right, client.bottom + 1};
    if ((flags & 0x22) != 0) out->left += w - 1;
    else out->right -= w - 1;
  } else if ((flags & 0x22) != 0) {
    *out = RECT{strip_.right, bar_.top, bar_.right + 1, bar_.bottom};
  } else {
    *out = RECT{bar_.left, bar_.top, strip_.left, bar_.bottom};
  }
}

void CNavigationBar::VerticalScrollBarRect(const RECT& client, RECT* out) const {
  const uint32_t flags = StyleFlags(style_);
  if (horizontal()) {
    const int h = StripHeight();
    *out = RECT{client.right - h + 1, client.top, client.right + 1, client.bottom + 1};
    // The rectangle ends one pixel below the client area, so a bottom bar takes off the full h:
    // with a client 100 high and h = 16, 101 - 16 = 85, the top of the bar. A top bar starts at -1
    // and ends at 15, so h - 1 is enough.
    if ((flags & 0x11) != 0) out->top += h - 1;
    else out->bottom -= h;
  } else if ((flags & 0x10) != 0) {
    *out = RECT{bar_.left, strip_.bottom, bar_.right, bar_.bottom + 1};
  } else {
    *out = RECT{bar_.left, bar_.top, bar_.right, strip_.top + 1};
  }
}
