/*
 * Takes a run from OLE start-up to its exit code: the dialog is created hidden, the whole command
 * line is processed in one call, and only then does the message loop start. The dialog object
 * travels as the creation parameter into the window's DWLP_USER slot, from which each later
 * message finds it. OK or Cancel destroys the window and posts the quit message that ends the
 * loop.
 */
#include "tools/objreg32/registration_app.h"

#include "platform/com.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "tools/objreg32/registration.h"
#include "tools/objreg32/switch_parser.h"

namespace objreg {

bool CRegistrationDlg::Create(HINSTANCE instance) {
  icon_ = LoadIconA(instance, MAKEINTRESOURCE(kRegistrationIconId));
  hwnd_ = CreateDialogParamA(instance, MAKEINTRESOURCE(kRegistrationDialogId), 0, DialogProc,
                             reinterpret_cast<LPARAM>(this));
  return hwnd_ != 0;
}

INT_PTR CALLBACK CRegistrationDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
    // Set here because CreateDialogParamA has not returned yet, while OnMessage already works with
    // hwnd_.
    reinterpret_cast<CRegistrationDlg*>(lparam)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<CRegistrationDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  return self != nullptr ? self->OnMessage(msg, wparam, lparam) : FALSE;
}

INT_PTR CRegistrationDlg::OnMessage(UINT msg, WPARAM wparam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_PAINT:
      if (IsIconic(hwnd_) && icon_ != 0) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT r;
        GetClientRect(hwnd_, &r);
        int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
        // Centres the icon, rounding up: a client width of 101 and an icon of 32 give (101 - 32 +
        // 1) / 2 = 35.
        DrawIcon(dc, (r.right - r.left - cx + 1) / 2, (r.bottom - r.top - cy + 1) / 2, icon_);
        EndPaint(hwnd_, &ps);
        return TRUE;
      }
      return FALSE;
    case WM_QUERYDRAGICON:
      SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, static_cast<LONG_PTR>(icon_));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        DestroyWindow(hwnd_);
        // Cleared so that the loop no longer offers messages to a destroyed window.
        hwnd_ = 0;
        PostQuitMessage(0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

int CRegistrationApp::Run(HINSTANCE instance, const std::string& commandLine) {
  if (FAILED(OleInitialize(nullptr))) {
    MessageBoxA(0, "OLE initialization failed. Make sure that the OLE libraries are the correct version.",
                "Object Library Registration", MB_OK);
    return 1;
  }
  CRegistrationDlg dialog;
  bool created = dialog.Create(instance);
  bool silent = created && IsSilentCommandLine(commandLine);
  if (created && !silent) ShowWindow(dialog.hwnd(), SW_SHOW);
  RegistrationRun run(created ? dialog.hwnd() : 0, silent);
  run.ProcessCommandLine(commandLine);
  if (created) {
    if (silent) {
      // The handler runs inside this call, so the quit message is already posted when the loop
      // below starts.
      SendMessageA(dialog.hwnd(), WM_COMMAND, IDOK, 0);
    } else {
      EnableWindow(GetDlgItem(dialog.hwnd(), kLineDone), TRUE);
      EnableWindow(GetDlgItem(dialog.hwnd(), IDOK), TRUE);
    }
    MSG m;
    while (GetMessageA(&m, 0, 0, 0) > 0) {
      if (dialog.hwnd() != 0 && IsDialogMessageA(dialog.hwnd(), &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  OleUninitialize();
  return run.ExitCode();
}

std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    // The argument /qeldb=/my libs/qeldb.ocx becomes /qeldb="/my libs/qeldb.ocx"; without the
    // quotes TakeNextSwitch would end the value at the blank. One that already holds a quote is
    // passed on unchanged.
    if (arg.find(' ') != std::string::npos && eq != std::string::npos && arg.find('"') == std::string::npos) {
      line += arg.substr(0, eq + 1) + '"' + arg.substr(eq + 1) + '"';
    } else {
      line += arg;
    }
  }
  return line;
}

}  // namespace objreg
