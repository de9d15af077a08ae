// The texts are written back only on OK, so a cancelled dialog leaves the
// caller's values as they were.
#include "converter/store/text_dialog.h"

namespace {

// Shared by FyRunTextDialog and the dialog procedure through the dialog's DWLP_USER slot. It lives
// on the caller's stack, which holds because the dialog is modal.
struct Run {
  const std::vector<FyTextField>* fields;
  std::vector<std::string> read;
};

INT_PTR CALLBACK TextDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* run = reinterpret_cast<Run*>(lp);
    SetWindowLongPtrA(dlg, DWLP_USER, lp);
    for (const FyTextField& f : *run->fields) SetDlgItemTextA(dlg, f.id, f.text->c_str());
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  auto* run = reinterpret_cast<Run*>(GetWindowLongPtrA(dlg, DWLP_USER));
  // run is null for a command that arrives before WM_INITDIALOG has stored the pointer.
  if (LOWORD(wp) == IDOK && run != nullptr) {
    for (const FyTextField& f : *run->fields) {
      std::string buf(static_cast<size_t>(f.max_length) + 1, '\0');
      if (f.max_length > 0) GetDlgItemTextA(dlg, f.id, &buf[0], f.max_length + 1);
      // c_str() drops the unused zeros after the text. A shown-only field adds an empty string, so
      // read keeps the same indexes as fields.
      run->read.push_back(buf.c_str());
    }
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  if (LOWORD(wp) == IDCANCEL) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int FyRunTextDialog(const char* template_name, HWND owner, const std::vector<FyTextField>& fields) {
  Run run = {&fields, {}};
  // An owner window that no longer exists is replaced by none.
  HWND o = owner != 0 && IsWindow(owner) ? owner : 0;
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), template_name, o, TextDialogProc,
                              reinterpret_cast<LPARAM>(&run));
  // A dialog that could not be created also returns something other than IDOK, so it ends here
  // like Cancel.
  if (r != IDOK || run.read.size() != fields.size()) return 0;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].max_length > 0) *fields[i].text = run.read[i];
  return IDOK;
}
