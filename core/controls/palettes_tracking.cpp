// A press on a palette button: the hold timer, opening and placing the
// palette and its help window, the modal tracking loop, the choice and
// closing again.
#include "core/controls/palettes_internal.h"

#include "core/controls/button_lists.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"

#include <algorithm>

namespace {

// Carries a press on a palette button from mouse down to choice. The button procedure starts a
// timer and captures the mouse; when the timer fires or a move ends the hold, OpenAndTrack makes
// the windows and QELPaletteTrack runs its own message loop until the release. Items pass moves
// and the release on to the palette window, which keeps hovered up to date and takes the choice
// from it; a release elsewhere reaches the button as kClose. The fields hold, open and hovered
// tell the procedures which stage the press is in, and QELClosePalette takes the windows and help
// bitmaps down.
constexpr UINT_PTR kHoldTimer = 1;
// Sent to the button when a press ends on nothing, and to the palette window when it ends on an
// item.
constexpr UINT kClose = QELM_MOUSEUP;

LRESULT System(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC base = qelSystemButtonProc();
  return base != nullptr ? CallWindowProcA(base, hwnd, message, wparam, lparam)
                         : DefWindowProcA(hwnd, message, wparam, lparam);
}

HINSTANCE InstanceOf(HWND hwnd) {
  return static_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE));
}

HMENU IdOf(int32_t id) { return static_cast<HMENU>(id); }

HBITMAP LoadHelpBitmap(int32_t id) {
  // A resource id has to fit in 16 bits; 0 stands for no picture. QELClosePalette deletes what is
  // loaded here.
  if (id <= 0 || id > 0xFFFF) return 0;
  return LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(id));
}

HWND ActiveTooltip() { return QELGetWindowTooltip(QELGetActiveWindow()); }

void OpenAndTrack(HWND hwnd, QELPaletteButton* p) {
  // The timer and hold end before tracking starts, since its loop dispatches messages to this
  // button and a set hold would open the palette a second time.
  KillTimer(hwnd, kHoldTimer);
  p->hold = 0;
  QELOpenPalette(hwnd);
  // A button without a palette needs this too: its release closes the help window only while open
  // is set.
  p->open = 1;
  QELPaletteTrack(p);
}

void Hide(HWND hwnd) {
  if (hwnd != 0) ShowWindow(hwnd, SW_HIDE);
}

// Where the pointer was when the message was made: a mouse message says it
// in its lparam (messages posted by a test carry no point of their own).
POINT PointOf(const MSG& msg) {
  POINT pt = msg.pt;
  bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
  if (mouse && msg.hwnd != 0) {
    // The casts keep the sign: with the mouse captured, a point left of the window has a negative
    // x, and 0xFFFB has to become -5.
    pt = POINT{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
    ClientToScreen(msg.hwnd, &pt);
  }
  return pt;
}

}  // namespace

