// Keyboard navigation in dialogs: tab order, groups, default button and
// IsDialogMessage.
#include "control_internal.h"

#include <cctype>
#include <vector>

using namespace voka;

namespace {

std::vector<HWND> Children(HWND dlg) { return DlgControlOrder(dlg); }

bool Usable(HWND c) {
  DWORD s = CtlStyle(c);
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

int IndexOf(const std::vector<HWND>& v, HWND h) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == h) return static_cast<int>(i);
  return -1;
}

// The direct child of dlg that holds ctl (ctl itself, or the control whose
// inner window has the focus, as an edit inside a combo box).
HWND DirectChild(HWND dlg, HWND ctl) {
  while (ctl != 0 && GetParent(ctl) != dlg) ctl = GetParent(ctl);
  return ctl;
}

void Press(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  if (b != 0 && !IsWindowEnabled(b)) return;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(b));
}

// The mnemonic of a control's text: the character after a single '&'.
char Mnemonic(HWND c) {
  char buf[256];
  int n = GetWindowTextA(c, buf, sizeof buf);
  for (int i = 0; i + 1 < n; ++i) {
    if (buf[i] != '&') continue;
    if (buf[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(tolower(static_cast<unsigned char>(buf[i + 1])));
  }
  return 0;
}

// Alt+letter (or the letter where the focus takes no characters): the
// control marked with it is pressed or focused; a label hands the focus to
// the control after it.
bool RunMnemonic(HWND dlg, char ch) {
  ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  std::vector<HWND> v = Children(dlg);
  if (v.empty() || ch == 0) return false;
  int n = static_cast<int>(v.size());
  int start = IndexOf(v, DirectChild(dlg, GetFocus()));
  for (int k = 1; k <= n; ++k) {
    HWND c = v[static_cast<size_t>(((start < 0 ? -1 : start) + k) % n)];
    if (!Usable(c) || Mnemonic(c) != ch) continue;
    LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      HWND next = GetNextDlgTabItem(dlg, c, FALSE);
      if (next != 0 && next != c) DlgSetFocus(dlg, next);
      return true;
    }
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessageA(c, BM_CLICK, 0, 0);
      return true;
    }
    DlgSetFocus(dlg, c);
    if (code & DLGC_BUTTON) SendMessageA(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

// A child that holds controls of its own for the dialog's keys: a dialog
// made as a control (the additions to a common dialog, a page of a sheet)
// or a window marked as a parent of controls.
bool NestsControls(HWND c) {
  DWORD ex = static_cast<DWORD>(GetWindowLongA(c, GWL_EXSTYLE));
  return (ex & WS_EX_CONTROLPARENT) || (DlgIsDialog(c) && (CtlStyle(c) & DS_CONTROL));
}

// The dialog's controls in tab order, those of nested dialogs in their
// place, so that Tab reaches them as it does the dialog's own.
void TabOrder(HWND dlg, std::vector<HWND>* out, int depth = 0) {
  for (HWND c : Children(dlg)) {
    if (depth < 8 && NestsControls(c) && Usable(c))
      TabOrder(c, out, depth + 1);
    else
      out->push_back(c);
  }
}

// The item of the order that holds ctl (ctl itself, or the control whose
// inner window has the focus).
HWND ItemHolding(const std::vector<HWND>& v, HWND ctl) {
  while (ctl != 0 && IndexOf(v, ctl) < 0) ctl = GetParent(ctl);
  return ctl;
}

}  // namespace

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL prev) {
  std::vector<HWND> v;
  TabOrder(hDlg, &v);
  if (v.empty()) return 0;
  int n = static_cast<int>(v.size());
  int start = hCtl != 0 ? IndexOf(v, ItemHolding(v, hCtl)) : -1;
  if (start < 0) start = prev ? 0 : n - 1;  // so the first step lands on an end
  for (int k = 1; k <= n; ++k) {
    int i = prev ? ((start - k) % n + n) % n : (start + k) % n;
    if ((CtlStyle(v[i]) & WS_TABSTOP) && Usable(v[i])) return v[i];
  }
  return hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL prev) {
  std::vector<HWND> v = Children(hDlg);
  if (v.empty()) return 0;
  int at = IndexOf(v, DirectChild(hDlg, hCtl));
  if (at < 0) at = 0;
  int first = at;
  while (first > 0 && !(CtlStyle(v[first]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < static_cast<int>(v.size()) && !(CtlStyle(v[last]) & WS_GROUP)) ++last;
  int n = last - first;
  for (int k = 1; k <= n; ++k) {
    int rel = at - first;
    int i = first + (prev ? ((rel - k) % n + n) % n : (rel + k) % n);
    if (Usable(v[i])) return v[i];
  }
  return hCtl;
}

BOOL IsDialogMessageA(HWND hDlg, LPMSG m) {
  if (m == nullptr || !IsWindow(hDlg)) return FALSE;
  if (m->hwnd != hDlg && !IsChild(hDlg, m->hwnd)) return FALSE;
  if (m->message == WM_SYSCHAR && RunMnemonic(hDlg, static_cast<char>(m->wParam))) return TRUE;
  if (m->message == WM_KEYDOWN || m->message == WM_CHAR) {
    LRESULT code = SendMessageA(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
    UINT vk = static_cast<UINT>(m->wParam);
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (!(code & DLGC_WANTMESSAGE)) {
      if (m->message == WM_CHAR) {
        if ((vk == '\t' && !(code & DLGC_WANTTAB)) || vk == '\r' || vk == 0x1B) return TRUE;
        if (!(code & DLGC_WANTCHARS) && vk > ' ' && RunMnemonic(hDlg, static_cast<char>(vk))) return TRUE;
      } else {
        switch (vk) {
          case VK_TAB:
            if (code & DLGC_WANTTAB) break;
            DlgSetFocus(hDlg, GetNextDlgTabItem(hDlg, GetFocus(), shift));
            return TRUE;
          case VK_LEFT:
          case VK_UP:
          case VK_RIGHT:
          case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            HWND next = GetNextDlgGroupItem(hDlg, GetFocus(), vk == VK_LEFT || vk == VK_UP);
            if (next != 0) {
              DlgSetFocus(hDlg, next);
              if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
          }
          case VK_RETURN: {
            HWND f = GetFocus();
            LRESULT fc = f != 0 ? SendMessageA(f, WM_GETDLGCODE, 0, 0) : 0;
            if (f != 0 && IsChild(hDlg, f) && (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
              Press(hDlg, GetDlgCtrlID(f));
            } else {
              LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
              Press(hDlg, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
            }
            return TRUE;
          }
          case VK_ESCAPE:
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         static_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
            return TRUE;
          default:
            break;
        }
      }
    }
  }
  TranslateMessage(m);
  DispatchMessageA(m);
  return TRUE;
}
