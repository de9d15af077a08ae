// The X connection: opened when the settings ask for it, polled by every
// message wait, and ended cleanly (as a session end) when the server goes.
#include "platform/display.h"
#include "x11_internal.h"

#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

namespace voka {

void ClockTakeOver();

namespace {

enum class Choice { Unknown, Headless, X };
Choice g_choice = Choice::Unknown;

Atom Intern(const char* name) { return XInternAtom(X().dpy, name, False); }

struct AtomName {
  Atom X11::*field;
  const char* name;
};

const AtomName kAtoms[] = {
    {&X11::wm_protocols, "WM_PROTOCOLS"},
    {&X11::wm_delete, "WM_DELETE_WINDOW"},
    {&X11::net_wm_name, "_NET_WM_NAME"},
    {&X11::utf8, "UTF8_STRING"},
    {&X11::motif_hints, "_MOTIF_WM_HINTS"},
    {&X11::net_active, "_NET_ACTIVE_WINDOW"},
    {&X11::net_check, "_NET_SUPPORTING_WM_CHECK"},
    {&X11::clipboard, "CLIPBOARD"},
    {&X11::targets, "TARGETS"},
    {&X11::voka_sel, "VOKA_SELECTION"},
    {&X11::net_wm_pid, "_NET_WM_PID"},
    {&X11::text, "TEXT"},
    {&X11::wm_state, "WM_STATE"},
};

// Errors of single requests (a foreign window that went away meanwhile)
// are expected; they must not end the program as Xlib's default does.
int OnXError(Display*, XErrorEvent* e) {
  if (getenv("VOKA_X11_DEBUG") != nullptr)
    fprintf(stderr, "voka: X error %d on request %d\n", e->error_code, e->request_code);
  return 0;
}

// The server went away. Xlib must not be called again; the program ends
// as a session end ends it, so windows can keep what they must, rather
// than through Xlib's default, which exits without that.
int OnXIoError(Display*) {
  X().lost = true;
  fprintf(stderr, "voka: the X display went away; ending\n");
  for (HWND h : WinTopLevels()) SendMessageA(h, WM_ENDSESSION, TRUE, 0);
  VokaWindowsShutdown();
  exit(0);
}

// Whether the running manager names the active window on the root
// (_NET_SUPPORTING_WM_CHECK): only then is it asked to activate windows
// and asked which one is active.
bool ManagerNamesActiveWindow() {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool yes = XGetWindowProperty(X().dpy, X().root, X().net_check, 0, 1, False, AnyPropertyType, &type,
                                &format, &n, &after, &data) == Success &&
             n == 1;
  if (data != nullptr) XFree(data);
  return yes;
}

}  // namespace

// A window manager is the one client that redirects the root's
// substructure; it need not say so (twm sets no property on the root),
// and it may start after the program, so this is asked again while none
// is known to run (at most once a second: it is a round trip).
bool XWindowManagerRuns() {
  X11& x = X();
  if (x.has_wm || !XUp()) return x.has_wm;
  auto now = std::chrono::steady_clock::now();
  if (x.wm_probed && now - x.wm_probe_time < std::chrono::seconds(1)) return false;
  x.wm_probed = true;
  x.wm_probe_time = now;
  x.ewmh = ManagerNamesActiveWindow();
  XWindowAttributes a;
  bool redirected = XGetWindowAttributes(x.dpy, x.root, &a) && (a.all_event_masks & SubstructureRedirectMask) != 0;
  x.has_wm = x.ewmh || redirected;
  return x.has_wm;
}

namespace {

// A server that has just started (or is busy accepting other clients) may
// refuse a connection for a moment: try again a few times, waiting a little
// longer each time, before giving up on the screen.
Display* Connect(const char* name) {
  constexpr int kTries = 6;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (Display* dpy = XOpenDisplay(name)) return dpy;
    if (attempt + 1 < kTries) std::this_thread::sleep_for(std::chrono::milliseconds(50 << attempt));
  }
  return nullptr;
}

bool Open() {
  const char* name = getenv("DISPLAY");
  Display* dpy = Connect(name);
  if (dpy == nullptr) {
    fprintf(stderr,
            "voka: cannot open X display \"%s\" (tried for over a second); the program runs without "
            "windows on the screen\n",
            name != nullptr ? name : "");
    return false;
  }
  X11& x = X();
  x = X11();
  x.dpy = dpy;
  x.screen = DefaultScreen(dpy);
  x.root = RootWindow(dpy, x.screen);
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIoError);
  for (const AtomName& a : kAtoms) x.*a.field = Intern(a.name);
  XWindowManagerRuns();
  XSetWindowAttributes attr;
  attr.event_mask = PropertyChangeMask;
  x.helper = XCreateWindow(dpy, x.root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attr);
  // Each copy in another program (even one that owned the selection
  // before and copies again) is told, so that its text is taken anew.
  int fixes_error = 0;
  if (XFixesQueryExtension(dpy, &x.fixes_event, &fixes_error))
    XFixesSelectSelectionInput(dpy, x.helper, x.clipboard, XFixesSetSelectionOwnerNotifyMask);
  else
    x.fixes_event = -1;
  // Focus changes of other programs, for the foreground window.
  XSelectInput(dpy, x.root, PropertyChangeMask);
  VokaSetScreenSize(DisplayWidth(dpy, x.screen), DisplayHeight(dpy, x.screen));
  XAgentStart();
  // Dialogs and message boxes wait for a person now, on a real clock.
  return true;
}

}  // namespace

