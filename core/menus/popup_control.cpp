#include "core/menus/popup_control.h"

#include "core/menus/popup_defs.h"

#include <cstring>

namespace {

constexpr int kDefWord = 0;
constexpr int kCurrentWord = 20;
constexpr int32_t kButtonWidth = 21;

int32_t DefIndex(HWND hwnd) { return static_cast<int32_t>(GetWindowLongA(hwnd, kDefWord)); }
int32_t Current(HWND hwnd) { return static_cast<int32_t>(GetWindowLongA(hwnd, kCurrentWord)); }
void SetCurrent(HWND hwnd, int32_t value) { SetWindowLongA(hwnd, kCurrentWord, value); }

int32_t RowHeight() {
  TEXTMETRICA tm{};
  HDC dc = GetDC(0);
  if (dc != 0) {
    GetTextMetricsA(dc, &tm);
    ReleaseDC(0, dc);
  }
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

RECT TextArea(const RECT& c) { return RECT{c.left + 1, c.top + 1, c.right - kButtonWidth - 1, c.bottom - 1}; }
RECT ButtonArea(const RECT& c) {
  return RECT{c.right - kButtonWidth, c.top + 2, c.right - 3, c.bottom - 3};
}

// The text shown for the current value.
void CurrentText(QELPopupDef* d, int32_t def, HWND hwnd, char* text) {
  text[0] = 0;
  if (d->visible_flag) {
    std::strncpy(text, d->visible, kQELPopupTextMax);
    text[kQELPopupTextMax] = 0;
    return;
  }
  int32_t current = Current(hwnd);
  if (d->kind == kQELPopupStringList) {
    QELPopupGetItemText(def, current + 1, text);
  } else if (d->kind == kQELPopupMenu && !d->items.empty() && d->items[0].menu != 0) {
    GetMenuStringA(d->items[0].menu, static_cast<UINT>(current), text, kQELPopupTextMax + 1,
                   MF_BYCOMMAND);
  }
}

// One-pixel edges: top and left in one colour, bottom and right in the other.
void Edge(HDC dc, const RECT& r, int top_left, int bottom_right) {
  RECT top{r.left, r.top, r.right, r.top + 1};
  RECT left{r.left, r.top, r.left + 1, r.bottom};
  RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
  RECT right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, GetSysColorBrush(top_left));
  FillRect(dc, &left, GetSysColorBrush(top_left));
  FillRect(dc, &bottom, GetSysColorBrush(bottom_right));
  FillRect(dc, &right, GetSysColorBrush(bottom_right));
}

void Paint(HWND hwnd) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == 0) return;
  RECT c{};
  GetClientRect(hwnd, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
  Edge(dc, c, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  RECT inner{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
  Edge(dc, inner, COLOR_WINDOWTEXT, COLOR_3DLIGHT);
  RECT b = ButtonArea(c);
  FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  Edge(dc, b, COLOR_3DLIGHT, COLOR_WINDOWTEXT);
  // A small arrow in the drop button.
  int cx = (b.left + b.right) / 2;
  int cy = (b.top + b.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    RECT line{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
  }
  int32_t def = DefIndex(hwnd);
  QELPopupDef* d = qelPopupDef(def);
  // Without a definition the box stays empty.
  if (d != nullptr) {
    RECT t = TextArea(c);
    char text[kQELPopupTextMax + 1];
    CurrentText(d, def, hwnd, text);
    bool focused = (d->flags & kQELPopupFocus) != 0;
    RECT area{t.left + 2, t.top + 1, t.right - 1, t.bottom - 1};
    if (focused) {
      FillRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
      DrawFocusRect(dc, &area);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    } else {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    }
    HFONT old = d->font != 0 ? static_cast<HFONT>(SelectObject(dc, d->font)) : 0;
    RECT text_rect{t.left + 5, t.top, t.right, t.bottom};
    DrawTextA(dc, text, -1, &text_rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (old != 0) SelectObject(dc, old);
  }
  EndPaint(hwnd, &paint);
}

// Tracks the open string list until a choice; the chosen row + 1, 0 for
// none. The loop waits for the control's next message.
int32_t TrackStringList(HWND hwnd, QELPopupDef* d, int32_t def, const RECT& list, int32_t row) {
  int32_t count = d->count;
  int32_t chosen = Current(hwnd);
  if (chosen < 0) chosen = 0;
  if (chosen > count - 1) chosen = count - 1;
  bool first_move = true;
  bool moved = false;
  bool pressed = false;
  bool idle = false;
  SetCapture(hwnd);
  MSG msg;
  bool done = false;
  while (!done) {
    if (!GetMessageA(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      chosen = -1;
      break;
    }
    if (msg.hwnd != hwnd) {
      // Other windows' paint and timer messages still run; their input
      // waits until the list closes.
      if (msg.message == WM_PAINT || msg.message == WM_TIMER) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      if (msg.message != WM_KEYDOWN && !(msg.message >= WM_MOUSEFIRST &&
                                         msg.message <= WM_MOUSELAST)) {
        continue;
      }
    }
    UINT m = msg.message;
    if (m == WM_KEYDOWN) {
      switch (msg.wParam) {
        case VK_RETURN:
          done = true;
          break;
        case VK_ESCAPE:
          chosen = Current(hwnd);
          done = true;
          break;
        case VK_LEFT:
        case VK_UP:
          first_move = false;
          if (chosen > 0) --chosen;
          break;
        case VK_RIGHT:
        case VK_DOWN:
          first_move = false;
          if (chosen < count - 1) ++chosen;
          break;
        default:
          break;
      }
      continue;
    }
    bool release = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP;
    bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
    if (m == WM_MOUSEMOVE || press) {
      if (m == WM_MOUSEMOVE) moved = true;
      if (press) {
        idle = false;
        pressed = true;
      }
      if (idle) continue;
      POINT p{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
      ClientToScreen(msg.hwnd, &p);
      int32_t pending = -1;
      if (PtInRect(&list, p)) {
        first_move = false;
        pending = (p.y - list.top - 2) / row;
        if (pending >= count) pending = -1;
      }
      chosen = pending;
    } else if (release) {
      idle = true;
      if ((moved || pressed) && !first_move) {
        done = true;
      } else {
        chosen = Current(hwnd);
        if (first_move && chosen >= count) chosen = -1;
        first_move = false;
      }
    }
  }
  ReleaseCapture();
  if (chosen >= 0 && chosen < count) {
    QELPopupItem* item = &d->items[static_cast<size_t>(chosen)];
    if (item->kind == kQELPopupItemSeparator || (item->flags & kQELPopupDisabled) != 0 ||
        QELPopupIsItemDisabled(def, chosen + 1)) {
      chosen = -1;
    }
  } else {
    chosen = -1;
  }
  return chosen + 1;
}

void DrawList(HDC dc, QELPopupDef* d, int32_t def, const RECT& list, int32_t row) {
  FillRect(dc, &list, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &list, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int32_t i = 0; i < d->count; ++i) {
    RECT r{list.left + 2, list.top + i * row, list.right - 1, list.top + (i + 1) * row};
    const QELPopupItem& item = d->items[static_cast<size_t>(i)];
    if (item.kind == kQELPopupItemSeparator) {
      RECT line{list.left + 1, (r.top + r.bottom) / 2, list.right - 1, (r.top + r.bottom) / 2 + 1};
      FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else if (item.kind == kQELPopupItemString) {
      bool disabled = QELPopupIsItemDisabled(def, i + 1) != 0;
      SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      DrawTextA(dc, item.text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
}

void OpenStringList(HWND hwnd, QELPopupDef* d, int32_t def) {
  if (d->count <= 0) return;
  RECT window{};
  GetWindowRect(hwnd, &window);
  int32_t row = RowHeight();
  RECT list = qelPopupDropRect(window, d->count, row, GetSystemMetrics(SM_CYSCREEN));
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (display == 0) return;
  int width = list.right - list.left + 1;
  int height = list.bottom - list.top + 1;
  HDC memory = CreateCompatibleDC(display);
  HBITMAP saved = memory != 0 ? CreateCompatibleBitmap(display, width, height) : 0;
  if (saved == 0) {
    if (memory != 0) DeleteDC(memory);
    DeleteDC(display);
    return;
  }
  HGDIOBJ old = SelectObject(memory, saved);
  BitBlt(memory, 0, 0, width, height, display, list.left, list.top, SRCCOPY);
  DrawList(display, d, def, list, row);
  int32_t n = TrackStringList(hwnd, d, def, list, row);
  BitBlt(display, list.left, list.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(saved);
  DeleteDC(memory);
  DeleteDC(display);
  if (n > 0) {
    if (n - 1 != Current(hwnd)) d->visible_flag = 0;
    SendMessageA(hwnd, WM_COMMAND, static_cast<WPARAM>(n), 0);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void DropMenu(HWND hwnd, QELPopupDef* d) {
  if (d->items.empty() || d->items[0].menu == 0) return;
  HMENU menu = d->kind == kQELPopupBitmapList ? d->items[0].submenu
                                               : GetSubMenu(d->items[0].menu, 0);
  if (menu == 0) return;
  d->visible_flag = 0;
  d->visible[0] = 0;
  RECT window{};
  GetWindowRect(hwnd, &window);
  RECT drop = qelPopupDropRect(window, d->count, RowHeight() * 3 / 2,
                               GetSystemMetrics(SM_CYSCREEN));
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, drop.left, drop.top, 0, hwnd, nullptr);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Drop(HWND hwnd, QELPopupDef* d, int32_t def, UINT button) {
  if (d->kind == kQELPopupStringList) {
    OpenStringList(hwnd, d, def);
  } else if (d->kind == kQELPopupBitmapList) {
    DropMenu(hwnd, d);
  } else if (button == WM_LBUTTONDOWN) {
    DropMenu(hwnd, d);
  }
}

}  // namespace

RECT qelPopupDropRect(const RECT& control, int32_t count, int32_t row_height,
                      int32_t screen_height) {
  RECT r{control.left + 1, 0, control.right - 1, 0};
  int32_t h = row_height * count;
  if (control.top > screen_height / 2 && control.bottom + h > screen_height) {
    r.top = control.top - h;
    r.bottom = control.top + 2;
  } else {
    r.top = control.bottom - 2;
    r.bottom = control.bottom + h;
  }
  return r;
}

LRESULT CALLBACK QELPopupMenuProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    int32_t def = QELPopupFindDef(GetDlgCtrlID(hwnd));
    // A control whose id names no definition keeps -1: it draws an empty
    // box and ignores its input.
    SetWindowLongA(hwnd, kDefWord, def);
    QELPopupDef* d = qelPopupDef(def);
    if (d != nullptr) {
      d->flags &= ~kQELPopupDisabled;
      SetCurrent(hwnd, d->kind == kQELPopupStringList ? 0 : static_cast<int32_t>(d->menu_number + 1));
      HWND parent = GetParent(hwnd);
      if (parent != 0) d->font = static_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0));
    } else {
      SetCurrent(hwnd, 0);
    }
    return 0;
  }
  if (message == WM_PAINT) {
    Paint(hwnd);
    return 0;
  }
  int32_t def = DefIndex(hwnd);
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) {
    switch (message) {
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      case WM_KEYDOWN: case WM_CHAR: case WM_COMMAND:
      case QELM_POPUPDROPMENU: case QELM_POPUPDROPBITMAPS: case QELM_POPUPSETSTR:
      case QELM_POPUPSETCUR: case QELM_POPUPGETCUR: case QELM_POPUPCOUNT:
      case QELM_POPUPGETSTR: case QELM_POPUPSELECT:
        return 0;
      default:
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
  }
  bool strings = d->kind == kQELPopupStringList;
  switch (message) {
    case WM_DESTROY:
      d->visible[0] = 0;
      d->visible_flag = 0;
      return 0;
    case WM_SETFOCUS:
      d->flags |= kQELPopupFocus;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      d->flags &= ~kQELPopupFocus;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (wparam) {
        d->flags &= ~kQELPopupDisabled;
      } else {
        d->flags |= kQELPopupDisabled;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case QELM_POPUPDROPMENU:
    case QELM_POPUPDROPBITMAPS:
      DropMenu(hwnd, d);
      return 0;
    case QELM_POPUPSETSTR: {
      const char* text = reinterpret_cast<const char*>(lparam);
      std::strncpy(d->visible, text != nullptr ? text : "", kQELPopupTextMax);
      d->visible[kQELPopupTextMax] = 0;
      d->visible_flag = 1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case QELM_POPUPSETCUR: {
      int32_t n = static_cast<int32_t>(wparam);
      SetCurrent(hwnd, strings ? n - 1 : static_cast<int32_t>(d->menu_number | static_cast<uint32_t>(n)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 1;
    }
    case QELM_POPUPGETCUR:
      return strings ? Current(hwnd) + 1 : Current(hwnd);
    case QELM_POPUPCOUNT:
      return QELPopupDefItemCount(def);
    case QELM_POPUPGETSTR:
      QELPopupGetItemText(def, static_cast<int32_t>(wparam), reinterpret_cast<char*>(lparam));
      return 0;
    case QELM_POPUPSELECT: {
      int32_t n = static_cast<int32_t>(wparam);
      if (n < 1) return 0;
      WPARAM command = strings ? static_cast<WPARAM>(n)
                               : static_cast<WPARAM>(static_cast<uint32_t>(GetDlgCtrlID(hwnd)) |
                                                     static_cast<uint32_t>(n));
      SendMessageA(hwnd, WM_COMMAND, command, 0);
      return 0;
    }
    case WM_COMMAND: {
      if (LOWORD(wparam) == 0) return 0;
      WPARAM command = strings ? (wparam | static_cast<WPARAM>(GetDlgCtrlID(hwnd))) : wparam;
      HWND parent = GetParent(hwnd);
      if (parent != 0) SendMessageA(parent, WM_COMMAND, command, QELM_POPUPNOTIFY);
      return 0;
    }
    case WM_GETDLGCODE: {
      const MSG* msg = reinterpret_cast<const MSG*>(lparam);
      if (msg != nullptr && msg->message == WM_KEYDOWN &&
          (msg->wParam == VK_RIGHT || msg->wParam == VK_DOWN)) {
        SetFocus(hwnd);
        Drop(hwnd, d, def, WM_LBUTTONDOWN);
      }
      return DLGC_WANTARROWS;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(hwnd);
      if ((d->flags & kQELPopupDisabled) == 0) Drop(hwnd, d, def, message);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return 1;
    case WM_MOUSEMOVE:
      SetCursor(LoadCursorA(0, IDC_ARROW));
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}
