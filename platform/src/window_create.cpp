// Making and destroying windows; the desktop window; the records of
// destroyed windows kept until no message call can still be reading them.
#include "platform/errors.h"
#include "platform/menus.h"
#include "scroll_bar_parts.h"
#include "window_internal.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace voka {

// Creates windows, tears them down and owns their records. A record lives in the table's live map
// from creation until FinishTree moves it to the graveyard, where WinCollectGarbage frees it once
// no message call is running. Messages sent along the way can destroy any window, so code here
// looks its handle up again with WinGet after sending rather than trusting an earlier pointer. The
// desktop window is made on first need and is the parent of the top-level ones.
void MdiChildCreated(HWND client, HWND child, DWORD style);
void MdiChildDestroying(HWND client, HWND child);
bool MdiIsClient(const Window* w);
void PngWriteExitPictures();
void PngInstallExitHook();
void QueueReset();
void TimersReset();
void FocusReset();

namespace {

constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorTopLevelWithChildStyle = 1406;
constexpr DWORD kErrorInvalidWindowHandle = 1400;

struct WindowTable {
  // Owns the records; other code holds handles or borrowed pointers.
  std::unordered_map<HWND, std::unique_ptr<Window>> live;
  // Records whose handles are released but which a message call further up the stack may still be
  // reading.
  std::vector<std::unique_ptr<Window>> graveyard;
  HWND desktop = 0;
  int default_slot = 0;
};

WindowTable& Table() {
  // Allocated and not freed, so the table remains usable while other static objects are destroyed
  // at exit.
  static WindowTable* table = new WindowTable;
  return *table;
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Sends WM_DESTROY to a parent before its children, while their handles still resolve. Each child
// is marked first, so a DestroyWindow on it from a handler returns at once.
void SendDestroyTree(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  Window* w = WinGet(hwnd);
  if (w == nullptr) return;
  // A copy, because handlers may change the child list during the walk.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = WinGet(c);
    if (cw == nullptr || cw->destroying) continue;
    cw->destroying = true;
    SendDestroyTree(c);
  }
}

}  // namespace

// Hook that destroys the menu of a non-child window; while it is null, FinishTree leaves the menu
// alone.
BOOL (*g_window_menu_destroy)(HMENU menu) = nullptr;

namespace {

// The second pass of destruction, from the bottom up: children finish before their parent gets
// WM_NCDESTROY, after which the window is detached from focus, timers, scroll bars, queue and
// paint DCs.
void FinishTree(HWND hwnd) {
  Window* w = WinGet(hwnd);
  if (w == nullptr) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) FinishTree(c);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  w = WinGet(hwnd);
  if (w == nullptr) return;
  FocusWindowDestroyed(hwnd);
  TimersKillWindow(hwnd);
  ScrollForgetWindow(hwnd);
  QueueRemoveWindow(hwnd);
  PaintReleaseWindowDcs(hwnd);
  // For a child window this field carries the control id, not a menu, so it must not be destroyed.
  // It is cleared before the hook runs.
  if (!w->IsChildStyle() && w->menu != 0 && g_window_menu_destroy != nullptr) {
    HMENU menu = w->menu;
    w->menu = 0;
    g_window_menu_destroy(menu);
  }
  if (Window* p = WinGet(w->parent)) {
    auto& v = p->children;
    v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
  }
  WindowTable& t = Table();
  auto it = t.live.find(hwnd);
  HandleRelease(hwnd, HandleKind::Window);
  w->dead = true;
  if (it != t.live.end()) {
    // Moved rather than freed: the Window object keeps its address, so pointers held by outer
    // calls stay readable.
    t.graveyard.push_back(std::move(it->second));
    t.live.erase(it);
  }
}

}  // namespace

// Runs when the record is freed, so this is where the class loses its window count.
Window::~Window() {
  if (surface != nullptr) cairo_surface_destroy(surface);
  if (cls != nullptr) --cls->windows;
}

