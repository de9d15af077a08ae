// Records of window classes and windows and the state the window files
// share: the desktop, focus, activation, capture, the input state.
//
// A window record stays allocated after its handle dies until no message
// call is running any more, so code that holds a record across a call into
// a window procedure may still read it; it must check `dead` afterwards.
#pragma once

#include "platform/handles.h"
#include "platform/windows.h"

#include <sys/types.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voka {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cls_extra = 0;
  int wnd_extra = 0;
  HINSTANCE inst = 0;
  HICON icon = 0;
  HICON icon_small = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  // Menu name: text, or an integer id when menu_id is non-zero.
  std::string menu_name;
  WORD menu_id = 0;
  std::vector<uint8_t> extra;
  bool system = false;
  int windows = 0;  // live windows of the class
};

enum class ShowState { Normal, Minimized, Maximized };

// What the "mdiclient" window keeps.
struct MdiClient {
  HMENU window_menu = 0;
  UINT first_child_id = 0;
  HWND active = 0;
  std::vector<HWND> children;  // in creation order; ids follow this order
  bool maximized = false;      // the active child is maximized
  int cascade_slot = 0;
  DWORD bars = 0;  // WS_HSCROLL/WS_VSCROLL the client was made with
  bool placing = false;  // its bars or children are being set
  bool listed = false;   // the window menu ends with a separator and the children
};

struct Window {
  HWND hwnd = 0;
  WindowClass* cls = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = 0;  // the desktop for top-level windows; 0 for the desktop
  HWND owner = 0;
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect = {0, 0, 0, 0};    // in the parent's client coordinates
  RECT client = {0, 0, 0, 0};  // in window coordinates
  std::string text;
  WNDPROC proc = nullptr;
  HINSTANCE inst = 0;
  HMENU menu = 0;  // menu of a top-level window, id of a child
  LONG_PTR user_data = 0;
  std::vector<uint8_t> extra;

  bool has_update = false;
  bool update_erase = false;
  bool nc_dirty = true;
  RECT update = {0, 0, 0, 0};  // client coordinates
  // WM_SETREDRAW FALSE: this window and its children take no
  // invalidation and are not painted until redraw is switched on again.
  bool no_redraw = false;

  cairo_surface_t* surface = nullptr;  // whole window; made on first use
  // When something last drew on the surface (WinMarkDrawn's count): the
  // display leaves a window alone that nothing drew on or moved since it
  // was last shown.
  uint64_t drawn = 0;

  ShowState state = ShowState::Normal;
  RECT normal_rect = {0, 0, 0, 0};
  POINT min_pos = {-1, -1};
  POINT max_pos = {-1, -1};
  bool restore_to_max = false;

  bool dead = false;        // handle ended
  bool destroying = false;  // DestroyWindow under way
  bool ever_shown = false;
  bool active_look = false;  // caption drawn active
  std::unique_ptr<MdiClient> mdi;
  HDC own_dc = 0;

