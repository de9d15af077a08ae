// Window words (the documented negative indexes and the class's extra
// bytes) and window text.
#include "display_backend.h"
#include "platform/errors.h"
#include "window_internal.h"

#include <cstring>

namespace voka {
namespace {

// Reads and writes the values attached to a window. Negative indexes select fields of Window,
// others are byte offsets into its extra bytes, guarded by ExtraRange. The 32-bit functions pass
// negative indexes on to the pointer-sized ones but access the extra bytes themselves. Text
// travels by message for windows of this process, while reading a foreign title asks the registry
// and then the display. Changes of style or menu bar go through StyleChanged, which keeps the
// client area in step with the frame.
constexpr DWORD kErrorInvalidIndex = 1413;

// The whole value must fit, not just its first byte: with 8 extra bytes, an 8-byte value fits at
// index 0, but index 4 would need 12. Testing for a negative index first keeps the cast from
// turning it into a huge offset. Negative indexes that the callers' switches do not know end here
// as well.
bool ExtraRange(Window* w, int index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) {
    SetLastError(kErrorInvalidIndex);
    return false;
  }
  return true;
}

// Style changes that alter the frame recompute the client area.
void StyleChanged(Window* w) {
  // The calculation reads the styles and the menu from w, so callers store the new values first.
  w->client = WinClientFromWindow(w->style, w->ex_style, WinHasMenuBar(w), w->Width(), w->Height());
  w->nc_dirty = true;
}

}  // namespace
}  // namespace voka

using namespace voka;

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) {
    SetLastError(1400);
    return 0;
  }
  switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return w->inst;
    case GWLP_HWNDPARENT:
      return w->IsChildStyle() ? w->parent : w->owner;
    case GWLP_ID: return static_cast<LONG_PTR>(w->menu);
    // The cast through LONG extends the sign, so a style with WS_POPUP (the top bit) comes back as
    // a negative number.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    case GWLP_USERDATA: return w->user_data;
    default: break;
  }
  if (!ExtraRange(w, nIndex, sizeof(LONG_PTR))) return 0;
  LONG_PTR v;
  // The index may be any byte offset, so memcpy is used instead of a pointer cast that would need
  // alignment.
  memcpy(&v, w->extra.data() + nIndex, sizeof v);
  return v;
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) {
    SetLastError(1400);
    return 0;
  }
  LONG_PTR old = 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
      return old;
    case GWLP_HINSTANCE:
      old = w->inst;
      w->inst = static_cast<HINSTANCE>(dwNewLong);
      return old;
    case GWLP_HWNDPARENT:
      if (w->IsChildStyle()) return 0;  // use SetParent
      old = w->owner;
      w->owner = static_cast<HWND>(dwNewLong);
      // Other processes see the owner in the published window list.
      RegistryPublishChanged();
      return old;
    case GWLP_ID:
      old = static_cast<LONG_PTR>(w->menu);
      w->menu = static_cast<HMENU>(dwNewLong);
      return old;
    case GWLP_USERDATA:
      old = w->user_data;
      w->user_data = dwNewLong;
      return old;
    case GWL_STYLE: {
      old = static_cast<LONG>(w->style);
      // These bits stay as they are in the stored style: showing and hiding is left to ShowWindow
      // below, and a changed minimize or maximize bit in the new value is ignored. For a visible
      // window, a value without WS_VISIBLE still stores the bit and then calls ShowWindow with
      // SW_HIDE.
      DWORD keep = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;
      DWORD v = static_cast<DWORD>(dwNewLong);
      bool show = (v & WS_VISIBLE) && !(w->style & WS_VISIBLE);
      bool hide = !(v & WS_VISIBLE) && (w->style & WS_VISIBLE);
      w->style = (v & ~keep) | (w->style & keep);
      StyleChanged(w);
      if (show) ShowWindow(hWnd, SW_SHOWNA);
      if (hide) ShowWindow(hWnd, SW_HIDE);
      return old;
    }
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->ex_style);
      w->ex_style = static_cast<DWORD>(dwNewLong);
      StyleChanged(w);
      return old;
    default:
      break;
  }
  if (!ExtraRange(w, nIndex, sizeof(LONG_PTR))) return 0;
  // The old value is the result, so it must be copied out before the next line overwrites it.
  memcpy(&old, w->extra.data() + nIndex, sizeof old);
  memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
  return old;
}

