// The floating-point exception handler. Floating-point exceptions stay
// masked, so the handler runs only for a SIGFPE that is raised (or an
// integer division by zero); it tells the user what happened and returns.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/service_calls/dialogs_menus_controls.h"

#include <cfenv>
#include <csignal>

namespace {

constexpr UINT kSystemModal = 0x1000;  // MB_SYSTEMMODAL

const char* CodeName(int code) {
  switch (code) {
    case FPE_FLTINV:
      return "FPE_INVALID";
    case FPE_FLTDIV:
    case FPE_INTDIV:
      return "FPE_ZERODIVIDE";
    case FPE_FLTOVF:
    case FPE_INTOVF:
      return "FPE_OVERFLOW";
    case FPE_FLTUND:
      return "FPE_UNDERFLOW";
    case FPE_FLTRES:
      return "FPE_INEXACT";
    case FPE_FLTSUB:
      return "FPE_STACKOVERFLOW";
    default:
      return "Error: Unknown floating point exception type";
  }
}

void Handler(int signal_number, siginfo_t* info, void*) {
  HWND owner = GetActiveWindow();
  if (signal_number != SIGFPE) {
    qelShowMessageBox(owner, "Exception type mismatch", "FP Exception ", 0);
    return;
  }
  qelShowMessageBox(owner, CodeName(info != nullptr ? info->si_code : 0), "Exception Type", 0);
  // Reset the floating-point environment: exceptions cleared and masked.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetenv(FE_DFL_ENV);
  // A fault raised by an instruction would be raised again by the same
  // instruction when the handler returns, for ever: let that one end the
  // process instead.
  if (info != nullptr && info->si_code > 0) std::signal(SIGFPE, SIG_DFL);
}

}  // namespace

int qelInstallFPHandler() {
  QELStartupState& su = qelStartup();
  if (su.fp_handler_installed) return 1;
  struct sigaction action {};
  action.sa_sigaction = Handler;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGFPE, &action, nullptr) != 0) {
    HWND active = GetActiveWindow();
    qelShowMessageBox(active, "Couldn't Install Exception Handler", "Fatal Error", kSystemModal);
    if (active != 0) PostMessageA(active, WM_CLOSE, 0, 0);
    return 0;
  }
  su.fp_handler_installed = 1;
  return 1;
}
