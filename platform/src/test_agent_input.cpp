// Injected mouse and keyboard input: finds the window the hardware would
// deliver to (the capture window, else the one under the point), activates
// on a press, tells double clicks by the class style and the event times, and
// queues the messages with the key state they carry.
#include "platform/clock.h"
#include "platform/test_agent.h"
#include "window_internal.h"

#include <cstdlib>
#include <cstring>

namespace voka {

// Turns scripted mouse and keyboard actions into queued messages. Mouse actions go through Inject
// and keys through PostKey; both update the key table in Input() through InputPressKey before they
// queue, so the flags of a message already reflect its own button or key. Clicks and double clicks
// are plain sequences of presses and releases: Inject remembers the last press and decides by
// itself whether the next one completes a double click. VokaAgentCommand bypasses all this and
// posts WM_COMMAND directly.
void InputPressKey(BYTE* keys, UINT vk, bool down);
bool KeyFromChar(unsigned char c, UINT* vk, bool* shift);

namespace {

enum class Mouse { Move, Down, Up };

const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

}  // namespace

WPARAM InputMouseKeys() {
  const BYTE* k = Input().async_keys;
  WPARAM w = 0;
  if (k[VK_LBUTTON] & 0x80) w |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) w |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) w |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) w |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) w |= MK_CONTROL;
  return w;
}

namespace {

Window* TopLevelOf(Window* w) {
  while (w != nullptr && !WinIsTopLevel(w)) w = WinGet(w->parent);
  return w;
}

// The MDI child that holds w, if any.
HWND MdiChildOf(Window* w) {
  while (w != nullptr && w->parent != 0) {
    if (w->ex_style & WS_EX_MDICHILD) return w->hwnd;
    w = WinGet(w->parent);
  }
  return 0;
}

// The point is in client coordinates of hwnd, which only serves to place it; another window may
// receive the message. FALSE means nothing was queued, while TRUE can also mean that the
// activation reply swallowed the press.
BOOL Inject(HWND hwnd, int x, int y, int button, Mouse kind) {
  InputState& in = Input();
  DWORD now = in.has_event_time ? in.event_time : GetTickCount();
  // A preset event time serves one event and is used up even when the injection then fails.
  in.has_event_time = false;
  if (button < 0 || button > 2) return FALSE;
  Window* origin = WinGet(hwnd);
  if (origin == nullptr) return FALSE;
  POINT pt = {x, y};
  ClientToScreen(hwnd, &pt);
  in.cursor = pt;
  HWND capture = GetCapture();
  HWND target = capture != 0 ? capture : WindowFromPoint(pt);
  Window* tw = WinGet(target);
  if (tw == nullptr || tw->parent == 0) return FALSE;
  Window* top = TopLevelOf(tw);
  // A disabled window, or one in a disabled top-level window, gets no mouse input unless it holds
  // the capture.
  if (capture == 0 && ((tw->style & WS_DISABLED) || (top && (top->style & WS_DISABLED)))) return FALSE;
  // Each button's messages are consecutive: down, up, double click. WM_LBUTTONDOWN is 0x201, so
  // its release is 0x202 and its double click 0x203.
  UINT base = kind == Mouse::Move ? WM_MOUSEMOVE : kDown[button] + (kind == Mouse::Up ? 1 : 0);
  LRESULT hit = HTCLIENT;
  if (capture == 0) {
    hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    // The handler of a sent message may destroy the window, so the pointer is fetched again after
    // such calls and before its next use.
    if ((tw = WinGet(target)) == nullptr) return FALSE;
    // A child that lets the mouse through (a label, a frame) leaves it to
    // the window beneath it: its parent.
    while (hit == HTTRANSPARENT && tw->IsChildStyle() && WinGet(tw->parent) != nullptr) {
      target = tw->parent;
      hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
      if ((tw = WinGet(target)) == nullptr) return FALSE;
    }
  }
  bool eat = false;
  if (kind == Mouse::Down && capture == 0) {
    // Activation is asked for only when the press lands outside the active top-level window.
    if (top != nullptr && GetActiveWindow() != top->hwnd) {
      LRESULT r = SendMessageA(target, WM_MOUSEACTIVATE, top->hwnd, MAKELPARAM(hit, base));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) FocusActivate(top->hwnd, true, true);
      eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
    }
    if ((tw = WinGet(target)) == nullptr) return FALSE;
    HWND mdi = MdiChildOf(tw);
    if (mdi != 0) {
      Window* mw = WinGet(mdi);
      HWND active = static_cast<HWND>(SendMessageA(mw->parent, WM_MDIGETACTIVE, 0, 0));
      if (active != mdi) SendMessageA(mdi, WM_CHILDACTIVATE, 0, 0);
    }
    if ((tw = WinGet(target)) == nullptr) return FALSE;
  }
  if (capture == 0) {
    SendMessageA(target, WM_SETCURSOR, target, MAKELPARAM(hit, base));
    if ((tw = WinGet(target)) == nullptr) return FALSE;
  }
  // Placed after the activation messages and before InputMouseKeys, so WM_LBUTTONDOWN carries
  // MK_LBUTTON and WM_LBUTTONUP does not. A swallowed press still leaves the button down in the
  // table.
  if (kind != Mouse::Move) InputPressKey(in.async_keys, kVk[button], kind == Mouse::Down);
  if (eat) return TRUE;
  UINT msg = base;
  if (kind == Mouse::Down) {
    // Same window, same button, close in time and place. The size metrics span the whole
    // rectangle, so a metric of 4 allows 2 pixels to either side.
    bool dbl = (tw->cls->style & CS_DBLCLKS) && in.last_down_hwnd == target &&
               in.last_down_msg == base && now - in.last_down_time <= GetDoubleClickTime() &&
               std::abs(pt.x - in.last_down_pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(pt.y - in.last_down_pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
      msg = base + 2;
      in.last_down_hwnd = 0;  // a third press starts again
    } else {
      in.last_down_hwnd = target;
      in.last_down_msg = base;
      in.last_down_time = now;
      in.last_down_pt = pt;
    }
  }
  MSG m;
  m.hwnd = target;
  m.time = now;
  m.pt = pt;
  if (hit == HTCLIENT) {
    POINT c = pt;
    ScreenToClient(target, &c);
    m.message = msg;
    m.wParam = InputMouseKeys();
    m.lParam = MAKELPARAM(c.x, c.y);
  } else {
    // Non-client messages run parallel to the client ones: 0x201 - 0x200 + 0xA0 gives 0xA1,
    // WM_NCLBUTTONDOWN. They carry the hit code and screen coordinates. Under capture hit stays
    // HTCLIENT, so this branch is not taken.
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = static_cast<WPARAM>(hit);
    m.lParam = MAKELPARAM(pt.x, pt.y);
  }
  QueuePostInput(m);
  return TRUE;
}

void PostKey(UINT vk, bool down) {
  InputState& in = Input();
  bool was_down = (in.async_keys[vk & 0xFF] & 0x80) != 0;
  // The key state changes even when no window is there to receive the message.
  InputPressKey(in.async_keys, vk, down);
  HWND target = GetFocus();
  if (target == 0) target = GetActiveWindow();
  if (target == 0) return;
  bool alt = (in.async_keys[VK_MENU] & 0x80) != 0;
  bool ctrl = (in.async_keys[VK_CONTROL] & 0x80) != 0;
  // Alt without Ctrl makes a system key. When Alt itself is released it already reads as up, hence
  // the separate test for VK_MENU.
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
  // Repeat count 1; bit 29 is Alt held, bit 30 the key was down before, bit 31 a release.
  // Releasing a key without Alt gives 0xC0000001.
  LPARAM lp = 1;
  if (alt) lp |= 1 << 29;
  if (down && was_down) lp |= 1 << 30;
  if (!down) lp |= (1u << 30) | (1u << 31);
  MSG m;
  m.hwnd = target;
  m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = vk;
  m.lParam = static_cast<LPARAM>(static_cast<uint32_t>(lp));
  m.time = GetTickCount();
  m.pt = in.cursor;
  QueuePostInput(m);
}

}  // namespace
}  // namespace voka

