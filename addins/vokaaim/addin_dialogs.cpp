/*
 * Runs three modal dialogs: an add-in error message, an add-in's About box and a login for a file
 * service. Each function at the end of the file passes a pointer to its data through
 * DialogBoxParamA, and the dialog procedure stores it in DWLP_USER on WM_INITDIALOG so that later
 * messages can find it. The data can live on the caller's stack because DialogBoxParamA returns
 * only after the dialog has closed. What the user chose comes back as the value given to
 * EndDialog.
 */
#include "addins/vokaaim/addin_dialogs.h"

#include "addins/vokaaim/manager_page.h"
#include "addins/vokaaim/vokaaim_app.h"
#include "platform/dialogs.h"

#include <cstring>

namespace vokaaim {

namespace {

constexpr UINT kErrorDialog = 9020;
constexpr UINT kAboutDialog = 9030;
constexpr UINT kConnectDialog = 9040;
constexpr UINT kCannotEnable = 9048;

struct ErrorState {
  CVokaaimApp* app;
  std::string message;
};

INT_PTR CALLBACK ErrorProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(h, DWLP_USER, lParam);
    SetDlgItemTextA(h, 102, reinterpret_cast<ErrorState*>(lParam)->message.c_str());
    return TRUE;
  }
  auto* state = reinterpret_cast<ErrorState*>(GetWindowLongPtrA(h, DWLP_USER));
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when the stored pointer
  // is still null.
  if (msg != WM_COMMAND || state == nullptr) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: EndDialog(h, IDOK); return TRUE;
    case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
    case 100: EndDialog(h, 100); return TRUE;
    // Opens help and leaves the dialog up, so the user still has to pick one of the closing
    // buttons.
    case 101: {
      CVokaaimApp* app = state->app;
      std::string file = app->GetVOKADirectoryPath(95) + (app->IsDrawHost() ? "drwaim10.hlp" : "bseaim10.hlp");
      WinHelpA(h, file.c_str(), HELP_CONTEXT, kErrorDialog);
      return TRUE;
    }
    default: return FALSE;
  }
}

INT_PTR CALLBACK AboutProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(h, DWLP_USER, lParam);
    const auto* about = reinterpret_cast<const AboutAddIn*>(lParam);
    SetWindowTextA(h, ("About " + about->name).c_str());
    SetDlgItemTextA(h, 100, about->name.c_str());
    SetDlgItemTextA(h, 101, about->version.c_str());
    SetDlgItemTextA(h, 102, about->company.c_str());
    SetDlgItemTextA(h, 103, about->description.c_str());
    SetDlgItemTextA(h, 104, about->copyright.c_str());
    // A help context of 0 means there is no topic to open, so the button handled as 115 below is
    // hidden.
    if (about->helpContext == 0) ShowWindow(GetDlgItem(h, 115), SW_HIDE);
    return TRUE;
  }
  const auto* about = reinterpret_cast<const AboutAddIn*>(GetWindowLongPtrA(h, DWLP_USER));
  if (msg != WM_COMMAND || about == nullptr) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL: EndDialog(h, IDOK); return TRUE;
    case 115:
      WinHelpA(GetActiveWindow(), about->helpFile.c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(about->helpContext));
      return TRUE;
    default: return FALSE;
  }
}

struct LoginState {
  std::string service, user, password;
};

// Writing through a volatile pointer keeps the compiler from dropping the zeroing as a dead store
// when the buffer is not read again.
void WipeText(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

INT_PTR CALLBACK LoginProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(h, DWLP_USER, lParam);
    auto* state = reinterpret_cast<LoginState*>(lParam);
    SetDlgItemTextA(h, 105, state->service.c_str());
    SetDlgItemTextA(h, 103, state->user.c_str());
    SetDlgItemTextA(h, 104, state->password.c_str());
    return TRUE;
  }
  auto* state = reinterpret_cast<LoginState*>(GetWindowLongPtrA(h, DWLP_USER));
  if (msg != WM_COMMAND || state == nullptr) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    // Holds 255 characters plus the terminator; longer input is cut off. The password read reuses
    // the same buffer, so one wipe after both reads is enough.
    char text[256];
    GetDlgItemTextA(h, 103, text, sizeof text);
    state->user = text;
    GetDlgItemTextA(h, 104, text, sizeof text);
    state->password = text;
    WipeText(text, sizeof text);
    EndDialog(h, IDOK);
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(h, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

// Shifts a base id by the app's offset: with an offset of 1000, 9040 becomes 10040.
LPCSTR Template(CVokaaimApp* app, UINT id) { return MAKEINTRESOURCE(id + static_cast<UINT>(app->dialogOffset)); }

}  // namespace

// Returns IDOK, IDCANCEL or 100 according to the button, or -1 if the dialog could not be created.
INT_PTR ShowAddInErrorDialog(CVokaaimApp* app, const std::string& addInName, HWND parent) {
  ErrorState state{app, FillArgument(app->LoadText(kCannotEnable), addInName)};
  return DialogBoxParamA(app->Module(), Template(app, kErrorDialog), parent, ErrorProc,
                         reinterpret_cast<LPARAM>(&state));
}

void ShowAboutAddInDialog(CVokaaimApp* app, const AboutAddIn& about) {
  DialogBoxParamA(app->Module(), Template(app, kAboutDialog), app->mainWindow, AboutProc,
                  reinterpret_cast<LPARAM>(&about));
}

// The strings passed in prefill the fields and are replaced only on IDOK; cancelling or a failed
// dialog returns false and leaves them as they were.
bool AskFileServiceLogin(CVokaaimApp* app, const std::string& service, std::string* user, std::string* password) {
  LoginState state{service, *user, *password};
  INT_PTR result = DialogBoxParamA(app->Module(), Template(app, kConnectDialog), app->mainWindow, LoginProc,
                                   reinterpret_cast<LPARAM>(&state));
  if (result == IDOK) {
    *user = state.user;
    *password = state.password;
  }
  // Must follow the copy above, or the caller would receive zeros. It also runs on cancel, since
  // the state was prefilled with the caller's password.
  WipeText(state.password.data(), state.password.size());
  return result == IDOK;
}

}  // namespace vokaaim
