/*
 * Builds a two-state button by wrapping the system button class: creation, destruction and the
 * state query are handled here, and the other messages go on to the system's procedure.
 * Registration has to come first, since it records that procedure and where the two extra slots
 * begin. The slots hold the bitmap handle and the state, and the functions taking a record and an
 * id reach them after checking the window's class. A click by itself changes no state here; the
 * flip happens when the button is drawn selected, so the owner-draw request must reach
 * QELDrawToggleButton.
 */
#include "core/controls/toggle_buttons.h"

#include "core/controls/button_lists.h"
#include "core/files/resource_strings.h"

namespace {

constexpr char kToggleClass[] = "QELToggleButton";

WNDPROC g_button_proc = nullptr;
int g_extra = 0;  // where the toggle's two slots start

int BitmapSlot() { return g_extra; }
// Each slot is one 4-byte LONG, which accounts for the 8 bytes added at registration.
int StateSlot() { return g_extra + 4; }

// Guards the slots: in a window of another class those offsets would be out of range or hold that
// class's own data. Window class names ignore case, so the comparison does too.
bool IsToggle(HWND hwnd) {
  if (hwnd == 0 || !IsWindow(hwnd)) return false;
  char name[32] = {0};
  GetClassNameA(hwnd, name, sizeof name);
  return lstrcmpiA(name, kToggleClass) == 0;
}

// The step through uint32_t keeps a handle with its top bit set from being sign-extended.
HBITMAP BitmapOf(HWND hwnd) { return static_cast<HBITMAP>(static_cast<uint32_t>(GetWindowLongA(hwnd, BitmapSlot()))); }
void SetBitmap(HWND hwnd, HBITMAP bitmap) { SetWindowLongA(hwnd, BitmapSlot(), static_cast<LONG>(bitmap)); }
int32_t StateOf(HWND hwnd) { return GetWindowLongA(hwnd, StateSlot()); }
void SetState(HWND hwnd, int32_t state) { SetWindowLongA(hwnd, StateSlot(), state); }

HBITMAP LoadById(int32_t id) {
  // MAKEINTRESOURCE keeps the low 16 bits, so without this test 65537 would load bitmap 1.
  if (id <= 0 || id > 0xFFFF) return 0;
  return LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(id));
}

HWND Control(QELWindowRecord* record, int32_t id) {
  HWND control = record != nullptr && record->window != 0 ? GetDlgItem(record->window, id) : 0;
  return IsToggle(control) ? control : 0;
}

}  // namespace

int QELRegisterToggleButtonClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(0, "button", &wc)) return 0;
  g_button_proc = wc.lpfnWndProc;
  // Taken before the 8 bytes are added below, so the slots start right behind the button's own
  // data.
  g_extra = wc.cbWndExtra;
  wc.lpfnWndProc = QELToggleButtonProc;
  wc.cbWndExtra += 8;
  wc.hInstance = instance;
  wc.lpszClassName = kToggleClass;
  RegisterClassA(&wc);
  return 1;
}

LRESULT CALLBACK QELToggleButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      // The control is owner-drawn whatever style its dialog template gives
      // it: its picture and its pressed state exist only in the drawing, so
      // a plain push button would show neither and never change state.
      SetWindowLongA(hwnd, GWL_STYLE,
                     static_cast<LONG>((static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & ~BS_TYPEMASK) |
                                       BS_OWNERDRAW));
      // An id that names no bitmap leaves the slot 0, and a later drawing without text tries
      // again.
      SetBitmap(hwnd, LoadById(GetDlgCtrlID(hwnd)));
      SetState(hwnd, kQELToggleReleased);
      break;
    case WM_DESTROY: {
      HBITMAP bitmap = BitmapOf(hwnd);
      if (bitmap != 0) DeleteObject(bitmap);
      // Cleared so that the slot does not keep a handle that has been deleted.
      SetBitmap(hwnd, 0);
      break;
    }
    // Nothing is erased here because the full drawing fills the whole button with the face colour
    // itself.
    case WM_ERASEBKGND:
      return 0;
    case QELM_ISTOGGLED:
      return StateOf(hwnd) == kQELTogglePressed ? 1 : 0;
    default:
      break;
  }
  return g_button_proc != nullptr ? CallWindowProcA(g_button_proc, hwnd, message, wparam, lparam)
                                  : DefWindowProcA(hwnd, message, wparam, lparam);
}

