// The progress window and the Host Request dialog, laid out in code.
#include "controls/qeldb/db_dialogs.h"

#include "platform/controls.h"
#include "platform/dialog_builder.h"

namespace {

// Puts up the remote-open progress window, the prompt for an answer the host asks for, and the
// about box, from templates built in memory. The progress window is modeless: Create, SetText and
// Destroy share window_, and the caller must destroy it, as its procedure handles no buttons. The
// other two are modal and return when their procedure ends them.
INT_PTR CALLBACK ProgressProc(HWND w, UINT message, WPARAM, LPARAM) {
  // The wait cursor whenever the mouse is over the window.
  if (message == WM_SETCURSOR) {
    SetCursor(LoadCursorA(0, IDC_WAIT));
    // A dialog procedure's return value only says the message was handled; the result itself goes
    // through DWLP_MSGRESULT, and TRUE there keeps the cursor from being set again.
    SetWindowLongPtrA(w, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

INT_PTR CALLBACK HostRequestProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  auto* dlg = reinterpret_cast<CHostRequestDlg*>(GetWindowLongPtrA(w, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      dlg = reinterpret_cast<CHostRequestDlg*>(lp);
      // Stored so that later messages, which do not carry the object, can find it again.
      SetWindowLongPtrA(w, DWLP_USER, lp);
      SetDlgItemTextA(w, CHostRequestDlg::kPromptId, dlg->prompt.c_str());
      HWND edit = GetDlgItem(w, CHostRequestDlg::kAnswerId);
      SetWindowTextA(edit, dlg->answer.c_str());
      SendMessageA(edit, EM_SETPASSWORDCHAR, dlg->echo ? 0 : '*', 0);
      SetFocus(edit);
      // FALSE keeps the dialog manager from moving the focus away from the answer field.
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // Holds up to 1023 characters and the terminator; a longer answer is cut.
        char text[1024] = {};
        GetDlgItemTextA(w, CHostRequestDlg::kAnswerId, text, sizeof text);
        dlg->answer = text;
        EndDialog(w, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        // Cancelling leaves the answer member as it was before the dialog.
        EndDialog(w, IDCANCEL);
        return TRUE;
      }
      break;
    default: break;
  }
  return FALSE;
}

}  // namespace

bool CRemoteOpenProgressDlg::Create() {
  // A repeated call keeps the existing window, so there is at most one per object.
  if (window_ != 0) return true;
  VokaDialogBuilder t("Remote Access File Open Progress", 0, 0, 186, 37,
                      DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_CENTER);
  t.Static("", kTextId, 7, 7, 172, 23, SS_CENTER);
  window_ = VokaCreateDialogTemplate(0, t.data(), t.size(), 0, ProgressProc, 0);
  if (window_ != 0) ShowWindow(window_, SW_SHOW);
  return window_ != 0;
}

void CRemoteOpenProgressDlg::SetText(const std::string& text) {
  if (window_ != 0) SetDlgItemTextA(window_, kTextId, text.c_str());
}

void CRemoteOpenProgressDlg::Destroy() {
  // The window may already be gone by other means; the handle is cleared either way, so Create can
  // run again.
  if (window_ != 0 && IsWindow(window_)) DestroyWindow(window_);
  window_ = 0;
}

bool CHostRequestDlg::Run(HWND owner) {
  VokaDialogBuilder t("Host Request", 0, 0, 225, 96);
  t.Static("", kPromptId, 7, 7, 211, 40)
      .Edit(kAnswerId, 7, 52, 211, 14)
      .Button("OK", IDOK, 56, 74, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP)
      .Button("Cancel", IDCANCEL, 119, 74, 50, 14);
  // Cancel and a dialog that could not be shown both give false; the answer is to be read only
  // after true.
  return VokaDialogBoxTemplate(0, t.data(), t.size(), owner, HostRequestProc, reinterpret_cast<LPARAM>(this)) == IDOK;
}

namespace {

INT_PTR CALLBACK AboutProc(HWND w, UINT message, WPARAM wp, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  // There is no Cancel button, but Esc and the close box arrive as IDCANCEL.
  if (message == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(w, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void CDbAboutDlg::Run(HWND owner) {
  VokaDialogBuilder about(kTitle, 0, 0, 170, 62);
  about.Static("QEL Database Control", kNameId, 10, 10, 150, 8)
      .Static("Version 1.30", kVersionId, 10, 22, 150, 8)
      .Button("OK", IDOK, 60, 40, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
  VokaDialogBoxTemplate(0, about.data(), about.size(), owner, AboutProc, 0);
}