X11& X() {
  static X11 x;
  return x;
}

HWND XHwndOf(XID xid) {
  for (auto& [h, s] : X().windows)
    if (s.xid == xid) return h;
  return 0;
}

bool DisplayActive() {
  if (g_choice == Choice::Unknown) {
    const char* want = getenv("VOKA_DISPLAY");
    const char* disp = getenv("DISPLAY");
    g_choice = Choice::Headless;
    if (want != nullptr && strcmp(want, "x11") == 0 && disp != nullptr && *disp != '\0' && Open())
      g_choice = Choice::X;
  }
  return g_choice == Choice::X && XUp();
}

int DisplayFd() { return DisplayActive() ? ConnectionNumber(X().dpy) : -1; }

namespace {

using RoundClock = std::chrono::steady_clock;

// A whole round composes every shown window and compares it with what X
// shows, and the screen image with its base: milliseconds each time. A
// program that pumps messages while it works (a long search polling for
// Esc) spent most of its time there; a round now runs at most every
// kRoundInterval, and always before the program waits.
constexpr auto kRoundInterval = std::chrono::milliseconds(20);
constexpr auto kShowInterval = std::chrono::milliseconds(15);
RoundClock::time_point g_last_round;
RoundClock::time_point g_last_show;
// Windows drawn since they were last shown (top-level windows), and
// whether the screen image was drawn on.
std::set<HWND> g_pending;
bool g_pending_screen = false;

void SyncRound(bool force) {
  RoundClock::time_point now = RoundClock::now();
  if (!force && now - g_last_round < kRoundInterval) return;
  g_last_round = now;
  // A round shows everything: nothing drawn waits any longer.
  g_pending.clear();
  g_pending_screen = false;
  XSyncWindows();
  XSyncScreenOverlay();
  XSyncPointer();
}

}  // namespace

bool DisplayPump() {
  if (!DisplayActive()) return false;
  X11& x = X();
  bool queued = false;
  // Events first, so the windows follow what the user did before they
  // follow the program. One piece of input at a time: the keys typed
  // ahead go to the window that has the focus when the program comes to
  // them (a menu opened by the key before), not to the one that had it
  // when X sent them.
  while (XUp() && XPending(x.dpy) > 0) {
    XEvent ev;
    XNextEvent(x.dpy, &ev);
    if (XHandleSelectionEvent(&ev)) continue;
    if (XAgentEvent(&ev)) continue;
    if (XHandleEvent(&ev)) {
      queued = true;
      break;
    }
  }
  if (!XUp()) return queued;
  SyncRound(false);
  XFlush(x.dpy);
  return queued;
}

