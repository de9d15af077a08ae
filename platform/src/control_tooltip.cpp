// Tool tips ("tooltips_class32"): tools are rectangles of windows (or
// whole windows with TTF_IDISHWND); mouse moves relayed with
// TTM_RELAYEVENT start the initial delay, after which the tip shows the
// tool's text (asked from the tool's window with TTN_NEEDTEXT when it is
// LPSTR_TEXTCALLBACK). A press, a move off the tool or TTM_POP hides it.
#include "control_internal.h"

#include "platform/resources.h"

#include <algorithm>
#include <cstring>

using namespace voka;

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT kDefaultDelay = 500;

// What one TOOLINFO registered. The text comes from one of three sources: the callback flag, a
// string resource when text_id is not 0, or the copied text. The pair of hwnd and id identifies
// the tool.
struct Tool {
  UINT flags = 0;
  HWND hwnd = 0;
  UINT_PTR id = 0;
  RECT rect = {0, 0, 0, 0};
  HINSTANCE inst = 0;
  bool callback = false;
  std::string text;
  UINT text_id = 0;
  LPARAM param = 0;
};

// hot and shown are indexes into tools, with -1 for none, so they lose their meaning when an
// earlier entry is removed. They differ during the delay: hot is set as soon as the mouse arrives,
// shown when the tip is displayed.
struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  int hot = -1;      // the tool under the mouse
  int shown = -1;    // the tool whose tip shows
  std::string shown_text;
  UINT delay = kDefaultDelay;
  HFONT font = 0;
};

ControlStates<TipState>& States() {
  static ControlStates<TipState> s;
  return s;
}

int FindTool(TipState* s, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < s->tools.size(); ++i)
    if (s->tools[i].hwnd == hwnd && s->tools[i].id == id) return static_cast<int>(i);
  return -1;
}

// Fills the whole tool, clearing whichever text source it had before. The text is copied, so the
// caller's string need not outlive the call.
void FromInfo(Tool* t, const TOOLINFOA* ti) {
  t->flags = ti->uFlags;
  t->hwnd = ti->hwnd;
  t->id = ti->uId;
  t->rect = ti->rect;
  t->inst = ti->hinst;
  // Callers with a shorter structure have no lParam member, so it is read only when cbSize covers
  // the full size.
  t->param = ti->cbSize >= sizeof(TOOLINFOA) ? ti->lParam : 0;
  t->callback = ti->lpszText == LPSTR_TEXTCALLBACKA;
  t->text.clear();
  t->text_id = 0;
  if (!t->callback && ti->lpszText != nullptr) {
    // A pointer that is really a small integer is a string resource number. It is kept as a
    // number, and the string is loaded when the text is needed.
    if (IS_INTRESOURCE(ti->lpszText)) t->text_id = static_cast<UINT>(reinterpret_cast<uintptr_t>(ti->lpszText));
    else t->text = ti->lpszText;
  }
}

// Resolves the text at the time of use. In the callback case this sends a message to the tool's
// window, whose handler can change this control, so Show looks up its state again afterwards.
std::string TextOf(HWND tip, const Tool& t) {
  if (t.text_id != 0) {
    char buf[256];
    LoadStringA(t.inst, t.text_id, buf, sizeof buf);
    return buf;
  }
  if (!t.callback) return t.text;
  NMTTDISPINFOA di = {};
  di.hdr.hwndFrom = tip;
  di.hdr.idFrom = t.id;
  di.hdr.code = TTN_NEEDTEXTA;
  di.uFlags = t.flags;
  di.lParam = t.param;
  if (t.hwnd != 0) SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&di));
  // The window may have filled szText to its last byte, so a terminator is forced before it is
  // read as a string.
  di.szText[sizeof di.szText - 1] = '\0';
  // The answer can come in three ways: written into szText, as a resource number with its module
  // in hinst, or as a pointer to the window's own string.
  if (di.lpszText == nullptr || di.lpszText == di.szText) return di.szText;
  if (IS_INTRESOURCE(di.lpszText)) {
    char buf[256];
    LoadStringA(di.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(di.lpszText)), buf, sizeof buf);
    return buf;
  }
  return di.lpszText;
}