using namespace voka;

BOOL VokaAgentMouseMove(HWND hwnd, int x, int y) { return Inject(hwnd, x, y, 0, Mouse::Move); }

BOOL VokaAgentMouseDown(HWND hwnd, int x, int y, int button) {
  return Inject(hwnd, x, y, button, Mouse::Down);
}

BOOL VokaAgentMouseUp(HWND hwnd, int x, int y, int button) {
  return Inject(hwnd, x, y, button, Mouse::Up);
}

BOOL VokaAgentClick(HWND hwnd, int x, int y, int button) {
  if (!VokaAgentMouseDown(hwnd, x, y, button)) return FALSE;
  // The release is injected while the press is still queued, so its target is chosen before the
  // program can take the capture in answer to that press.
  return VokaAgentMouseUp(hwnd, x, y, button);
}

BOOL VokaAgentDoubleClick(HWND hwnd, int x, int y, int button) {
  return VokaAgentClick(hwnd, x, y, button) && VokaAgentClick(hwnd, x, y, button);
}

void VokaAgentKey(UINT vk, bool down) {
  if (vk == 0 || vk > 255) return;
  PostKey(vk, down);
}

void VokaAgentTypeText(const char* text) {
  if (text == nullptr) return;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    UINT vk;
    bool shift;
    if (!KeyFromChar(*p, &vk, &shift)) {
      // A character without a key goes straight in as WM_CHAR, with no key messages around it.
      HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
      if (target != 0)
        QueuePostInput(MSG{target, WM_CHAR, *p, 1, GetTickCount(), Input().cursor});
      continue;
    }
    // Shift is pressed and released around a character that needs it, but left alone when the
    // script already holds it down.
    bool held = (Input().async_keys[VK_SHIFT] & 0x80) != 0;
    if (shift && !held) PostKey(VK_SHIFT, true);
    PostKey(vk, true);
    PostKey(vk, false);
    if (shift && !held) PostKey(VK_SHIFT, false);
  }
}

BOOL VokaAgentCommand(HWND hwnd, UINT id) {
  // A zero high word and a zero lParam make this look like a menu choice.
  return PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