LRESULT CALLBACK QELPaletteButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELPaletteButton* p = qelPaletteRecord(hwnd);
  if (p == nullptr || p->self != hwnd) return System(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_LBUTTONDOWN: {
      if (HWND tip = ActiveTooltip()) SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
      // Read before the button is pushed below, so that a press given up in mode 1 can put the old
      // look back.
      p->previous_look = (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0
                             ? kQELPalettePushedLook
                             : kQELPaletteNormalLook;
      p->pressed = 1;
      p->hold = 1;
      SetTimer(hwnd, kHoldTimer, static_cast<UINT>(std::max<int32_t>(qelPaletteDelay(), 0)),
               nullptr);
      SetCapture(hwnd);
      SendMessageA(hwnd, BM_SETSTATE, 1, 0);
      // The system button does not see the press, so it starts no tracking of its own.
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (p->hold) {
        // The stored rectangle is in the parent's coordinates.
        int32_t x = LOWORD(lparam);
        int32_t y = HIWORD(lparam);
        if (x > p->rect.right || ((p->placement & kQELPaletteBelow) != 0 && y > p->rect.bottom)) {
          OpenAndTrack(hwnd, p);
        }
      }
      if (HWND tip = ActiveTooltip()) {
        // The tooltip wants a whole MSG, so one is rebuilt from the parameters and the time and
        // position of the last message.
        MSG relay{hwnd, message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
        DWORD pos = GetMessagePos();
        relay.pt = POINT{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))};
        SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
      }
      break;
    }
    case WM_TIMER:
      // KillTimer does not remove a WM_TIMER already in the queue; hold tells a late one apart.
      if (wparam == kHoldTimer && p->hold) OpenAndTrack(hwnd, p);
      break;
    case WM_ERASEBKGND:
      return 0;
    case WM_NCDESTROY:
      // Destroyed with its parent rather than through
      // QELDestroyPaletteButton: the record goes with the window.
      KillTimer(hwnd, kHoldTimer);
      qelReleasePaletteRecord(hwnd);
      break;
    case WM_LBUTTONUP:
    case kClose: {
      // A release whose press began in another window is left to the system button.
      if (message == WM_LBUTTONUP && !p->pressed) break;
      p->pressed = 0;
      if (p->hold) {
        p->hold = 0;
        KillTimer(hwnd, kHoldTimer);
        ReleaseCapture();
      }
      if (p->open) {
        p->open = 0;
        Hide(p->palette);
        Hide(p->help);
        // A single button's help window goes as well, or every press would
        // leave one behind.
        QELClosePalette(hwnd);
      }
      if (p->mode == 0) {
        SendMessageA(hwnd, BM_SETSTATE, 0, 0);
        // In mode 0 a real release reports the choice; a press given up reports nothing.
        if (message == WM_LBUTTONUP) {
          SendMessageA(p->parent, QELM_PALETTECHOICE, static_cast<WPARAM>(p->choice),
                       static_cast<LPARAM>(hwnd));
        }
      } else if (message == kClose) {
        SendMessageA(hwnd, BM_SETSTATE, p->previous_look == kQELPalettePushedLook ? 1 : 0, 0);
      } else {
        QELPaletteSelect(p, p->choice, 1);
      }
      // kClose is finished here, while a real release still goes on to the system button.
      if (message == kClose) return 0;
      break;
    }
    default:
      break;
  }
  return System(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK QELPaletteWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELPaletteButton* p = qelPaletteRecord(hwnd);
  if (p == nullptr) return System(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (d != nullptr) QELDrawPaletteItem(d, p, qelPaletteIndex(p, static_cast<int32_t>(d->CtlID)));
      return 1;
    }
    case QELM_PALETTEHOVER: {
      HWND item = static_cast<HWND>(wparam);
      // Moves within the same item change nothing. Item 0 means that the pointer left the items:
      // the old one is released and the help window falls back to the choice.
      if (p->open && item != p->hovered) {
        if (p->hovered != 0 && p->hovered != p->self) {
          p->pressed = 1;
          SendMessageA(p->hovered, BM_SETSTATE, 0, 0);
        }
        p->hovered = item;
        if (item != 0) {
          p->pressed = 1;
          SendMessageA(item, BM_SETSTATE, 1, 0);
        }
        if (qelPaletteHelpOn() && p->help != 0) {
          InvalidateRect(p->help, nullptr, FALSE);
          UpdateWindow(p->help);
        }
      }
      break;
    }
    case kClose: {
      if (!p->open) break;
      p->open = 0;
      Hide(p->palette);
      Hide(p->help);
      // The id has to be read before QELClosePalette destroys the item windows; with nothing
      // hovered the choice stays as it was.
      if (p->hovered != 0) p->choice = GetDlgCtrlID(p->hovered);
      QELClosePalette(p->self);
      if (p->mode == 0) {
        SendMessageA(p->self, BM_SETSTATE, 0, 0);
      } else {
        QELPaletteSelect(p, p->choice, 1);
      }
      // The palette window is gone now.
      return 0;
    }
    default:
      break;
  }
  return System(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK QELPaletteItemProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // wparam holds the buttons and keys that are down, so plain moves are not reported as hovering.
  if (message == WM_MOUSEMOVE && wparam != 0) {
    SendMessageA(GetParent(hwnd), QELM_PALETTEHOVER, static_cast<WPARAM>(hwnd), lparam);
    return 0;
  }
  if (message == WM_LBUTTONUP) {
    SendMessageA(GetParent(hwnd), kClose, static_cast<WPARAM>(hwnd), lparam);
    return 0;
  }
  return System(hwnd, message, wparam, lparam);
}