void DisplayBeforeWait() {
  if (g_choice != Choice::X || !XUp()) return;
  SyncRound(true);
  XFlush(X().dpy);
}

void DisplayIdle(int wait_ms) {
  if (g_choice != Choice::X || !XUp()) return;
  SyncRound(true);
  // A timer due at once (a repeat, a short delay the program set itself)
  // is still the program's own work, not a wait for the user.
  if (wait_ms < 0 || wait_ms >= 30) XAgentIdle();
  XFlush(X().dpy);
}

void DisplayFocusSeen(HWND hwnd) {
  if (g_choice == Choice::X && XUp()) XAgentFocusSeen(hwnd);
}

bool DisplayHasQueuedEvents() {
  return g_choice == Choice::X && XUp() && XEventsQueued(X().dpy, QueuedAlready) > 0;
}

void DisplayFlush(HWND drawn, bool screen) {
  if (g_choice != Choice::X || !XUp()) return;
  if (screen) {
    g_pending_screen = true;
  } else {
    HWND top = GetAncestor(drawn, GA_ROOT);
    g_pending.insert(top != 0 ? top : drawn);
  }
  // A window drawn again and again (a status window during long work) is
  // shown at most every kShowInterval: sending its picture each time cost
  // more than drawing it. What waits is shown by the next flush or round.
  RoundClock::time_point now = RoundClock::now();
  if (now - g_last_show < kShowInterval) return;
  g_last_show = now;
  // Long work paints without reading X events: a window just mapped or
  // uncovered asks through Expose to be shown again, which such work
  // would never see, and its window stayed blank.
  XEvent ev;
  while (XCheckTypedEvent(X().dpy, Expose, &ev)) {
    HWND h = XHwndOf(ev.xexpose.window);
    if (h != 0) X().windows[h].exposed = true;
  }
  // The windows follow the platform's (made, moved, shown, raised,
  // activated) as after every round; only the drawn ones are composed.
  XSyncWindows(&g_pending);
  if (g_pending_screen) XSyncScreenOverlay();
  g_pending.clear();
  g_pending_screen = false;
  XFlush(X().dpy);
}

}  // namespace voka

using namespace voka;

bool VokaDisplayIsX11(void) { return DisplayActive(); }

bool VokaDisplayWait(int timeout_ms) {
  if (DisplayPump() || DisplayClipboardServe() || !QueueIsEmpty()) return true;
  DisplayBeforeWait();
  // The poll of the message waits includes the X connection.
  RegistryPoll(timeout_ms);
  return DisplayPump() || DisplayClipboardServe() || !QueueIsEmpty();
}

unsigned long VokaDisplayXWindow(HWND hWnd) {
  if (!DisplayActive()) return 0;
  DisplayPump();
  DisplayBeforeWait();
  // A caller that goes on to ask X (or a window manager) about the window
  // finds what the program asked already done.
  if (XUp()) XSync(X().dpy, False);
  auto it = X().windows.find(hWnd);
  return it != X().windows.end() && it->second.mapped ? it->second.xid : 0;
}

void VokaDisplayClose(void) {
  if (g_choice == Choice::X && X().dpy != nullptr) {
    XForgetClipboard();
    XForgetForeign();
    XForgetScreenOverlay();
    XForgetWindows();
    XForgetCursors();
    if (!X().lost) XCloseDisplay(X().dpy);
    X() = X11();
  }
  g_pending.clear();
  g_pending_screen = false;
  g_choice = Choice::Unknown;
}
