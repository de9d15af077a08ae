#include "core/controls/palettes.h"

#include "core/files/resource_strings.h"
#include "core/framework/window_table.h"

#include <map>
#include <vector>

namespace {

constexpr char kPaletteClass[] = "QELPopupPaletteWndClass";
constexpr UINT_PTR kHoldTimer = 1;
constexpr UINT kClose = QELM_MOUSEUP;

struct Palette {
  RECT rect{};
  int32_t mode = 0;
  int32_t count = 1;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t placement = 0;
  HBITMAP bitmap = 0;
  int open = 0;
  HWND parent = 0;
  HWND self = 0;
  HWND palette = 0;
  std::vector<HWND> items;
  HWND hovered = 0;
  int hold = 0;
  int previous_look = 5;
  int32_t choice = 0;
  int pressed = 0;
  int32_t rows = 1;
  int32_t columns = 1;
  int32_t values[kQELPaletteMaxItems] = {};
  int32_t help_ids[kQELPaletteMaxItems] = {};
  std::vector<int32_t> index_map;
  WNDPROC button_proc = nullptr;
};

std::map<HWND, Palette*> g_buttons;
std::map<HWND, Palette*> g_palettes;
WNDPROC g_item_proc = nullptr;
int32_t g_delay = 300;

Palette* Of(HWND button) {
  auto it = g_buttons.find(button);
  return it != g_buttons.end() ? it->second : nullptr;
}

int32_t IndexOf(Palette* p, int32_t value) {
  for (int32_t i = 0; i < p->count; ++i) {
    if (p->values[i] == value) return p->index_map.empty() ? i : p->index_map[static_cast<size_t>(i)];
  }
  return -1;
}

void Select(Palette* p, int32_t value, bool notify) {
  if (value == 0) return;
  p->choice = value;
  SendMessageA(p->self, BM_SETSTATE, 1, 0);
  if (notify) {
    SetFocus(p->parent);
    SendMessageA(p->parent, QELM_PALETTECHOICE, static_cast<WPARAM>(value),
                 static_cast<LPARAM>(p->self));
  }
  InvalidateRect(p->self, nullptr, FALSE);
}

void ClosePalette(Palette* p) {
  for (HWND item : p->items) {
    if (IsWindow(item)) DestroyWindow(item);
  }
  p->items.clear();
  if (p->palette != 0) {
    g_palettes.erase(p->palette);
    if (IsWindow(p->palette)) DestroyWindow(p->palette);
  }
  // The hovered item is remembered past the close: the tracking loop asks
  // whether the release went to it.
  p->palette = 0;
}

LRESULT CALLBACK ItemProc(HWND item, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE && wparam != 0) {
    SendMessageA(GetParent(item), QELM_PALETTEHOVER, static_cast<WPARAM>(item), lparam);
    return 0;
  }
  if (message == WM_LBUTTONUP) {
    SendMessageA(GetParent(item), kClose, static_cast<WPARAM>(item), lparam);
    return 0;
  }
  return CallWindowProcA(g_item_proc, item, message, wparam, lparam);
}

void DrawCell(Palette* p, HDC dc, const RECT& r, int32_t index, bool selected) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  BITMAP info{};
  if (p->bitmap != 0 && GetObjectA(p->bitmap, sizeof info, &info) != 0 && index >= 0 &&
      index < p->count) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, p->bitmap);
    int side = info.bmHeight;
    BitBlt(dc, r.left, r.top, side, side, memory, index * side, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  int light = selected ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  int dark = selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
  RECT top{r.left, r.top, r.right, r.top + 1};
  RECT left{r.left, r.top, r.left + 1, r.bottom};
  RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
  RECT right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, GetSysColorBrush(light));
  FillRect(dc, &left, GetSysColorBrush(light));
  FillRect(dc, &bottom, GetSysColorBrush(dark));
  FillRect(dc, &right, GetSysColorBrush(dark));
}