void DesktopRegisterClass() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DesktopProc;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BACKGROUND + 1);
  wc.lpszClassName = "#32769";
  VokaRegisterSystemClass(&wc);
}

Window* WinGet(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  return static_cast<Window*>(HandleResolve(hwnd, HandleKind::Window));
}

HWND WinDesktopHandle() {
  WindowTable& t = Table();
  if (t.desktop != 0) return t.desktop;
  ClassEnsureSystemClasses();
  auto w = std::make_unique<Window>();
  w->cls = ClassFind("#32769", 0);
  // Counted by hand to balance the decrement in the destructor, which also runs if no handle can
  // be issued below.
  if (w->cls != nullptr) ++w->cls->windows;
  w->proc = DesktopProc;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  w->rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  w->client = w->rect;
  w->ever_shown = true;
  w->nc_dirty = false;
  HWND h = HandleIssue(HandleKind::Window, w.get());
  if (h == 0) return 0;
  w->hwnd = h;
  t.live[h] = std::move(w);
  t.desktop = h;
  return h;
}

Window* WinDesktop() { return WinGet(WinDesktopHandle()); }

// The desktop has parent 0 and is therefore not top-level itself.
bool WinIsTopLevel(const Window* w) {
  return w != nullptr && w->parent != 0 && w->parent == Table().desktop;
}

// Returns a copy, so callers can destroy windows while they loop over it.
std::vector<HWND> WinTopLevels() {
  Window* d = WinDesktop();
  return d ? d->children : std::vector<HWND>();
}

void WinCollectGarbage() {
  // Inside a message call some frame may still use a dead record; clearing waits for a call made
  // at depth 0.
  if (g_message_call_depth > 0) return;
  Table().graveyard.clear();
}

bool NameEqualsNoCase(const std::string& a, LPCSTR b) {
  return b != nullptr && strcasecmp(a.c_str(), b) == 0;
}

}  // namespace voka

