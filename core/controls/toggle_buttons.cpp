#include "core/controls/toggle_buttons.h"

#include "core/files/resource_strings.h"

#include <map>

namespace {

constexpr char kToggleClass[] = "QELToggleButton";

struct Toggle {
  HBITMAP bitmap = 0;
  int32_t state = 1;  // 0 plain push button, 1 released, 2 pressed
};

// Keyed by window; the system button's extra bytes stay its own.
std::map<HWND, Toggle> g_toggles;
WNDPROC g_button_proc = nullptr;
bool g_colours_set = false;

HWND Control(QELWindowRecord* record, int32_t id) {
  return record != nullptr && record->window != 0 ? GetDlgItem(record->window, id) : 0;
}

}  // namespace

void QELInitButtonColors() { g_colours_set = true; }

int QELRegisterToggleButtonClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(0, "button", &wc)) return 0;
  g_button_proc = wc.lpfnWndProc;
  wc.lpfnWndProc = QELToggleButtonProc;
  wc.hInstance = instance;
  wc.lpszClassName = kToggleClass;
  RegisterClassA(&wc);
  return 1;
}

LRESULT CALLBACK QELToggleButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      Toggle& t = g_toggles[hwnd];
      int id = GetDlgCtrlID(hwnd);
      t.bitmap = id != 0 ? LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(id)) : 0;
      t.state = 1;
      break;
    }
    case WM_DESTROY: {
      auto it = g_toggles.find(hwnd);
      if (it != g_toggles.end()) {
        if (it->second.bitmap != 0) DeleteObject(it->second.bitmap);
        g_toggles.erase(it);
      }
      break;
    }
    case WM_ERASEBKGND:
      return 0;
    case QELM_ISTOGGLED:
      return QELToggleButtonOn(hwnd);
    default:
      break;
  }
  return g_button_proc != nullptr ? CallWindowProcA(g_button_proc, hwnd, message, wparam, lparam)
                                  : DefWindowProcA(hwnd, message, wparam, lparam);
}

void QELDrawToggleButton(HWND button, LPARAM draw_item) {
  const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(draw_item);
  if (d == nullptr) return;
  Toggle& t = g_toggles[button];
  const RECT& r = d->rcItem;
  if ((d->itemAction & ODA_DRAWENTIRE) != 0) {
    char text[81] = {0};
    GetWindowTextA(button, text, sizeof text);
    FillRect(d->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (text[0] != 0) {
      int mode = SetBkMode(d->hDC, TRANSPARENT);
      RECT tr = r;
      DrawTextA(d->hDC, text, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SetBkMode(d->hDC, mode);
    } else {
      if (t.bitmap == 0) {
        t.bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(GetDlgCtrlID(button)));
      }
      BITMAP info{};
      if (t.bitmap != 0 && GetObjectA(t.bitmap, sizeof info, &info) != 0) {
        HDC memory = CreateCompatibleDC(d->hDC);
        HGDIOBJ old = SelectObject(memory, t.bitmap);
        BitBlt(d->hDC, r.left + (r.right - r.left - info.bmWidth) / 2,
               r.top + (r.bottom - r.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
               memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
      }
    }
  }
  if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    bool selected = (d->itemState & ODS_SELECTED) != 0;
    bool sunken = false;
    if (t.state == 0) {
      sunken = selected;
    } else if (t.state == 1) {
      sunken = selected;
      if (selected) t.state = 2;
    } else {
      sunken = !selected;
      if (selected) t.state = 1;
    }
    int ul = sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    int lr = sunken ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
    for (int i = 1; i <= 2; ++i) {
      RECT top{r.left + i, r.top + i, r.right - i, r.top + i + 1};
      RECT left{r.left + i, r.top + i, r.left + i + 1, r.bottom - i};
      RECT bottom{r.left + i, r.bottom - i - 1, r.right - i, r.bottom - i};
      RECT right{r.right - i - 1, r.top + i, r.right - i, r.bottom - i};
      FillRect(d->hDC, &top, GetSysColorBrush(ul));
      FillRect(d->hDC, &left, GetSysColorBrush(ul));
      FillRect(d->hDC, &bottom, GetSysColorBrush(lr));
      FillRect(d->hDC, &right, GetSysColorBrush(lr));
    }
    FrameRect(d->hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
}

void QELSetToggleButton(QELWindowRecord* record, int32_t id, int pressed, int redraw) {
  HWND button = Control(record, id);
  auto it = g_toggles.find(button);
  if (button == 0 || it == g_toggles.end()) return;
  it->second.state = pressed ? 2 : 1;
  if (redraw) {
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
  }
}

int QELIsToggleButtonOn(QELWindowRecord* record, int32_t id) {
  return QELToggleButtonOn(Control(record, id));
}

int QELToggleButtonOn(HWND button) {
  auto it = g_toggles.find(button);
  return button != 0 && it != g_toggles.end() && it->second.state == 2 ? 1 : 0;
}

void QELMakePushButton(QELWindowRecord* record, int32_t id) {
  auto it = g_toggles.find(Control(record, id));
  if (it != g_toggles.end()) it->second.state = 0;
}
