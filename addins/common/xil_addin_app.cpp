// The application framework of the PL's extension libraries; see the header.
#include "addins/common/xil_addin_app.h"

#include "platform/dialogs.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace {

// Host intrinsics the framework itself calls.
constexpr int32_t kSetModelessDialogText = 4024;
constexpr int32_t kSetHostCursorMode = 4044;
constexpr int32_t kOpenModelessDialog = 4074;
constexpr int32_t kCloseModelessDialog = 4075;
// The database program's status box and its three lines.
constexpr int32_t kStatusDialogId = 183;
constexpr int32_t kFirstStatusLine = 100;

}  // namespace

CXILAddInApp::CXILAddInApp(const char* appName, const char* profileName, uint16_t firstCallIndex)
    : appName_(appName), profileName_(profileName), firstCallIndex_(firstCallIndex) {}

CXILAddInApp::~CXILAddInApp() = default;

bool CXILAddInApp::InitInstance() {
  mainWindow = 0;
  // Country code 81 is Japan, which gives offset 1000. A missing setting reads as 1 and gives 0.
  dialogOffset = GetProfileInt("intl", "iCountry", 1) == 81 ? 1000 : 0;
  savedProfileName_ = profileName_;
  return true;
}

int CXILAddInApp::ExitInstance() {
  // Undoes a SetProfileName made since start-up, so the next InitInstance saves the original name
  // again. The saved name is still empty if start-up never ran, and the current one then stays.
  if (!savedProfileName_.empty()) profileName_ = savedProfileName_;
  mainWindow = 0;
  return 0;
}

void CXILAddInApp::ModuleLoaded(HMODULE module) {
  if (module != 0) module_ = module;
  // A second load without an unload between only replaces the handle; start-up does not run again.
  if (!started_) started_ = InitInstance();
}

void CXILAddInApp::ModuleUnloaded() {
  if (!started_) return;
  ExitInstance();
  started_ = false;
  module_ = 0;
}

void CXILAddInApp::SetProfileName(const char* name) { profileName_ = name != nullptr ? name : ""; }

void CXILAddInApp::Dispatch(uint16_t index, XILArgs* args, XILCallbackProc callback) {
  // A call that arrives while another is running finds the callback set. It keeps using the outer
  // call's callback and main window, and leaves both for the outer call to clear.
  bool outermost = hostCallback == nullptr;
  if (outermost) {
    hostCallback = callback;
    HWND active = GetActiveWindow();
    // The active window may be a child, so its top-level ancestor is taken. With no active window
    // the main window stays 0.
    mainWindow = active != 0 ? GetAncestor(active, GA_ROOT) : 0;
  }
  // Runs each time this index comes in, not just the first time. The callback is already set, so
  // the hook can call the host.
  if (index == firstCallIndex_) OnFirstIntrinsicCall();
  BeforeIntrinsic();
  DispatchIntrinsic(index, args);
  if (outermost) {
    hostCallback = nullptr;
    mainWindow = 0;
  }
}

void CXILAddInApp::CallHost(HostCall& call, int32_t number) {
  call.Make(hostCallback, number);
}

void CXILAddInApp::SetHostCursorMode(int32_t mode) { SetHostCursorMode(hostCallback, mode); }

void CXILAddInApp::SetHostCursorMode(XILCallbackProc host, int32_t mode) {
  HostCall call;
  call.Int(0, mode);
  call.Make(host, kSetHostCursorMode);
}

void CXILAddInApp::BeginBusy() {
  // Only the step from 0 to 1 reaches the host. Two nested BeginBusy calls and their two EndBusy
  // calls send mode 1 once and mode 4 once.
  if (++busyCount == 1) SetHostCursorMode(1);
}

void CXILAddInApp::EndBusy(bool force) {
  if (force) {
    // The count is left alone, so EndBusy calls still to come match their BeginBusy.
    SetHostCursorMode(4);
    return;
  }
  // The test for a positive count keeps an unmatched EndBusy from driving it below zero.
  if (busyCount > 0 && --busyCount == 0) SetHostCursorMode(4);
}

void CXILAddInApp::ResumeBusy() {
  if (busyCount > 1) SetHostCursorMode(1);
}

