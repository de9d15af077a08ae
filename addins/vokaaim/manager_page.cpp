/*
 * Gives the manager's pages one shared dialog procedure that turns window messages into virtual
 * calls on the page object. Create passes the object as the creation parameter, WM_INITDIALOG
 * stores it in DWLP_USER, and later messages fetch it from there. Create must run before the
 * helpers that reach for a control or for the tab dialog.
 */
#include "addins/vokaaim/manager_page.h"

#include "addins/vokaaim/vokaaim_app.h"
#include "platform/dialogs.h"

namespace vokaaim {

// A single pass over the text, so a %1 inside the argument is not replaced again. A lone % is
// copied as it is, and "%10" gives the argument followed by 0.
std::string FillArgument(const std::string& text, const std::string& argument) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
      out += argument;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

ManagerPage::ManagerPage(CVokaaimApp* app, UINT templateId) : app_(app), templateId_(templateId) {}

ManagerPage::~ManagerPage() {
  if (hwnd_ != 0 && IsWindow(hwnd_)) {
    // The derived page is already destroyed here, so the messages DestroyWindow sends must find a
    // null pointer in Proc instead of reaching its virtual methods.
    SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
    DestroyWindow(hwnd_);
  }
}

HWND ManagerPage::Create(CTabDialog* dialog) {
  dialog_ = dialog;
  UINT id = templateId_ + static_cast<UINT>(app_->dialogOffset);
  hwnd_ = CreateDialogParamA(app_->Module(), MAKEINTRESOURCE(id), dialog->Window(), Proc,
                             reinterpret_cast<LPARAM>(this));
  return hwnd_;
}

INT_PTR CALLBACK ManagerPage::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* page = reinterpret_cast<ManagerPage*>(lParam);
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    // CreateDialogParamA has not returned yet, so hwnd_ is set here for OnInitDialog to find its
    // controls through Item.
    page->hwnd_ = hwnd;
    return page->OnInitDialog();
  }
  auto* page = reinterpret_cast<ManagerPage*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, have no page yet.
  if (page == nullptr) return FALSE;
  if (msg == TabDlgSwitchToMessage()) {
    page->OnSwitchTo();
    // A dialog procedure's return value only says that the message was handled; the answer itself
    // goes through DWLP_MSGRESULT.
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
    return TRUE;
  }
  if (msg == TabDlgSwitchFromMessage()) {
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
    return TRUE;
  }
  switch (msg) {
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        if (page->dialog_ != nullptr) PostMessageA(page->dialog_->Window(), WM_COMMAND, id, 0);
        return TRUE;
      }
      return page->OnCommand(id, HIWORD(wParam)) ? TRUE : FALSE;
    }
    case WM_SYSCOMMAND:
      if (page->dialog_ != nullptr && page->dialog_->HandleTabMnemonic(wParam, lParam) != 0) return TRUE;
      return FALSE;
    default: {
      INT_PTR result = 0;
      if (!page->OnMessage(msg, wParam, lParam, &result)) return FALSE;
      return result;
    }
  }
}

bool ManagerPage::OnMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return false; }

int ManagerPage::Message(UINT stringId, UINT style, const std::string& argument) {
  std::string text = app_->LoadText(stringId);
  // With no text to show, no box opens and the caller gets 0 instead of a button.
  if (text.empty()) return 0;
  return app_->DoMessageBox(FillArgument(text, argument).c_str(), style, stringId);
}

void ManagerPage::FocusClose() { SetFocus(Item(IDOK)); }

void ManagerPage::ActivateManager() {
  if (dialog_ != nullptr && dialog_->Window() != 0) SetActiveWindow(dialog_->Window());
}

}  // namespace vokaaim
