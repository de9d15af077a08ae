// MessageBox: a dialog made in memory with the text, an icon and the
// buttons of the style, run modally. Headless, a box that nobody answers
// tells standard error what it said and returns its default button.
#include "control_internal.h"
#include "dialog_template.h"
#include "system_icons.h"
#include "window_internal.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace voka;

namespace {

int g_headless = 0;

struct BoxButton {
  int id;
  const char* label;
};

std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

struct BoxState {
  std::vector<BoxButton> buttons;
  int def_id = IDOK;
  int escape_id = 0;  // 0: Escape and closing do nothing
  HWND owner = 0;     // hears WM_HELP
};

// The Help button: the owner is told, the box stays open.
void SendHelp(HWND box, const BoxState* st) {
  HELPINFO hi = {};
  hi.cbSize = sizeof hi;
  hi.iContextType = HELPINFO_WINDOW;
  hi.iCtrlId = IDHELP;
  hi.hItemHandle = box;
  GetCursorPos(&hi.MousePos);
  HWND to = st->owner != 0 && IsWindow(st->owner) ? st->owner : 0;
  if (to != 0) SendMessageA(to, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
}

// The box's buttons hear F1 and ask the box for help; the button's own
// procedure is kept in its user data.
LRESULT CALLBACK BoxButtonProc(HWND b, UINT msg, WPARAM wp, LPARAM lp) {
  auto base = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(b, GWLP_USERDATA));
  if (msg == WM_KEYDOWN && wp == VK_F1) {
    SendMessageA(GetParent(b), WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0);
    return 0;
  }
  return base != nullptr ? CallWindowProcA(base, b, msg, wp, lp) : DefWindowProcA(b, msg, wp, lp);
}

INT_PTR CALLBACK BoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* st = reinterpret_cast<BoxState*>(lp);
      SetWindowLongPtrA(h, DWLP_USER, lp);
      if (GetDlgItem(h, IDHELP) != 0) {
        for (const BoxButton& bb : st->buttons) {
          HWND b = GetDlgItem(h, bb.id);
          if (b == 0) continue;
          LONG_PTR base = SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxButtonProc));
          SetWindowLongPtrA(b, GWLP_USERDATA, base);
        }
      }
      HWND def = GetDlgItem(h, st->def_id);
      if (def != 0) {
        SendMessageA(h, DM_SETDEFID, static_cast<WPARAM>(st->def_id), 0);
        SetFocus(def);
      }
      return FALSE;
    }
    case WM_COMMAND: {
      auto* st = reinterpret_cast<BoxState*>(GetWindowLongPtrA(h, DWLP_USER));
      int id = LOWORD(wp);
      if (st == nullptr) return FALSE;
      if (id == IDHELP && GetDlgItem(h, IDHELP) != 0) {
        SendHelp(h, st);
        return TRUE;
      }
      if (id == IDCANCEL && GetDlgItem(h, IDCANCEL) == 0) {
        if (st->escape_id != 0) EndDialog(h, st->escape_id);
        return TRUE;
      }
      for (const BoxButton& b : st->buttons)
        if (b.id == id) EndDialog(h, id);
      return TRUE;
    }
    case WM_HELP: {  // F1 in the box
      auto* st = reinterpret_cast<BoxState*>(GetWindowLongPtrA(h, DWLP_USER));
      if (st != nullptr && GetDlgItem(h, IDHELP) != 0) SendHelp(h, st);
      SetWindowLongPtrA(h, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

int TextWidthDu(const std::string& line) { return static_cast<int>(line.size()) * 4 + 4; }

}  // namespace

int VokaMessageBoxHeadlessCount(void) { return g_headless; }

int MessageBoxA(HWND hWnd, LPCSTR text, LPCSTR caption, UINT type) {
  std::string body = text != nullptr ? text : "";
  std::string title = caption != nullptr ? caption : "Error";
  BoxState st;
  st.buttons = ButtonsOf(type);
  size_t def = (type & MB_DEFMASK) >> 8;
  if (def >= st.buttons.size()) def = 0;
  st.def_id = st.buttons[def].id;
  for (const BoxButton& b : st.buttons)
    if (b.id == IDCANCEL) st.escape_id = IDCANCEL;
  if ((type & MB_TYPEMASK) == MB_OK) st.escape_id = IDOK;
  // Help goes last and never answers the box, so it is not a default.
  if (type & MB_HELP) st.buttons.push_back({IDHELP, "Help"});

  // Layout in dialog units.
  std::vector<std::string> lines;
  size_t p = 0;
  while (p <= body.size()) {
    size_t e = body.find('\n', p);
    if (e == std::string::npos) e = body.size();
    std::string l = body.substr(p, e - p);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    p = e + 1;
  }
  int text_w = 0;
  for (const std::string& l : lines) text_w = std::max(text_w, TextWidthDu(l));
  text_w = std::min(text_w, 400);
  // A line wider than the box wraps at its blanks: room for its rows, and
  // one more for what the breaks at word ends leave over.
  int rows = 0;
  for (const std::string& l : lines) {
    int w = TextWidthDu(l);
    rows += w > text_w ? (w + text_w - 1) / text_w + 1 : 1;
  }
  bool icon = (type & MB_ICONMASK) != 0;
  int text_x = icon ? 40 : 10;
  int text_h = std::max<int>(rows * 8, icon ? 20 : 8);
  int nb = static_cast<int>(st.buttons.size());
  int buttons_w = nb * 50 + (nb - 1) * 6;
  int cx = std::max(text_x + text_w + 10, buttons_w + 20);
  // The whole caption shows, also in the title bar a window manager draws
  // at a desktop: its title (a manager's title font may run a quarter
  // wider than ours), margins and three title-bar buttons (minimise,
  // maximise and close, or a manager's own), in the dialog units of the
  // box's font (4 units to 6 pixels).
  int caption_px = CaptionTitleWidth(title) * 5 / 4 + 16 + 3 * (GetSystemMetrics(SM_CYCAPTION) + 2);
  cx = std::max(cx, std::min((caption_px * 4 + 5) / 6, 450));
  int cy = 10 + text_h + 10 + 14 + 8;

  DlgSpec spec;
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  spec.cx = cx;
  spec.cy = cy;
  spec.title = title;
  spec.has_font = true;
  spec.point_size = 8;
  spec.face = "MS Sans Serif";
  if (icon) {
    DlgItemSpec ic;
    ic.cls.is_number = true;
    ic.cls.number = 0x82;
    ic.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    ic.x = 10;
    ic.y = 10;
    ic.cx = 21;
    ic.cy = 20;
    ic.id = 20;
    // The icon the style names, loaded by the dialog from the system's.
    ic.title.is_number = true;
    ic.title.number = static_cast<uint16_t>(MessageBoxIconId(type));
    spec.items.push_back(ic);
  }
  DlgItemSpec tx;
  tx.cls.is_number = true;
  tx.cls.number = 0x82;
  tx.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  tx.x = text_x;
  tx.y = 10;
  tx.cx = text_w;
  tx.cy = text_h;
  tx.id = 0xFFFF;
  tx.title.text = body;
  spec.items.push_back(tx);
  int bx = (cx - buttons_w) / 2;
  for (int i = 0; i < nb; ++i) {
    DlgItemSpec b;
    b.cls.is_number = true;
    b.cls.number = 0x80;
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
              (st.buttons[static_cast<size_t>(i)].id == st.def_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (i == 0) b.style |= WS_GROUP;
    b.x = bx + i * 56;
    b.y = cy - 8 - 14;
    b.cx = 50;
    b.cy = 14;
    b.id = st.buttons[static_cast<size_t>(i)].id;
    b.title.text = st.buttons[static_cast<size_t>(i)].label;
    spec.items.push_back(b);
  }
  HWND owner = hWnd != 0 && IsWindow(hWnd) ? GetAncestor(hWnd, GA_ROOT) : 0;
  st.owner = hWnd != 0 && IsWindow(hWnd) ? hWnd : 0;
  // A task-modal box without an owner stands for every window of the
  // thread: they are disabled while it is up, so none of them takes the
  // activation (or a person's keys) from it.
  std::vector<HWND> held;
  HWND active_before = GetActiveWindow();
  if ((type & MB_TASKMODAL) != 0 && owner == 0) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
          if (IsWindowEnabled(h)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&held));
    for (HWND h : held) EnableWindow(h, FALSE);
  }
  HWND dlg = DlgCreateFromSpec(0, spec, owner, BoxProc, reinterpret_cast<LPARAM>(&st), true);
  if (dlg == 0) {
    for (HWND h : held) EnableWindow(h, TRUE);
    return 0;
  }
  // Nobody answers: say what the box said and take its default button.
  INT_PTR r = DlgRunModal(dlg, owner, [dlg, &st, &title, &body] {
    if (!IsWindow(dlg)) return;
    ++g_headless;
    fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    fflush(stderr);
    EndDialog(dlg, st.def_id);
  });
  for (HWND h : held)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  // The window that was active before takes the activation back.
  if (!held.empty() && active_before != 0 && IsWindow(active_before)) SetActiveWindow(active_before);
  return static_cast<int>(r);
}
