// X events become the platform's input, queued as the test agent's input
// is (through the same delivery: capture, hit test, activation, double
// clicks by class style and the double-click time), with the screen
// coordinates at the moment the event is read and, for the mouse, the
// time X gave the event, on the platform's clock.
#include "platform/clock.h"
#include "platform/test_agent.h"
#include "window_internal.h"
#include "x11_internal.h"

#include <X11/keysym.h>

namespace voka {

bool KeyFromChar(unsigned char c, UINT* vk, bool* shift);

namespace {

constexpr int kWheelDelta = 120;

// The server's event time on the tick clock. The two clocks run at the same
// rate from different starts; the offset is the least delay seen between an
// event and its reading, so an event read late keeps the time it was made.
DWORD TickOfServerTime(Time server) {
  static bool known = false;
  static DWORD offset = 0;
  DWORD delay = GetTickCount() - static_cast<DWORD>(server);
  if (!known || static_cast<int32_t>(delay - offset) < 0) offset = delay;
  known = true;
  return static_cast<DWORD>(server) + offset;
}

// The next mouse injection takes the X event's time.
void UseEventTime(Time server) {
  Input().event_time = TickOfServerTime(server);
  Input().has_event_time = true;
}

struct KeyMap {
  KeySym sym;
  UINT vk;
};

const KeyMap kKeys[] = {
    {XK_BackSpace, VK_BACK},   {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_Shift_L, VK_SHIFT},    {XK_Shift_R, VK_SHIFT},     {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},        {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},      {XK_Meta_R, VK_MENU},       {XK_Caps_Lock, VK_CAPITAL},
    {XK_Pause, VK_PAUSE},      {XK_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_End, VK_END},          {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},            {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},    {XK_Delete, VK_DELETE},     {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},       {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
};

// The platform's key for an X key (its unshifted symbol, so the key state
// and the US layout make the character, as with the hardware); 0 when the
// layout has no such key.
UINT VkOf(KeySym sym) {
  for (const KeyMap& k : kKeys)
    if (k.sym == sym) return k.vk;
  if (sym >= XK_F1 && sym <= XK_F24) return VK_F1 + static_cast<UINT>(sym - XK_F1);
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return VK_NUMPAD0 + static_cast<UINT>(sym - XK_KP_0);
  if (sym >= 0x20 && sym < 0x7F) {
    UINT vk = 0;
    bool shift = false;
    if (KeyFromChar(static_cast<unsigned char>(sym), &vk, &shift)) return vk;
  }
  return 0;
}

HWND KeyTarget() {
  HWND target = GetFocus();
  return target != 0 ? target : GetActiveWindow();
}

HWND WheelTarget(POINT p) {
  if (HWND held = GetCapture()) return held;
  HWND under = WindowFromPoint(p);
  HWND top = under != 0 ? GetAncestor(under, GA_ROOT) : 0;
  if (under != 0 && IsWindowEnabled(under) && (top == 0 || IsWindowEnabled(top))) return under;
  return KeyTarget();
}

// A character of another layout that the US keys cannot make: typed as a
// character when the code page has it; dropped otherwise.
bool TypeForeignCharacter(XKeyEvent* ev) {
  char buf[16];
  KeySym sym = NoSymbol;
  XLookupString(ev, buf, sizeof buf, &sym, nullptr);
  char32_t cp = 0;
  if (sym >= 0xA0 && sym <= 0xFF)
    cp = static_cast<char32_t>(sym);
  else if ((sym & 0xFF000000) == 0x01000000)
    cp = static_cast<char32_t>(sym & 0x00FFFFFF);
  std::string local = XCharToCodePage(cp);
  if (local.empty()) return false;
  HWND target = KeyTarget();
  if (target == 0) return false;
  MSG m{target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(local[0])), 1, GetTickCount(),
        Input().cursor};
  QueuePostInput(m);
  return true;
}

bool Key(XKeyEvent* ev, bool down) {
  KeySym sym = XLookupKeysym(ev, 0);
  UINT vk = VkOf(sym);
  if (vk == 0) return down && TypeForeignCharacter(ev);
  VokaAgentKey(vk, down);
  return true;
}

// The screen point of an event: its place in the event's window from
// where the platform has that window, so that what was drawn under the
// pointer is what is hit, even while a window manager's frame or a move
// not yet reported puts the X window elsewhere than the platform thinks.
POINT ScreenPointOf(XID window, int x, int y, int x_root, int y_root) {
  HWND h = XHwndOf(window);
  if (h == 0) return {x_root, y_root};
  const RECT& a = X().windows[h].area;
  return {a.left + x, a.top + y};
}

bool Button(XButtonEvent* ev, bool down) {
  HWND desk = WinDesktopHandle();
  POINT p = ScreenPointOf(ev->window, ev->x, ev->y, ev->x_root, ev->y_root);
  int x = p.x;
  int y = p.y;
  UseEventTime(ev->time);
  switch (ev->button) {
    case Button1: return down ? VokaAgentMouseDown(desk, x, y, VOKA_BUTTON_LEFT) : VokaAgentMouseUp(desk, x, y, VOKA_BUTTON_LEFT);
    case Button2: return down ? VokaAgentMouseDown(desk, x, y, VOKA_BUTTON_MIDDLE) : VokaAgentMouseUp(desk, x, y, VOKA_BUTTON_MIDDLE);
    case Button3: return down ? VokaAgentMouseDown(desk, x, y, VOKA_BUTTON_RIGHT) : VokaAgentMouseUp(desk, x, y, VOKA_BUTTON_RIGHT);
    case Button4:
    case Button5: {
      // One wheel step, to the window under the pointer as X programs
      // have it (the one holding the mouse, if any); to the focus window
      // when the one under the pointer takes no input.
      if (!down) return false;
      Input().has_event_time = false;
      HWND target = WheelTarget(POINT{x, y});
      if (target == 0) return false;
      int delta = ev->button == Button4 ? kWheelDelta : -kWheelDelta;
      Input().cursor = {x, y};
      MSG m{target, WM_MOUSEWHEEL, MAKEWPARAM(InputMouseKeys(), static_cast<WORD>(delta)),
            MAKELPARAM(x, y), TickOfServerTime(ev->time), {x, y}};
      QueuePostInput(m);
      return true;
    }
    default:
      Input().has_event_time = false;
      return false;  // sideways scrolling: nothing here handles it
  }
}

void Configured(XConfigureEvent* ev) {
  HWND h = XHwndOf(ev->window);
  auto it = X().windows.find(h);
  if (h == 0 || it->second.override_redirect) return;
  // The events of the platform's own moves may come after a later move;
  // one that X made before it handled the latest request tells of a
  // geometry already replaced and must not take the window back.
  if (ev->serial < it->second.config_serial) return;
  int x = ev->x;
  int y = ev->y;
  if (!ev->send_event) {
    // A real event gives the place within the parent (a window manager's
    // frame, or the screen without one): ask for the place on the screen.
    XID child;
    if (!XTranslateCoordinates(X().dpy, ev->window, X().root, 0, 0, &x, &y, &child)) return;
  }
  XWindowConfigured(h, x, y, ev->width, ev->height);
}

// A window manager took the window into its frame (or gave it back): the
// window's place on the screen changed with it.
void Reparented(XReparentEvent* ev) {
  HWND h = XHwndOf(ev->window);
  if (h == 0) return;
  if (ev->parent != X().root && !X().has_wm) {
    // A manager took the window: learn what kind it is now.
    X().wm_probed = false;
    XWindowManagerRuns();
    X().has_wm = true;
  }
  XWindowLocate(h);
}

void FocusCame(XFocusChangeEvent* ev) {
  if (ev->mode != NotifyNormal && ev->mode != NotifyWhileGrabbed) return;
  if (ev->detail == NotifyPointer || ev->detail == NotifyInferior) return;
  HWND h = XHwndOf(ev->window);
  Window* w = WinGet(h);
  if (w == nullptr || X().windows[h].override_redirect) return;
  if (w->style & WS_DISABLED) {
    X().active = 0;  // a modal window holds the activation: give it back
    // The manager may have raised the window over those it owns.
    X().restack = true;
    return;
  }
  X().active = h;
  // The manager may have raised the window over those it owns.
  X().restack = true;
  if (GetActiveWindow() != h) SetActiveWindow(h);
}

// The focus went to another program's window: the program is no longer
// the active one, as when the user switches programs on the desktop (the
// frame hears WM_ACTIVATEAPP and, for instance, renders what it left on the
// clipboard). A move between our own windows is left to their FocusIn.
void FocusLeft(XFocusChangeEvent* ev) {
  if (ev->mode != NotifyNormal && ev->mode != NotifyWhileGrabbed) return;
  if (ev->detail == NotifyPointer || ev->detail == NotifyInferior) return;
  if (XHwndOf(ev->window) == 0 || GetActiveWindow() == 0) return;
  if (!XFocusWithAnotherProgram()) return;
  X().active = 0;
  FocusActivate(0, false, false);
}

// The state a window manager gave the window (WM_STATE), -1 when none.
long ManagerState(XID xid) {
  X11& x = X();
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  long state = -1;
  if (XGetWindowProperty(x.dpy, xid, x.wm_state, 0, 2, False, x.wm_state, &type, &format, &n, &after, &data) ==
          Success &&
      data != nullptr && format == 32 && n >= 1)
    state = reinterpret_cast<long*>(data)[0];
  if (data != nullptr) XFree(data);
  return state;
}

// The user made the window an icon in the manager, or opened its icon: the
// window is minimised or restored, as the window menu's items do, so the
// program knows (an icon animates only while it is one). A change the
// program asked for itself is already known and changes nothing.
void FollowManagerState(HWND h, bool iconic) {
  XShown& s = X().windows[h];
  if (s.iconic == iconic) return;
  s.iconic = iconic;
  if ((IsIconic(h) != FALSE) != iconic) {
    PostMessageA(h, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
    // Until the program has followed, its window's old state is no
    // request to the manager.
    s.following_manager = true;
  }
}

}  // namespace

bool XHandleEvent(XEvent* ev) {
  switch (ev->type) {
    case KeyPress: return Key(&ev->xkey, true);
    case KeyRelease: return Key(&ev->xkey, false);
    case ButtonPress: return Button(&ev->xbutton, true);
    case ButtonRelease: return Button(&ev->xbutton, false);
    case MotionNotify: {
      // Only the latest place of a run of moves matters; a move behind a
      // press or a release stays behind it, or a quick drag queued whole
      // would arrive as a move, a press and a release in one place.
      XMotionEvent last = ev->xmotion;
      while (XPending(X().dpy) > 0) {
        XEvent later;
        XPeekEvent(X().dpy, &later);
        if (later.type != MotionNotify) break;
        XNextEvent(X().dpy, &later);
        last = later.xmotion;
      }
      POINT p = ScreenPointOf(last.window, last.x, last.y, last.x_root, last.y_root);
      UseEventTime(last.time);
      return VokaAgentMouseMove(WinDesktopHandle(), p.x, p.y) != FALSE;
    }
    case Expose: {
      HWND h = XHwndOf(ev->xexpose.window);
      if (h != 0) X().windows[h].exposed = true;
      return false;
    }
    case ConfigureNotify: Configured(&ev->xconfigure); return false;
    case ReparentNotify: Reparented(&ev->xreparent); return false;
    case MapNotify: {
      // Mapped where a window manager placed it, perhaps not where asked.
      HWND h = XHwndOf(ev->xmap.window);
      if (h == 0 || !X().has_wm) return false;
      XWindowLocate(h);
      // The event may be read long after it was sent (a busy program): a
      // window the user has made an icon since is an icon, and must not be
      // restored by a map that came before.
      if (ManagerState(ev->xmap.window) != IconicState) FollowManagerState(h, false);
      return false;
    }
    case PropertyNotify: {
      // The manager made the window an icon, or opened its icon again.
      HWND h = XHwndOf(ev->xproperty.window);
      if (h == 0 || ev->xproperty.atom != X().wm_state || ev->xproperty.state != PropertyNewValue) return false;
      long state = ManagerState(ev->xproperty.window);
      if (state == IconicState || state == NormalState) FollowManagerState(h, state == IconicState);
      return false;
    }
    case FocusIn: FocusCame(&ev->xfocus); return false;
    case FocusOut: FocusLeft(&ev->xfocus); return false;
    case MappingNotify: XRefreshKeyboardMapping(&ev->xmapping); return false;
    case ClientMessage: {
      HWND h = XHwndOf(ev->xclient.window);
      if (h == 0 || ev->xclient.message_type != X().wm_protocols ||
          static_cast<Atom>(ev->xclient.data.l[0]) != X().wm_delete)
        return false;
      // The close box of the window manager, as the window menu's Close.
      if (IsWindowEnabled(h)) PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace voka