  ~Window();
  bool IsChildStyle() const { return (style & WS_CHILD) != 0; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
  int ClientWidth() const { return client.right - client.left; }
  int ClientHeight() const { return client.bottom - client.top; }
};

// ---- window_create.cpp
Window* WinGet(HWND hwnd);  // live window, null otherwise
HWND WinDesktopHandle();
Window* WinDesktop();
bool WinIsTopLevel(const Window* w);
// Frees records of destroyed windows when no message call runs.
void WinCollectGarbage();
// Top-level windows, topmost first.
std::vector<HWND> WinTopLevels();

// ---- window_class.cpp
WindowClass* ClassFind(LPCSTR name, HINSTANCE inst);
void ClassEnsureSystemClasses();

// ---- window_geometry.cpp
// Frame insets for a style: the client rectangle within a window of size
// (w, h) at the origin.
RECT WinClientFromWindow(DWORD style, DWORD ex_style, bool has_menu_bar, int w, int h);
bool WinHasMenuBar(const Window* w);
// Moves and sizes a window, sending the documented messages.
void WinSetRect(Window* w, RECT r, bool send_messages, bool repaint);
POINT WinClientOriginOnScreen(const Window* w);
POINT WinOriginOnScreen(const Window* w);  // window's top-left
bool WinIsVisible(const Window* w);  // this and every ancestor visible
void WinMinMaxInfo(Window* w, MINMAXINFO* info);

// ---- window_move_size.cpp
// The window menu's Move (size false) or Size: arrow keys move the window
// or its edges until Enter keeps or Escape restores the old rectangle.
void WinKeyboardMoveSize(HWND hwnd, bool size);

// ---- window_focus.cpp
void FocusWindowDestroyed(HWND hwnd);
HWND FocusActivate(HWND hwnd, bool set_focus, bool by_click);

// ---- window_paint.cpp
cairo_surface_t* WinSurface(Window* w);
// Something draws on the window's surface now (a DC, its frame).
void WinMarkDrawn(Window* w);
void WinSurfaceResized(Window* w);
void WinInvalidateTree(Window* w, bool erase);
// The next window, in z-order traversal, with pending paint within the
// filter window (0: any).
HWND PaintFindPending(HWND filter);
void PaintNonClient(Window* w);
// Draws a window's menu bar into bar (window coordinates) once the frame
// is painted; set by the menus area.
extern void (*g_menu_bar_painter)(HWND hwnd, HMENU menu, RECT bar);
// Destroys the menu of a top-level window that is being destroyed, as
// documented; set by the menus area.
extern BOOL (*g_window_menu_destroy)(HMENU menu);
// A press on a window's menu bar (screen point); set by the menus area.
extern void (*g_menu_bar_press)(HWND hwnd, POINT screen);
// The keys that work the menu bar (WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR
// and WM_SYSCOMMAND SC_KEYMENU); true when the menus used the message.
extern bool (*g_menu_key_hook)(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// A press on a window's window-menu square opens the window menu below
// it; set by the menus area.
extern void (*g_system_menu_press)(HWND hwnd);
void PaintReleaseWindowDcs(HWND hwnd);

// ---- message_queue.cpp
void QueueRemoveWindow(HWND hwnd);
// Message calls running (SendMessage into a procedure, DispatchMessage).
extern int g_message_call_depth;
DWORD QueueTime();
// Adds an input message (mouse or keyboard) to the queue.
void QueuePostInput(const MSG& msg);
bool QueueIsEmpty();

// ---- timer.cpp
void TimersKillWindow(HWND hwnd);
// Due time of the next timer (ms of GetTickCount64), false when none.
bool TimersNextDue(uint64_t* due);
// A due timer message matching the filter; reschedules it when remove.
bool TimersTake(HWND filter, UINT min, UINT max, bool remove, MSG* msg);

// ---- window_input.cpp (cursor position, key state)
struct InputState {
  POINT cursor = {0, 0};
  // Key state as of the last input message taken from the queue (what
  // GetKeyState and TranslateMessage see), and as of the last injection
  // (GetAsyncKeyState). Bit 0x80 down, bit 0x01 toggled.
  BYTE keys[256] = {};
  BYTE async_keys[256] = {};
  // The last button press, for telling double clicks.
  HWND last_down_hwnd = 0;
  UINT last_down_msg = 0;
  DWORD last_down_time = 0;
  POINT last_down_pt = {0, 0};
  // The time of the hardware event being injected (the display's own event
  // time on the tick clock), used once by the next mouse injection in place
  // of the tick count: a program that reads a double click's second press
  // late must still see it as quick as the person made it.
  DWORD event_time = 0;
  bool has_event_time = false;
  HCURSOR current_cursor = 0;
  int cursor_count = 0;
  UINT double_click_ms = 500;
};
InputState& Input();
// The MK_ flags of the buttons and keys held now (test_agent_input.cpp).
WPARAM InputMouseKeys();
// Applies the key or button change of an input message being taken.
void InputApplyRetrieved(const MSG& msg);

// ---- instance_registry.cpp
void RegistryPublishChanged();
// Polls the listening socket for messages of other processes; delivers
// them. Waits at most timeout_ms (0: just look; -1: forever).
bool RegistryPoll(int timeout_ms);
bool RegistryIsProxy(HWND hwnd);
LRESULT RegistrySend(HWND proxy, UINT msg, WPARAM wp, LPARAM lp, bool post, bool* ok);
bool RegistryProxyText(HWND proxy, std::string* text);
// The proxy of a published window's owner (or, with parent, of what
// GetParent answers for it in its process); 0 for none.
HWND RegistryProxyRelative(HWND proxy, bool parent);
// Draws a window's title into its caption bar (left aligned, one line).
void PaintCaptionTitle(HWND hwnd, RECT caption, const std::string& text, bool active);
// Pixels the caption's title takes in the caption font.
int CaptionTitleWidth(const std::string& text);
// The close button's hit-test code (the public header stops at the codes
// the system's code uses).
#ifndef HTCLOSE
#define HTCLOSE 20
#endif

// The width of a window's frame (sizing frame, dialog frame or border).
int FrameBorderWidth(const Window* w);
// The buttons at the right of a window's caption bar, in window
// coordinates; a button the style does not give is empty. The close
// button comes with the window menu.
struct CaptionButtonRects {
  RECT close, maximize, minimize;
};
CaptionButtonRects CaptionButtonsOf(const Window* w);
HWND RegistryFindRemote(LPCSTR cls, LPCSTR title);
// Sends to every top-level window of the user's other suite processes.
void RegistryBroadcast(UINT msg, WPARAM wp, LPARAM lp);
int RegistryProcessTopLevels(pid_t pid, HWND* out, int max);
// The proxy of another process's window; the process and remote handle of
// a proxy (false when it is none).
HWND RegistryProxyFor(pid_t pid, HWND remote);
bool RegistryProxyTarget(HWND proxy, pid_t* pid, HWND* remote);
// ---- session_foreground.cpp
// The window in front of the user's session when it belongs to another
// live process (as a proxy); 0 when it is ours or nobody set one.
HWND SessionForegroundElsewhere();
void SessionSetForeground(pid_t pid, HWND hwnd);

// ---- test_agent.cpp
// Runs the next script step when the agent is on; true when it did
// something (or waits for a condition that may still come true).
bool AgentIdle(bool* pending);
bool AgentActive();
// Drops a script step whose condition can no longer come true.
bool AgentGiveUp();

// ---- helpers
bool NameEqualsNoCase(const std::string& a, LPCSTR b);
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// Sizes of windows are held within this range, so no request makes an
// unbounded surface.
constexpr int kMaxWindowExtent = 16384;
constexpr int kMaxSurfaceExtent = 4096;

}  // namespace voka