using namespace voka;

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                     int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
  PngInstallExitHook();
  WindowClass* cls = ClassFind(lpClassName, hInstance);
  if (cls == nullptr) {
    SetLastError(kErrorCannotFindClass);
    return 0;
  }
  HWND desktop = WinDesktopHandle();
  Window* parent = nullptr;
  HWND owner = 0;
  if (dwStyle & WS_CHILD) {
    parent = WinGet(hWndParent);
    if (parent == nullptr || parent->dead) {
      // A child style with no parent at all gets a different error from one whose parent handle is
      // not valid.
      SetLastError(hWndParent == 0 ? kErrorTopLevelWithChildStyle : kErrorInvalidWindowHandle);
      return 0;
    }
  } else {
    if (hWndParent != 0 && hWndParent != desktop) {
      Window* o = WinGet(hWndParent);
      if (o == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
      }
      // The owner of a top-level window is always a top-level window.
      while (o->IsChildStyle() && WinGet(o->parent) != nullptr) o = WinGet(o->parent);
      owner = o->hwnd;
    }
    parent = WinDesktop();
    // Overlapped windows always have a caption.
    if (!(dwStyle & WS_POPUP)) dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
  }
  if (parent == nullptr) return 0;

  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  bool overlapped = !(dwStyle & (WS_CHILD | WS_POPUP));
  if (X == CW_USEDEFAULT) {
    if (overlapped) {
      // Default positions cascade in steps of 26 and repeat after eight windows: 20, 46, up to
      // 202, then 20 again. The caller's Y is ignored.
      int slot = Table().default_slot++ % 8;
      X = Y = 20 + slot * 26;
    } else {
      X = Y = 0;
    }
  }
  // A default width decides the height too; the nHeight passed in is then ignored.
  if (nWidth == CW_USEDEFAULT) {
    if (overlapped) {
      nWidth = sw * 3 / 4;
      nHeight = sh * 3 / 4;
    } else {
      nWidth = nHeight = 0;
    }
  }
  nWidth = Clamp(nWidth, 0, kMaxWindowExtent);
  nHeight = Clamp(nHeight, 0, kMaxWindowExtent);
  X = Clamp(X, -2 * kMaxWindowExtent, 2 * kMaxWindowExtent);
  Y = Clamp(Y, -2 * kMaxWindowExtent, 2 * kMaxWindowExtent);

  auto rec = std::make_unique<Window>();
  Window* w = rec.get();
  w->cls = cls;
  ++cls->windows;
  // The show-state bits are held back so that ShowWindow at the end applies them; until then the
  // window counts as hidden.
  w->style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->ex_style = dwExStyle;
  w->parent = parent->hwnd;
  w->owner = owner;
  w->proc = cls->proc;
  w->inst = hInstance;
  // A top-level window created without a menu gets its class's menu.
  if (hMenu == 0 && !(dwStyle & WS_CHILD) && (cls->menu_id != 0 || !cls->menu_name.empty())) {
    HINSTANCE from = hInstance != 0 ? hInstance : cls->inst;
    hMenu = LoadMenuA(from, cls->menu_id != 0 ? MAKEINTRESOURCE(cls->menu_id) : cls->menu_name.c_str());
  }
  w->menu = hMenu;
  w->extra.assign(static_cast<size_t>(cls->wnd_extra), 0);
  w->rect = {X, Y, X + nWidth, Y + nHeight};
  w->normal_rect = w->rect;
  // Needs w->menu set above, since a menu bar takes space from the client area.
  w->client = WinClientFromWindow(w->style, w->ex_style, WinHasMenuBar(w), nWidth, nHeight);
  HWND hwnd = HandleIssue(HandleKind::Window, w);
  if (hwnd == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  w->hwnd = hwnd;
  // Must be in the table before the first message, because handlers can already look up or destroy
  // the window. When no handle was issued, rec frees the record instead.
  Table().live[hwnd] = std::move(rec);
  if (dwStyle & WS_CHILD) {
    parent->children.push_back(hwnd);  // new children go to the bottom
  } else {
    // Above every window but the topmost ones (unless this is one).
    auto& v = parent->children;
    size_t pos = 0;
    // With two topmost windows in front, a normal window is inserted at index 2 and a topmost one
    // at index 0.
    if (!(dwExStyle & WS_EX_TOPMOST)) {
      while (pos < v.size()) {
        Window* o = WinGet(v[pos]);
        if (o == nullptr || !(o->ex_style & WS_EX_TOPMOST)) break;
        ++pos;
      }
    }
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), hwnd);
  }

  CREATESTRUCTA cs = {};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = (dwStyle & WS_CHILD) ? parent->hwnd : owner;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.x = X;
  cs.y = Y;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;

  // The order matters: WM_CREATE is sent only if WM_NCCREATE returned nonzero and the window
  // survived it. A WM_CREATE result of -1 cancels the creation.
  if (SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 ||
      WinGet(hwnd) == nullptr ||
      SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 ||
      WinGet(hwnd) == nullptr) {
    DestroyWindow(hwnd);
    return 0;
  }
  w = WinGet(hwnd);
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
  w = WinGet(hwnd);
  if (w == nullptr) return 0;
  SendMessageA(hwnd, WM_MOVE, 0,
               MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  w = WinGet(hwnd);
  if (w == nullptr) return 0;
  if ((dwStyle & WS_CHILD) && !(dwExStyle & WS_EX_NOPARENTNOTIFY)) {
    HWND desktop_hwnd = Table().desktop;
    // Climbs through the ancestors and stops after the first that is not a child or that has
    // WS_EX_NOPARENTNOTIFY; the desktop is not told.
    for (HWND p = w->parent; p != 0 && p != desktop_hwnd;) {
      SendMessageA(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->menu),
                   static_cast<LPARAM>(hwnd));
      Window* pw = WinGet(p);
      if (pw == nullptr || !pw->IsChildStyle() || (pw->ex_style & WS_EX_NOPARENTNOTIFY)) break;
      p = pw->parent;
      w = WinGet(hwnd);
      if (w == nullptr) return 0;
    }
  }
  w = WinGet(hwnd);
  if (w == nullptr) return 0;
  // An MDI child of an MDI client is handed to the MDI code in place of the ShowWindow call below.
  if (Window* pw = WinGet(w->parent); pw != nullptr && MdiIsClient(pw) &&
                                      (dwExStyle & WS_EX_MDICHILD)) {
    MdiChildCreated(pw->hwnd, hwnd, dwStyle);
  } else if (dwStyle & WS_VISIBLE) {
    // Reads dwStyle, as the record no longer has these bits; maximize wins if both are given.
    int cmd = (dwStyle & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
              : (dwStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                        : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  if (!(dwStyle & WS_CHILD)) RegistryPublishChanged();
  // Showing the window can run handlers that destroy it, so the handle is returned only if it
  // still resolves.
  return WinGet(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || hWnd == Table().desktop) {
    SetLastError(kErrorInvalidWindowHandle);
    return FALSE;
  }
  // A nested call, such as one from a WM_DESTROY handler, reports success and leaves the work to
  // the outer call.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Noted now because w may be gone by the time the registry is updated.
  bool top = WinIsTopLevel(w);
  if (Window* p = WinGet(w->parent); p != nullptr && MdiIsClient(p))
    MdiChildDestroying(p->hwnd, hWnd);
  // Windows it owns go first.
  if (top) {
    for (HWND o : WinTopLevels()) {
      Window* ow = WinGet(o);
      if (ow != nullptr && ow->owner == hWnd) DestroyWindow(o);
    }
  }
  w = WinGet(hWnd);
  if (w == nullptr) return TRUE;
  // Hidden while the window is still whole, before WM_DESTROY goes out.
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hWnd, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  FocusWindowDestroyed(hWnd);
  w = WinGet(hWnd);
  if (w == nullptr) return TRUE;
  if (w->IsChildStyle() && !(w->ex_style & WS_EX_NOPARENTNOTIFY))
    SendMessageA(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->menu),
                 static_cast<LPARAM>(hWnd));
  // Two passes: the whole tree hears WM_DESTROY before the first handle in it is released.
  SendDestroyTree(hWnd);
  FinishTree(hWnd);
  if (top) RegistryPublishChanged();
  WinCollectGarbage();
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  if (WinGet(hWnd) != nullptr) return TRUE;
  // A handle without a local record still counts as a window when the registry knows it as a
  // proxy.
  return RegistryIsProxy(hWnd) ? TRUE : FALSE;
}

void VokaWindowsShutdown(void) {
  static bool pictures_written = false;
  // Written at most once per process, and before the loop below removes the windows they would
  // show.
  if (!pictures_written) {
    pictures_written = true;
    PngWriteExitPictures();
  }
  for (HWND h : WinTopLevels()) DestroyWindow(h);
  // The desktop goes too; it is made again when next needed.
  WindowTable& t = Table();
  // Skipped during a message call, where the desktop stays as it is. It has no parent and gets no
  // destroy messages, so its record is retired directly.
  if (t.desktop != 0 && g_message_call_depth == 0) {
    PaintReleaseWindowDcs(t.desktop);
    auto it = t.live.find(t.desktop);
    HandleRelease(t.desktop, HandleKind::Window);
    if (it != t.live.end()) {
      it->second->dead = true;
      t.graveyard.push_back(std::move(it->second));
      t.live.erase(it);
    }
    t.desktop = 0;
  }
  // A window system started again places its first window where a fresh
  // one would, not one cascade step on from the last session's windows.
  t.default_slot = 0;
  QueueReset();
  TimersReset();
  FocusReset();
  RegistryPublishChanged();
  WinCollectGarbage();
}