void QELDrawToggleButton(HWND button, LPARAM draw_item) {
  const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(draw_item);
  if (d == nullptr || d->hDC == 0 || !IsToggle(button)) return;
  HDC dc = d->hDC;
  const RECT& r = d->rcItem;
  // A mere change of selection skips this part and redraws the rings alone.
  if ((d->itemAction & ODA_DRAWENTIRE) != 0) {
    char text[81] = {0};
    GetWindowTextA(button, text, sizeof text);
    // The face colour first, so that a bitmap smaller than the button
    // leaves no stale pixels around it.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // Text wins over the bitmap; the picture and the disabled pattern are drawn when the caption
    // is empty.
    if (text[0] != 0) {
      int mode = SetBkMode(dc, TRANSPARENT);
      // The text in the button's own font (the dialog's), as its
      // neighbours show theirs.
      HFONT font = static_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
      HGDIOBJ old_font = font != 0 ? SelectObject(dc, font) : HGDIOBJ(0);
      RECT tr = r;
      DrawTextA(dc, text, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (old_font != 0) SelectObject(dc, old_font);
      SetBkMode(dc, mode);
    } else {
      HBITMAP bitmap = BitmapOf(button);
      if (bitmap == 0) {
        bitmap = LoadById(GetDlgCtrlID(button));
        SetBitmap(button, bitmap);
      }
      BITMAP info{};
      if (bitmap != 0 && GetObjectA(bitmap, sizeof info, &info) != 0) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // A 10 pixel bitmap in a 30 pixel button starts 10 pixels in. A larger bitmap gets a
        // negative offset and sticks out on both sides.
        BitBlt(dc, r.left + (r.right - r.left - info.bmWidth) / 2,
               r.top + (r.bottom - r.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
               memory, 0, 0, SRCCOPY);
        // A bitmap still selected into a DC cannot be deleted, and this one lives on in the slot,
        // so it is taken out before the DC goes.
        SelectObject(memory, old);
        DeleteDC(memory);
      }
      if ((d->itemState & ODS_DISABLED) != 0 || !IsWindowEnabled(button)) {
        qelOverlayDisabledPattern(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
    }
  }
  // A drawing for a focus change alone must not get as far as the state code below.
  if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  // A released button drawn selected becomes pressed and sunken; the drawing after the mouse goes
  // up finds it pressed and not selected, so it stays sunken. The next press stores released and
  // draws it raised, and it stays raised. A plain button just follows the selection.
  bool selected = (d->itemState & ODS_SELECTED) != 0;
  int32_t state = StateOf(button);
  bool sunken = false;
  if (state == kQELTogglePlain) {
    sunken = selected;
  } else if (state == kQELToggleReleased) {
    sunken = selected;
    if (selected) SetState(button, kQELTogglePressed);
  } else {
    sunken = !selected;
    if (selected) SetState(button, kQELToggleReleased);
  }
  HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN upper_left = sunken ? shadow : highlight;
  HPEN lower_right = sunken ? highlight : shadow;
  qelDrawButtonRings(dc, r, upper_left, lower_right);
  DeleteObject(highlight);
  DeleteObject(shadow);
}

void QELSetToggleButton(QELWindowRecord* record, int32_t id, int pressed, int redraw) {
  HWND button = Control(record, id);
  if (button == 0) return;
  // This also turns a plain button back into a toggle. The state is stored before the repaint
  // because the drawing reads it.
  SetState(button, pressed ? kQELTogglePressed : kQELToggleReleased);
  if (redraw) {
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
  }
}

int QELIsToggleButtonOn(QELWindowRecord* record, int32_t id) {
  return QELToggleButtonOn(Control(record, id));
}

int QELToggleButtonOn(HWND button) {
  return IsToggle(button) && StateOf(button) == kQELTogglePressed ? 1 : 0;
}

void QELMakePushButton(QELWindowRecord* record, int32_t id) {
  HWND button = Control(record, id);
  // No repaint is asked for, so the new state shows at the next drawing.
  if (button != 0) SetState(button, kQELTogglePlain);
}

int QELSetToggleBitmap(QELWindowRecord* record, int32_t id, int32_t bitmap_id) {
  HWND button = Control(record, id);
  if (button == 0) return 0;
  // Loaded before the old bitmap is deleted, so a failure leaves the control's picture as it was.
  HBITMAP bitmap = LoadById(bitmap_id);
  if (bitmap == 0) return 0;
  HBITMAP old = BitmapOf(button);
  if (old != 0) DeleteObject(old);
  SetBitmap(button, bitmap);
  return 1;
}

void QELReleaseToggleButton(QELWindowRecord*, int32_t) {}