// The tool under a point given in the coordinates of window from.
int HitTool(TipState* s, HWND from, POINT p) {
  for (size_t i = 0; i < s->tools.size(); ++i) {
    const Tool& t = s->tools[i];
    if (t.flags & TTF_IDISHWND) {
      if (static_cast<HWND>(t.id) == from) return static_cast<int>(i);
    } else if (t.hwnd == from && PtInRect(&t.rect, p)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Pop(HWND h, TipState* s) {
  if (s->shown < 0) return;
  // The tool is copied because the notification below can lead to changes in the list. shown is
  // cleared before anything is sent, so a nested Pop returns at its first line.
  const Tool t = s->tools[static_cast<size_t>(s->shown)];
  s->shown = -1;
  s->shown_text.clear();
  ShowWindow(h, SW_HIDE);
  NMHDR hdr = {h, t.id, TTN_POP};
  if (t.hwnd != 0) SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&hdr));
}

// Used by the timer and by a text update of the visible tip. Nothing is shown for an index out of
// range, an inactive control or an empty text.
void Show(HWND h, TipState* s, int i) {
  if (i < 0 || static_cast<size_t>(i) >= s->tools.size() || !s->active) return;
  const Tool t = s->tools[static_cast<size_t>(i)];
  std::string text = TextOf(h, t);
  s = States().Get(h);
  if (s == nullptr || text.empty()) return;
  s->shown = i;
  s->shown_text = text;
  SetWindowTextA(h, text.c_str());
  POINT p;
  GetCursorPos(&p);
  int w = CtlTextWidth(h, text) + 8, hh = CtlLineHeight(h) + 4;
  // The tip sits 20 pixels below the cursor position and is shown without being activated, so the
  // window in use keeps the focus.
  SetWindowPos(h, HWND_TOP, p.x, p.y + 20, w, hh, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  NMHDR hdr = {h, t.id, TTN_SHOW};
  if (t.hwnd != 0) SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&hdr));
}

