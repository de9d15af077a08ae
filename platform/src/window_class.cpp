// Window classes: registration, lookup by name or atom, class words, and
// the hooks through which the areas that own system classes (the MDI
// client here, the controls elsewhere) register them.
#include "platform/errors.h"
#include "window_internal.h"

#include <cstring>
#include <strings.h>

namespace voka {

// Keeps the table of window classes and answers registration, lookup and class-word calls from it.
// System classes are registered lazily: the first lookup, application registration or
// unregistration runs the built-in registrars and then the added ones. Windows hold plain pointers
// to the records, so a class can be removed only when its window count is zero. Access to the
// table takes no lock.
void MdiRegisterClientClass();
void DesktopRegisterClass();

namespace {

constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorClassHasWindows = 1412;
constexpr int kMaxExtraBytes = 40000;  // the documented ceiling

struct ClassTable {
  // Held by pointer so that a record stays at its address when the vector grows; Window::cls and
  // the results of ClassFind depend on that.
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::vector<VokaClassRegistrar> registrars;
  bool registrars_ran = false;
  // Counts up and is not wound back when a class is unregistered, so an old atom does not come to
  // name a new class.
  ATOM next_atom = 0xC000;
};

ClassTable& Classes() {
  static ClassTable* table = new ClassTable;  // classes outlive every window
  return *table;
}

// A name argument may be a string or an atom packed into the pointer's low word; strings compare
// without regard to case.
bool Matches(const WindowClass& c, LPCSTR name) {
  if (name == nullptr) return false;
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  return strcasecmp(c.name.c_str(), name) == 0;
}

ATOM Register(const WNDCLASSEXA& wc, bool system) {
  if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) ||
      wc.lpszClassName[0] == '\0' || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > kMaxExtraBytes || wc.cbWndExtra > kMaxExtraBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Application classes wait for the system ones, so that a clash with a system name is found
  // below. A system registration may already be running inside that very step.
  if (!system) ClassEnsureSystemClasses();
  ClassTable& t = Classes();
  for (const auto& c : t.classes) {
    // Two instances may each own a class of the same name. A clash needs the same instance or a
    // system class on either side.
    if (Matches(*c, wc.lpszClassName) && (c->system || system || c->inst == wc.hInstance)) {
      SetLastError(kErrorClassAlreadyExists);
      return 0;
    }
  }
  // The last atom given out is 0xFFFE; stopping here keeps the counter from wrapping to 0, which
  // means failure to callers.
  if (t.next_atom == 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = t.next_atom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->cls_extra = wc.cbClsExtra;
  c->wnd_extra = wc.cbWndExtra;
  c->inst = wc.hInstance;
  c->icon = wc.hIcon;
  c->icon_small = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  if (wc.lpszMenuName != nullptr) {
    if (IS_INTRESOURCE(wc.lpszMenuName))
      c->menu_id = static_cast<WORD>(reinterpret_cast<uintptr_t>(wc.lpszMenuName));
    else
      c->menu_name = wc.lpszMenuName;
  }
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  c->system = system;
  // Read before the move below, which leaves c empty.
  ATOM atom = c->atom;
  t.classes.push_back(std::move(c));
  return atom;
}

// Widens the older structure so that both forms share Register; the small icon it lacks stays 0.
WNDCLASSEXA FromPlain(const WNDCLASSA* wc) {
  WNDCLASSEXA ex = {};
  ex.cbSize = sizeof(ex);
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return ex;
}

WindowClass* ClassOf(HWND hwnd) {
  Window* w = WinGet(hwnd);
  return w ? w->cls : nullptr;
}

}  // namespace

void ClassEnsureSystemClasses() {
  ClassTable& t = Classes();
  if (t.registrars_ran) return;
  // Set before the registrars run, because they can call back into lookup or registration;
  // otherwise this function would recurse.
  t.registrars_ran = true;
  DesktopRegisterClass();
  MdiRegisterClientClass();
  // A registrar may add further registrars; index, not iterators.
  for (size_t i = 0; i < t.registrars.size(); ++i) t.registrars[i]();
}

WindowClass* ClassFind(LPCSTR name, HINSTANCE inst) {
  ClassEnsureSystemClasses();
  WindowClass* any = nullptr;
  for (const auto& c : Classes().classes) {
    if (!Matches(*c, name)) continue;
    // An exact instance match, or a search with instance 0, ends at the first hit.
    if (c->inst == inst || inst == 0) return c.get();
    // Otherwise a system class is preferred, then the earliest match. If instances 1 and 2 both
    // own "Box", a search from instance 3 finds the one of instance 1.
    if (any == nullptr || c->system) any = c.get();
  }
  return any;
}

}  // namespace voka