void QELOpenPalette(HWND button) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p == nullptr) return;
  HINSTANCE instance = InstanceOf(button);
  // Made even for a button without a palette, which has a help window alone.
  if (p->help == 0) {
    p->help = CreateWindowExA(0, "QELPopupPaletteHelpWndClass", "", WS_CHILD, 0, 0, 10, 10,
                              p->parent, IdOf(kQELPaletteHelpId), instance, nullptr);
    if (p->help != 0) qelSetPaletteRecord(p->help, p);
  }
  if (p->bitmap == 0) return;
  bool help = qelPaletteHelpOn() != 0 && p->help_bitmaps != nullptr;
  if (p->count <= 1) {
    if (help && p->help_bitmaps[0] == 0) p->help_bitmaps[0] = LoadHelpBitmap(p->help_ids[0]);
    return;
  }
  if (p->palette != 0) return;
  p->palette = CreateWindowExA(0, "QELPopupPaletteWndClass", "", WS_CHILD, p->rect.right + 8,
                               p->rect.top, p->width, p->height, p->parent,
                               IdOf(kQELPaletteWindowId), instance, nullptr);
  if (p->palette == 0) return;
  p->open = 1;
  qelSetPaletteRecord(p->palette, p);
  const int32_t bw = p->rect.right - p->rect.left + 1;
  const int32_t bh = p->rect.bottom - p->rect.top + 1;
  int32_t previous_id = 0;
  HBITMAP previous = 0;
  int32_t i = 0;
  // Filled row by row until the items run out: seven items in three columns give rows of 3, 3 and
  // 1.
  for (int32_t row = 0; i < p->count; ++row) {
    for (int32_t column = 0; column < p->columns && i < p->count; ++column, ++i) {
      HWND item = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  column * bw, row * bh, bw, bh, p->palette, IdOf(p->values[i]),
                                  instance, nullptr);
      if (item != 0) {
        SetWindowLongPtrA(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(QELPaletteItemProc));
      }
      p->items[i] = item;
      if (help) {
        // Items that share a picture share its bitmap.
        if (p->help_ids[i] != previous_id) {
          // Neighbours alone are compared: ids 5, 5, 9, 5 load picture 5 twice, as two bitmaps.
          previous = LoadHelpBitmap(p->help_ids[i]);
          previous_id = p->help_ids[i];
        }
        p->help_bitmaps[i] = previous;
      }
    }
  }
  p->hovered = 0;
}

void QELPlacePalette(QELPaletteButton* p) {
  if (p == nullptr || p->palette == 0) return;
  RECT c{};
  GetClientRect(p->parent, &c);
  int32_t x = (p->placement & kQELPaletteAtLeft) != 0 ? p->rect.left : p->rect.right + 5;
  int32_t y = (p->placement & kQELPaletteBelow) != 0 ? p->rect.bottom + 8 : p->rect.top;
  // Moved up just enough to fit, if it can fit at all: height 80 at y = 150 in a client area 200
  // high goes to 120.
  if (y + p->height > c.bottom && p->height < c.bottom - c.top + 1) y = c.bottom - p->height;
  if (x + p->width > c.right && p->width < c.right - c.left + 1) x = c.right - p->width;
  MoveWindow(p->palette, x, y, p->width, p->height, FALSE);
  ShowWindow(p->palette, SW_SHOW);
  InvalidateRect(p->palette, nullptr, TRUE);
  UpdateWindow(p->palette);
  p->open = 1;
}

void QELPlacePaletteHelp(QELPaletteButton* p) {
  if (p == nullptr || p->help == 0 || !qelPaletteHelpOn() || p->help_bitmaps == nullptr) return;
  int32_t index = qelPaletteIndex(p, p->choice);
  if (index < 0 || index >= p->count || p->help_bitmaps[index] == 0) return;
  BITMAP info{};
  if (GetObjectA(p->help_bitmaps[index], sizeof info, &info) == 0) return;
  RECT c{};
  GetClientRect(p->parent, &c);
  const int32_t hw = info.bmWidth + 4;
  const int32_t hh = info.bmHeight + 4;
  const RECT& r = p->rect;
  int32_t x = (p->placement & kQELPaletteAtLeft) != 0 ? r.left : r.right + 4;
  int32_t y = 0;
  if ((p->placement & kQELPaletteBelow) == 0) {
    if (p->palette != 0) {
      // Under the palette when there is room, else above it. With client bottom 300, button top
      // 150, palette height 120 and hh 60, the sum 338 is too low, so y = min(180, 150) - 60 + 3 =
      // 93. The min follows the upward shift in QELPlacePalette.
      if (r.top + p->height + hh + 8 > c.bottom) {
        y = std::min(c.bottom - p->height, r.top) - hh + 3;
        if (y < 29) y = r.top + p->height;
      } else {
        y = r.top + p->height - 1;
      }
    } else {
      y = r.top;
      if (y + hh > c.bottom) y = c.bottom - hh;
      // Tested last, so this limit wins over fitting the bottom edge.
      if (y < 29) y = 29;
    }
  } else {
    y = r.bottom + 3;
    if (x + hw > c.right && hw < c.right - c.left + 1) x = c.right - hw;
  }
  MoveWindow(p->help, x, y, hw, hh, FALSE);
  InvalidateRect(p->help, nullptr, FALSE);
  ShowWindow(p->help, SW_SHOW);
  UpdateWindow(p->help);
}