LRESULT CALLBACK PaletteWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto it = g_palettes.find(hwnd);
  Palette* p = it != g_palettes.end() ? it->second : nullptr;
  if (p == nullptr) return DefWindowProcA(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (d != nullptr) {
        DrawCell(p, d->hDC, d->rcItem, IndexOf(p, static_cast<int32_t>(d->CtlID)),
                 (d->itemState & ODS_SELECTED) != 0 || d->hwndItem == p->hovered);
      }
      return 1;
    }
    case QELM_PALETTEHOVER: {
      HWND item = static_cast<HWND>(wparam);
      if (p->open && item != p->hovered) {
        if (p->hovered != 0 && p->hovered != p->self) SendMessageA(p->hovered, BM_SETSTATE, 0, 0);
        p->hovered = item;
        if (item != 0) SendMessageA(item, BM_SETSTATE, 1, 0);
      }
      return 0;
    }
    case kClose: {
      if (!p->open) return 0;
      p->open = 0;
      ShowWindow(hwnd, SW_HIDE);
      if (p->hovered != 0) p->choice = GetDlgCtrlID(p->hovered);
      ClosePalette(p);
      if (p->mode == 0) {
        SendMessageA(p->self, BM_SETSTATE, 0, 0);
      } else {
        Select(p, p->choice, true);
      }
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void OpenPalette(Palette* p) {
  if (p->bitmap == 0 || p->count <= 1) return;
  int bw = p->rect.right - p->rect.left + 1;
  int bh = p->rect.bottom - p->rect.top + 1;
  RECT client{};
  GetClientRect(p->parent, &client);
  int x = (p->placement & kQELPaletteAtLeft) != 0 ? p->rect.left : p->rect.right + 5;
  int y = (p->placement & kQELPaletteBelow) != 0 ? p->rect.bottom + 8 : p->rect.top;
  if (y + p->height > client.bottom && p->height < client.bottom + 1) y = client.bottom - p->height;
  if (x + p->width > client.right && p->width < client.right + 1) x = client.right - p->width;
  HINSTANCE instance = static_cast<HINSTANCE>(GetWindowLongPtrA(p->self, GWLP_HINSTANCE));
  p->palette = CreateWindowExA(0, kPaletteClass, "", WS_CHILD | WS_BORDER, x, y, p->width,
                               p->height, p->parent, static_cast<HMENU>(2), instance, nullptr);
  if (p->palette == 0) return;
  g_palettes[p->palette] = p;
  p->open = 1;
  int32_t i = 0;
  for (int32_t row = 0; i < p->count; ++row) {
    for (int32_t column = 0; column < p->columns && i < p->count; ++column, ++i) {
      HWND item = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  column * bw, row * bh, bw, bh, p->palette,
                                  static_cast<HMENU>(p->values[i]), instance, nullptr);
      if (item == 0) continue;
      WNDPROC old = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ItemProc)));
      if (g_item_proc == nullptr) g_item_proc = old;
      p->items.push_back(item);
    }
  }
  p->hovered = 0;
  ShowWindow(p->palette, SW_SHOW);
  UpdateWindow(p->palette);
}

bool InRect(const RECT& r, POINT pt) { return PtInRect(&r, pt) != 0; }