using namespace voka;

ATOM VokaRegisterSystemClass(const WNDCLASSA* lpWndClass) {
  if (lpWndClass == nullptr) return 0;
  return Register(FromPlain(lpWndClass), true);
}

void VokaAddSystemClassRegistrar(VokaClassRegistrar registrar) {
  if (registrar == nullptr) return;
  ClassTable& t = Classes();
  t.registrars.push_back(registrar);
  // Once the startup pass has begun, a late registrar is called at once instead of waiting for a
  // pass that will not be repeated.
  if (t.registrars_ran) registrar();
}

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (lpWndClass == nullptr) return 0;
  return Register(FromPlain(lpWndClass), false);
}

ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass) {
  // cbSize must match exactly, since it tells which layout the caller filled in.
  if (lpWndClass == nullptr || lpWndClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*lpWndClass, false);
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
  ClassEnsureSystemClasses();
  auto& list = Classes().classes;
  for (size_t i = 0; i < list.size(); ++i) {
    WindowClass& c = *list[i];
    if (!Matches(c, lpClassName) || c.system || c.inst != hInstance) continue;
    // The count falls in the Window destructor, not when the handle is released. A class therefore
    // stays busy while a destroyed window still waits in the graveyard.
    if (c.windows > 0) {
      SetLastError(kErrorClassHasWindows);
      return FALSE;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return TRUE;
  }
  SetLastError(kErrorClassDoesNotExist);
  return FALSE;
}

// Success returns the class atom rather than TRUE. The name and menu strings point into the class
// record, so they last no longer than the class does.
BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSEXA lpWndClass) {
  WindowClass* c = ClassFind(lpClassName, hInstance);
  if (c == nullptr || lpWndClass == nullptr) {
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
  }
  lpWndClass->cbSize = sizeof(WNDCLASSEXA);
  lpWndClass->style = c->style;
  lpWndClass->lpfnWndProc = c->proc;
  lpWndClass->cbClsExtra = c->cls_extra;
  lpWndClass->cbWndExtra = c->wnd_extra;
  lpWndClass->hInstance = c->inst;
  lpWndClass->hIcon = c->icon;
  lpWndClass->hIconSm = c->icon_small;
  lpWndClass->hCursor = c->cursor;
  lpWndClass->hbrBackground = c->background;
  lpWndClass->lpszMenuName =
      c->menu_id != 0 ? MAKEINTRESOURCE(c->menu_id)
                      : (c->menu_name.empty() ? nullptr : c->menu_name.c_str());
  lpWndClass->lpszClassName = c->name.c_str();
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
  WNDCLASSEXA ex;
  if (lpWndClass == nullptr || !GetClassInfoExA(hInstance, lpClassName, &ex)) return FALSE;
  lpWndClass->style = ex.style;
  lpWndClass->lpfnWndProc = ex.lpfnWndProc;
  lpWndClass->cbClsExtra = ex.cbClsExtra;
  lpWndClass->cbWndExtra = ex.cbWndExtra;
  lpWndClass->hInstance = ex.hInstance;
  lpWndClass->hIcon = ex.hIcon;
  lpWndClass->hCursor = ex.hCursor;
  lpWndClass->hbrBackground = ex.hbrBackground;
  lpWndClass->lpszMenuName = ex.lpszMenuName;
  lpWndClass->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  WindowClass* c = ClassOf(hWnd);
  if (c == nullptr || lpClassName == nullptr || nMaxCount <= 0) return 0;
  // One place is kept for the terminator: "Button" with nMaxCount 4 gives "But" and returns 3.
  size_t n = std::min(c->name.size(), static_cast<size_t>(nMaxCount - 1));
  memcpy(lpClassName, c->name.data(), n);
  lpClassName[n] = '\0';
  return static_cast<int>(n);
}

ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex) {
  WindowClass* c = ClassOf(hWnd);
  if (c == nullptr) return 0;
  if (nIndex >= 0) {
    // The whole word must fit in the extra bytes. With 8-byte words and 8 extra bytes, index 0
    // works and index 4 gives 0.
    if (static_cast<size_t>(nIndex) + sizeof(ULONG_PTR) > c->extra.size()) return 0;
    ULONG_PTR v;
    // memcpy, since the byte index need not be aligned for a ULONG_PTR.
    memcpy(&v, c->extra.data() + nIndex, sizeof v);
    return v;
  }
  switch (nIndex) {
    case GCL_MENUNAME:
      return c->menu_id != 0 ? c->menu_id : reinterpret_cast<ULONG_PTR>(c->menu_name.c_str());
    case GCL_HBRBACKGROUND: return c->background;
    case GCL_HCURSOR: return c->cursor;
    case GCL_HICON: return c->icon;
    case GCL_HICONSM: return c->icon_small;
    case GCL_HMODULE: return c->inst;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->wnd_extra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->cls_extra);
    case GCL_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->proc);
    case GCL_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    default: return 0;
  }
}

