// The edit classes as a subclass procedure over the platform's edit
// control: the previous procedure and the kind of each subclassed control
// are kept in a table, and dropped when the control is destroyed.
#include "addins/quadrel/dialogs/validating_edit.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

#include <cstdint>
#include <map>

namespace {

struct Subclassed {
  WNDPROC prev;
  EditKind kind;
};

std::map<HWND, Subclassed>& Table() {
  static std::map<HWND, Subclassed> table;
  return table;
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto found = Table().find(h);
  if (found == Table().end()) return DefWindowProcA(h, msg, wp, lp);
  WNDPROC prev = found->second.prev;
  EditKind kind = found->second.kind;
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      CallWindowProcA(prev, h, EM_SETSEL, 0, -1);
      CallWindowProcA(prev, h, EM_SCROLLCARET, 0, 0);
      break;
    case WM_CHAR: {
      unsigned char c = static_cast<unsigned char>(wp);
      if (c == '\t') {
        SendMessageA(GetParent(h), WM_NEXTDLGCTL, 0, 0);
        return 0;
      }
      if (c == '\r') {
        if (kind == EditKind::kValidating) SendMessageA(GetParent(h), SarDlgValidateTextMessage(), 0, 0);
        return 0;
      }
      if (c == 0x1B) return 0;
      if (!EditAcceptsChar(kind, c)) {
        MessageBeep(MB_ICONWARNING);
        return 0;
      }
      break;
    }
    case WM_NCDESTROY: {
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
      Table().erase(h);
      return CallWindowProcA(prev, h, msg, wp, lp);
    }
    default:
      break;
  }
  return CallWindowProcA(prev, h, msg, wp, lp);
}

}  // namespace

UINT SarDlgValidateTextMessage() {
  static const UINT id = RegisterWindowMessageA("SARdlg_ValidateText");
  return id;
}

bool EditAcceptsChar(EditKind kind, unsigned char c) {
  if (kind == EditKind::kPlainText || kind == EditKind::kValidating) return true;
  if (c >= '0' && c <= '9') return true;
  // Backspace, form feed and the codes of End, Home, Left and Right that
  // some keyboards deliver as characters.
  if (c == 8 || c == 12 || c == 35 || c == 36 || c == 37 || c == 39) return true;
  return kind == EditKind::kReal && (c == '+' || c == '-' || c == '.');
}

BOOL SubclassValidatingEdit(HWND edit, EditKind kind) {
  if (edit == 0 || !IsWindow(edit) || Table().count(edit) != 0) return FALSE;
  LONG_PTR prev = GetWindowLongPtrA(edit, GWLP_WNDPROC);
  if (prev == 0) return FALSE;
  Table()[edit] = Subclassed{reinterpret_cast<WNDPROC>(prev), kind};
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc));
  return TRUE;
}
