// Dialog windows: the "#32770" class, creation from a template, DefDlgProc,
// EndDialog and the modal loop with its headless rule.
#include "control_internal.h"
#include "dialog_template.h"

#include "platform/bitmaps.h"
#include "platform/menus.h"
#include "platform/resources.h"

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>
#include <strings.h>

namespace voka {
namespace {

// What the dialog manager remembers for one window. It is looked up by handle, made on demand by
// StateOf and dropped at WM_NCDESTROY, so a pointer to it must not be kept across calls that can
// run program code.
struct DialogState {
  bool modal = false;
  // Set by EndDialog; the window itself lives on until DlgRunModal has read the result and
  // destroyed it.
  bool ended = false;
  INT_PTR result = 0;
  int def_id = 0;
  HWND focus = 0;  // control that had the focus when the dialog lost it
  HFONT font = 0;
  std::vector<HWND> order;  // controls in template order: the tab order
  int base_x = 6;   // pixels of 4 horizontal dialog units
  int base_y = 13;  // pixels of 8 vertical dialog units
};

ControlStates<DialogState>& States() {
  static ControlStates<DialogState> s;
  return s;
}

// Unlike a plain States().Get, this makes the state for a live window that has none. A handle that
// is no window gives null.
DialogState* StateOf(HWND h) {
  DialogState* s = States().Get(h);
  if (s == nullptr && IsWindow(h)) s = States().Make(h);
  return s;
}

// For these messages the dialog procedure's return value is itself the answer. For the others it
// just says whether the message was handled, and the answer is read from DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

// What happens to a message the dialog procedure left unhandled. The state can be null here, so
// cases that use it check first.
LRESULT DialogDefault(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  DialogState* st = States().Get(h);
  switch (msg) {
    case DM_GETDEFID:
      // The id goes in the low word and DC_HASDEFID in the high word, so a caller can tell a
      // default button from the plain 0 that means none.
      return st != nullptr && st->def_id != 0 ? MAKELRESULT(st->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      DlgSetDefaultButton(h, static_cast<int>(wp));
      return TRUE;
    case DM_REPOSITION:
      return 0;
    case WM_GETFONT:
      return st != nullptr ? static_cast<LRESULT>(st->font) : 0;
    case WM_SETFONT:
      if (st != nullptr) st->font = static_cast<HFONT>(wp);
      return 0;
    case WM_ERASEBKGND: {
      // The dialog procedure may give its own background brush.
      HDC dc = static_cast<HDC>(wp);
      HBRUSH b = static_cast<HBRUSH>(SendMessageA(h, WM_CTLCOLORDLG, wp, static_cast<LPARAM>(h)));
      // A procedure may answer with something that is not a live GDI object; that falls back to
      // the button face colour too.
      if (b == 0 || GetObjectType(b) == 0) b = GetSysColorBrush(COLOR_BTNFACE);
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(dc, &rc, b);
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      // A disabled Cancel button means the dialog may not be closed now. Without a Cancel button
      // the command is still sent, with a zero control handle. It is posted, so the procedure
      // handles it after WM_CLOSE has returned.
      if (cancel != 0 && !IsWindowEnabled(cancel)) return 0;
      PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      // The focus is noted while it is still inside the dialog, so that WM_SETFOCUS can put it
      // back on the next activation.
      if (st != nullptr && LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f != 0 && IsChild(h, f)) st->focus = f;
      }
      return 0;
    case WM_SETFOCUS: {
      // The remembered control may have been destroyed or moved to another window since; then the
      // first tab stop is used.
      HWND f = st != nullptr && IsWindow(st->focus) && IsChild(h, st->focus) ? st->focus
                                                                               : GetNextDlgTabItem(h, 0, FALSE);
      if (f != 0) DlgSetFocus(h, f);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word of lParam means wParam is the control's handle; otherwise wParam gives
      // the direction, nonzero for the previous tab stop.
      if (LOWORD(lp) != 0) {
        target = static_cast<HWND>(wp);
      } else {
        target = GetNextDlgTabItem(h, GetFocus(), wp != 0);
      }
      if (target != 0 && IsChild(h, target)) DlgSetFocus(h, target);
      return 0;
    }
    case WM_NCDESTROY:
      // From here on States().Get answers null for this handle, which the modal loop's end test
      // takes as the end of the dialog.
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

// Computes v * base / div rounded to nearest, halves away from zero, so that negative positions
// mirror positive ones: 7 units at base 6 over 4 are 10.5 and give 11, and -7 gives -11. The
// product is 64-bit so that a large coordinate cannot overflow it.
int Scale(int v, int base, int div) {
  long long p = static_cast<long long>(v) * base;
  return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}

// Sizes from a template are kept within what a screen can show, so a
// damaged template cannot ask for pictures of gigabytes.
constexpr int kMaxExtent = 4096;
// A negative size becomes 0. Positions go through Scale alone, since they may rightly be negative.
int Extent(int v, int base, int div) { return std::clamp(Scale(v, base, div), 0, kMaxExtent); }

}  // namespace

// The tab order of a dialog. The template's order is kept apart from the z-order because group
// boxes are moved to the bottom after creation. A window without a recorded order falls back to
// its z-order.
std::vector<HWND> DlgControlOrder(HWND dlg) {
  std::vector<HWND> out;
  DialogState* st = States().Get(dlg);
  if (st == nullptr || st->order.empty()) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
  }
  // Handles are not removed from the order when a control goes away, so the dead and the
  // re-parented are filtered out here.
  for (HWND c : st->order)
    if (IsWindow(c) && GetParent(c) == dlg) out.push_back(c);
  // Controls the program added later follow, in z-order.
  for (HWND c = GetWindow(dlg, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
    if (std::find(st->order.begin(), st->order.end(), c) == st->order.end()) out.push_back(c);
  return out;
}

bool DlgIsDialog(HWND hwnd) {
  return States().Get(hwnd) != nullptr;
}

// Moves the default mark from the old button to the new one. The id is recorded even when no
// control has it, and 0 leaves the dialog without a default.
void DlgSetDefaultButton(HWND dlg, int id) {
  DialogState* st = StateOf(dlg);
  if (st == nullptr) return;
  HWND old = st->def_id != 0 ? GetDlgItem(dlg, st->def_id) : 0;
  // Restyling is limited to real default push buttons; the type bits of any other control mean
  // something else and must stay.
  if (old != 0 && (CtlStyle(old) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  st->def_id = id;
  HWND now = id != 0 ? GetDlgItem(dlg, id) : 0;
  // The type bits alone could belong to a control of another class, so the control must also
  // describe itself as a push button that is not the default.
  if (now != 0 && (CtlStyle(now) & BS_TYPEMASK) == BS_PUSHBUTTON &&
      (SendMessageA(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void DlgSetFocus(HWND dlg, HWND ctl) {
  (void)dlg;
  if (ctl == 0) return;
  SetFocus(ctl);
  // Controls that take EM_SETSEL, such as edit fields, get their whole text selected, so typing
  // replaces it.
  if (SendMessageA(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(ctl, EM_SETSEL, 0, -1);
}

void RegisterDialogClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProcA;
  // Reserves the window's DWLP_ slots, where DefDlgProcA finds the dialog procedure and the
  // message result.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = VOKA_DIALOG_CLASS;
  VokaRegisterSystemClass(&wc);
}

// Pumps the thread's messages until done() says so. The idle handler holds a pointer to this stack
// frame, so each way out of the loop must reach the pop at the end; leave with break, not return.
void RunModalLoop(ModalLoop* loop) {
  struct Ctx {
    ModalLoop* loop;
  } ctx{loop};
  VokaPushIdleHandler(
      [](void* c) {
        ModalLoop* l = static_cast<Ctx*>(c)->loop;
        if (l->on_idle) l->on_idle();
        // Wake the loop so that it sees its end (and the loops around it
        // are not asked in its place).
        if (l->dlg == 0 || !PostMessageA(l->dlg, WM_NULL, 0, 0))
          PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
      },
      &ctx);
  // Tested before each wait, so a dialog ended during WM_INITDIALOG never blocks in GetMessageA.
  while (!loop->done()) {
    MSG m;
    BOOL r = GetMessageA(&m, 0, 0, 0);
    if (r == 0) {
      // The quit message has been consumed here, so it is posted again with the same exit code for
      // the loops further out.
      loop->quit = true;
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (r == -1) break;
    // IsDialogMessageA gets the first look, for keys such as Tab, Enter and Escape; what it has
    // handled must not be dispatched a second time.
    if (loop->dlg != 0 && IsWindow(loop->dlg) && IsDialogMessageA(loop->dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  VokaPopIdleHandler();
}

// Builds the dialog hidden, adds its controls, sends WM_INITDIALOG and only then shows it. Sent
// messages run program code that may destroy the dialog, hence the repeated IsWindow tests and
// fresh state lookups. Returns 0 when there is no window left.
HWND DlgCreateFromSpec(HINSTANCE inst, const DlgSpec& spec, HWND owner, DLGPROC proc, LPARAM param,
                       bool modal) {
  int bx = 6, by = 13;
  // Dialog units grow with the font from 6 by 13 pixels at 8 points: 12 points give 9 by 20, since
  // 19.5 rounds up. Sizes of 0 or above 72 keep the base.
  if (spec.has_font && spec.point_size > 0 && spec.point_size != 8 && spec.point_size <= 72) {
    bx = Scale(6, spec.point_size, 8);
    by = Scale(13, spec.point_size, 8);
  }
  DWORD style = spec.style;
  bool child = (style & WS_CHILD) != 0;
  bool visible = (style & WS_VISIBLE) != 0;
  // Visibility is held back until the controls are there and the procedure has had WM_INITDIALOG.
  style &= ~WS_VISIBLE;
  HMENU menu = 0;
  if (!child && (spec.menu.is_number || !spec.menu.text.empty()))
    menu = LoadMenuA(inst, spec.menu.is_number ? MAKEINTRESOURCE(spec.menu.number)
                                               : spec.menu.text.c_str());
  // The template gives the client area. Growing it by the frame makes left and top negative, and
  // adding these to the position below keeps the client area where the template asks for it.
  RECT r = {0, 0, Extent(spec.cx, bx, 4), Extent(spec.cy, by, 8)};
  if (!child) AdjustWindowRectEx(&r, style, menu != 0, spec.ex_style);
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = Scale(spec.x, bx, 4) + r.left, y = Scale(spec.y, by, 8) + r.top;
  if (!child) {
    // Centring is on the screen and ignores the owner. Otherwise the position counts from the
    // owner's client area, unless DS_ABSALIGN makes it a screen position.
    if (spec.style & DS_CENTER || spec.style & DS_CENTERMOUSE) {
      x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    } else if (owner != 0 && !(spec.style & DS_ABSALIGN)) {
      POINT o = {0, 0};
      ClientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
    // A dialog opens on the screen: its caption is where the user moves it
    // by (a template at 0, 0 without an owner would put it above the top).
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The outer max wins for a dialog larger than the screen, so its left edge stays at 0 and the
    // excess runs off the right.
    x = std::max(0, std::min(x, sw - w));
    y = std::max(0, std::min(y, sh - h));
  }
  std::string cls = VOKA_DIALOG_CLASS;
  // A class given by number is passed in the "#number" text form.
  if (spec.cls.is_number && spec.cls.number != 0) cls = "#" + std::to_string(spec.cls.number);
  if (!spec.cls.is_number && !spec.cls.text.empty()) cls = spec.cls.text;
  HWND dlg = CreateWindowExA(spec.ex_style, cls.c_str(), spec.title.c_str(), style, x, y, w, h,
                             owner, child ? 0 : menu, inst, nullptr);
  if (dlg == 0) return 0;
  // A template may name its own class, whose window procedure need not have made the state yet.
  DialogState* st = StateOf(dlg);
  st->modal = modal;
  st->base_x = bx;
  st->base_y = by;
  // Set after creation, so the procedure does not see the creation messages; WM_SETFONT below can
  // reach it, ahead of WM_INITDIALOG.
  SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  HFONT font = DialogFont();
  if (font != 0) SendMessageA(dlg, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  // Recorded directly as well, because a procedure that handles WM_SETFONT itself keeps it from
  // DialogDefault.
  if (StateOf(dlg) != nullptr) StateOf(dlg)->font = font;
  int def_id = 0;
  for (const DlgItemSpec& it : spec.items) {
    if (!IsWindow(dlg)) return 0;
    std::string ccls;
    if (it.cls.is_number) {
      const char* n = DlgOrdinalClass(it.cls.number);
      if (n == nullptr) continue;  // an unknown class number: the control is left out
      ccls = n;
    } else {
      ccls = it.cls.text;
    }
    bool is_static = strcasecmp(ccls.c_str(), "Static") == 0;
    DWORD image_kind = is_static ? (it.style & SS_TYPEMASK) : 0;
    bool image = image_kind == SS_ICON || image_kind == SS_BITMAP;
    // The text of an icon or bitmap control names its picture.
    std::string text = it.title.is_number || image ? std::string() : it.title.text;
    LPVOID data = it.data.empty() ? nullptr : const_cast<uint8_t*>(it.data.data());
    // The id is cut to 16 bits, so an id of -1 in the template becomes 0xFFFF.
    // WS_EX_NOPARENTNOTIFY spares the dialog a WM_PARENTNOTIFY for each control.
    HWND c = CreateWindowExA(it.ex_style | WS_EX_NOPARENTNOTIFY, ccls.c_str(), text.c_str(),
                             it.style | WS_CHILD, Scale(it.x, bx, 4), Scale(it.y, by, 8),
                             Extent(it.cx, bx, 4), Extent(it.cy, by, 8), dlg,
                             static_cast<HMENU>(static_cast<UINT>(it.id) & 0xFFFFu), inst, data);
    if (c == 0) continue;  // a class nobody registered: left out rather than failing the dialog
    if (font != 0) SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    if (image && (it.title.is_number || !it.title.text.empty())) {
      LPCSTR name = it.title.is_number ? MAKEINTRESOURCE(it.title.number) : it.title.text.c_str();
      if (image_kind == SS_ICON) {
        HICON ic = LoadIconA(inst, name);
        if (ic != 0) SendMessageA(c, STM_SETICON, static_cast<WPARAM>(ic), 0);
      } else {
        HBITMAP bm = LoadBitmapA(inst, name);
        if (bm != 0) SendMessageA(c, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(bm));
      }
    }
    // The first control that reports itself as the default push button wins; later ones do not
    // replace it.
    if (def_id == 0 && (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      def_id = it.id & 0xFFFF;
    if (DialogState* s = StateOf(dlg)) s->order.push_back(c);
  }
  // Windows are pictures of their own here, so a group box would hide the
  // controls inside it: it goes below them (the tab order stays as the
  // template gives it).
  if (DialogState* s = StateOf(dlg)) {
    for (HWND c : s->order) {
      char cls[16] = {};
      GetClassNameA(c, cls, sizeof cls);
      if (strcasecmp(cls, "Button") == 0 && (CtlStyle(c) & BS_TYPEMASK) == BS_GROUPBOX)
        SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (!IsWindow(dlg)) return 0;
  // Must be in place before WM_INITDIALOG, where the procedure may ask for the default or change
  // it.
  if (DialogState* s = StateOf(dlg)) s->def_id = def_id;
  HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
  // The procedure is told which control is first in line for the focus. A nonzero answer accepts
  // that choice.
  LRESULT init = SendMessageA(dlg, WM_INITDIALOG, static_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return 0;
  DialogState* s = States().Get(dlg);
  // EndDialog may already have been called in WM_INITDIALOG. The dialog is then never shown, but
  // its window is still returned so that DlgRunModal can collect the result.
  bool ended = s != nullptr && s->ended;
  // A procedure that answers 0 has put the focus where it wants it. One
  // that answers 0 without choosing still gets the first control, so that
  // its keys reach the dialog.
  HWND chosen = init == 0 ? GetFocus() : 0;
  if (chosen != 0 && !IsChild(dlg, chosen)) chosen = 0;
  // A modal dialog is shown even if its template lacks WS_VISIBLE, since its owner is going to be
  // disabled.
  if (!ended && (visible || modal)) ShowWindow(dlg, SW_SHOWNORMAL);
  if (!ended && IsWindowVisible(dlg)) {
    if (chosen != 0 && IsWindow(chosen)) {
      // Showing the dialog can move the focus, so the procedure's choice is remembered for later
      // activations and put back if it was lost.
      if (DialogState* kept = States().Get(dlg)) kept->focus = chosen;
      if (GetFocus() != chosen) SetFocus(chosen);
    } else if (IsWindow(first)) {
      DlgSetFocus(dlg, first);
    }
  }
  return dlg;
}

namespace {

// A dialog that only asks: texts, pictures and push buttons, one of them
// the default. Nobody answering it takes the default, as with a message
// box; a dialog with fields to fill in is cancelled instead.
bool OnlyAsks(HWND dlg) {
  bool asks = true;
  for (HWND c = GetWindow(dlg, GW_CHILD); c != 0 && asks; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof cls);
    if (strcasecmp(cls, "Static") == 0) continue;
    UINT type = static_cast<UINT>(CtlStyle(c) & BS_TYPEMASK);
    asks = strcasecmp(cls, "Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
  }
  return asks;
}

// Texts longer than 511 bytes are cut to fit the buffer.
std::string WindowText(HWND h) {
  char text[512] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

// Says on standard error what the dialog asked and which answer it got.
void ReportUnanswered(HWND dlg, int answer) {
  std::string said;
  for (HWND c = GetWindow(dlg, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof cls);
    std::string text = WindowText(c);
    if (strcasecmp(cls, "Static") != 0 || text.empty()) continue;
    if (!said.empty()) said += ' ';
    said += text;
  }
  std::string button = WindowText(GetDlgItem(dlg, answer));
  // Drops the mnemonic marks, so "&Yes" is reported as "Yes".
  button.erase(std::remove(button.begin(), button.end(), '&'), button.end());
  fprintf(stderr, "%s: %s [nobody answered: %s]\n", WindowText(dlg).c_str(), said.c_str(), button.c_str());
  fflush(stderr);
}

}  // namespace

// Runs a created dialog to its end, destroys it and returns its result. The owner is disabled
// meanwhile, which is what makes the dialog modal.
INT_PTR DlgRunModal(HWND dlg, HWND owner, std::function<void()> on_idle) {
  // An owner that was already disabled, say by an outer dialog, must stay so afterwards; only what
  // was disabled here is enabled again.
  bool owner_enabled = owner != 0 && IsWindowEnabled(owner);
  if (owner_enabled) EnableWindow(owner, FALSE);
  bool cancel_sent = false;
  ModalLoop loop;
  loop.dlg = dlg;
  // The state is looked up afresh on each test, because destroying the window drops it and a
  // captured pointer would dangle.
  loop.done = [dlg] {
    DialogState* s = States().Get(dlg);
    return s == nullptr || s->ended || !IsWindow(dlg);
  };
  loop.on_idle = [dlg, &cancel_sent] {
    // Nobody can answer the dialog any more: a question takes its default
    // answer and says so; a dialog to fill in is cancelled. Either ends
    // with IDCANCEL's value when its procedure keeps it open.
    if (!cancel_sent) {
      // Set before the command is sent, so that an idle call arriving while the procedure handles
      // it goes straight to EndDialog.
      cancel_sent = true;
      int answer = IDCANCEL;
      LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
      if (OnlyAsks(dlg)) {
        // The recorded default may name a control that does not exist; IDCANCEL stands in that
        // case.
        if (HIWORD(def) == DC_HASDEFID && GetDlgItem(dlg, LOWORD(def)) != 0) answer = LOWORD(def);
        ReportUnanswered(dlg, answer);
      }
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dlg, answer)));
    }
    DialogState* s = States().Get(dlg);
    if (s != nullptr && !s->ended) EndDialog(dlg, IDCANCEL);
  };
  // The caller's handler replaces the one above entirely, so it has to end the dialog itself, as
  // MessageBoxA's does.
  if (on_idle) loop.on_idle = std::move(on_idle);
  RunModalLoop(&loop);
  DialogState* s = States().Get(dlg);
  // Read before the window is destroyed, which drops the state. An ended dialog gives its own
  // result, a WM_QUIT gives 0, and a window destroyed without EndDialog gives -1.
  INT_PTR result = s != nullptr && s->ended ? s->result : (loop.quit ? 0 : -1);
  // Enabled before the dialog goes away; with the owner still disabled, the activation would pass
  // to some other window.
  if (owner_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (owner != 0 && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

}  // namespace voka

using namespace voka;

// Window procedure of the dialog class: the program's procedure is asked first, and DialogDefault
// deals with what it declines by returning 0.
LRESULT DefDlgProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!IsWindow(h)) return 0;
  StateOf(h);
  DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(h, DWLP_DLGPROC));
  INT_PTR r = 0;
  if (proc != nullptr) {
    // Cleared first, so a procedure that handles a message without setting a result answers 0 and
    // not the value left by an earlier message.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, 0);
    r = proc(h, msg, wp, lp);
    // The procedure may have destroyed the window, and its slots can no longer be read.
    if (!IsWindow(h)) return ReturnsDirectly(msg) ? r : 0;
  }
  if (r != 0) return ReturnsDirectly(msg) ? r : GetWindowLongPtrA(h, DWLP_MSGRESULT);
  // A procedure answering 0 to WM_INITDIALOG chose the focus itself.
  if (msg == WM_INITDIALOG) return proc != nullptr ? 0 : TRUE;
  return DialogDefault(h, msg, wp, lp);
}

// Only marks the dialog as ended and hides it; DlgRunModal destroys it. The posted WM_NULL wakes a
// waiting GetMessageA so that the loop tests its end. A second call overwrites the result.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogState* st = States().Get(hDlg);
  if (st == nullptr) return FALSE;
  st->ended = true;
  st->result = nResult;
  if (IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_HIDE);
  PostMessageA(hDlg, WM_NULL, 0, 0);
  return TRUE;
}

namespace {

// Owners are top-level windows, so a control or child passed as the parent is replaced by the
// window it sits in. A dead handle counts as no owner.
HWND OwnerOf(HWND parent) {
  if (parent == 0 || !IsWindow(parent)) return 0;
  HWND top = GetAncestor(parent, GA_ROOT);
  return top != 0 ? top : parent;
}

bool FindTemplate(HINSTANCE inst, LPCSTR name, const void** data, size_t* size) {
  HRSRC r = FindResourceA(inst, name, RT_DIALOG);
  if (r == 0) return false;
  HGLOBAL g = LoadResource(inst, r);
  *data = LockResource(g);
  *size = SizeofResource(inst, r);
  return *data != nullptr;
}

}  // namespace

INT_PTR VokaDialogBoxTemplate(HINSTANCE inst, const void* tmpl, size_t size, HWND parent,
                              DLGPROC proc, LPARAM param) {
  DlgSpec spec;
  if (!ParseDialogTemplate(tmpl, size, &spec)) return -1;
  // A modal dialog is always a window of its own; with WS_CHILD left on it would be placed and
  // clipped inside its parent.
  spec.style &= ~WS_CHILD;
  HWND owner = OwnerOf(parent);
  HWND dlg = DlgCreateFromSpec(inst, spec, owner, proc, param, true);
  if (dlg == 0) return -1;
  return DlgRunModal(dlg, owner);
}

HWND VokaCreateDialogTemplate(HINSTANCE inst, const void* tmpl, size_t size, HWND parent,
                              DLGPROC proc, LPARAM param) {
  DlgSpec spec;
  if (!ParseDialogTemplate(tmpl, size, &spec)) return 0;
  // A child dialog, such as a page inside another window, needs the exact parent it was given and
  // not that parent's top-level window.
  HWND owner = (spec.style & WS_CHILD) ? parent : OwnerOf(parent);
  return DlgCreateFromSpec(inst, spec, owner, proc, param, false);
}

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  const void* data = nullptr;
  size_t size = 0;
  if (!FindTemplate(inst, name, &data, &size)) return -1;
  return VokaDialogBoxTemplate(inst, data, size, parent, proc, param);
}

HWND CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  const void* data = nullptr;
  size_t size = 0;
  if (!FindTemplate(inst, name, &data, &size)) return 0;
  return VokaCreateDialogTemplate(inst, data, size, parent, proc, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc,
                                LPARAM param) {
  // A template in memory comes without a length, so a fixed upper bound is passed to the parser.
  return VokaDialogBoxTemplate(inst, tmpl, 0x10000, parent, proc, param);
}

HWND CreateDialogIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc,
                                LPARAM param) {
  return VokaCreateDialogTemplate(inst, tmpl, 0x10000, parent, proc, param);
}

// Uses the units this dialog was created with: at 12 points, 4 horizontal units are 9 pixels. A
// window that is not a dialog is refused and the rectangle left alone.
BOOL MapDialogRect(HWND hDlg, LPRECT r) {
  DialogState* st = States().Get(hDlg);
  if (st == nullptr || r == nullptr) return FALSE;
  r->left = Scale(r->left, st->base_x, 4);
  r->right = Scale(r->right, st->base_x, 4);
  r->top = Scale(r->top, st->base_y, 8);
  r->bottom = Scale(r->bottom, st->base_y, 8);
  return TRUE;
}

// A fixed pair, 8 across in the low word and 16 down in the high word, independent of the units
// MapDialogRect uses.
LONG GetDialogBaseUnits(void) { return MAKELONG(8, 16); }