// Returns the previous value. Fewer words can be set than read: the atom, module, menu name and
// extra sizes fall to the default branch and stay unchanged.
ULONG_PTR SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  WindowClass* c = ClassOf(hWnd);
  if (c == nullptr) return 0;
  ULONG_PTR old = GetClassLongPtrA(hWnd, nIndex);
  ULONG_PTR v = static_cast<ULONG_PTR>(dwNewLong);
  if (nIndex >= 0) {
    if (static_cast<size_t>(nIndex) + sizeof(ULONG_PTR) > c->extra.size()) return 0;
    memcpy(c->extra.data() + nIndex, &v, sizeof v);
    return old;
  }
  switch (nIndex) {
    case GCL_HBRBACKGROUND: c->background = static_cast<HBRUSH>(v); break;
    case GCL_HCURSOR: c->cursor = static_cast<HCURSOR>(v); break;
    case GCL_HICON: c->icon = static_cast<HICON>(v); break;
    case GCL_HICONSM: c->icon_small = static_cast<HICON>(v); break;
    // Reaches windows created later; CreateWindowExA copies the procedure into each window, so
    // existing ones keep theirs.
    case GCL_WNDPROC: c->proc = reinterpret_cast<WNDPROC>(v); break;
    case GCL_STYLE: c->style = static_cast<UINT>(v); break;
    default: return 0;
  }
  return old;
}

DWORD GetClassLongA(HWND hWnd, int nIndex) {
  WindowClass* c = ClassOf(hWnd);
  if (c == nullptr) return 0;
  if (nIndex >= 0) {
    // Checked against 4 bytes, so two of these words fit where one 8-byte word does.
    if (static_cast<size_t>(nIndex) + 4 > c->extra.size()) return 0;
    uint32_t v;
    memcpy(&v, c->extra.data() + nIndex, 4);
    return v;
  }
  // Pointers do not fit in 32 bits: the pointer words answer 0 here.
  if (nIndex == GCL_WNDPROC || nIndex == GCL_MENUNAME) return 0;
  return static_cast<DWORD>(GetClassLongPtrA(hWnd, nIndex));
}

DWORD SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  WindowClass* c = ClassOf(hWnd);
  if (c == nullptr) return 0;
  if (nIndex >= 0) {
    if (static_cast<size_t>(nIndex) + 4 > c->extra.size()) return 0;
    uint32_t old;
    memcpy(&old, c->extra.data() + nIndex, 4);
    uint32_t v = static_cast<uint32_t>(dwNewLong);
    memcpy(c->extra.data() + nIndex, &v, 4);
    return old;
  }
  if (nIndex == GCL_WNDPROC || nIndex == GCL_MENUNAME) return 0;
  // The cast through DWORD widens with zeros; a handle with its top bit set would otherwise be
  // sign-extended.
  return static_cast<DWORD>(SetClassLongPtrA(hWnd, nIndex, static_cast<DWORD>(dwNewLong)));
}

WORD GetClassWord(HWND hWnd, int nIndex) {
  WindowClass* c = ClassOf(hWnd);
  if (c == nullptr) return 0;
  if (nIndex == GCW_ATOM) return c->atom;
  if (nIndex < 0 || static_cast<size_t>(nIndex) + 2 > c->extra.size()) return 0;
  WORD v;
  memcpy(&v, c->extra.data() + nIndex, 2);
  return v;
}