void CXILAddInApp::OpenStatusWindow() {
  HostCall call;
  call.Int(0, 0);
  call.Int(1, kStatusDialogId);
  call.Str(2, "");
  call.Str(3, "");
  call.IntResult(0);
  CallHost(call, kOpenModelessDialog);
  statusDialog = call.ReadInt();
  for (std::string& line : statusLines) line.clear();
}

void CXILAddInApp::SetStatusLine(int line, const char* text) {
  // statusDialog is 0 when closed, -1 when suspended and otherwise the host's dialog. While
  // suspended the text is only stored, and RestoreStatusWindow shows it later.
  if (statusDialog == 0 || line < 0 || line > 2) return;
  std::string value = text != nullptr ? text : "";
  if (statusDialog != -1) {
    HostCall call;
    call.Int(0, kFirstStatusLine + line);
    call.Str(1, value.c_str());
    CallHost(call, kSetModelessDialogText);
  }
  statusLines[line] = value;
}

void CXILAddInApp::SetStatusLineId(int line, UINT stringId) {
  SetStatusLine(line, LoadText(stringId).c_str());
}

void CXILAddInApp::CloseStatusWindow(bool suspend) {
  if (statusDialog == 0) return;
  // A suspended window is already closed at the host, so only the state below changes.
  if (statusDialog != -1) {
    HostCall call;
    call.Int(0, statusDialog);
    CallHost(call, kCloseModelessDialog);
  }
  if (suspend) {
    // The line texts are kept here, since RestoreStatusWindow needs them.
    statusDialog = -1;
  } else {
    statusDialog = 0;
    for (std::string& line : statusLines) line.clear();
  }
}

void CXILAddInApp::RestoreStatusWindow() {
  if (statusDialog != -1) return;
  // Copied first because OpenStatusWindow clears statusLines.
  std::string saved[3] = {statusLines[0], statusLines[1], statusLines[2]};
  OpenStatusWindow();
  for (int i = 0; i < 3; ++i) SetStatusLine(i, saved[i].c_str());
}

std::string CXILAddInApp::LoadText(UINT stringId) const {
  char buffer[1024];
  int n = LoadString(module_, stringId, buffer, sizeof buffer);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

int CXILAddInApp::MessageBoxId(UINT stringId, UINT style, int32_t helpId) {
  char buffer[1024];
  if (LoadString(module_, stringId, buffer, sizeof buffer) <= 0) return 0;
  return DoMessageBox(buffer, style, helpId == -1 ? stringId : static_cast<UINT>(helpId));
}

int CXILAddInApp::DoMessageBox(const char* text, UINT style, UINT) {
  // A caller's own icon wins. Without one, OK and OK/Cancel boxes get the exclamation mark and
  // Yes/No boxes the question mark; other button sets stay without an icon.
  if ((style & MB_ICONMASK) == 0) {
    UINT buttons = style & MB_TYPEMASK;
    if (buttons == MB_OK || buttons == MB_OKCANCEL) style |= MB_ICONEXCLAMATION;
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) style |= MB_ICONQUESTION;
  }
  EndBusy(true);
  // Does nothing when no status window is open. The state then stays 0 rather than -1, so
  // RestoreStatusWindow opens none afterwards.
  CloseStatusWindow(true);
  int answer = ShowMessageBox(text, style);
  ResumeBusy();
  RestoreStatusWindow();
  return answer;
}

int CXILAddInApp::ShowMessageBox(const char* text, UINT style) {
  // The box belongs to the window the user works in: over a dialog of the
  // add-in (owned by the host's frame or by nobody) the dialog is held
  // while the box is up, so its controls cannot open a second box or end
  // the dialog under it, and the box cannot sink behind it.
  HWND owner = GetActiveWindow();
  // Falls back to the main window's most recently active popup, so a box still lands above an open
  // dialog. If there is no main window either, the box has no owner.
  if (owner == 0 || !IsWindow(owner))
    owner = mainWindow != 0 && IsWindow(mainWindow) ? GetLastActivePopup(mainWindow) : mainWindow;
  return MessageBox(owner, text, appName_.c_str(), style);
}