// Runs until the mouse button is released; the release on an item reaches
// the item, anything else closes the palette without a choice.
void Track(Palette* p) {
  bool multi = p->count > 1 && p->palette != 0;
  HWND target = multi ? p->palette : p->self;
  RECT r1{};
  GetWindowRect(p->self, &r1);
  InflateRect(&r1, -1, -1);
  RECT r2{};
  if (multi) GetWindowRect(p->palette, &r2);
  bool captured = true;
  MSG msg{};
  for (;;) {
    if (!GetMessageA(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
    if (mouse && msg.hwnd != 0) {
      // Where the pointer was, from the message itself.
      msg.pt = POINT{static_cast<int16_t>(LOWORD(msg.lParam)),
                     static_cast<int16_t>(HIWORD(msg.lParam))};
      ClientToScreen(msg.hwnd, &msg.pt);
    }
    bool inside = (msg.pt.x > r1.left && InRect(r1, msg.pt)) || (multi && InRect(r2, msg.pt));
    if (inside) {
      if (captured) {
        ReleaseCapture();
        captured = false;
      }
      if (mouse && msg.hwnd != p->palette) DispatchMessageA(&msg);
    } else {
      if (!captured) {
        SetCapture(target);
        captured = true;
      }
      if (msg.message == WM_MOUSEMOVE) SendMessageA(target, QELM_PALETTEHOVER, 0, 0);
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
    if (p->palette == 0 && multi) break;  // closed by the release on an item
  }
  if (captured) ReleaseCapture();
  if ((p->hovered == 0 || msg.hwnd != p->hovered) && !InRect(r1, msg.pt)) {
    p->hovered = 0;
    SendMessageA(p->self, kClose, 0, 0);
  }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Palette* p = Of(hwnd);
  if (p == nullptr) return DefWindowProcA(hwnd, message, wparam, lparam);
  WNDPROC base = p->button_proc;
  switch (message) {
    case WM_LBUTTONDOWN:
      p->previous_look = (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0 ? 4 : 5;
      p->pressed = 1;
      p->hold = 1;
      SetTimer(hwnd, kHoldTimer, static_cast<UINT>(g_delay), nullptr);
      SetCapture(hwnd);
      SendMessageA(hwnd, BM_SETSTATE, 1, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (p->hold) {
        int x = LOWORD(lparam);
        int y = HIWORD(lparam);
        bool out = (p->placement & kQELPaletteBelow) != 0 ? y > p->rect.bottom : x > p->rect.right;
        if (out) {
          KillTimer(hwnd, kHoldTimer);
          p->hold = 0;
          OpenPalette(p);
          p->open = 1;
          Track(p);
          return 0;
        }
      }
      break;
    case WM_TIMER:
      if (wparam == kHoldTimer && p->hold) {
        KillTimer(hwnd, kHoldTimer);
        p->hold = 0;
        OpenPalette(p);
        p->open = 1;
        Track(p);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 0;
    case WM_LBUTTONUP:
    case kClose: {
      if (message == WM_LBUTTONUP && !p->pressed) break;
      p->pressed = 0;
      if (p->hold) {
        p->hold = 0;
        KillTimer(hwnd, kHoldTimer);
        ReleaseCapture();
      }
      if (p->open) {
        p->open = 0;
        ClosePalette(p);
      }
      if (p->mode == 0) {
        SendMessageA(hwnd, BM_SETSTATE, 0, 0);
        if (message == WM_LBUTTONUP) {
          SendMessageA(p->parent, QELM_PALETTECHOICE, static_cast<WPARAM>(p->choice),
                       static_cast<LPARAM>(hwnd));
        }
      } else if (message == kClose) {
        SendMessageA(hwnd, BM_SETSTATE, p->previous_look == 4 ? 1 : 0, 0);
      } else {
        Select(p, p->choice, true);
      }
      if (message == kClose) return 0;
      break;
    }
    default:
      break;
  }
  return base != nullptr ? CallWindowProcA(base, hwnd, message, wparam, lparam)
                         : DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

int QELRegisterPaletteButtonClass(HINSTANCE) { return 1; }

int QELRegisterPaletteClasses(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PaletteWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kPaletteClass;
  RegisterClassA(&wc);
  return 1;
}

HWND QELCreatePaletteButton(QELWindowRecord* record, const RECT* rect, int32_t mode,
                            int32_t count, uint32_t placement, int32_t bitmap_id, int32_t columns,
                            int32_t rows, int32_t initial, const int32_t* values,
                            const int32_t* help_ids, const int32_t* index_map) {
  // The record holds thirty items; a longer list is refused.
  if (record == nullptr || record->window == 0 || rect == nullptr || count < 1 ||
      count > kQELPaletteMaxItems || values == nullptr) {
    return 0;
  }
  HBITMAP bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(bitmap_id));
  if (bitmap == 0) return 0;
  QELRegisterPaletteClasses(static_cast<HINSTANCE>(GetWindowLongPtrA(record->window,
                                                                      GWLP_HINSTANCE)));
  int width = rect->right - rect->left + 1;
  int height = rect->bottom - rect->top + 1;
  HWND button = CreateWindowExA(0, "button", "", WS_CHILD | BS_OWNERDRAW, rect->left, rect->top,
                                width, height, record->window, static_cast<HMENU>(initial),
                                static_cast<HINSTANCE>(GetWindowLongPtrA(record->window,
                                                                         GWLP_HINSTANCE)),
                                nullptr);
  if (button == 0) {
    DeleteObject(bitmap);
    return 0;
  }
  Palette* p = new Palette;
  p->rect = *rect;
  p->mode = mode;
  p->count = count;
  p->placement = placement;
  p->bitmap = bitmap;
  p->parent = record->window;
  p->self = button;
  p->columns = columns > 0 ? columns : 1;
  p->rows = rows > 0 ? rows : 1;
  p->width = p->columns * width;
  p->height = p->rows * height;
  p->choice = initial;
  for (int32_t i = 0; i < count; ++i) {
    p->values[i] = values[i];
    p->help_ids[i] = help_ids != nullptr ? help_ids[i] : 0;
  }
  if (index_map != nullptr) p->index_map.assign(index_map, index_map + count);
  g_buttons[button] = p;
  p->button_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
  ShowWindow(button, SW_SHOW);
  return button;
}

void QELDestroyPaletteButton(HWND button) {
  Palette* p = Of(button);
  if (p == nullptr) return;
  ClosePalette(p);
  if (p->bitmap != 0) DeleteObject(p->bitmap);
  g_buttons.erase(button);
  if (IsWindow(button)) {
    SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(p->button_proc));
    DestroyWindow(button);
  }
  delete p;
}

int32_t QELGetPaletteChoice(HWND button) {
  Palette* p = Of(button);
  return p != nullptr ? p->choice : 0;
}

void QELSetPaletteChoice(HWND button, int32_t value) {
  Palette* p = Of(button);
  if (p != nullptr) Select(p, value, false);
}

void QELSelectPaletteItem(HWND button, int32_t value) {
  Palette* p = Of(button);
  if (p != nullptr) Select(p, value, true);
}

void QELSetPaletteDelay(int32_t milliseconds) { g_delay = milliseconds; }
void QELSetPaletteHelp(int) {}

int32_t QELDrawPaletteButton(LPARAM draw_item) {
  const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(draw_item);
  if (d == nullptr) return 0;
  Palette* p = Of(d->hwndItem);
  if (p == nullptr) return 0;
  DrawCell(p, d->hDC, d->rcItem, IndexOf(p, p->choice), (d->itemState & ODS_SELECTED) != 0);
  return 1;
}

HWND qelPaletteWindow(HWND button) {
  Palette* p = Of(button);
  return p != nullptr ? p->palette : 0;
}