LONG GetWindowLongA(HWND hWnd, int nIndex) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) {
    SetLastError(1400);
    return 0;
  }
  if (nIndex < 0) {
    // A window procedure is an address and does not fit in 32 bits.
    if (nIndex == GWL_WNDPROC) {
      SetLastError(kErrorInvalidIndex);
      return 0;
    }
    return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
  }
  // Only 4 bytes are needed here, so a window with 4 extra bytes can use index 0, which the
  // pointer-sized call refuses where LONG_PTR has 8 bytes.
  if (!ExtraRange(w, nIndex, 4)) return 0;
  int32_t v;
  memcpy(&v, w->extra.data() + nIndex, 4);
  return v;
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) {
    SetLastError(1400);
    return 0;
  }
  if (nIndex < 0) {
    if (nIndex == GWL_WNDPROC) {
      SetLastError(kErrorInvalidIndex);
      return 0;
    }
    // Handles and ids are 32-bit values; the user data keeps its 32 bits
    // sign-extended.
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, dwNewLong));
  }
  if (!ExtraRange(w, nIndex, 4)) return 0;
  int32_t old;
  memcpy(&old, w->extra.data() + nIndex, 4);
  memcpy(w->extra.data() + nIndex, &dwNewLong, 4);
  return old;
}

// Words exist only in the extra bytes: a negative index fails in ExtraRange instead of selecting a
// field.
WORD GetWindowWord(HWND hWnd, int nIndex) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || !ExtraRange(w, nIndex, 2)) return 0;
  WORD v;
  memcpy(&v, w->extra.data() + nIndex, 2);
  return v;
}

WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || !ExtraRange(w, nIndex, 2)) return 0;
  WORD old;
  memcpy(&old, w->extra.data() + nIndex, 2);
  memcpy(w->extra.data() + nIndex, &wNewWord, 2);
  return old;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (WinGet(hWnd) == nullptr) return FALSE;
  // The text goes through the window procedure, so a control can react to it; null is sent as an
  // empty string.
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""))
             ? TRUE
             : FALSE;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  // Terminated before anything can fail, so the caller finds an empty string when no title is
  // known.
  lpString[0] = '\0';
  if (WinGet(hWnd) == nullptr) {
    std::string remote;
    if (!RegistryProxyText(hWnd, &remote) && !DisplayForeignTitle(hWnd, &remote)) return 0;
    // One byte is kept for the NUL: a title of 10 bytes with nMaxCount 5 copies 4 and terminates
    // at index 4.
    size_t n = std::min(remote.size(), static_cast<size_t>(nMaxCount - 1));
    memcpy(lpString, remote.data(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
  }
  return static_cast<int>(
      SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) {
  if (WinGet(hWnd) == nullptr) {
    std::string remote;
    bool known = RegistryProxyText(hWnd, &remote) || DisplayForeignTitle(hWnd, &remote);
    return known ? static_cast<int>(remote.size()) : 0;
  }
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

HMENU GetMenu(HWND hWnd) {
  Window* w = WinGet(hWnd);
  // A child's menu field holds its id, which must not be returned as a menu handle.
  return w != nullptr && !w->IsChildStyle() ? w->menu : 0;
}

// The menu object belongs to the menus area; the window keeps its handle
// and a menu bar's room above the client area.
BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || w->IsChildStyle()) return FALSE;
  // Must be read before the menu is replaced, as the comparison below needs the former state.
  // Exchanging one bar for another leaves the client area alone.
  bool had_bar = WinHasMenuBar(w);
  w->menu = hMenu;
  if (had_bar != WinHasMenuBar(w)) {
    RECT old = w->client;
    StyleChanged(w);
    if (old.bottom - old.top != w->ClientHeight()) {
      InvalidateRect(hWnd, nullptr, TRUE);
      SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
    }
  }
  // WM_SIZE runs the program's code, which may destroy the window, so w is no longer used and the
  // handle is looked up again.
  if (Window* again = WinGet(hWnd)) again->nc_dirty = true;
  return TRUE;
}

BOOL DrawMenuBar(HWND hWnd) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return FALSE;
  // Nothing is drawn here; the frame is only marked.
  w->nc_dirty = true;
  return TRUE;
}