void Relay(HWND h, TipState* s, const MSG* m) {
  if (m == nullptr || !s->active) return;
  if (m->message == WM_MOUSEMOVE) {
    POINT p = {GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
    int i = HitTool(s, m->hwnd, p);
    // Moves within the same tool end here, otherwise each one would restart the delay. It also
    // means that after TTM_POP the tip stays away until the mouse has left the tool, since hot is
    // still set.
    if (i == s->hot) return;
    s->hot = i;
    KillTimer(h, kShowTimer);
    if (s->shown >= 0 && s->shown != i) Pop(h, s);
    if (i >= 0) SetTimer(h, kShowTimer, s->delay, nullptr);
  } else if (m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN || m->message == WM_MBUTTONDOWN) {
    KillTimer(h, kShowTimer);
    Pop(h, s);
    // Forgetting the tool lets the next move over it count as an arrival and start the delay
    // again.
    s->hot = -1;
  }
}

LRESULT CALLBACK TipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  TipState* s = States().Get(h);
  if (s == nullptr && msg != WM_NCDESTROY) s = States().Make(h);
  switch (msg) {
    case TTM_ADDTOOLA: {
      const TOOLINFOA* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (ti == nullptr) return FALSE;
      Tool t;
      FromInfo(&t, ti);
      // Adding a tool with a known window and id replaces the entry in place, so the indexes of
      // the others stay valid.
      int at = FindTool(s, t.hwnd, t.id);
      if (at >= 0) s->tools[static_cast<size_t>(at)] = t;
      else s->tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const TOOLINFOA* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (ti == nullptr) return 0;
      int at = FindTool(s, ti->hwnd, ti->uId);
      if (at < 0) return 0;
      // Pop reads the tool's entry to notify its window, so it has to run before the entry is
      // erased.
      if (s->shown == at) Pop(h, s);
      s->tools.erase(s->tools.begin() + at);
      s->hot = -1;
      s->shown = -1;
      return 0;
    }
    case TTM_NEWTOOLRECTA:
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA: {
      const TOOLINFOA* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (ti == nullptr) return 0;
      int at = FindTool(s, ti->hwnd, ti->uId);
      if (at < 0) return 0;
      Tool& t = s->tools[static_cast<size_t>(at)];
      if (msg == TTM_NEWTOOLRECTA) {
        t.rect = ti->rect;
      } else if (msg == TTM_SETTOOLINFOA) {
        FromInfo(&t, ti);
      } else {
        // The new values go through a scratch copy so that just the text source and its module are
        // taken over; flags, rectangle and param stay as registered.
        Tool n = t;
        FromInfo(&n, ti);
        t.callback = n.callback;
        t.text = n.text;
        t.text_id = n.text_id;
        t.inst = n.inst;
        if (s->shown == at) Show(h, s, at);
      }
      return 0;
    }
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
      TOOLINFOA* ti = reinterpret_cast<TOOLINFOA*>(lp);
      if (ti == nullptr) return FALSE;
      int at = FindTool(s, ti->hwnd, ti->uId);
      if (at < 0) return FALSE;
      const Tool& t = s->tools[static_cast<size_t>(at)];
      if (msg == TTM_GETTEXTA) {
        if (ti->lpszText != nullptr) {
          // A callback text is reported as empty instead of being asked for. At most 79 characters
          // and a terminator are written, so the caller's buffer needs 80 bytes.
          std::string text = t.callback ? std::string() : TextOf(h, t);
          size_t n = std::min<size_t>(text.size(), 79);
          memcpy(ti->lpszText, text.data(), n);
          ti->lpszText[n] = '\0';
        }
        return 0;
      }
      ti->uFlags = t.flags;
      ti->rect = t.rect;
      ti->hinst = t.inst;
      if (t.callback) ti->lpszText = LPSTR_TEXTCALLBACKA;
      return TRUE;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s->tools.size());
    case TTM_ACTIVATE:
      s->active = wp != 0;
      if (!s->active) {
        KillTimer(h, kShowTimer);
        Pop(h, s);
        s->hot = -1;
      }
      return 0;
    case TTM_RELAYEVENT:
      Relay(h, s, reinterpret_cast<const MSG*>(lp));
      return 0;
    case TTM_POP:
      KillTimer(h, kShowTimer);
      Pop(h, s);
      return 0;
    case TTM_SETDELAYTIME:
      // The values 0 and 3 set the initial delay, and others are ignored. An lp of -1 has the low
      // word 0xFFFF and restores the default of 500 ms.
      if (wp == 0 || wp == 3 /* initial */) s->delay = LOWORD(lp) == 0xFFFF ? kDefaultDelay : LOWORD(lp);
      return 0;
    case WM_TIMER:
      if (wp == kShowTimer) {
        // A window timer repeats until it is killed, so this makes it fire once for each arrival.
        KillTimer(h, kShowTimer);
        if (s->hot >= 0) Show(h, s, s->hot);
      }
      return 0;
    case WM_NCHITTEST:
      // The tip lets the mouse through, so it does not take the moves meant for the window under
      // it.
      return HTTRANSPARENT;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
      // WM_PAINT fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc != 0) {
        RECT rc;
        GetClientRect(h, &rc);
        CtlFill(dc, rc, GetSysColor(COLOR_INFOBK));
        CtlText(h, dc, s->shown_text, {rc.left + 3, rc.top, rc.right, rc.bottom},
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, GetSysColor(COLOR_INFOTEXT));
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
void RegisterToolTipClass() {
  CtlRegisterClass(TOOLTIPS_CLASS, TipProc, CS_SAVEBITS | CS_GLOBALCLASS, IDC_ARROW);
}
}  // namespace voka

// Returns the full length of the visible text even when the copy is cut: with "Hello!" and a size
// of 5 the buffer gets "Hell" and the result is 6. Without a visible tip the result is 0 and the
// buffer, if given, is empty.
int VokaToolTipShownText(HWND tip, LPSTR buffer, int size) {
  TipState* s = States().Get(tip);
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (s == nullptr || s->shown < 0) return 0;
  if (buffer != nullptr && size > 0) {
    size_t n = std::min<size_t>(s->shown_text.size(), static_cast<size_t>(size) - 1);
    memcpy(buffer, s->shown_text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(s->shown_text.size());
}

// The common controls are registered with the system classes; these calls
// remain for the programs that make them.
void InitCommonControls(void) {}
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) { return picce != nullptr; }