void QELPaletteTrack(QELPaletteButton* p) {
  if (p == nullptr) return;
  bool captured = true;  // the press captured the mouse
  const bool multi = p->count > 1;
  HCURSOR arrow = LoadCursorA(0, IDC_ARROW);
  SetCursor(arrow);
  QELPlacePaletteHelp(p);
  if (multi) QELPlacePalette(p);
  // Outside both rectangles the capture goes to this window, so moves there still arrive.
  HWND target = multi && p->palette != 0 ? p->palette : p->self;
  RECT r1{};
  GetWindowRect(p->self, &r1);
  InflateRect(&r1, -1, -1);
  RECT r2{};
  if (multi && p->palette != 0) GetWindowRect(p->palette, &r2);
  MSG msg{};
  POINT last{};
  for (;;) {
    if (!GetMessageA(&msg, 0, 0, 0)) {
      // The quit message was taken by this loop; posting it again lets the outer loop end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
    last = PointOf(msg);
    const bool inside = (last.x > r1.left && PtInRect(&r1, last)) ||
                        (multi && PtInRect(&r2, last));
    if (inside) {
      if (captured) {
        // With the capture held, item windows would get no mouse messages of their own.
        ReleaseCapture();
        captured = false;
      }
      // The capture sent this message to the button; with the capture
      // gone it belongs to the item under the pointer, as the next move
      // would. A hand that reaches an item in one quick move and lets go
      // there hovers it and chooses it.
      if (mouse && msg.hwnd == p->self && multi) {
        HWND under = WindowFromPoint(last);
        if (under != 0 && under != p->self && GetParent(under) == p->palette) {
          POINT at = last;
          ScreenToClient(under, &at);
          msg.hwnd = under;
          msg.lParam = MAKELPARAM(at.x, at.y);
        }
      }
      if (mouse && msg.hwnd != p->palette) DispatchMessageA(&msg);
    } else {
      if (!captured) {
        SetCapture(target);
        SetCursor(arrow);
        captured = true;
      }
      if (msg.message == WM_MOUSEMOVE) SendMessageA(target, QELM_PALETTEHOVER, 0, 0);
    }
    // Paints still run, or a window left to paint would come back at once.
    if (msg.message == WM_PAINT) DispatchMessageA(&msg);
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
    if (multi && p->palette == 0) break;  // closed by the release on an item
  }
  if (captured) ReleaseCapture();
  QELResetCursor();
  // A text button "hovers" over itself: that is no item either.
  bool on_item = p->hovered != 0 && p->hovered != p->self && msg.hwnd == p->hovered;
  // A release out here was dispatched to no window, so the button is told. An item or the button
  // has already handled a release on itself.
  if (!on_item && !PtInRect(&r1, last)) {
    p->hovered = p->text != nullptr ? p->self : 0;
    SendMessageA(p->self, kClose, 0, 0);
  }
}

void QELClosePalette(HWND button) {
  QELPaletteButton* p = qelPaletteRecord(button);
  if (p == nullptr) return;
  if (p->help_bitmaps != nullptr) {
    for (int32_t i = 0; i < p->count; ++i) {
      HBITMAP bitmap = p->help_bitmaps[i];
      if (bitmap == 0) continue;
      bool seen = false;
      // Items may share a bitmap, so each handle is deleted at its first place: A, A, B deletes A
      // once, then B.
      for (int32_t j = 0; j < i && !seen; ++j) seen = p->help_bitmaps[j] == bitmap;
      if (!seen) DeleteObject(bitmap);
    }
    for (int32_t i = 0; i < p->count; ++i) p->help_bitmaps[i] = 0;
  }
  if (p->count > 1 && p->items != nullptr) {
    for (int32_t i = 0; i < p->count; ++i) {
      if (p->items[i] != 0 && IsWindow(p->items[i])) {
        // The system procedure is put back before the palette window takes the items down with it,
        // so their last messages bypass QELPaletteItemProc.
        SetWindowLongPtrA(p->items[i], GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(qelSystemButtonProc()));
      }
      p->items[i] = 0;
    }
  }
  if (p->palette != 0) {
    HWND palette = p->palette;
    // Cleared and detached before the destruction, so messages it causes find the palette already
    // closed.
    p->palette = 0;
    qelSetPaletteRecord(palette, nullptr);
    DestroyWindow(palette);
  }
  if (p->help != 0) {
    HWND help = p->help;
    p->help = 0;
    DestroyWindow(help);
  }
}

void QELPaletteSelect(QELPaletteButton* p, int32_t value, int notify) {
  // Value 0 is ignored, so an item with that value cannot be selected.
  if (p == nullptr || value == 0) return;
  p->choice = value;
  SendMessageA(p->self, BM_SETSTATE, 1, 0);
  if (notify) {
    SetFocus(p->parent);
    SendMessageA(p->parent, QELM_PALETTECHOICE, static_cast<WPARAM>(value),
                 static_cast<LPARAM>(p->self));
  }
  // The face shows the cell of the choice, so a new one needs a redraw.
  InvalidateRect(p->self, nullptr, FALSE);
}
