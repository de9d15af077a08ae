// State shared by the X back end's files: the connection, the atoms, and
// one record per top-level window shown on X.
#pragma once

#include "display_backend.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "window_internal.h"
#include "x11_text.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace voka {

// X names its window type Window, as the platform does its record; the X
// one is always spelled XID here.
using XID = ::Window;

struct XShown {
  XID xid = 0;
  bool override_redirect = false;
  bool mapped = false;
  RECT area = {0, 0, 0, 0};  // screen rectangle the X window covers
  std::string title;
  HWND owner = 0;
  bool iconic = false;
  // The manager made the window an icon or opened it, and the program has
  // not followed yet (its command is queued).
  bool following_manager = false;
  cairo_surface_t* target = nullptr;  // cairo's Xlib surface on xid
  std::shared_ptr<cairo_surface_t> picture;  // what X was last given
  std::shared_ptr<cairo_surface_t> scratch;  // the next picture is composed here
  bool has_picture = false;
  // What the last picture was composed from: each window shown in it with
  // its place, surface and last drawing. The same again needs no picture.
  std::vector<int64_t> composed;
  bool exposed = true;
  bool cursor_set = false;
  // Serial of the last move or resize asked of X: configure events
  // older than it tell of a geometry already replaced.
  unsigned long config_serial = 0;
};

struct X11 {
  Display* dpy = nullptr;
  int screen = 0;
  XID root = 0;
  bool lost = false;
  bool has_wm = false;  // a window manager runs (it redirects the root, or reparented a window)
  bool ewmh = false;    // the manager names the active window on the root
  bool wm_probed = false;
  std::chrono::steady_clock::time_point wm_probe_time;
  std::map<HWND, XShown> windows;
  std::vector<HWND> order;  // last stacking given to X, topmost first
  HWND active = 0;          // last activation given to or taken from X
  bool restack = false;     // the stacking is given to X again (the manager may have changed it)
  bool grabbed = false;     // the pointer grab is ours
  XID grab_xid = 0;
  XID overlay = 0;          // the screen DC's changed area
  cairo_surface_t* overlay_target = nullptr;
  RECT overlay_area = {0, 0, 0, 0};
  std::vector<uint8_t> screen_base;  // the screen image before drawing
  uint64_t screen_drawn = 0;         // the desktop's last drawing compared with it
  XID helper = 0;                    // unmapped window that owns and asks for selections
  std::string selection_utf8;        // the text we offer while we own CLIPBOARD
  bool own_selection = false;
  // A copy the program renders when first asked (VokaClipboardPromise),
  // and the requests of other programs that wait for it.
  void (*promise)() = nullptr;
  std::vector<XSelectionRequestEvent> deferred;
  XID imported_owner = 0;            // foreign owner whose text the suite holds
  int fixes_event = -1;              // XFixes' first event code (-1: no XFixes)
  Atom wm_protocols = 0, wm_delete = 0, net_wm_name = 0, utf8 = 0, motif_hints = 0,
       net_active = 0, net_check = 0, clipboard = 0, targets = 0,
       voka_sel = 0, net_wm_pid = 0, text = 0, wm_state = 0;
};

X11& X();
// Whether a window manager runs (asked of the server again now and then
// while none is known).
bool XWindowManagerRuns();
// True while the connection is usable.
inline bool XUp() { return X().dpy != nullptr && !X().lost; }
HWND XHwndOf(XID xid);

// ---- x11_windows.cpp
// Brings the X windows in step with the platform's top-level windows;
// with `drawn`, only those (and the ones X exposed) are composed again.
void XSyncWindows(const std::set<HWND>* drawn = nullptr);
void XForgetWindows();

// ---- x11_input.cpp
bool XHandleEvent(XEvent* ev);  // true when it queued input

// The X window's geometry as X has it now (after a window manager
// reparented or placed it), given to the platform's window.
void XWindowLocate(HWND hwnd);
// The platform's window follows a geometry X gave its X window.
void XWindowConfigured(HWND hwnd, int x_root, int y_root, int width, int height);

// ---- x11_screen.cpp
void XSyncScreenOverlay();
void XForgetScreenOverlay();

// ---- x11_cursor.cpp
void XSyncPointer();
void XForgetCursors();

// ---- x11_clipboard.cpp
bool XHandleSelectionEvent(XEvent* ev);
void XForgetClipboard();

// ---- x11_foreign.cpp
void XForgetForeign();
// True when the X input focus is in a window of another program (not on
// the root window, nowhere, or in a window that holds one of ours).
bool XFocusWithAnotherProgram();

// ---- x11_agent.cpp
// Reads VOKA_TEST_AGENT=x11:<window>: a checker's window to answer on.
void XAgentStart();
// True when the event was the checker's (a ping noted).
bool XAgentEvent(XEvent* ev);
// The program waits with nothing to do: a ping is answered now.
void XAgentIdle();
// A window took the focus (kept for the next answer).
void XAgentFocusSeen(HWND hwnd);

// ---- window_png.cpp
void WinCompose(Window* w, cairo_t* cr, int x, int y);

}  // namespace voka
